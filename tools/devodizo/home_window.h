#pragma once
// The home window's size: the main viewport less a margin, kept within the sizes its two pages
// are laid out for.
#include <imgui.h>

namespace am {

ImVec2 homeWindowSize(ImVec2 viewport);

}  // namespace am
