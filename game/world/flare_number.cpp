#include "game/world/flare_number.h"

#include "src/sysBrisel/camera/light_flare.h"

namespace {
constexpr int kMaxDigits = 10;
constexpr int kBase = 10;
constexpr float kSpacing = 1.5f;  // digit widths from one digit to the next
constexpr float kHalfSpacing = kSpacing / 2.0f;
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
    // Lowest digit first, from the right end leftwards, the whole number centred on the point; a
    // digit the full pool has no room for is left out.
    Vector3f pen = point;
    pen.x += kHalfSpacing * width * float(count - 1);
    for (int i = 0; i < count; ++i) {
        queueFlareCell(group, digits[i], colour, pen, width, height);
        pen.x -= kSpacing * width;
    }
}
