/*
 * Reads colours from a stream and blends two of them channel by channel.
 */
#include "src/sysBrisel/maths/colour.h"

#include "src/sysBrisel/stream/stream.h"

void Colour::read(Stream& stream) {
    r = stream.readByte();
    g = stream.readByte();
    b = stream.readByte();
    a = stream.readByte();
}

namespace {

std::uint8_t lerpChannel(std::uint8_t a, std::uint8_t b, float t) {
    // The difference is taken in int so that it can be negative: 200 to 100 at 0.5 gives 150.
    return static_cast<std::uint8_t>(int(float(a) + float(int(b) - int(a)) * t));
}

}  // namespace

Colour Colour::lerp(const Colour& a, const Colour& b, float t) {
    return Colour{lerpChannel(a.r, b.r, t), lerpChannel(a.g, b.g, t), lerpChannel(a.b, b.b, t),
                  lerpChannel(a.a, b.a, t)};
}
