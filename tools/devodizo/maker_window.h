#pragma once
// The map maker's window, its look and its frame loop.
#include <string>
#include <vector>

struct ImGuiStyle;

namespace am {

// The program: the first argument after the program's own path is a map.json to open once the
// game data is ready. Exit code 0 after a close or a screenshot, 1 when the start fails.
int runMapMaker(const std::vector<std::string>& args);
// The editor's style values and colours over Dear ImGui's dark ones.
void applyMakerStyle(ImGuiStyle& style);

}  // namespace am
