#pragma once
// One problem the map checks list, as far as its automatic fix needs it.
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
    std::int32_t level = 0;  // 0 information, 1 warning, 2 error
    std::string text;
    bool hasElement = false;
    ElementRef element;
    ProblemFix fix = ProblemFix::None;
};

}  // namespace am
