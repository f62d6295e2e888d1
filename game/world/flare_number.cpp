#include "game/world/flare_number.h"

#include "src/sysBrisel/camera/light_flare.h"

namespace {
constexpr int kMaxDigits = 10;
constexpr int kBase = 10;
}  // namespace

bool queueFlareCell(LFlareGroup& group, int cell, const Colour& colour, const Vector3f& point, float width,
                    float height) {
    LightFlareItem* item = ambrel::flares::takeItem();
    if (item == nullptr) return false;
    item->colour = colour;
    item->pos = point;
    item->width = width;
    item->height = height;
    item->uvMin = TexCoord{float(cell) / float(kFlareDigitCells), 0.0f};
    item->uvMax = TexCoord{float(cell + 1) / float(kFlareDigitCells), 1.0f};
    item->next = group.queue;
    group.queue = item;
    return true;
}

void drawFlareNumber(LFlareGroup& group, int number, const Vector3f& point, float width, float height,
                     const Colour& colour) {
    if (number < 0) number = 0;
    int digits[kMaxDigits];
    int count = 0;
    do {
        digits[count++] = number % kBase;
        number /= kBase;
    } while (number > 0 && count < kMaxDigits);
    // Most significant digit first, left to right, the whole number centred on the point.
    const float left = point.x - float(count - 1) * width;
    for (int i = 0; i < count; ++i) {
        const Vector3f at{left + float(i) * 2.0f * width, point.y, point.z};
        if (!queueFlareCell(group, digits[count - 1 - i], colour, at, width, height)) return;
    }
}
