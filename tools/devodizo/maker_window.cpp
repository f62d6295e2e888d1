/*
 * Opens an SDL window with an OpenGL 3.3 core context and Dear ImGui, runs the map maker in it and
 * takes it down again. Each turn of the loop polls events, lets the app build its frame, draws it
 * and presents it. Key events reach Dear ImGui through a KeyEventQueue that works frame by frame,
 * so polling comes before NewFrame. The loop ends when the app asks to quit or a requested
 * screenshot has been captured. The App lives in an inner scope, so it is destroyed before the
 * window and context are closed.
 */
#include "tools/devodizo/maker_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "maplib/document/text_table.h"
#include "maplib/image/image_ops.h"
#include "tools/common/imgui_compat.h"
#include "tools/common/window_fit.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/maker_font.h"
#include "tools/devodizo/preview/gl_functions.h"

namespace am {

namespace {

constexpr int kWindowWidth = 1600;
constexpr int kWindowHeight = 900;
constexpr float kFontPixels = 17.0f;
constexpr double kDefaultScreenshotDelay = 8.0;
constexpr Uint32 kMinimisedSleepMs = 30;
constexpr double kShortestFrameSeconds = 1.0 / 120.0;  // the pace without a display's vsync

struct StyleColour {
    ImGuiCol slot;
    ImVec4 rgba;
};

// 1.86 names the selected tab TabActive and the navigation cursor NavHighlight.
const StyleColour kColours[] = {
    {ImGuiCol_Text, {0.9f, 0.91f, 0.88f, 1.0f}},
    {ImGuiCol_TextDisabled, {0.49f, 0.52f, 0.47f, 1.0f}},
    {ImGuiCol_WindowBg, {0.075f, 0.082f, 0.078f, 0.99f}},
    {ImGuiCol_ChildBg, {0.09f, 0.098f, 0.092f, 0.96f}},
    {ImGuiCol_PopupBg, {0.07f, 0.077f, 0.073f, 0.99f}},
    {ImGuiCol_Border, {0.22f, 0.25f, 0.22f, 0.86f}},
    {ImGuiCol_BorderShadow, {0.01f, 0.012f, 0.01f, 0.5f}},
    {ImGuiCol_FrameBg, {0.125f, 0.139f, 0.13f, 1.0f}},
    {ImGuiCol_FrameBgHovered, {0.18f, 0.21f, 0.18f, 1.0f}},
    {ImGuiCol_FrameBgActive, {0.22f, 0.27f, 0.2f, 1.0f}},
    {ImGuiCol_TitleBg, {0.085f, 0.095f, 0.09f, 1.0f}},
    {ImGuiCol_TitleBgActive, {0.11f, 0.13f, 0.11f, 1.0f}},
    {ImGuiCol_TitleBgCollapsed, {0.07f, 0.08f, 0.075f, 1.0f}},
    {ImGuiCol_MenuBarBg, {0.09f, 0.1f, 0.09f, 1.0f}},
    {ImGuiCol_ScrollbarBg, {0.055f, 0.06f, 0.057f, 0.9f}},
    {ImGuiCol_ScrollbarGrab, {0.24f, 0.28f, 0.23f, 0.95f}},
    {ImGuiCol_ScrollbarGrabHovered, {0.35f, 0.43f, 0.28f, 1.0f}},
    {ImGuiCol_ScrollbarGrabActive, {0.48f, 0.58f, 0.3f, 1.0f}},
    {ImGuiCol_CheckMark, {0.82f, 0.86f, 0.38f, 1.0f}},
    {ImGuiCol_SliderGrab, {0.58f, 0.7f, 0.31f, 1.0f}},
    {ImGuiCol_SliderGrabActive, {0.82f, 0.86f, 0.38f, 1.0f}},
    {ImGuiCol_Button, {0.145f, 0.165f, 0.15f, 1.0f}},
    {ImGuiCol_ButtonHovered, {0.22f, 0.27f, 0.19f, 1.0f}},
    {ImGuiCol_ButtonActive, {0.31f, 0.39f, 0.21f, 1.0f}},
    {ImGuiCol_Header, {0.2f, 0.25f, 0.17f, 0.88f}},
    {ImGuiCol_HeaderHovered, {0.29f, 0.38f, 0.2f, 1.0f}},
    {ImGuiCol_HeaderActive, {0.4f, 0.49f, 0.23f, 1.0f}},
    {ImGuiCol_Separator, {0.27f, 0.32f, 0.23f, 0.82f}},
    {ImGuiCol_SeparatorHovered, {0.68f, 0.72f, 0.31f, 1.0f}},
    {ImGuiCol_SeparatorActive, {0.84f, 0.76f, 0.32f, 1.0f}},
    {ImGuiCol_ResizeGrip, {0.48f, 0.57f, 0.24f, 0.25f}},
    {ImGuiCol_ResizeGripHovered, {0.63f, 0.7f, 0.29f, 0.67f}},
    {ImGuiCol_ResizeGripActive, {0.77f, 0.78f, 0.31f, 0.95f}},
    {ImGuiCol_Tab, {0.12f, 0.14f, 0.125f, 1.0f}},
    {ImGuiCol_TabHovered, {0.34f, 0.46f, 0.2f, 1.0f}},
    {ImGuiCol_TabActive, {0.26f, 0.34f, 0.18f, 1.0f}},
    {ImGuiCol_TableHeaderBg, {0.13f, 0.15f, 0.135f, 1.0f}},
    {ImGuiCol_TableBorderStrong, {0.25f, 0.29f, 0.24f, 1.0f}},
    {ImGuiCol_TableBorderLight, {0.18f, 0.21f, 0.18f, 1.0f}},
    {ImGuiCol_TextSelectedBg, {0.45f, 0.56f, 0.22f, 0.45f}},
    {ImGuiCol_DragDropTarget, {0.94f, 0.78f, 0.25f, 0.95f}},
    {ImGuiCol_NavHighlight, {0.8f, 0.82f, 0.34f, 1.0f}},
    {ImGuiCol_ModalWindowDimBg, {0.025f, 0.045f, 0.022f, 0.76f}},
};

// SDL's drivers that draw on no screen. SDL falls back to them when there is no display at all.
bool drawsOnNoScreen(const char* driver) {
    // The name is null while no video driver is initialised, and strcmp must not be given that.
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// True when SDL_VIDEODRIVER (the variable or the hint, a comma-separated list) names `driver`.
bool driverAskedFor(const char* driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (hint == nullptr) return false;
    // For "x11,offscreen" the first turn compares x11 and drops it with its comma; the second
    // finds no comma, so substr takes the whole rest, offscreen. Names must match in full, and a
    // blank after a comma would count as part of the name.
    std::string_view names(hint);
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        if (names.substr(0, comma) == driver) return true;
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

// args[0] is the program's own name, so the first real argument is args[1]; a help flag further
// along is not looked at.
bool isToolHelpRequest(const std::vector<std::string>& args) {
    return args.size() > 1 && (args[1] == "--help" || args[1] == "-h");
}

void presentToolFrame(SDL_Window* window, std::uint64_t& lastPresent) {
    // Without a display's vsync (software or offscreen drivers) frames would queue up in the GL driver
    // without bound: each frame is finished before the swap, and the loop held to about 120 a second.
    glFinish();
    SDL_GL_SwapWindow(window);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // The time is taken after the swap, so a swap that waited for vsync has already used up the
    // interval and no delay is added. With 3 ms spent, 5.33 ms of the 8.33 remain and SDL_Delay
    // gets 5, the fraction being cut off.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastPresent) / frequency;
    // A lastPresent of 0 means nothing has been presented yet, so the first frame is not delayed.
    if (lastPresent != 0 && spent >= 0.0 && spent < kShortestFrameSeconds)
        SDL_Delay(static_cast<Uint32>((kShortestFrameSeconds - spent) * 1000.0));
    // Read again after the delay, so that the next interval starts where this frame really ended.
    lastPresent = SDL_GetPerformanceCounter();
}

// Gives the tick, in milliseconds, from which a screenshot may be taken. No text means the default
// delay; "2.5" with a start of 1000 gives 3500. The largest 64-bit value stands for never.
std::uint64_t screenshotDeadline(const char* delayText, std::uint64_t start) {
    double delay = kDefaultScreenshotDelay;
    if (delayText != nullptr) {
        char* end = nullptr;
        const double value = std::strtod(delayText, &end);
        // Text that does not begin with a number, and zero or negative values, give no delay at
        // all. Characters after a number are ignored, so "2s" counts as 2.
        delay = end != delayText && value > 0.0 ? value : 0.0;
    }
    constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
    // Converting a count past the unsigned range is undefined; 1.8e19 lies just below 2^64.
    const double milliseconds = delay * 1000.0;
    // strtod also accepts "inf", which ends here as never.
    if (!(milliseconds < 1.8e19)) return kNever;
    const auto wait = static_cast<std::uint64_t>(milliseconds);
    // Comparing with the room left above start, rather than adding first, keeps the sum from
    // wrapping round to an early deadline.
    return wait > kNever - start ? kNever : start + wait;
}

// Call it after drawing and before the swap: it reads the back buffer, whose contents are
// undefined once swapped. Width and height are in drawable pixels, not window units.
void captureWindow(const std::string& path, int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's first row is the bottom of the window.
    image.pixels.resize(pixels.size());
    // Copies the rows in reverse: with a height of 3, image row 0 comes from row 2 of the read
    // pixels and row 2 from row 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    image.pixels.data() + static_cast<std::size_t>(y) * row);
    }
    writePng(path, image);  // a failed write is silent: the run still ends normally
}

void applyMakerStyle(ImGuiStyle& style) {
    style.WindowPadding = ImVec2(12, 10);
    style.WindowRounding = 7;
    style.WindowBorderSize = 1;
    style.ChildRounding = 5;
    style.ChildBorderSize = 1;
    style.PopupRounding = 7;
    style.PopupBorderSize = 1;
    style.FramePadding = ImVec2(9, 6);
    style.FrameRounding = 5;
    style.FrameBorderSize = 0;
    style.ItemSpacing = ImVec2(7, 6);
    style.ItemInnerSpacing = ImVec2(6, 4);
    style.CellPadding = ImVec2(8, 6);
    style.ScrollbarSize = 12;
    style.ScrollbarRounding = 8;
    style.GrabMinSize = 11;
    style.GrabRounding = 5;
    style.TabRounding = 5;
    // The separator text settings are kept by ImGuiCompat and not in the style passed in, so
    // setting them here reaches beyond that argument.
    ImGuiCompat::SeparatorTextStyle& separator = ImGuiCompat::separatorTextStyle();
    separator.borderSize = 1;
    separator.align = ImVec2(0, 0.5f);
    separator.padding = ImVec2(10, 6);
    // Slots missing from the table keep the colour they had, which in openToolWindow is that of
    // the dark theme.
    for (const StyleColour& colour : kColours) style.Colors[colour.slot] = colour.rgba;
}

// On failure it prints the reason, undoes what it had set up, returns false and leaves out
// untouched, so the caller has nothing to close. glFailure is used as a printf format and must
// take exactly one string.
bool openToolWindow(const char* title, int width, int height, const char* glFailure, const ToolLook& look,
                    ToolWindow& out) {
    // With this hint the click that gives the window focus also arrives as a mouse click, instead
    // of being swallowed.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    // Without a display SDL picks a driver that draws on no screen: a window nobody could see or use.
    // Only a run that names that driver (unattended screenshots, tests) gets one.
    if (const char* driver = SDL_GetCurrentVideoDriver(); drawsOnNoScreen(driver) && !driverAskedFor(driver)) {
        std::fprintf(stderr,
                     "SDL: no display to open the window on (SDL fell back to its %s driver); start it on a "
                     "desktop, or set SDL_VIDEODRIVER=%s to draw without one\n",
                     driver, driver);
        SDL_Quit();
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    // A smaller screen gets the whole of its usable area rather than a window hanging off its edges.
    fitWindowToScreen(window, width, height);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // Creating the context also makes it current, which loading the GL functions relies on. The ||
    // keeps loadGl from running without a context.
    if (context == nullptr || !loadGl()) {
        std::fprintf(stderr, glFailure, SDL_GetError());
        if (context != nullptr) SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    // Asks for vsync; the result is not checked, because presentToolFrame holds the pace where
    // there is none.
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // With no file name Dear ImGui neither reads nor writes its layout file.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // Runs after the dark theme, which would otherwise overwrite the colours it sets.
    if (look.applyStyle != nullptr) look.applyStyle(ImGui::GetStyle());
    ImFontConfig font;
    if (look.fontBytes > 0) {
        // By default the atlas takes ownership and would free the bytes when it is destroyed.
        font.FontDataOwnedByAtlas = false;  // the bytes stay in the program
        io.Fonts->AddFontFromMemoryTTF(
            const_cast<unsigned char*>(look.fontData), static_cast<int>(look.fontBytes), look.fontPixels, &font,
            look.glyphRanges != nullptr ? look.glyphRanges : io.Fonts->GetGlyphRangesDefault());
    } else {
        // Without an embedded font, Dear ImGui's built-in one is used at the same pixel size.
        font.SizePixels = look.fontPixels;
        io.Fonts->AddFontDefault(&font);
    }
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init("#version 330");
    out.window = window;
    out.context = context;
    return true;
}

// Works backwards through the set-up: the renderer backend deletes its GL objects while the
// context is still current, and both backends go before the Dear ImGui context they are attached
// to. The handles are then cleared.
void closeToolWindow(ToolWindow& window) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(window.context);
    SDL_DestroyWindow(window.window);
    SDL_Quit();
    window = ToolWindow{};
}

// Call it once per frame, since startFrame marks the frame boundary for the key queue. Key events
// go to applyKeyEvent and the rest to the SDL backend.
void pollToolEvents(KeyEventQueue& keys, const std::function<void(const SDL_Event&)>& handle) {
    const KeyEventQueue::Deliver deliver = [](const SDL_Event& event) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
            applyKeyEvent(event);
        else
            ImGui_ImplSDL2_ProcessEvent(&event);
    };
    // Keys held back by the last frame go in ahead of newly polled ones, which keeps each key's
    // events in order.
    keys.startFrame(deliver);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        keys.offer(event, deliver);
        // The caller's handler sees each event as it is polled, even a key event that the queue is
        // holding for the next frame.
        handle(event);
    }
}

int runMapMaker(const std::vector<std::string>& args) {
    if (isToolHelpRequest(args)) {
        std::printf(
            "Usage: ambrel-devodizo [MAP.json]\n"
            "Opens the map maker. A map.json named here opens once the game's data is indexed.\n");
        return 0;
    }
    ToolLook look;
    look.applyStyle = applyMakerStyle;
    look.fontData = makerFontData();
    look.fontBytes = makerFontSize();
    look.fontPixels = kFontPixels;
    ToolWindow tool;
    // The settings are not read yet: the message is in the default language.
    if (!openToolWindow("Ambrel Map Maker", kWindowWidth, kWindowHeight, ambrel::tr("Hace falta OpenGL 3.3: %s\n"),
                        look, tool))
        return 1;
    SDL_Window* window = tool.window;

    const char* screenshotText = std::getenv("AMBREL_DEVODIZO_SCREENSHOT");
    const std::optional<std::string> screenshot =
        screenshotText != nullptr ? std::optional<std::string>(screenshotText) : std::nullopt;
    // The delay counts from here, before the app is initialised, so start-up time is part of it.
    const std::uint64_t deadline =
        screenshotDeadline(std::getenv("AMBREL_DEVODIZO_SCREENSHOT_AFTER"), SDL_GetTicks64());

    int exitCode = 0;
    {
        App app;
        std::string error;
        if (!app.init(args.size() > 1 ? args[1] : std::string(), error)) {
            std::fprintf(stderr, ambrel::tr("No se pudo iniciar el editor: %s\n"), error.c_str());
            // A failed start skips both the first frame and the loop, but still passes through
            // closeToolWindow below.
            exitCode = 1;
        }
        const Uint32 windowId = SDL_GetWindowID(window);
        // Dear ImGui fits a window to its content one frame after it appears: that first frame is
        // built and not drawn, so the first drawn one (a screenshot's earliest) shows the windows.
        if (exitCode == 0) {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            app.frame();
            // EndFrame closes the frame without producing draw data; Render would prepare it for
            // drawing.
            ImGui::EndFrame();
        }
        KeyEventQueue keys;
        std::uint64_t lastPresent = 0;
        while (exitCode == 0 && !app.quitRequested) {
            pollToolEvents(keys, [&](const SDL_Event& event) {
                // Closing only sends a request to the app; the loop goes on until quitRequested is
                // set, and frames are still drawn meanwhile.
                if (event.type == SDL_QUIT ||
                    (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                     event.window.windowID == windowId)) {
                    app.requestClose();
                }
            });
            if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
                SDL_Delay(kMinimisedSleepMs);
                // Events are still polled while minimised, so the window can be restored or
                // closed. No frame is built, and a due screenshot waits as well.
                continue;
            }
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            app.frame();
            ImGui::Render();
            int width = 0;
            int height = 0;
            // On a high-DPI display the drawable can have more pixels than the window has units.
            // It is read each frame because the window can be resized.
            SDL_GL_GetDrawableSize(window, &width, &height);
            glViewport(0, 0, width, height);
            glClearColor(0.035f, 0.055f, 0.032f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            // Captured before presentToolFrame, while the finished frame is still in the back
            // buffer. Leaving the loop here keeps the exit code at 0.
            if (screenshot && SDL_GetTicks64() >= deadline) {
                captureWindow(*screenshot, width, height);
                break;
            }
            presentToolFrame(window, lastPresent);
        }
    }
    closeToolWindow(tool);
    return exitCode;
}

}  // namespace am
