/*
 * Draws a box through Graphics from min and max alone, the edges first, because the faces change
 * the primary colour that the edges are drawn in.
 */
#include "src/sysBrisel/maths/bound_box.h"

#include "src/sysBrisel/render/graphics.h"

namespace {
constexpr std::uint8_t kFaceAlpha = 32;
// Corners of a ring and of a face, and also the number of side faces.
constexpr int kCorners = 4;
}  // namespace

void BoundBox::draw(Graphics& graphics) const {
    const Vector3f& a = min;
    const Vector3f& b = max;
    const Vector3f bottom[kCorners] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}};
    const Vector3f top[kCorners] = {{a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    for (int i = 0; i < kCorners; ++i) {
        // The modulo closes each ring: corner 3 joins corner 0.
        const int next = (i + 1) % kCorners;
        graphics.drawLine(bottom[i], bottom[next]);
        graphics.drawLine(top[i], top[next]);
        graphics.drawLine(bottom[i], top[i]);
    }

    const Colour edge = graphics.primaryColour;
    graphics.setPrimaryColour(Colour{edge.r, edge.g, edge.b, kFaceAlpha}, true);
    // The sides at maximum z, maximum x, minimum z and minimum x; seen from outside the box, the
    // four wind the same way.
    const Vector3f faces[kCorners][kCorners] = {
        {{a.x, a.y, b.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}},
        {{b.x, b.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}},
        {{b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}, {a.x, a.y, a.z}},
        {{a.x, b.y, b.z}, {a.x, a.y, b.z}, {a.x, a.y, a.z}, {a.x, b.y, a.z}},
    };
    const TexCoord noCoordinates[kCorners] = {};
    for (const auto& face : faces) graphics.drawTexturedPolygon(face, nullptr, noCoordinates, kCorners);
}
