#pragma once
// The map maker's window, its look and its frame loop.
#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/devodizo/key_event_queue.h"

namespace am {

// A tool's window with its OpenGL 3.3 core context and its Dear ImGui context and backends.
struct ToolWindow {
    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL's GL context
};

// The interface's look: the style over Dear ImGui's dark one and the font (the default one at the
// same size when `fontBytes` is 0; the bytes stay the caller's).
struct ToolLook {
    void (*applyStyle)(ImGuiStyle& style) = nullptr;
    const unsigned char* fontData = nullptr;
    std::size_t fontBytes = 0;
    float fontPixels = 0.0f;
    const ImWchar* glyphRanges = nullptr;  // null: Dear ImGui's default ranges
};

// SDL's video, a resizable, maximised window of `width` x `height` (or the usable area of a smaller
// screen) titled `title`, its OpenGL 3.3 core context current with its entry points loaded and vsync
// on, and Dear ImGui drawn with `look` through the SDL and OpenGL backends. On failure it prints "SDL: " and SDL's
// error, or `glFailure` (a printf format given SDL's error) when OpenGL falls short, releases what it made and returns
// false. Without a display (SDL fell back to a driver that draws on no screen, and SDL_VIDEODRIVER did not name it) it
// says so after "SDL: " and returns false.
bool openToolWindow(const char* title, int width, int height, const char* glFailure, const ToolLook& look,
                    ToolWindow& out);
// Dear ImGui's backends and context, the GL context, the window and SDL, in that order.
void closeToolWindow(ToolWindow& window);
// The events before a frame: the key events `keys` held back by the last frame, then SDL's own,
// each given to Dear ImGui (keys through `keys`); every one of SDL's also goes to `handle`.
void pollToolEvents(KeyEventQueue& keys, const std::function<void(const SDL_Event&)>& handle);
// Finishes the frame's drawing and swaps the buffers, then waits out the rest of the shortest frame
// since `lastPresent` (a performance counter, 0 before the first frame), which it sets.
void presentToolFrame(SDL_Window* window, std::uint64_t& lastPresent);
// True when the first argument asks for the usage text ("--help" or "-h").
bool isToolHelpRequest(const std::vector<std::string>& args);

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
