#pragma once
// The map maker's window, its look and its frame loop.
#include <cstdint>
#include <string>
#include <vector>

struct ImGuiStyle;

namespace am {

// The program: the first argument after the program's own path is a map.json to open once the
// game data is ready. Exit code 0 after a close or a screenshot, 1 when the start fails.
int runMapMaker(const std::vector<std::string>& args);
// The editor's style values and colours over Dear ImGui's dark ones.
void applyMakerStyle(ImGuiStyle& style);
// The tick (milliseconds) at which the screenshot is taken: `delayText` seconds after `start`, 8
// without a text. No number, a negative one or nan capture the first frame; a deadline past the
// tick counter's range never comes.
std::uint64_t screenshotDeadline(const char* delayText, std::uint64_t start);
// Writes the current GL back buffer of `width` × `height` pixels to a PNG at `path`, top row
// first; a failed write is silent.
void captureWindow(const std::string& path, int width, int height);

}  // namespace am
