#pragma once
// The particle definition the 2D screens' effects are written with in synthetic data: a small
// sparkle in virtual-screen pixels that emits until its screen finishes it, each particle fading
// within half a second, so a screen that starts one shows it and its pools fill as in play.
#include <cstdint>
#include <vector>

#include "tests/support/pcr_writer.h"

namespace ambrel::test {

PcrDefinition screenEffectDefinition();
std::vector<std::uint8_t> screenEffectPcr();

}  // namespace ambrel::test
