#pragma once
// The European screen checker's labels, in English.
#include "game/world/flow/ux_test_section.h"

namespace ambrel {

const zen::UxTestScreen::Labels& screenCheckerLabels();

}  // namespace ambrel
