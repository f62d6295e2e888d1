#pragma once
// One problem the map checks list, and the automatic fix it offers.
#include <cstdint>
#include <string>

#include "maplib/history/element_ref.h"

namespace am {

enum class ProblemFix : std::int32_t {
    None = 0,
    MoveInside = 1,
    FindGround = 2,
    DeleteElement = 3,
    NormalizeScale = 4
};

struct MapProblem {
    bool error = false;  // true: the map cannot be played until it is fixed; false: advice
    std::string text;    // already translated
    bool hasElement = false;
    ElementRef element;
    ProblemFix fix = ProblemFix::None;
};

}  // namespace am
