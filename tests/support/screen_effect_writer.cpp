#include "tests/support/screen_effect_writer.h"

namespace ambrel::test {

PcrDefinition screenEffectDefinition() {
    PcrDefinition d;
    d.rate = 1.0f;       // particles a frame
    d.speed = 1.5f;      // virtual pixels a frame
    d.radius = 12.0f;    // around the pane's centre
    d.size = 6.0f;       // virtual pixels
    d.lifetime = 24;     // frames
    d.cycleLength = 90;  // frames; with no cycle count the emitter runs until its screen ends it
    return d;
}

std::vector<std::uint8_t> screenEffectPcr() { return writePcr(screenEffectDefinition()); }

}  // namespace ambrel::test
