#pragma once
// The model maker's window with its OpenGL 3.3 context, its look and its frame loop.
#include <string>
#include <vector>

struct ImGuiStyle;

namespace mm {

// The program: the first argument after the program's own path is a model to open at start.
// Exit code 0 after a close or a screenshot, 1 when SDL, the window, OpenGL or the start fails.
int runModelMaker(const std::vector<std::string>& args);
// The model maker's style values and colours over Dear ImGui's dark ones.
void applyModelMakerStyle(ImGuiStyle& style);

}  // namespace mm
