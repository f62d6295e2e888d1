#pragma once
// The colours in which the map maker tells how far a map is from being played: the checks, the
// ready button, the budget bars and the compile report share them.
#include <imgui.h>

namespace am {

inline const ImVec4 kStatusNeutral(0.59f, 0.62f, 0.56f, 1.0f);
inline const ImVec4 kStatusGreen(0.57f, 0.84f, 0.37f, 1.0f);
inline const ImVec4 kStatusAmber(0.96f, 0.76f, 0.28f, 1.0f);
inline const ImVec4 kStatusRed(0.96f, 0.40f, 0.30f, 1.0f);

}  // namespace am
