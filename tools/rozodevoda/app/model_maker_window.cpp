/*
 * Runs the model maker from start to exit code: it opens the tool window with its look, starts an
 * `App`, then polls events, builds a Dear ImGui frame, draws it and presents it until something
 * asks to quit. `newFrame` serves both the undrawn first frame and the loop, and leaves the frame
 * open for its caller to close. The `App` lives in an inner scope so that it is destroyed while
 * the window and its OpenGL context still exist. Two environment variables turn a run into a
 * screenshot: one frame is captured after a deadline and the loop ends.
 */
#include "tools/rozodevoda/app/model_maker_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "tools/common/imgui_compat.h"
#include "tools/devodizo/maker_window.h"
#include "tools/devodizo/preview/gl_functions.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/app/model_maker_font.h"

namespace mm {
namespace {

constexpr int kWindowWidth = 1500;
constexpr int kWindowHeight = 880;
// The wait between two event polls while minimised. Nothing is presented then, so without it the
// loop would spin; 30 ms gives about 33 polls a second.
constexpr Uint32 kMinimisedSleepMs = 30;
constexpr float kFontPixels = 18.0f;
// Latin-1, Latin Extended-A and the general punctuation (the dashes, the ellipsis, the middle dot).
const ImWchar kFontRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0};

// One override in the colour table. Slots the table does not list keep whatever colour the style
// already had.
struct StyleColour {
    ImGuiCol slot;
    ImVec4 rgba;
};

// 1.86 names the selected tab TabActive and the navigation cursor NavHighlight.
const StyleColour kColours[] = {
    {ImGuiCol_Text, {0.91f, 0.92f, 0.89f, 1.0f}},
    {ImGuiCol_TextDisabled, {0.56f, 0.59f, 0.56f, 1.0f}},
    {ImGuiCol_WindowBg, {0.095f, 0.108f, 0.105f, 0.995f}},
    {ImGuiCol_ChildBg, {0.115f, 0.13f, 0.125f, 0.96f}},
    {ImGuiCol_PopupBg, {0.105f, 0.12f, 0.115f, 0.995f}},
    {ImGuiCol_Border, {0.25f, 0.29f, 0.26f, 0.9f}},
    {ImGuiCol_BorderShadow, {0.01f, 0.015f, 0.012f, 0.6f}},
    {ImGuiCol_FrameBg, {0.145f, 0.165f, 0.155f, 1.0f}},
    {ImGuiCol_FrameBgHovered, {0.2f, 0.24f, 0.2f, 1.0f}},
    {ImGuiCol_FrameBgActive, {0.26f, 0.32f, 0.23f, 1.0f}},
    {ImGuiCol_TitleBg, {0.09f, 0.105f, 0.1f, 1.0f}},
    {ImGuiCol_TitleBgActive, {0.13f, 0.16f, 0.14f, 1.0f}},
    {ImGuiCol_TitleBgCollapsed, {0.08f, 0.09f, 0.085f, 1.0f}},
    {ImGuiCol_MenuBarBg, {0.1f, 0.115f, 0.105f, 1.0f}},
    {ImGuiCol_ScrollbarBg, {0.07f, 0.08f, 0.075f, 0.85f}},
    {ImGuiCol_ScrollbarGrab, {0.28f, 0.33f, 0.28f, 0.9f}},
    {ImGuiCol_ScrollbarGrabHovered, {0.38f, 0.52f, 0.24f, 1.0f}},
    {ImGuiCol_ScrollbarGrabActive, {0.52f, 0.65f, 0.29f, 1.0f}},
    {ImGuiCol_CheckMark, {0.82f, 0.86f, 0.38f, 1.0f}},
    {ImGuiCol_SliderGrab, {0.58f, 0.7f, 0.31f, 1.0f}},
    {ImGuiCol_SliderGrabActive, {0.82f, 0.86f, 0.38f, 1.0f}},
    {ImGuiCol_Button, {0.18f, 0.22f, 0.19f, 1.0f}},
    {ImGuiCol_ButtonHovered, {0.29f, 0.38f, 0.22f, 1.0f}},
    {ImGuiCol_ButtonActive, {0.43f, 0.57f, 0.19f, 1.0f}},
    {ImGuiCol_Header, {0.22f, 0.29f, 0.18f, 0.9f}},
    {ImGuiCol_HeaderHovered, {0.34f, 0.45f, 0.21f, 1.0f}},
    {ImGuiCol_HeaderActive, {0.46f, 0.59f, 0.23f, 1.0f}},
    {ImGuiCol_Separator, {0.27f, 0.32f, 0.27f, 0.9f}},
    {ImGuiCol_SeparatorHovered, {0.68f, 0.72f, 0.31f, 1.0f}},
    {ImGuiCol_SeparatorActive, {0.84f, 0.76f, 0.32f, 1.0f}},
    {ImGuiCol_ResizeGrip, {0.48f, 0.57f, 0.24f, 0.25f}},
    {ImGuiCol_ResizeGripHovered, {0.63f, 0.7f, 0.29f, 0.67f}},
    {ImGuiCol_ResizeGripActive, {0.77f, 0.78f, 0.31f, 0.95f}},
    {ImGuiCol_TabHovered, {0.34f, 0.46f, 0.2f, 1.0f}},
    {ImGuiCol_Tab, {0.16f, 0.23f, 0.12f, 1.0f}},
    {ImGuiCol_TabActive, {0.29f, 0.39f, 0.17f, 1.0f}},
    {ImGuiCol_TableHeaderBg, {0.17f, 0.24f, 0.12f, 1.0f}},
    {ImGuiCol_TableBorderStrong, {0.31f, 0.39f, 0.2f, 1.0f}},
    {ImGuiCol_TableBorderLight, {0.23f, 0.3f, 0.16f, 1.0f}},
    {ImGuiCol_TextSelectedBg, {0.45f, 0.56f, 0.22f, 0.45f}},
    {ImGuiCol_DragDropTarget, {0.94f, 0.78f, 0.25f, 0.95f}},
    {ImGuiCol_NavHighlight, {0.8f, 0.82f, 0.34f, 1.0f}},
    {ImGuiCol_ModalWindowDimBg, {0.025f, 0.045f, 0.022f, 0.76f}},
};

// The backends go first because `ImGui::NewFrame` reads the display size, time and input they set.
// The frame is still open on return: the caller must follow with `ImGui::Render` or
// `ImGui::EndFrame` before the next call.
void newFrame(App& app) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    app.frame();
}

}  // namespace

void applyModelMakerStyle(ImGuiStyle& style) {
    style.WindowPadding = ImVec2(16, 14);
    style.WindowRounding = 8;
    style.WindowBorderSize = 1;
    style.ChildRounding = 8;
    style.ChildBorderSize = 1;
    style.PopupRounding = 12;
    style.PopupBorderSize = 1;
    style.FramePadding = ImVec2(11, 8);
    style.FrameRounding = 7;
    style.FrameBorderSize = 0;
    style.ItemSpacing = ImVec2(8, 8);
    style.ItemInnerSpacing = ImVec2(7, 5);
    style.CellPadding = ImVec2(8, 6);
    style.ScrollbarSize = 13;
    style.ScrollbarRounding = 12;
    style.GrabMinSize = 11;
    style.GrabRounding = 9;
    style.TabRounding = 9;
    // Reached through the compat header's accessor and not through the `style` argument.
    ImGuiCompat::separatorTextStyle().padding = ImVec2(8, 5);
    for (const StyleColour& colour : kColours) style.Colors[colour.slot] = colour.rgba;
}

int runModelMaker(const std::vector<std::string>& args) {
    if (am::isToolHelpRequest(args)) {
        std::printf(
            "Usage: ambrel-rozodevoda [MODEL]\n"
            "Opens the model maker. A model named here (.glb, .gltf, .vrm, .fbx, .obj or a built .ahm) is "
            "imported at start.\n");
        // Answered before the window is opened, so the help needs neither a display nor OpenGL.
        return 0;
    }
    // The look is filled in completely before `openToolWindow` receives it.
    am::ToolLook look;
    look.applyStyle = applyModelMakerStyle;
    look.fontData = modelFontData();
    look.fontBytes = modelFontSize();
    look.fontPixels = kFontPixels;
    look.glyphRanges = kFontRanges;
    am::ToolWindow tool;
    if (!am::openToolWindow("Ambrel Model Maker", kWindowWidth, kWindowHeight, "OpenGL 3.3 is required: %s\n", look,
                            tool))
        return 1;
    SDL_Window* window = tool.window;
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);

    const char* screenshot = std::getenv("AMBREL_ROZODEVODA_SCREENSHOT");
    // A time on the `SDL_GetTicks64` clock, the one the loop compares it with.
    const std::uint64_t deadline =
        am::screenshotDeadline(std::getenv("AMBREL_ROZODEVODA_SCREENSHOT_AFTER"), SDL_GetTicks64());

    int exitCode = 0;
    {
        App app(true);
        std::string error;
        // `args[0]` is the program's own path; with no second argument `init` gets an empty path.
        if (!app.init(args.size() > 1 ? args[1] : std::string(), error)) {
            std::fprintf(stderr, "Model maker: %s\n", error.c_str());
            // Recorded and not returned: the first frame and the loop are both skipped, and
            // control still passes the end of the scope and `closeToolWindow`.
            exitCode = 1;
        }
        // Close events carry the id of their window, so closing another window does not end the
        // program.
        const Uint32 windowId = SDL_GetWindowID(window);
        // Dear ImGui fits a window to its content one frame after it appears: that first frame is
        // built and not drawn, so the first drawn one (a screenshot's earliest) shows the windows.
        if (exitCode == 0) {
            newFrame(app);
            // Closes the frame without producing draw data. Dear ImGui needs this before the
            // loop's first `NewFrame`.
            ImGui::EndFrame();
        }
        am::KeyEventQueue keys;
        std::uint64_t lastPresent = 0;
        while (exitCode == 0 && !app.quitRequested) {
            am::pollToolEvents(keys, [&](const SDL_Event& event) {
                if (event.type == SDL_QUIT ||
                    (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                     event.window.windowID == windowId)) {
                    // Only sets the flag. The current pass of the loop runs to its end, and the
                    // loop's condition sees the flag on the next check.
                    app.quitRequested = true;
                } else if (event.type == SDL_DROPFILE && event.drop.file != nullptr) {
                    app.openDropped(event.drop.file);
                    // SDL allocates the dropped path and leaves it to the receiver to free, which
                    // has to come after `openDropped` has read it.
                    SDL_free(event.drop.file);
                }
            });
            // A minimised window builds no frame, so `app.frame` does not run and a due screenshot
            // waits until the window is restored. Events are still polled, so it can be closed.
            if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
                SDL_Delay(kMinimisedSleepMs);
                continue;
            }
            newFrame(app);
            ImGui::Render();
            int width = 0;
            int height = 0;
            // The size in pixels, which can exceed the window's size on a high-density display;
            // the viewport and the screenshot both need pixels.
            SDL_GL_GetDrawableSize(window, &width, &height);
            glViewport(0, 0, width, height);
            glClearColor(0.035f, 0.055f, 0.032f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            // A running import is waited for: the picture shows the model it brings.
            if (screenshot != nullptr && SDL_GetTicks64() >= deadline && !app.busy.load()) {
                // Taken from the frame just drawn, before it is presented; leaving the loop here
                // keeps the exit code 0.
                am::captureWindow(screenshot, width, height);
                break;
            }
            am::presentToolFrame(window, lastPresent);
        }
    }
    // Comes after the scope above, since the destructor of `app` must run before the window and
    // its context are gone.
    am::closeToolWindow(tool);
    return exitCode;
}

}  // namespace mm
