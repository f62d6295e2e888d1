/*
 * Draws the launcher's main window with SDL, OpenGL and Dear ImGui, and offers it to the caller as
 * blocking calls such as waiting for an action, asking a question or choosing install paths. Those
 * calls pick a page and then run `frame()` in a loop until a button's result, held in the shared
 * `Impl` state, or a close request ends the wait. A frame takes input, draws the hub and then an
 * overlay on top, presents it, and only afterwards runs deferred callbacks, because these may ask
 * a question and so run frames of their own. Slow work such as native dialogs, the release check
 * and moving an installation runs on other threads and is polled through atomic flags, with locks
 * around the data.
 */
#include "launcher/hub/hub_window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>

#include "game/shell/paths/path_text.h"
#include "launcher/content/migration_note.h"
#include "launcher/content/saves.h"
#include "launcher/content/settings_client.h"
#include "launcher/hub/content_pages.h"
#include "launcher/hub/hub_font.h"
#include "launcher/hub/hub_kit.h"
#include "launcher/hub/installed_data.h"
#include "launcher/hub/move_install.h"
#include "launcher/hub/remote_image.h"
#include "launcher/services/crash_report.h"
#include "launcher/services/release_check.h"
#include "launcher/services/release_notes.h"
#include "launcher/services/window_icon.h"
#include "tools/common/child_process.h"
#include "tools/common/native_dialogs.h"
#include "tools/common/window_fit.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

// The layout's natural size in layout units. `frame()` divides the window size by these two to get
// the interface scale, which stays at 1 for a smaller window, so the drawing code must cope with a
// W or H below them.
constexpr float kDesignWidth = 1180.0f;
constexpr float kDesignHeight = 780.0f;
constexpr int kMinimumWidth = 800;  // the smallest the user can make it, where the screen has room
constexpr int kMinimumHeight = 600;
constexpr ImU32 kOrange = IM_COL32(255, 161, 41, 255);

// Which overlay `frame()` draws over the hub. Any value other than `kPageHub` also disables the
// hub's own buttons, through `blocked`, so a wait that leaves its page set would leave the hub
// dead to clicks; `ask` and `waitForAction` therefore put `kPageHub` back.
enum HubPage { kPageHub = 0, kPageInstall = 1, kPageProgress = 2, kPageQuestion = 3 };

ImVec4 rgba(float r, float g, float b, float a) { return ImVec4(r, g, b, a); }

// Runs once, after the ImGui context exists. The sizes are in layout units and need no rescaling
// when the window grows, since `frame()` shrinks the display size that ImGui sees and enlarges the
// framebuffer scale instead.
void applyHubStyle() {
    ImGuiStyle& s = ImGui::GetStyle();
    s.WindowPadding = ImVec2(20, 18);
    s.WindowRounding = 18;
    s.WindowBorderSize = 0;
    s.ChildRounding = 16;
    s.ChildBorderSize = 2;
    s.PopupRounding = 14;
    s.PopupBorderSize = 2;
    s.FramePadding = ImVec2(16, 9);
    s.FrameRounding = 14;
    s.FrameBorderSize = 2;
    s.ItemSpacing = ImVec2(12, 12);
    s.ScrollbarSize = 14;
    s.ScrollbarRounding = 14;
    s.GrabRounding = 14;
    s.TabRounding = 14;
    ImVec4* c = s.Colors;
    c[ImGuiCol_Text] = c[ImGuiCol_CheckMark] = c[ImGuiCol_NavHighlight] = rgba(1.00f, 0.63f, 0.16f, 1.00f);
    c[ImGuiCol_TextDisabled] = rgba(0.62f, 0.58f, 0.44f, 1.00f);
    // Alpha 0 keeps ImGui windows see-through, so the gradient and pictures drawn on the
    // background list show behind the hub. Panels paint their own fill.
    c[ImGuiCol_WindowBg] = rgba(0.04f, 0.14f, 0.06f, 0.00f);
    c[ImGuiCol_ChildBg] = rgba(0.03f, 0.12f, 0.05f, 0.78f);
    c[ImGuiCol_PopupBg] = rgba(0.04f, 0.15f, 0.06f, 0.97f);
    c[ImGuiCol_Border] = rgba(0.94f, 0.53f, 0.08f, 0.85f);
    c[ImGuiCol_BorderShadow] = rgba(0, 0, 0, 0);
    c[ImGuiCol_FrameBg] = rgba(0.06f, 0.22f, 0.09f, 0.90f);
    c[ImGuiCol_FrameBgHovered] = rgba(0.10f, 0.32f, 0.13f, 0.95f);
    c[ImGuiCol_FrameBgActive] = rgba(0.12f, 0.38f, 0.15f, 1.00f);
    c[ImGuiCol_ScrollbarBg] = rgba(0, 0, 0, 0.15f);
    const ImVec4 green = rgba(0.24f, 0.60f, 0.26f, 1.00f);
    const ImVec4 hovered = rgba(0.36f, 0.76f, 0.34f, 1.00f);
    const ImVec4 active = rgba(0.13f, 0.38f, 0.16f, 1.00f);
    c[ImGuiCol_ScrollbarGrab] = c[ImGuiCol_Button] = c[ImGuiCol_TabActive] = green;
    c[ImGuiCol_ScrollbarGrabHovered] = c[ImGuiCol_ButtonHovered] = c[ImGuiCol_TabHovered] = hovered;
    c[ImGuiCol_ScrollbarGrabActive] = c[ImGuiCol_ButtonActive] = active;
    c[ImGuiCol_Header] = rgba(0.24f, 0.60f, 0.26f, 0.70f);
    c[ImGuiCol_HeaderHovered] = hovered;
    c[ImGuiCol_HeaderActive] = active;
    c[ImGuiCol_Tab] = rgba(0.24f, 0.60f, 0.26f, 0.55f);
    c[ImGuiCol_SliderGrab] = rgba(0.94f, 0.53f, 0.08f, 1.00f);
    c[ImGuiCol_SliderGrabActive] = rgba(1.00f, 0.63f, 0.16f, 1.00f);
    c[ImGuiCol_Separator] = rgba(0.94f, 0.53f, 0.08f, 0.45f);
}

// Shared by the waiting loop and the dialog thread. The thread writes `result` first and sets
// `done` after it, so whoever has seen `done` true may read `result` without a lock.
struct DialogJob {
    std::string result;
    std::atomic<bool> done{false};
};

}  // namespace

// The state behind `HubWindow`. It sits on the heap behind a `unique_ptr`, so its address stays
// the same however the owner is moved, and callbacks such as `askCallback` may keep a reference to
// it.
struct HubWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
    // These two flags record how far `open` got, so that `close` undoes what was started and can
    // be called again without undoing it twice.
    bool videoStarted = false;
    bool imguiStarted = false;
    HubState state;
    HubAction action = 0;
    std::unique_ptr<Hub> hub;
    std::uint64_t startTicks = 0;
    std::uint64_t lastFrameTicks = 0;
    // Set by the window's close events or by `requestClose`. It stays set and makes the waits end
    // at once, until `showProgress` or `showComplete` clears it.
    bool closeRequested = false;
    // Set when the user picks the second answer in `askBackToSetup`. The next `choosePaths`
    // consumes it and shows the hub before the install page.
    bool backToHub = false;
    bool playRequestedFlag = false;
    int installGame = 0;
    // When set, this replaces the plain wait for a hub action in `goBackToHub`. Its result is read
    // there as 0 to stop, 1 to play, and other values to go on to the install page.
    std::function<int()> installHandler;
    std::function<void()> frameHook;
    int page = kPageHub;
    std::string discImagePath;
    std::string installFolder;
    // The button pressed on the install page in this frame: 0 none, 1 browse for the image, 2
    // browse for the folder, 3 install, 4 cancel. `choosePaths` clears it before a frame and acts
    // on it after, so the drawing code never opens a dialog itself.
    int installCommand = 0;
    // 0 to 100 is a measured share. 101 stands for a stage without a known length, which
    // `drawProgress` shows as a sliding block with no percentage.
    int progressPercent = 0;
    std::string progressText;
    std::string progressDetail;
    std::string askTitle, askMessage, askFirst, askSecond, askDismiss;
    bool askEmphasis = false;
    // -1 while unanswered, 0 for the first answer, 1 for the second and 2 for the dismiss button.
    // `ask` turns 2 back into -1 for its caller.
    int askAnswer = -1;
    // Not empty exactly while `waitForDialog` is waiting. It serves as the busy flag as well as
    // the text: a second dialog is refused and the hub is blocked as long as it is set.
    std::string dialogLabel;
    bool crashReported = false;
    // A press made by `pressAt`: move there, hold, release, one frame each.
    int pressPhase = 0;
    // Both points are in window coordinates, as SDL reports them. `frame()` divides them by the
    // interface scale before giving them to ImGui.
    ImVec2 pressPoint{0, 0};
    bool hovering = false;
    ImVec2 hoverPoint{0, 0};
    // When the user (or a test's press) last did something the page may answer.
    std::uint64_t lastInputTicks = 0;
    // Asks the next `frame()` to copy the finished picture into `captured`, four bytes per pixel
    // at the drawable's size, which on a dense display is larger than the window's size.
    bool captureNext = false;
    std::vector<std::uint8_t> captured;
    int capturedWidth = 0;
    int capturedHeight = 0;

    void frame();
    void stillPageFrame();
    void drawGames(float width, float top, float frameTime, float animationTime);
    void drawFooter(float width, float height);
    void drawSettings(float width, float height, float top);
    void drawMovePanel(float width, float top);
    void drawMovePage(float width, float height, float top);
    void drawWhatsNew(float width, float height);
    void drawSaves(float regionLeft, float regionWidth, float top, bool busy, float dt);
    // The length of the current frame in seconds, kept for drawing methods that are not passed it.
    // It is capped at 0.1, so timers fed from it run slow rather than jump after a stall.
    float lastDt = 0;
    void drawReleaseBanner(float width, float time);
    void drawPaths(float width, float height);
    void drawProgress(float width, float height, float time);
    void drawAsk(float width, float height);
    std::string waitForDialog(const std::function<std::string()>& dialog, const std::string& name);
    HubAction waitForAction();
    int ask(const std::string& title, const std::string& message, const std::string& first, const std::string& second,
            bool emphasis, const std::string& dismiss);
    bool goBackToHub();
    void close();
};

// Gives the place the window would take on a screen with this usable area, without touching a real
// window.
HubWindowPlace fitHubWindow(const HubWindowPlace& usable) {
    return am::fitWindowPlace(usable, static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight));
}

// --- opening and closing ---------------------------------------------------------------------------------

HubWindow::HubWindow() : impl_(std::make_unique<Impl>()) {}

// Needed here and not in the header, since `Impl` is complete only in this file. It also covers
// the early returns of `open`, where `close` finds no window and does nothing more.
HubWindow::~HubWindow() { impl_->close(); }

// Takes things down in the reverse order of `open`. Textures and the ImGui backends need the
// OpenGL context, so they go first, then the context, the window and SDL's video. Each handle is
// cleared as it goes, so a second call returns at the window check.
void HubWindow::Impl::close() {
    // A file or folder dialog started by the hub may still be open on its own thread, so it is
    // told to end before the hub that waits for it is destroyed.
    if (hub && hub->pick) am::cancelNativeDialog(2000);
    if (!window) return;
    if (hub) hub->releaseTextures();
    hub.reset();
    if (imguiStarted) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imguiStarted = false;
    }
    if (glContext) SDL_GL_DeleteContext(glContext);
    glContext = nullptr;
    SDL_DestroyWindow(window);
    window = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}

// Builds the window in steps and returns null with `error` filled when SDL, the window or the
// OpenGL context fails. The hub object is made last, after ImGui, so a null `hub` elsewhere means
// that the window was not fully opened.
std::unique_ptr<HubWindow> HubWindow::open(const HubState& state, std::string& error) {
    auto hub = std::make_unique<HubWindow>();
    Impl& m = *hub->impl_;
    m.state = state;
    // Tells SDL that the program has its own entry point, which SDL wants to know before it is
    // initialised when its main wrapper is not used.
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    m.videoStarted = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both. Version 3.0 matches the shader version 130 given to ImGui's backend below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m.window = SDL_CreateWindow("Free Ambrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight),
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // `close` returns early when there is no window, so the video subsystem has to be shut down
    // here; the destructor would not do it.
    if (!m.window) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m.videoStarted = false;
        return nullptr;
    }
    // Fitted to the screen it opened on: a smaller screen gets the whole of its usable area, and the
    // layout (never scaled below its design size) takes what room there is.
    am::fitWindowToScreen(m.window, static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight), kMinimumWidth,
                          kMinimumHeight);
    setWindowIcon(m.window);
    m.glContext = SDL_GL_CreateContext(m.window);
    // With the window destroyed and cleared here, the destructor's `close` has nothing left to
    // undo.
    if (!m.glContext) {
        error = SDL_GetError();
        SDL_DestroyWindow(m.window);
        m.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m.videoStarted = false;
        return nullptr;
    }
    SDL_GL_MakeCurrent(m.window, m.glContext);
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Stops ImGui from writing its own layout file to the current directory.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(m.window, m.glContext);
    ImGui_ImplOpenGL3_Init("#version 130");
    m.imguiStarted = true;
    applyHubStyle();

    m.hub = std::make_unique<Hub>();
    // Lets code that only knows the hub, such as the save import and the crash report, ask a
    // question. The call blocks and runs frames, so it may be made only between frames, as
    // `deliverPick` and `afterFrame` do.
    m.hub->askCallback = [&m](const std::string& title, const std::string& message, const std::string& first,
                              const std::string& second, bool emphasis, const std::string& dismiss) {
        return m.ask(title, message, first, second, emphasis, dismiss);
    };
    m.hub->loadFonts();
    // The installed game's own pictures: the world map first, then the areas' snapshots.
    if (!m.state.gameDataDir.empty()) {
        AreaPictures pictures =
            loadAreaSnapshots(ambrel::paths::pathFromUtf8(m.state.gameDataDir).value_or(std::filesystem::path{}));
        // The world map goes to the front because slides are added in list order and the show
        // starts with the early ones.
        if (!pictures.worldMap.empty()) pictures.snapshots.insert(pictures.snapshots.begin(), pictures.worldMap);
        // The textures belong to the OpenGL context made above, so this can run only after the
        // context is current.
        for (::RgbaImage& p : pictures.snapshots) m.hub->addSlide(uploadRgbaTexture(p.pixels, p.width, p.height, 0));
        if (!pictures.sun.empty())
            m.hub->sun = uploadRgbaTexture(pictures.sun.pixels, pictures.sun.width, pictures.sun.height, 0);
    }

    const HubState& s = m.state;
    m.hub->requestCovers(s.games[0].discId, s.games[1].discId);
    // The check runs detached and shares ownership of its data with the hub. If the window closes
    // first, the thread still has a valid object to write to and nobody waits for the network.
    if (!s.noGameInstalled && s.games[0].installed) {
        m.hub->releaseCheck = std::make_shared<ReleaseCheck>();
        std::thread(runReleaseCheck, m.hub->releaseCheck).detach();
    }
    // Each installed game with a known program gets a client, and its settings are requested at
    // once so that the Settings tab can fill without delay. A game without a program is left with
    // a null client, which the Settings tab shows as an unavailable choice.
    for (int i = 0; i < 2 && !s.noGameInstalled; ++i) {
        if (!s.games[i].installed || s.games[i].program.empty()) continue;
        m.hub->settingsClients[i] = std::make_shared<SettingsClient>(s.games[i].program, s.games[i].dir);
        startSettingsJob(m.hub->settingsClients[i], {"--settings-dump"});
    }
    m.startTicks = SDL_GetPerformanceCounter();
    // Starts the frame clock at the same moment as the animation clock, so the first frame does
    // not count the time spent opening the window.
    m.lastFrameTicks = m.startTicks;
    return hub;
}

void HubWindow::setInstallHandler(std::function<int()> handler) { impl_->installHandler = std::move(handler); }

// --- waits ------------------------------------------------------------------------------------------------

HubAction HubWindow::waitForAction() { return impl_->waitForAction(); }

// Shows the hub and runs frames until a button raises an action. Returns 0 when the window is
// closed or was never fully opened; a close wins over an action raised in the same frame.
HubAction HubWindow::Impl::waitForAction() {
    page = kPageHub;
    if (!hub) return 0;
    // Drops a choice left from before this wait, which would otherwise end it at once.
    hub->actionChosen = false;
    action = 0;
    while (!closeRequested && !hub->actionChosen) frame();
    if (closeRequested) return 0;
    action = hub->action;
    return action;
}

int HubWindow::ask(const std::string& title, const std::string& message, const std::string& first,
                   const std::string& second, bool emphasis, const std::string& dismiss) {
    return impl_->ask(title, message, first, second, emphasis, dismiss);
}

// Puts a question over the hub and blocks until it is answered. Returns 0 for the first answer, 1
// for the second, and -1 for dismissing, closing the window, or a missing hub. If a close was
// already requested the loop does not run and the result is -1.
int HubWindow::Impl::ask(const std::string& title, const std::string& message, const std::string& first,
                         const std::string& second, bool emphasis, const std::string& dismiss) {
    if (!hub) return -1;
    const int previous = page;
    page = kPageQuestion;
    askTitle = title;
    askMessage = message;
    askFirst = first;
    askSecond = second;
    askDismiss = dismiss;
    askEmphasis = emphasis;
    // Must be reset before the loop: a leftover answer of 0 or more from the last question would
    // answer this one unseen.
    askAnswer = -1;
    lastInputTicks = SDL_GetPerformanceCounter();  // the new page is drawn
    while (!closeRequested && askAnswer < 0) stillPageFrame();
    (void)previous;
    page = kPageHub;
    askDismiss.clear();
    // An answer given in the same frame as a close request still counts. Only an unanswered
    // question becomes -1 through closing.
    const int answer = closeRequested && askAnswer < 0 ? -1 : askAnswer;
    return answer == 2 ? -1 : answer;
}

std::string HubWindow::runDialog(const std::function<std::string()>& dialog, const std::string& name) {
    return impl_->waitForDialog(dialog, name);
}

// Runs a native dialog on a worker thread while this thread keeps drawing frames, so the window
// still repaints and sees a close request. Returns the dialog's text, or an empty string when it
// is cancelled, the window is closed, or another dialog is already being waited for.
std::string HubWindow::Impl::waitForDialog(const std::function<std::string()>& dialog, const std::string& name) {
    if (!hub || !dialogLabel.empty()) return {};
    dialogLabel = name.empty() ? "dialog" : name;
    auto job = std::make_shared<DialogJob>();
    // The thread holds its own copies of the job pointer and the callable. What the callable
    // itself refers to must live until the join below.
    std::thread worker([job, dialog] {
        job->result = dialog();
        job->done.store(true);
    });
    bool cancelled = false;
    while (!job->done.load()) {
        // The cancel is sent once, but the loop goes on until the thread reports that it is done,
        // because the join would otherwise block without repainting.
        if (closeRequested && !cancelled) {
            cancelled = true;
            am::cancelNativeDialog(2000);
        }
        frame();
    }
    worker.join();
    dialogLabel.clear();
    // A path picked just as the window closes is dropped, so callers treat a close like a
    // cancelled dialog.
    return closeRequested ? std::string{} : job->result;
}

// Shows the hub again in the middle of an install setup. True means to return to the install page;
// false means to leave, with `playRequestedFlag` telling whether the user chose to play or simply
// closed.
bool HubWindow::Impl::goBackToHub() {
    const int result = installHandler ? installHandler() : static_cast<int>(actionCode(waitForAction()));
    if (result == 0) return false;
    if (result == 1) {
        playRequestedFlag = true;
        return false;
    }
    return true;
}

// Runs the install page until the user starts the installation or leaves. `image` and `installDir`
// are written only on the true return, so after false the caller's strings are unchanged.
bool HubWindow::choosePaths(const std::function<std::string()>& imagePicker,
                            const std::function<std::string(const std::string&)>& folderPicker, std::string& image,
                            std::string& installDir) {
    Impl& m = *impl_;
    if (!m.hub) return false;
    if (m.backToHub) {
        m.backToHub = false;
        if (!m.goBackToHub()) return false;
    }
    m.page = kPageInstall;
    for (;;) {
        // Cleared before each frame so that one press is handled once. The dialogs opened below
        // run further frames, and without this the old command would still be there afterwards.
        m.installCommand = 0;
        m.frame();
        if (m.closeRequested) return false;
        switch (m.installCommand) {
            case 1: {
                std::string chosen = m.waitForDialog(imagePicker, "disc image picker");
                if (m.closeRequested) return false;
                // An empty result means the picker was cancelled, so the earlier choice stays in
                // the field.
                if (!chosen.empty()) m.discImagePath = chosen;
                break;
            }
            case 2: {
                const std::string shown = m.installFolder;
                // `folderPicker` may be captured by reference because `waitForDialog` joins its
                // thread before it returns. `shown` is a copy, so the dialog thread does not read
                // a member that this thread owns.
                const auto pick = [&folderPicker, shown] {
                    if (folderPicker) return folderPicker(shown);
                    const fs::path start = ambrel::paths::pathFromUtf8(shown).value_or(fs::path{});
                    return ambrel::paths::utf8Text(am::pickFolderDialog("Choose the install folder", start))
                        .value_or(std::string{});
                };
                std::string chosen = m.waitForDialog(pick, "folder picker");
                if (m.closeRequested) return false;
                if (!chosen.empty()) m.installFolder = chosen;
                break;
            }
            // The Install button is disabled while either path is empty, so both are filled here.
            case 3:
                image = m.discImagePath;
                installDir = m.installFolder;
                m.page = kPageProgress;
                // 101 shows the sliding bar until the first real figure arrives through
                // `showProgress`.
                m.progressPercent = 101;
                m.progressText = "Preparing";
                m.progressDetail.clear();
                return true;
            case 4:
                // Cancelling the second game's setup ends the call with the hub as the page.
                // Cancelling the first game's setup stays in this call: the hub is shown through
                // `goBackToHub`, and the install page returns if the user chooses to go on.
                if (m.installGame == 1) {
                    m.page = kPageHub;
                    return false;
                }
                if (!m.goBackToHub()) return false;
                m.page = kPageInstall;
                break;
            default:
                break;
        }
    }
}

// Draws one frame for each call, so during an installation the window repaints and answers the
// system only as often as progress is reported.
void HubWindow::showProgress(unsigned percent, const std::string& detail, const std::string& stage) {
    Impl& m = *impl_;
    // The limit is applied before the cast, so a huge unsigned value cannot turn negative. For
    // example 250 becomes 101, the value for unknown progress, and 40 stays 40.
    m.progressPercent = static_cast<int>(std::min(percent, 101u));
    m.progressDetail = detail;
    m.progressText = stage;
    m.page = kPageProgress;
    if (m.hub) m.frame();
    // An installation cannot be stopped by closing the window. The request is dropped here, as it
    // would otherwise end the next question or wait before the user saw it.
    m.closeRequested = false;
}

void HubWindow::showError(const std::string& message) {
    impl_->ask("Installation did not finish", message, "OK", "", true, "");
}

// False means the question was dismissed by closing, so the caller should stop. True continues
// with `choosePaths`: directly on the install page after the first answer, or by way of the hub
// after the second, which leaves `backToHub` set.
bool HubWindow::askBackToSetup(const std::string& message) {
    const int answer = impl_->ask("Installation did not finish", message, "Back to setup", "Close", true, "");
    if (answer < 0) return false;
    if (answer == 1) impl_->backToHub = true;
    return true;
}

// Records the first game as installed before asking, so the hub drawn behind the question already
// shows it with its folder in the footer.
bool HubWindow::showComplete(const std::string& installDir, bool gameStarts) {
    Impl& m = *impl_;
    m.state.games[0].installed = true;
    m.state.games[0].dir = installDir;
    m.state.noGameInstalled = false;
    const std::string message = "Budlet is installed in:\n" + installDir +
                                "\n\nIn game, F1 or backtick opens graphics, controls and gameplay settings.\n"
                                "Open ambrel-launcher from that folder to play again.";
    const int answer = gameStarts ? m.ask("Installation complete", message, "Play now", "Back", false, "")
                                  : m.ask("Installation complete", message, "OK", "", false, "");
    // A close request left standing here would make the next wait, such as `waitForAction` below,
    // return at once.
    m.closeRequested = false;
    if (answer == 1) {
        if (m.installHandler) {
            m.installHandler();
            return false;
        }
        return actionCode(m.waitForAction()) == kHubPlay;
    }
    return true;
}

void HubWindow::setInstallTarget(int game, const std::string& defaultFolder) {
    Impl& m = *impl_;
    // A disc image chosen for one game is of no use for the other, so it is forgotten when the
    // target changes and kept when the same game is set again.
    if (game != m.installGame) m.discImagePath.clear();
    m.installGame = game;
    if (m.installFolder.empty()) m.installFolder = defaultFolder;
}

// Updates the hub after an installation without reopening the window. An index outside 0 and 1 is
// ignored, since it is used directly on the two-element array.
void HubWindow::markInstalled(int game, const std::string& dir, const std::string& program, const std::string& discId) {
    if (game < 0 || game > 1) return;
    HubGame& g = impl_->state.games[game];
    g.installed = true;
    g.dir = dir;
    g.program = program;
    g.discId = discId;
    impl_->state.noGameInstalled = false;
    // A game installed while the hub is open gets its settings client as one found at open does.
    if (Hub* hub = impl_->hub.get(); hub && !hub->settingsClients[game] && !program.empty()) {
        hub->settingsClients[game] = std::make_shared<SettingsClient>(program, dir);
        startSettingsJob(hub->settingsClients[game], {"--settings-dump"});
    }
}

void HubWindow::setToolPrograms(const std::string& mapMaker, const std::string& modelMaker) {
    impl_->state.devOdizoProgram = mapMaker;
    impl_->state.rozodEvodaProgram = modelMaker;
}

bool HubWindow::playRequested() const { return impl_->playRequestedFlag; }

// Fills `info` only when it returns true. `done` is tested before the lock is taken, so a check
// still running does not hold up the caller, and the data is then copied under the lock.
bool HubWindow::latestRelease(ReleaseInfo& info) const {
    const Hub* hub = impl_->hub.get();
    if (!hub || !hub->releaseCheck || !hub->releaseCheck->done.load()) return false;
    std::lock_guard<std::mutex> guard(hub->releaseCheck->lock);
    if (!hub->releaseCheck->updateAvailable) return false;
    info = hub->releaseCheck->info;
    return true;
}

void HubWindow::reportCrash(const std::vector<CrashLogSource>& sources) {
    Impl& m = *impl_;
    if (m.crashReported || !m.hub) return;
    // Set before the offer is made, as its questions run frames, and a frame hook that calls this
    // again must not start a second offer.
    m.crashReported = true;
    offerCrashReport(sources, m.hub->askCallback);
}

void HubWindow::showNotice(const std::string& text, float seconds) {
    if (!impl_->hub) return;
    impl_->hub->notice = text;
    impl_->hub->noticeTime = seconds;
}

void HubWindow::paintFrame() {
    if (impl_->hub) impl_->frame();
}

void HubWindow::setFrameHook(std::function<void()> hook) { impl_->frameHook = std::move(hook); }

// Returns the buttons of the last finished frame. `lastButtons` is a copy taken after drawing,
// because the working list is emptied at the start of each frame.
std::vector<HubButton> HubWindow::lastButtons() const {
    return impl_->hub ? impl_->hub->lastButtons : std::vector<HubButton>{};
}

// Holds the pointer at a point in window coordinates for the coming frames. A negative x or y ends
// that and gives the pointer back to the real mouse.
void HubWindow::hoverAt(float x, float y) {
    impl_->hoverPoint = ImVec2(x, y);
    impl_->hovering = x >= 0 && y >= 0;
    // Counts as input, so a question page that has gone quiet draws again and shows the hover.
    impl_->lastInputTicks = SDL_GetPerformanceCounter();
}

// Replaces how free disk space is found. The content pages are normally absent until needed, so
// they are created here to have a place for the probe.
void HubWindow::setFreeSpaceProbe(std::function<bool(const std::filesystem::path&, std::uint64_t&)> probe) {
    if (!impl_->hub) return;
    if (!impl_->hub->contentPages) impl_->hub->contentPages = std::make_shared<ContentPages>();
    impl_->hub->contentPages->freeSpace = std::move(probe);
}

// A notice whose time has run out counts as no notice, although its text is still stored.
std::string HubWindow::notice() const { return impl_->hub && impl_->hub->noticeTime > 0 ? impl_->hub->notice : ""; }

// Only records the press. The next three frames carry it out, so a caller must let frames run
// before it looks for the effect.
void HubWindow::pressAt(float x, float y) {
    impl_->pressPoint = ImVec2(x, y);
    impl_->pressPhase = 1;
    impl_->lastInputTicks = SDL_GetPerformanceCounter();
}

void HubWindow::requestClose() { impl_->closeRequested = true; }

// Draws one frame and returns its pixels as RGBA. The rows start at the bottom of the picture, as
// OpenGL reads them, so a viewer that expects the top row first must flip them.
std::vector<std::uint8_t> HubWindow::paintAndCapture(int& width, int& height) {
    Impl& m = *impl_;
    m.captureNext = true;
    paintFrame();
    m.captureNext = false;
    width = m.capturedWidth;
    height = m.capturedHeight;
    return std::move(m.captured);
}

HubWindowPlace HubWindow::place() const {
    HubWindowPlace p;
    if (!impl_->window) return p;
    SDL_GetWindowPosition(impl_->window, &p.x, &p.y);
    SDL_GetWindowSize(impl_->window, &p.width, &p.height);
    return p;
}

HubWindowPlace HubWindow::screenArea() const { return am::screenAreaOf(impl_->window); }

// --- the frame --------------------------------------------------------------------------------------------

// A question over the hub shows nothing new between the user's inputs: once an input's effects
// (hover and press animations) have settled, the page waits for the next input instead of drawing
// the same picture again, and the hub behind it stands still meanwhile.
void HubWindow::Impl::stillPageFrame() {
    constexpr double kSettleSeconds = 0.75;      // longer than a button's hover and press animations
    constexpr int kInputWaitMilliseconds = 100;  // how often a test's frame hook still runs meanwhile
    // `SDL_HasEvents` looks only at what is already queued, so the system's events have to be
    // collected first.
    SDL_PumpEvents();
    const double since = static_cast<double>(SDL_GetPerformanceCounter() - lastInputTicks) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    // Draws while an animation may still be running, while a simulated press has phases left, or
    // when input is waiting. Handling an event in `frame()` renews `lastInputTicks`, which starts
    // another 0.75 seconds of drawing.
    if (since < kSettleSeconds || pressPhase > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        frame();
        return;
    }
    // With a null event SDL leaves what arrived in the queue, so the next call finds it and
    // `frame()` handles it as usual.
    SDL_WaitEventTimeout(nullptr, kInputWaitMilliseconds);
    if (frameHook) frameHook();
}

// Runs one whole turn of the window: events, scaling, drawing, presenting, then deferred work. It
// needs a hub, which callers check first, and it must not be called while ImGui is between
// `NewFrame` and `Render`.
void HubWindow::Impl::frame() {
    Hub& h = *hub;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        lastInputTicks = SDL_GetPerformanceCounter();
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) closeRequested = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
            event.window.windowID == SDL_GetWindowID(window)) {
            closeRequested = true;
        }
    }
    // A minimised window has nothing to draw, so the turn ends early after a short sleep. Picked
    // files, `afterFrame` and the frame hook then wait until the window is shown again.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) {
        SDL_Delay(50);
        return;
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // The cap keeps animations from jumping after a pause. If 2 seconds passed in a blocked call,
    // the frame still counts as 0.1 seconds.
    const float dt = std::min(static_cast<float>((now - lastFrameTicks) / frequency), 0.1f);
    const float time = static_cast<float>((now - startTicks) / frequency);
    lastFrameTicks = now;
    lastDt = dt;

    int w = 0, hgt = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &w, &hgt);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (w > 0 && hgt > 0) {
        // The interface grows with the window but does not shrink below its design size. A window
        // of 1770 by 1170 gives 1.5, one of 2360 by 1560 would give 2 and is held at 1.75, and one
        // of 800 by 600 gives 1, which leaves the layout only 800 by 600 units.
        h.uiScale = std::clamp(std::min(w / kDesignWidth, hgt / kDesignHeight), 1.0f, 1.75f);
        // Combines the display's pixel density with the interface scale, so that glyphs are
        // rasterised for the pixels they cover. A window 1770 wide with a drawable of 3540 passes
        // in 2 times 1.5, which is 3.
        const float density = rasterDensityFor(static_cast<float>(dw) / static_cast<float>(w) * h.uiScale);
        // Rebuilding the fonts is costly, so it happens only when the density changes. It must
        // come before `NewFrame`, because ImGui locks the font atlas while a frame is being built.
        // The texture on the graphics card is replaced to match the new atlas.
        if (density != h.rasterDensity) {
            h.rasterDensity = density;
            ImGui::GetIO().Fonts->Clear();
            h.loadFonts();
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
    }

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui marks a missing mouse with a position of -FLT_MAX. That value is left alone, as
    // dividing it could turn it into something that looks like a real place.
    if (h.uiScale != 1.0f && io.MousePos.x > -FLT_MAX / 2) {
        io.MousePos.x /= h.uiScale;
        io.MousePos.y /= h.uiScale;
    }
    // The layout gets fewer, larger units while the framebuffer scale grows by the same factor, so
    // their product is still the real pixel count. At scale 1.5 a width of 1770 becomes 1180 and a
    // framebuffer scale of 1 becomes 1.5.
    io.DisplaySize.x /= h.uiScale;
    io.DisplaySize.y /= h.uiScale;
    io.DisplayFramebufferScale.x *= h.uiScale;
    io.DisplayFramebufferScale.y *= h.uiScale;
    if (hovering && pressPhase == 0) io.MousePos = ImVec2(hoverPoint.x / h.uiScale, hoverPoint.y / h.uiScale);
    // A simulated press overrides both the real mouse and the hover point. The button is down only
    // in phase 2, so ImGui sees the pointer arrive, then a press, then a release over the same
    // spot, which is what its buttons count as a click.
    if (pressPhase > 0) {
        io.MousePos = ImVec2(pressPoint.x / h.uiScale, pressPoint.y / h.uiScale);
        io.MouseDown[0] = pressPhase == 2;
        pressPhase = pressPhase == 3 ? 0 : pressPhase + 1;
    }
    ImGui::NewFrame();
    const float W = io.DisplaySize.x;
    const float H = io.DisplaySize.y;
    h.buttons.clear();

    // Pictures that arrived: covers for the cards, background pictures as slides.
    for (int i = 0; i < 2; ++i) {
        const auto& job = h.coverJobs[i];
        // A cover with a texture name is already uploaded, so each finished download is turned
        // into a texture once. The encoded bytes are freed after that, since only the texture is
        // used from then on.
        if (!job || !job->done.load() || h.covers[i].name) continue;
        std::lock_guard<std::mutex> guard(job->lock);
        std::vector<std::uint8_t> rgba;
        int iw = 0, ih = 0;
        if (decodePicture(job->bytes, rgba, iw, ih)) h.covers[i] = uploadRgbaTexture(rgba, iw, ih, 440);
        h.coverCrop[i] = job->fullCover ? 0.525f : 0.0f;
        job->bytes.clear();
        job->bytes.shrink_to_fit();
    }
    for (auto it = h.snapshotJobs.begin(); it != h.snapshotJobs.end();) {
        // Fetches that are still running stay in the list. Both finished and failed ones leave it,
        // and only a finished one that decodes becomes a slide.
        if (!(*it)->done.load() && !(*it)->failed.load()) {
            ++it;
            continue;
        }
        // Held here until its lock is released: once out of the list, an ended fetch owns it no more.
        const std::shared_ptr<RemoteImage> job = *it;
        it = h.snapshotJobs.erase(it);
        std::lock_guard<std::mutex> guard(job->lock);
        std::vector<std::uint8_t> rgba;
        int iw = 0, ih = 0;
        if (job->done.load() && decodePicture(job->bytes, rgba, iw, ih)) h.addSlide(uploadRgbaTexture(rgba, iw, ih, 0));
    }

    // Background: gradient, the first picture that arrived, tint, soft glows.
    ImDrawList* bg = ImGui::GetBackgroundDrawList();
    bg->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(W, H), IM_COL32(9, 34, 14, 255), IM_COL32(9, 34, 14, 255),
                                IM_COL32(28, 84, 36, 255), IM_COL32(28, 84, 36, 255));
    if (!h.slides.empty()) {
        // Each picture drifts (zooming and panning through its centre) and fades into the next.
        SlideShow& show = h.slideShow;
        advanceSlideShow(show, dt, h.slides.size(), h.slideSeed);
        const SlideBlend blend = slideBlend(show.clock);
        const auto drawSlide = [&](std::size_t index, const SlideMotion& motion, float progress, float opacity) {
            const GlTexture& slide = h.slides[index % h.slides.size()];
            const SlideView v =
                slideView(motion, progress, W / H, static_cast<float>(slide.width) / static_cast<float>(slide.height));
            bg->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(slide.name)), ImVec2(0, 0),
                         ImVec2(W, H), ImVec2(v.u0, v.v0), ImVec2(v.u1, v.v1),
                         IM_COL32(255, 255, 255, static_cast<int>(opacity * 255)));
        };
        drawSlide(show.index, show.current, blend.currentProgress, 1);
        // After 7.5 seconds on the slide clock, the next picture is drawn over the current one
        // with growing opacity. The index wraps around in `drawSlide`, so with a single picture it
        // fades into itself.
        if (show.clock > 7.5f) drawSlide(show.index + 1, show.next, blend.nextProgress, blend.nextOpacity);
    }
    bg->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(W, H), IM_COL32(6, 30, 10, 165), IM_COL32(6, 30, 10, 165),
                                IM_COL32(14, 54, 20, 195), IM_COL32(14, 54, 20, 195));
    // Six faint circles, the largest first, add up towards the middle, which gives a soft glow
    // without a picture for it.
    for (int n = 6; n >= 1; --n) {
        bg->AddCircleFilled(ImVec2(0.5f * W, 0.55f * H), 0.09f * n * H,
                            ImGui::ColorConvertFloat4ToU32(ImVec4(0.36f, 0.76f, 0.34f, 0.025f)), 64);
    }

    // The hub is still drawn behind overlays and dialogs, but its buttons must not react to clicks
    // meant for what lies on top. The drawing methods read this through `h.disabled`.
    const bool blocked = page != kPageHub || !dialogLabel.empty() || h.pick != nullptr || h.whatsNewOpen;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(W, H));
    // The last flag keeps this full-size window at the back: without it, a click on the hub would
    // raise it above the overlay windows.
    ImGui::Begin("##hub", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    h.disabled = blocked;

    // The name in place of a logo, centred at the top.
    float logoHeight = H >= 700 ? 118.0f : std::max(56.0f, 118.0f - (700.0f - H) * 0.34f);
    logoHeight = std::min(logoHeight, 118.0f);
    drawTextCentred(ImGui::GetWindowDrawList(), h.titleFont, std::min(logoHeight * 0.6f, 64.0f),
                    ImVec2(W / 2, 18 + logoHeight / 2), kOrange, "Free Ambrel");
    float top = 18 + logoHeight + 10;

    // The tab buttons are hidden when no game is installed, so another tab left selected could not
    // be changed back by the user.
    if (state.noGameInstalled) h.tab = 0;
    if (!state.noGameInstalled) {
        static const char* kTabs[] = {"Games", "Settings", "Move Install"};
        for (int i = 0; i < 3; ++i) {
            ImGui::SetCursorScreenPos(ImVec2((W - 460) / 2 + 158.0f * i, top));
            if (h.choiceButton(kTabs[i], ImVec2(144, 42), h.tab == i)) h.tab = i;
        }
        top += 42;
    }
    if (h.tab == 0) drawGames(W, top, dt, time);
    if (h.tab == 1) drawSettings(W, H, top);
    if (h.tab == 2) drawMovePage(W, H, top);
    // The Downloads watch runs only while the HD models tab is on screen.
    if ((h.tab != 1 || h.contentPage != 2) && h.contentPages) h.contentPages->models.stopWatching();
    drawReleaseBanner(W, time);
    drawFooter(W, H);
    ImGui::End();

    h.drawNotice(W, H, dt);

    // Overlays come after the hub window has ended, as they are windows of their own. The release
    // notes give way to a page, a waiting dialog or a running file pick, and appear again once
    // that is over.
    if (h.whatsNewOpen && page == kPageHub && dialogLabel.empty() && !h.pick) drawWhatsNew(W, H);
    if (page == kPageProgress) drawProgress(W, H, time);
    if (page == kPageQuestion) drawAsk(W, H);
    if (page == kPageInstall) drawPaths(W, H);
    if (!dialogLabel.empty()) {
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        fg->AddRectFilled(ImVec2(0, 0), ImVec2(W, H), IM_COL32(2, 12, 4, 150));
        const std::string text = "Waiting for the " + dialogLabel + "...";
        const ImVec2 size = h.textFont->CalcTextSizeA(22, FLT_MAX, 0, text.c_str());
        fg->AddText(h.textFont, 22, ImVec2((W - size.x) / 2, H - 48 - size.y), kOrange, text.c_str());
    }

    ImGui::Render();
    // Keeps this frame's buttons for callers that ask between frames, since `h.buttons` is
    // refilled by the next one.
    h.lastButtons = h.buttons;
    glViewport(0, 0, dw, dh);
    glClearColor(0.035f, 0.13f, 0.055f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Without a display's vsync (software or offscreen drivers) frames would queue up without
    // bound: each frame is finished, and the loop held to about 120 frames a second.
    glFinish();
    // Must be read before the swap, because the back buffer's contents are undefined after it. An
    // alignment of 1 tells OpenGL to write rows without padding, matching the size given to
    // `captured`.
    if (captureNext) {
        captured.assign(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, captured.data());
        capturedWidth = dw;
        capturedHeight = dh;
    }
    SDL_GL_SwapWindow(window);
    const double spent = (SDL_GetPerformanceCounter() - now) / frequency;
    // Sleeps for what is left of 8 milliseconds. A frame that took 3 is followed by a sleep of 5,
    // and one that already waited for the display gets none.
    if (spent < 0.008) SDL_Delay(static_cast<Uint32>((0.008 - spent) * 1000));

    // From here on the ImGui frame is finished and shown, so callbacks may ask questions, which
    // call `frame()` again from inside this one.
    h.deliverPick();
    if (h.afterFrame) {
        // Moved out and cleared before it runs. A question asked in the callback runs nested
        // frames, and these would start the same callback again if it were still stored.
        auto run = std::move(h.afterFrame);
        h.afterFrame = nullptr;
        run();
    }
    if (frameHook) frameHook();
}

// Lays out both game cards with their buttons and the update button between them. Sizes are chosen
// from the height that is left: a roomy layout, a squeezed one, a compact one, and at last a
// scrolling area.
void HubWindow::Impl::drawGames(float W, float top, float frameTime, float animationTime) {
    Hub& h = *hub;
    const float H = ImGui::GetIO().DisplaySize.y;
    const bool firstInstalled = state.games[0].installed;
    // Only with both tools does the first game need two rows of buttons, which is why the button
    // area `t` grows from 44 to 98: two rows of 44 and a gap of 10.
    const bool bothTools = firstInstalled && !state.devOdizoProgram.empty() && !state.rozodEvodaProgram.empty();
    const float t = bothTools ? 98.0f : 44.0f;
    const float avail = std::max(0.0f, H - 48 - top);
    const float cw = std::clamp(0.19f * W, 190.0f, 280.0f);
    // `full` and `compact` are the heights needed besides the picture, with generous and with
    // tight spacing. With both tools and the first game installed they are 258 and 216.
    const float full = t + 60 + (firstInstalled ? 76.0f : 0.0f) + 24;
    const float compact = (firstInstalled ? 60.0f : 0.0f) + t + 46 + 12;
    float imageHeight, topSpace, titleSpace, buttonSpace, updateSpace;
    // The picture takes what is left but no more than 1.4 times the column width, its fixed
    // proportion. In a window of 1180 by 780 with the tabs shown, 544 units are available and 286
    // remain for the picture.
    if (avail - full >= 180) {
        imageHeight = std::min(1.4f * cw, avail - full);
        topSpace = 24, titleSpace = 22, buttonSpace = 38, updateSpace = 32;
    } else if (avail - compact >= 180) {
        imageHeight = 180;
        // Blends the spacings so that the layout does not jump while the window is resized: k is 0
        // where the roomy layout just fits and 1 where only the compact one does. With 417 units
        // available and the sizes 258 and 216, k is 0.5 and the top space becomes 18. The divisor
        // is 42 or 26, so it is not zero.
        const float k = (full + 180 - avail) / (full - compact);
        topSpace = 24 - 12 * k, titleSpace = 22 - 10 * k, buttonSpace = 38 - 4 * k, updateSpace = 32 - 16 * k;
    } else {
        imageHeight = std::max(120.0f, avail - compact);
        topSpace = 12, titleSpace = 12, buttonSpace = 34, updateSpace = 16;
    }
    // Too little room even for the compact layout: the games area scrolls.
    const bool scrolls = avail - full < 180 && avail - compact < 120;
    if (scrolls) {
        ImGui::SetCursorScreenPos(ImVec2(0, top));
        ImGui::BeginChild("##games", ImVec2(W, std::max(avail, 1.0f)), false, ImGuiWindowFlags_NoBackground);
        // Positions below are screen coordinates, so inside the scrolling child they start at its
        // own top, moved up by how far it is scrolled.
        top = ImGui::GetWindowPos().y - ImGui::GetScrollY();
    }
    const float imageWidth = imageHeight / 1.4f;
    // Keeps the columns at least 328 apart from centre to centre. A pair of buttons is 300 wide,
    // so the two games' buttons keep a gap of 28 even when the cards are narrow.
    const float gap = std::max(328 - cw, 0.42f * cw);
    const float firstLeft = (W - (2 * cw + gap)) / 2;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    float yb = 0;
    for (int i = 0; i < 2; ++i) {
        const float left = firstLeft + i * (gap + cw);
        const float cx = left + cw / 2;
        const float y0 = top + topSpace;
        const HubGame& game = state.games[i];
        const ImVec2 imageMin(left + (cw - imageWidth) / 2, y0);
        h.drawGameCard(i, game.installed, imageMin, ImVec2(imageWidth, imageHeight), frameTime, animationTime);
        const char* title = i == 0 ? "Budlet" : "Budlet 2";
        drawTextCentred(dl, h.titleFont, 28, ImVec2(cx, y0 + imageHeight + titleSpace + 14), kOrange, title);
        yb = y0 + imageHeight + titleSpace + buttonSpace;
        const auto at = [&](float x, float y) { ImGui::SetCursorScreenPos(ImVec2(x, y)); };
        if (!game.installed) {
            at(cx - 95, yb);
            // The part after ## is not shown but belongs to ImGui's identity for the button.
            // Without it, the two Install buttons would share one identity and interfere with each
            // other.
            if (h.button(i == 0 ? "Install##0" : "Install##1", ImVec2(190, 44), h.disabled)) h.raise(kHubInstall, i);
        } else if (i == 1) {
            at(cx - 95, yb);
            if (h.button("HD textures##1", ImVec2(190, 44), h.disabled)) h.raise(kHubHdTextures, 1);
        } else {
            // Either tool may be missing. The buttons then close up: both tools give two rows, one
            // tool shares its row with HD textures, and without tools a single centred button
            // remains.
            const bool map = !state.devOdizoProgram.empty();
            const bool model = !state.rozodEvodaProgram.empty();
            const auto pair = [&](const char* a, std::uint32_t ca, const char* b, std::uint32_t cb, float y) {
                at(cx - 150, y);
                if (h.button(a, ImVec2(144, 44), h.disabled)) h.raise(ca, 0);
                at(cx - 150 + 156, y);
                if (h.button(b, ImVec2(144, 44), h.disabled)) h.raise(cb, 0);
            };
            if (map && model) {
                pair("Map editor", kHubMapEditor, "Model maker", kHubModelMaker, yb);
                pair("HD textures##0", kHubHdTextures, "Characters", kHubCharacters, yb + 54);
            } else if (model) {
                pair("Model maker", kHubModelMaker, "HD textures##0", kHubHdTextures, yb);
            } else if (map) {
                pair("Map editor", kHubMapEditor, "HD textures##0", kHubHdTextures, yb);
            } else {
                at(cx - 95, yb);
                if (h.button("HD textures##0", ImVec2(190, 44), h.disabled)) h.raise(kHubHdTextures, 0);
            }
        }
    }
    if (firstInstalled) {
        std::string label = "Update";
        ReleaseInfo info;
        if (h.releaseCheck && h.releaseCheck->done.load()) {
            // The thread of the release check shares this data, so the version is copied into the
            // label under the lock.
            std::lock_guard<std::mutex> guard(h.releaseCheck->lock);
            if (h.releaseCheck->updateAvailable) label = "Update to " + h.releaseCheck->info.version;
        }
        ImGui::SetCursorScreenPos(ImVec2(W / 2 - 95, yb + 44 + updateSpace + (bothTools ? 54.0f : 0.0f)));
        // The button stands out only when a newer version is known, which the changed label tells.
        // A press while something covers the hub is ignored.
        if (h.choiceButton(label + "##update", ImVec2(190, 44), label != "Update") && !h.disabled) {
            h.raise(kHubUpdate, 0);
        }
    }
    if (scrolls) {
        const float last = firstInstalled ? yb + 44 + updateSpace + (bothTools ? 54.0f : 0.0f) + 44 : yb + 44;
        ImGui::SetCursorScreenPos(ImVec2(0, last));
        // ImGui derives the scroll range from items and not from shapes drawn on the draw list.
        // The empty item marks the true end of the content with a little room below it.
        ImGui::Dummy(ImVec2(1, 12));
        ImGui::EndChild();
    }
}

// The move panel sits a little below the tabs where the window has room; a short window scrolls it.
void HubWindow::Impl::drawMovePage(float W, float H, float top) {
    constexpr float kPanelHeight = 380;
    constexpr float kRoomyGap = 30;  // the gap under the tabs where there is room for it
    constexpr float kMargin = 12;    // the least room above (and, scrolling, below) the panel
    const float avail = H - 48 - top;
    const float extra = avail - kPanelHeight;
    // With more than 30 units to spare the panel sits 30 below the tabs. With 12 to 30 it uses
    // exactly what there is, so a spare 20 gives a gap of 20. With less, the panel goes into a
    // scrolling child.
    if (extra > kRoomyGap) {
        drawMovePanel(W, top + kRoomyGap);
        return;
    }
    if (extra >= kMargin) {
        drawMovePanel(W, top + extra);
        return;
    }
    ImGui::SetCursorScreenPos(ImVec2(0, top));
    ImGui::BeginChild("##move", ImVec2(W, std::max(avail, 1.0f)), false, ImGuiWindowFlags_NoBackground);
    // The child's position less its scroll gives the panel's top in screen coordinates, which is
    // what `drawMovePanel` works in.
    const float y0 = ImGui::GetWindowPos().y - ImGui::GetScrollY() + kMargin;
    drawMovePanel(W, y0);
    ImGui::SetCursorScreenPos(ImVec2(0, y0 + kPanelHeight));
    ImGui::Dummy(ImVec2(1, kMargin));
    ImGui::EndChild();
}

// Draws the move form and also drives the move: it picks a target, starts the job on a thread,
// shows its progress and hands over to the launcher in the new folder. It draws at absolute
// positions in a box 380 high, which must agree with `kPanelHeight` in `drawMovePage`.
void HubWindow::Impl::drawMovePanel(float W, float y0) {
    Hub& h = *hub;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float e = std::min(W - 80, 760.0f);
    const float x0 = (W - e) / 2;
    const auto at = [&](float x, float y) { return ImVec2(x0 + x, y0 + y); };
    dl->AddRectFilled(at(0, 0), at(e, 380), IM_COL32(8, 32, 12, 215), 20);
    dl->AddRect(at(0, 0), at(e, 380), kOrange, 20, 0, 2.5f);
    dl->AddText(h.titleFont, 30, at(30, 22), kOrange, "Move Install");
    dl->AddText(h.smallFont, 16, at(30, 68), IM_COL32(255, 161, 41, 191),
                "Your saves, settings and texture packs move with the game.");
    const auto field = [&](float y, float right, const std::string& value, const char* empty) {
        dl->AddRectFilled(at(30, y), at(right, y + (right == e - 30 ? 42.0f : 44.0f)), IM_COL32(4, 22, 8, 235), 14);
        dl->AddRect(at(30, y), at(right, y + (right == e - 30 ? 42.0f : 44.0f)), IM_COL32(240, 135, 20, 204), 14, 0, 2);
        // The text keeps 14 units of space on both sides. A longer path is cut by `elideLeft` to
        // fit.
        const float room = right - 30 - 28;
        if (value.empty()) {
            dl->AddText(h.textFont, 19, at(44, y + 11), IM_COL32(255, 161, 41, 128), empty);
        } else {
            dl->AddText(h.textFont, 19, at(44, y + 11), IM_COL32(255, 237, 204, 255),
                        elideLeft(h.textFont, 19, value, room).c_str());
        }
    };
    dl->AddText(h.textFont, 20, at(30, 102), kOrange, "Current folder");
    field(130, e - 30, state.games[0].dir, "");
    dl->AddText(h.textFont, 20, at(30, 190), kOrange, "New folder");
    field(218, e - 162, h.moveTarget, "No folder chosen");
    // Read once, so that the whole panel shows the same state even if the thread changes it during
    // the frame. 0 means no job, 1 running, 2 finished and 3 failed.
    const int jobState = h.moveJob ? h.moveJob->state.load() : 0;
    ImGui::SetCursorScreenPos(at(e - 150, 218));
    const std::string install = state.games[0].dir;
    if (h.button(h.pickKey == "move" ? "Waiting...##move" : "Browse##move", ImVec2(120, 44),
                 jobState == 1 || h.pick != nullptr)) {
        // The first function runs the dialog and gives back its text, and the second receives the
        // choice. `install` is captured by value because the choice arrives in a later frame, when
        // this local is gone.
        h.startPick(
            "move",
            [] {
                return ambrel::paths::utf8Text(am::pickFolderDialog("Choose the install folder", {}))
                    .value_or(std::string{});
            },
            [&h, install](const std::string& chosen) {
                h.moveTarget = checkMoveTarget(install, chosen, h.moveMessage);
            });
    }
    if (jobState == 1) {
        const ImVec2 a = at(30, 290), b = at(e - 240, 320);
        dl->AddRectFilled(a, b, IM_COL32(4, 22, 8, 235), 15);
        // The bar does not get narrower than its height of 30, less the border, so its rounded
        // ends keep their shape at the start. On a bar 490 wide, half progress fills up to 242.
        const float width = std::max((b.x - a.x) * h.moveJob->progress.load(), b.y - a.y) - 3;
        dl->AddRectFilled(ImVec2(a.x + 3, a.y + 3), ImVec2(a.x + width, b.y - 3), IM_COL32(92, 194, 87, 255), 12);
        dl->AddRect(a, b, kOrange, 15, 0, 2);
    } else {
        if (jobState == 3) {
            // The error text is shared with the move thread, so it is copied under the job's lock.
            std::lock_guard<std::mutex> guard(h.moveJob->lock);
            h.moveMessage = h.moveJob->error;
        }
        if (!h.moveMessage.empty()) {
            dl->AddText(h.smallFont, 16, at(30, 296), IM_COL32(255, 140, 102, 255), h.moveMessage.c_str(), nullptr,
                        e - 280);
        }
    }
    ImGui::SetCursorScreenPos(at(e - 220, 286));
    if (h.stateButton(jobState == 1 ? "Moving...##move" : "Move##move", ImVec2(190, 44), true,
                      jobState == 1 || h.moveTarget.empty())) {
        h.moveMessage.clear();
        h.moveJob = std::make_shared<MoveJob>();
        // Set to running before the thread starts. The button is then disabled from the next frame
        // on, even if the thread has not been scheduled yet, so a second press cannot start
        // another move.
        h.moveJob->state.store(1);
        const fs::path from = ambrel::paths::pathFromUtf8(install).value_or(fs::path{});
        const fs::path to = ambrel::paths::pathFromUtf8(h.moveTarget).value_or(fs::path{});
        // The thread is detached and shares ownership of the job, so closing the window does not
        // leave it with a dangling object.
        std::thread(runMoveJob, h.moveJob, from, to).detach();
    }
    // The move is complete, so the launcher of the same file name is started from the new folder.
    // It is told the old folder only when the files were copied.
    if (jobState == 2) {
        const fs::path launcher =
            ambrel::paths::pathFromUtf8(h.moveTarget).value_or(fs::path{}) / fs::path(state.launcherProgram).filename();
        std::vector<std::string> args;
        if (h.moveJob->copied) args = {"--moved-from", install};
        // Dropped after `copied` has been read and before the start, so that a finished job is
        // handled once and not in each later frame.
        h.moveJob.reset();
        am::startAndExit(launcher, args);
        h.moveMessage = "Moved to " + h.moveTarget + ". Open the launcher from there.";
    }
}

// The release notes of a newer launcher, with the way to update to it.
void HubWindow::Impl::drawWhatsNew(float W, float H) {
    Hub& h = *hub;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(W, H));
    ImGui::Begin("##whatsnew", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(W, H), IM_COL32(2, 12, 4, 170));
    const float w = std::min(W - 80, 860.0f);
    const float G = H - 110;
    // The box follows the height of the notes measured in the previous frame. At a window height
    // of 780 there is room for 670: notes of 300 give a box of 474, while notes of 600 would need
    // 774 and so get 670 and scroll. A height of -1 means not yet measured and uses the full room.
    const float ph =
        G > 320 && h.whatsNewHeight >= 0 && h.whatsNewHeight + 174 < G ? std::max(320.0f, h.whatsNewHeight + 174) : G;
    const ImVec2 m((W - w) / 2, (H - ph) / 2);
    const ImVec2 M(m.x + w, m.y + ph);
    dl->AddRectFilled(ImVec2(m.x + 8, m.y + 12), ImVec2(M.x + 8, M.y + 12), IM_COL32(0, 0, 0, 110), 22);
    dl->AddRectFilled(m, M, IM_COL32(10, 40, 15, 250), 22);
    dl->AddRect(m, M, kOrange, 22, 0, 3);
    dl->AddRectFilled(ImVec2(m.x + 24, m.y + 8), ImVec2(M.x - 24, m.y + 22), IM_COL32(255, 255, 255, 22), 8);
    dl->AddText(h.titleFont, 32, ImVec2(m.x + 34, m.y + 28), kOrange, ("What's new in " + h.whatsNewVersion).c_str());
    ImGui::SetCursorScreenPos(ImVec2(m.x + 34, m.y + 80));
    ImGui::BeginChild("##notes", ImVec2(w - 68, ph - 174), false,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PushTextWrapPos(0);
    const ImVec4 accent(1.0f, 0.63f, 0.16f, 1.0f), cream(1.0f, 0.93f, 0.80f, 1.0f);
    for (const NoteBlock& block : splitReleaseNotes(h.whatsNewNotes)) {
        const std::string text = noteDisplayText(block.text);
        if (text.empty()) continue;
        if (block.kind == 1) {
            ImGui::Dummy(ImVec2(0, 4));
            ImGui::PushFont(h.titleFont);
            // The notes are passed as an argument and not as the format, since a percent sign in
            // them would otherwise be read as a format code.
            ImGui::TextColored(accent, "%s", text.c_str());
            ImGui::PopFont();
        } else if (block.kind == 2) {
            ImGui::Dummy(ImVec2(0, 10));
            ImGui::TextColored(accent, "%s", text.c_str());
        } else if (block.kind == 3) {
            // Each nesting level moves the bullet by 22 units after a first 8, so level 2 starts
            // at 52. The same amount is taken back below to leave the next block unaffected.
            const float indent = static_cast<float>(block.indent) * 22 + 8;
            ImGui::Indent(indent);
            ImGui::PushStyleColor(ImGuiCol_Text, cream);
            ImGui::Bullet();
            ImGui::SameLine();
            ImGui::TextUnformatted(text.c_str());
            ImGui::PopStyleColor();
            ImGui::Unindent(indent);
        } else {
            ImGui::Dummy(ImVec2(0, 4));
            ImGui::TextColored(cream, "%s", text.c_str());
        }
    }
    ImGui::PopTextWrapPos();
    // The child ignores the mouse wheel through its flag, and this moves it smoothly instead.
    easeWheelScroll(h.notesScroll, lastDt);
    // Measured inside the child, after the last block, to size the box in the next frame.
    h.whatsNewHeight = ImGui::GetCursorPosY() + ImGui::GetStyle().WindowPadding.y;
    ImGui::EndChild();
    const std::string update = "Update to " + h.whatsNewVersion;
    static const float kWidths[] = {120, 144, 190, 300};
    // Both buttons use the width that the update label needs, so they match whatever the length of
    // the version.
    const float bw = kWidths[h.buttonWidthClass(update, 50, 1, 21)];
    ImGui::SetCursorScreenPos(ImVec2(M.x - 34 - bw, M.y - 76));
    if (h.choiceButton(update + "##whatsnew", ImVec2(bw, 50), true)) {
        // Closed before the action is raised, so the notes are not still open when the hub comes
        // back.
        h.whatsNewOpen = false;
        h.raise(kHubUpdate, 0);
    }
    ImGui::SetCursorScreenPos(ImVec2(M.x - 34 - bw - 14 - bw, M.y - 76));
    if (h.button("Close##whatsnew", ImVec2(bw, 50), false) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true)) {
        h.whatsNewOpen = false;
    }
    ImGui::End();
}

// The memory card of the selected game: import a save, restore the newest backup.
void HubWindow::Impl::drawSaves(float regionLeft, float regionWidth, float top, bool busy, float dt) {
    Hub& h = *hub;
    const int game = h.settingsGame;
    const HubGame& entry = state.games[game];
    const fs::path install = ambrel::paths::pathFromUtf8(entry.dir).value_or(fs::path{});
    h.saveStatusAge += dt;
    // The folders are read again when the selected game changes and otherwise every 2 seconds, not
    // in each frame. Setting `saveStatusGame` to -1 matches no game and so forces a fresh look,
    // which the import and the restore use.
    if (h.saveStatusGame != game || h.saveStatusAge >= 2.0f) {
        h.saveStatusGame = game;
        h.saveStatusAge = 0;
        h.saveStatus.clear();
        h.latestBackupText.clear();
        h.cardFolderFound = h.backupsFolderFound = false;
        if (!entry.dir.empty()) {
            const fs::path card = cardFolder(install);
            const auto backups = listBackups(card);
            if (!backups.empty()) h.latestBackupText = formatBackupTime(backups.front());
            // The error code versions are used so that a missing or unreadable folder counts as
            // not there instead of throwing.
            std::error_code ec;
            h.backupsFolderFound = fs::is_directory(backupsFolder(card), ec);
            h.saveStatus = "No save yet. An imported save will appear on the file select screen.";
            if (fs::is_directory(card, ec)) {
                h.cardFolderFound = true;
                for (const auto& item : fs::directory_iterator(card, ec)) {
                    const std::string name = ambrel::paths::utf8Text(item.path().filename()).value_or("");
                    std::error_code kind;
                    // One visible regular file is enough to say that a save exists. Names that
                    // start with a dot, such as the `.meta_` companions, do not count.
                    if (!name.empty() && name.front() != '.' && fs::is_regular_file(item.path(), kind)) {
                        h.saveStatus = std::string("You already have a ") + (game == 0 ? "Budlet" : "Budlet 2") +
                                       " save. Importing will ask before replacing it.";
                        break;
                    }
                }
            }
        }
    }
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float left = regionLeft + std::max(0.0f, (regionWidth - 720) / 2);
    const float width = std::min(regionWidth, 720.0f);
    float y = top;
    dl->AddText(h.smallFont, 16, ImVec2(left, y), IM_COL32(240, 135, 20, 255), "SAVE FILES");
    y += 24;
    const char* intro =
        "Bring a save into this install: a Quadrel export (.gci) from Dolphin or a real memory card, or an Free "
        "Ambrel save file from another install or a backup. It shows up on the game's file select screen.";
    dl->AddText(h.textFont, 19, ImVec2(left, y), IM_COL32(255, 237, 204, 217), intro, nullptr, width);
    y += h.textFont->CalcTextSizeA(19, FLT_MAX, width, intro).y + 6;
    dl->AddText(h.textFont, 19, ImVec2(left, y), IM_COL32(158, 148, 112, 255), h.saveStatus.c_str());
    y += 34;
    const float bw = 260;
    ImGui::SetCursorScreenPos(ImVec2(left, y));
    if (h.button(h.pickKey == "gci" ? "Waiting for file picker...##gci" : "Import a save##gci", ImVec2(bw, 46),
                 busy || h.pick != nullptr)) {
        h.pageMessage.clear();
        if (!entry.installed || entry.dir.empty()) {
            h.pageMessage = "Install this game before importing a save.";
            h.pageMessageIsError = true;
        } else {
            // The installation's own disc identifier is preferred. The fixed one for the game
            // stands in when none was recorded.
            const std::string id = !entry.discId.empty() ? entry.discId : game == 0 ? "XQBE7K" : "XQCE7K";
            h.startPick(
                "gci",
                [] {
                    return ambrel::paths::utf8Text(am::openFileDialog("Import a save", "Quadrel or Free Ambrel save",
                                                                      "*.gci *.GCI *dataFile *_SaveData"))
                        .value_or(std::string{});
                },
                [&h, install, id](const std::string& picked) {
                    // Runs after a frame, once the user has picked a file, so it may ask
                    // questions. `install` and `id` are copies, since the drawing call that
                    // created them has long returned.
                    const fs::path card = cardFolder(install);
                    PreparedSave prepared;
                    std::string message;
                    const ImportOutcome outcome = importSave(ambrel::paths::pathFromUtf8(picked).value_or(fs::path{}),
                                                             id, card, prepared, message);
                    // A save that is not ready stops here with its message, and only a refused one
                    // is shown in the error colour. Nothing has been written to the card yet.
                    if (outcome != ImportOutcome::ready) {
                        h.pageMessage = message;
                        h.pageMessageIsError = outcome == ImportOutcome::refused;
                        return;
                    }
                    std::error_code ec;
                    const auto named = [](const std::string& n) {
                        return ambrel::paths::pathFromUtf8(n).value_or(fs::path{});
                    };
                    // Either the save or its companion file counts as an existing save, so a
                    // leftover half also leads to the question and the backup.
                    const bool there = fs::exists(card / named(prepared.name), ec) ||
                                       fs::exists(card / named(".meta_" + prepared.name), ec);
                    if (there) {
                        const std::string what = prepared.fromCardFile ? "the save file you picked." : "the .gci file.";
                        // Only the first answer, 0, goes on. Cancel, Escape and closing the window
                        // come back as -1 and leave the card unchanged.
                        if (h.askCallback("Replace your save?",
                                          "Importing replaces all save slots and options on this install's memory "
                                          "card with the ones in " +
                                              what +
                                              "\n\nYour current save is backed up first, and you can bring it back "
                                              "from this page with \"Restore previous save\".",
                                          "Replace", "", false, "Cancel") != 0) {
                            return;
                        }
                    }
                    BackupEntry made;
                    if (!writePreparedSave(prepared, card, there, message, &made)) {
                        h.pageMessage = message;
                        h.pageMessageIsError = true;
                        return;
                    }
                    h.notice = "Imported \"" + prepared.name +
                               "\" to the memory card. It will appear on the file select screen.";
                    h.noticeTime = 4.5f;
                    // `made.path` stays empty when no backup was made, so the sentence about the
                    // backup appears only when there is one.
                    h.pageMessage = h.notice + (made.path.empty() ? "" : " Your previous save was backed up.");
                    h.pageMessageIsError = false;
                    h.saveStatusGame = -1;
                });
        }
    }
    ImGui::SetCursorScreenPos(ImVec2(left + bw + 12, y));
    if (h.button("Open save folder##saves", ImVec2(bw, 46), !h.cardFolderFound)) {
        h.pageMessageIsError = !openFolderInShell(cardFolder(install), h.pageMessage);
    }
    y += 64;
    dl->AddText(h.smallFont, 16, ImVec2(left, y), IM_COL32(240, 135, 20, 255), "BACKUPS");
    y += 24;
    std::string about = "Before a save is replaced, the old one is copied to a backup folder. The newest 5 are kept.";
    if (!h.latestBackupText.empty()) about += "\nLatest backup: " + h.latestBackupText;
    dl->AddText(h.textFont, 19, ImVec2(left, y), IM_COL32(158, 148, 112, 255), about.c_str(), nullptr, width);
    y += h.textFont->CalcTextSizeA(19, FLT_MAX, width, about.c_str()).y + 10;
    if (!h.latestBackupText.empty()) {
        ImGui::SetCursorScreenPos(ImVec2(left, y));
        if (h.button("Restore previous save##saves", ImVec2(bw, 46), busy || h.pick != nullptr)) {
            h.pageMessage.clear();
            // Put off until the frame is over because the question runs frames of its own. The
            // backups are listed again then, as the list on screen may be up to 2 seconds old.
            h.afterFrame = [&h, install] {
                const fs::path card = cardFolder(install);
                const auto backups = listBackups(card);
                if (backups.empty()) {
                    h.pageMessage = "There is no backup to restore.";
                    h.pageMessageIsError = true;
                    return;
                }
                const std::string label = formatBackupTime(backups.front());
                if (h.askCallback("Restore previous save?",
                                  "This puts back the save that was backed up on " + label +
                                      ", replacing all save slots and options on this install's memory card.\n\nYour "
                                      "current save is backed up first, so you can undo this with \"Restore previous "
                                      "save\".",
                                  "Restore", "", false, "Cancel") != 0) {
                    return;
                }
                std::string message;
                // On failure the page shows the reason and the cached status is kept. On success
                // the status is marked stale, so the next frame reads the folders again.
                if (!restoreNewestBackup(card, message)) {
                    h.pageMessage = message;
                    h.pageMessageIsError = true;
                    return;
                }
                h.notice = "Restored the save from " + label + ". It will appear on the file select screen.";
                h.noticeTime = 4.5f;
                h.pageMessage = h.notice + " The save it replaced was backed up.";
                h.pageMessageIsError = false;
                h.saveStatusGame = -1;
            };
        }
    }
    ImGui::SetCursorScreenPos(ImVec2(left + bw + 12, y));
    if (h.button("Open backups folder##saves", ImVec2(bw, 46), !h.backupsFolderFound)) {
        h.pageMessageIsError = !openFolderInShell(backupsFolder(cardFolder(install)), h.pageMessage);
    }
    y += 64;
    if (!h.pageMessage.empty()) {
        dl->AddText(h.textFont, 19, ImVec2(left, y),
                    h.pageMessageIsError ? IM_COL32(255, 140, 102, 255) : IM_COL32(255, 237, 204, 255),
                    h.pageMessage.c_str(), nullptr, width);
    }
}

namespace {

const ImVec4 kLabelColour(1, 0.93f, 0.8f, 1), kDimmed(0.62f, 0.58f, 0.44f, 1), kSection(0.94f, 0.53f, 0.08f, 1);
const ImU32 kHelpText = IM_COL32(255, 237, 204, 242), kHelpError = IM_COL32(255, 140, 102, 255);

// The label and value of one row, side by side or stacked as the region allows.
void settingsRow(const std::string& label, bool enabled, const std::function<void(float)>& value) {
    const float A = ImGui::GetContentRegionAvail().x;
    // The value gets 45 percent of the row but at most 300, and the label gets the rest less a gap
    // of 12. A row of 600 gives 270 to the value and 318 to the label.
    const float V = std::min(0.45f * A, 300.0f);
    const float labelColumn = A - V - 12;
    const float oneLine = ImGui::CalcTextSize(label.c_str()).x;
    const float lines = ImGui::CalcTextSize(label.c_str(), nullptr, false, labelColumn).y / ImGui::GetFontSize();
    // Layout 2 puts the value below the label, and other results keep them side by side. The
    // choice rests on the label's width on one line and on the number of lines it would wrap to in
    // its column.
    const int layout = settingsRowLayout(A, oneLine, lines);
    const float x0 = ImGui::GetCursorPosX();
    const float y0 = ImGui::GetCursorPosY();
    ImGui::PushStyleColor(ImGuiCol_Text, enabled ? kLabelColour : kDimmed);
    ImGui::PushTextWrapPos(x0 + (layout == 2 ? A : labelColumn));
    // Beside a value box the label moves down by the box's inner padding, so that both texts stand
    // on the same line.
    if (layout != 2) ImGui::SetCursorPosY(y0 + ImGui::GetStyle().FramePadding.y);
    ImGui::TextUnformatted(label.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    const float labelBottom = ImGui::GetCursorPosY();
    if (layout == 2) {
        const float w = std::min(A, 300.0f);
        ImGui::SetCursorPosX(x0 + A - w);
        value(w);
    } else {
        ImGui::SetCursorPos(ImVec2(x0 + A - V, y0));
        value(V);
        // The next row starts below the taller of the two, so a label that wraps over several
        // lines is not overdrawn.
        ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), labelBottom));
    }
}

}  // namespace

// The game's settings as its program reports them, the texture packs, HD models and saves pages,
// and the launcher's own settings location; each change is a command of the game program.
void HubWindow::Impl::drawSettings(float W, float H, float top) {
    Hub& h = *hub;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Centres a content area 1000 wide but keeps margins of at least 40. A width of 1180 gives 90,
    // and one of 1000 gives 40.
    const float M = (W - 1000) / 2 > 40 ? (W - 1000) / 2 : 40;
    const float Y1 = top + 78;
    const float Y2 = H - 64;
    // The launcher tab needs a way to read where the settings are. Without that function it is
    // left out, and a selection pointing at it is put back to the first tab.
    const bool launcherTab = static_cast<bool>(state.readSettingsLocation);
    const int tabCount = launcherTab ? 3 : 2;
    if (h.settingsTab >= tabCount) h.settingsTab = 0;
    // When only one game can report settings, its tab is opened instead of an empty one. With no
    // client at all the tab stays, and the message further down is shown.
    if (h.settingsTab < 2 && !h.settingsClients[h.settingsTab] && h.settingsClients[1 - h.settingsTab])
        h.settingsTab = 1 - h.settingsTab;
    static const char* kTabNames[] = {"Budlet##settab", "Budlet 2##settab", "Launcher##settab"};
    const float rowWidth = tabCount == 3 ? 456.0f : 300.0f;
    for (int i = 0; i < tabCount; ++i) {
        ImGui::SetCursorScreenPos(ImVec2((W - rowWidth) / 2 + 156.0f * i, top + 16));
        const bool off = i < 2 && !h.settingsClients[i];
        if (h.stateButton(kTabNames[i], ImVec2(144, 38), h.settingsTab == i, off) && !off && h.settingsTab != i) {
            h.settingsTab = i;
            // The two games can have different pages, so a new tab starts at the first one.
            // Messages belong to the tab they arose on and are cleared, and the settings location
            // is read again.
            h.settingsGroup = 0;
            h.locationLoaded = false;
            h.locationMessage.clear();
            h.pageMessage.clear();
        }
    }
    const float R = Y2 - Y1 - 12;
    float panel = settingsHelpPanelHeight(R);
    std::string help;
    ImU32 helpColour = kHelpText;
    // Captures `panel`, `help` and `helpColour` by reference, so it draws their values at the time
    // of the call. It is therefore called last, after the rows have decided what to explain.
    const auto drawHelp = [&](float left, float right) {
        if (panel <= 0) return;
        const ImVec2 a(left, Y2 - panel), b(right, Y2);
        dl->AddRectFilled(a, b, IM_COL32(4, 22, 8, 215), 14);
        dl->AddRect(a, b, ImGui::ColorConvertFloat4ToU32(ImVec4(0.94f, 0.53f, 0.08f, 0.6f)), 14, 0, 1.5f);
        const ImVec4 clip(a.x, a.y, b.x, b.y);
        dl->AddText(h.textFont, 19, ImVec2(a.x + 16, a.y + 8), helpColour, help.c_str(), nullptr, b.x - a.x - 32,
                    &clip);
    };
    // Leaves 12 units between the rows and the help panel. Without a panel the rows take the whole
    // height.
    const float rowsHeight = panel > 0 ? R - panel : std::max(Y2 - Y1, 1.0f);

    if (h.settingsTab == 2) {
        h.settingsGame = 0;
        // Asking for the location is done once and not in each frame. A tab change or a switch
        // clears the flag to read it again.
        if (!h.locationLoaded) {
            const SettingsLocation l = state.readSettingsLocation();
            h.keepInGameFolder = l.portable;
            // The switch is offered only when the location is not fixed by the installation or a
            // marker and there is a function to carry it out. Otherwise the choice is greyed out
            // and the reason is shown.
            h.canSwitchLocation = !l.fromFolderOrMarker && static_cast<bool>(state.moveSettings);
            h.settingsFolderText = l.configFolder;
            h.locationNote = l.reason;
            h.locationLoaded = true;
        }
        ImGui::SetCursorScreenPos(ImVec2(M, Y1));
        h.choiceButton("Folders##launcherpage", ImVec2(180, 40), true);
        const float left = M + 198;
        ImGui::SetCursorScreenPos(ImVec2(left, Y1));
        ImGui::BeginChild("launcherRows", ImVec2(W - M - left, rowsHeight), true, ImGuiWindowFlags_NoScrollWithMouse);
        easeWheelScroll(h.launcherScroll, lastDt);
        ImGui::Dummy(ImVec2(0, 4));
        ImGui::PushFont(h.smallFont);
        ImGui::TextColored(kSection, "Where settings are kept");
        ImGui::PopFont();
        ImGui::Separator();
        const float rowTop = ImGui::GetCursorScreenPos().y;
        bool requestSwitch = false;
        settingsRow("Keep settings in the game folder", h.canSwitchLocation, [&](float width) {
            ImGui::SetNextItemWidth(width);
            ImGui::BeginDisabled(!h.canSwitchLocation);
            const bool open = h.comboWithHandCursor("##keepInGameFolder", h.keepInGameFolder ? "On" : "Off");
            if (!open) {
                h.recordItem(std::string("Keep settings in the game folder: ") + (h.keepInGameFolder ? "On" : "Off"),
                             !h.canSwitchLocation);
            }
            if (open) {
                for (const bool on : {true, false}) {
                    // Choosing the value that is already set does nothing. The move itself waits
                    // until the list and its child window have been ended.
                    if (ImGui::Selectable(on ? "On" : "Off", on == h.keepInGameFolder) && on != h.keepInGameFolder)
                        requestSwitch = true;
                    h.recordItem(on ? "On" : "Off", false);
                }
                ImGui::EndCombo();
            }
            ImGui::EndDisabled();
        });
        const bool showNote = !h.canSwitchLocation && !h.locationNote.empty();
        if (showNote) {
            ImGui::PushFont(h.smallFont);
            ImGui::PushStyleColor(ImGuiCol_Text, kDimmed);
            ImGui::TextWrapped("%s", h.locationNote.c_str());
            ImGui::PopStyleColor();
            ImGui::PopFont();
            ImGui::Dummy(ImVec2(0, 4));
        }
        const bool hovered = ImGui::IsWindowHovered() && ImGui::GetIO().MousePos.y >= rowTop &&
                             ImGui::GetIO().MousePos.y < ImGui::GetCursorScreenPos().y;
        ImGui::TextColored(kLabelColour, "Settings folder");
        ImGui::PushStyleColor(ImGuiCol_Text, kDimmed);
        ImGui::TextWrapped("%s", h.settingsFolderText.c_str());
        ImGui::PopStyleColor();
        ImGui::EndChild();
        // `keepInGameFolder` is not changed here. It is read again in the next frame through
        // `locationLoaded`, so the choice shows what really happened even if the move failed.
        // Switching from On passes true, as the settings then leave for the user folder.
        if (requestSwitch && state.moveSettings) {
            std::string message;
            // The switch is asked for as "to the user folder" by the entry's helper.
            h.locationFailed = !state.moveSettings(h.keepInGameFolder, message);
            h.locationMessage = message;
            h.locationLoaded = false;
        }
        const std::string kHelp =
            "On: the launcher's settings and cache live inside the game folder, so they move with it. Off: they live "
            "in your user folder. Switching copies them across; nothing is deleted.";
        // The explanation has priority while the pointer is on the row. The result of the last
        // switch is shown the rest of the time.
        if (hovered) {
            help = showNote ? h.locationNote + "\n" + kHelp : kHelp;
        } else {
            help = h.locationMessage;
            if (h.locationFailed) helpColour = kHelpError;
        }
        drawHelp(left, W - M);
        return;
    }

    h.settingsGame = h.settingsTab;
    // This copy keeps the client alive for the whole call. It is declared before the lock guard,
    // so the lock is released before the client can go away.
    const std::shared_ptr<SettingsClient> client = h.settingsClients[h.settingsTab];
    if (!client) {
        drawTextCentred(dl, h.textFont, 21, ImVec2(W / 2, top + 134), kOrange,
                        "Settings are available once the game is installed.");
        return;
    }
    serviceContentPages(h, client, h.settingsGame, h.contentPage == 2, lastDt);
    // Held to the end of the method, because `snapshot`, `group` and `row` below are references
    // into data that the settings job shares.
    std::lock_guard<std::mutex> guard(client->lock);
    const bool busy = client->busy.load();
    if (!client->ready) {
        drawTextCentred(dl, h.textFont, 21, ImVec2(W / 2, top + 134), kOrange,
                        client->error.empty() ? "Reading the game's settings..." : client->error);
        // Retry appears only after a failure and not while a command is running, so that one press
        // does not queue a second read.
        if (!client->error.empty() && !busy) {
            ImGui::SetCursorScreenPos(ImVec2((W - 120) / 2, top + 174));
            if (h.button("Retry##settings", ImVec2(120, 44), false))
                queueSettingsCommand(h, client, {"--settings-dump"}, "Saving...");
        }
        return;
    }
    if ((h.announceResult || client->showResult) && !busy) {
        // What the game program said has priority, and the client's own error is used when the
        // program left no message.
        const std::string& text = !client->snapshot.message.empty() ? client->snapshot.message : client->error;
        if (!text.empty()) h.notice = text;
        h.noticeTime = 8;
        h.announceResult = client->showResult = false;
    }
    const SettingsSnapshot& snapshot = client->snapshot;
    // Without groups there are no settings to show, and the page selection below would have
    // nothing to index.
    if (snapshot.groups.empty()) return;
    const std::vector<std::string> pages = settingsPages(snapshot);
    const int pageCount = static_cast<int>(pages.size());
    // A new snapshot can have fewer pages than the last, so the selection is brought back into
    // range before it is used as an index.
    h.settingsGroup = std::clamp(h.settingsGroup, 0, pageCount - 1);
    const int groupCount = static_cast<int>(snapshot.groups.size());
    const std::string& pageName = pages[static_cast<std::size_t>(h.settingsGroup)];
    // Group pages come first in the list, so an index below `groupCount` is also the index into
    // `snapshot.groups`. With 5 groups, pages 0 to 4 are groups and page 5 is the first special
    // one, which is recognised by its name.
    const bool onGroup = h.settingsGroup < groupCount;
    h.savesOpen = !onGroup && pageName == "Saves";
    h.contentPage = onGroup ? 0 : pageName == "Texture Packs" ? 1 : pageName == "HD Models" ? 2 : 0;
    // The texture pack page has no help panel. The row height is worked out again below, since
    // this changes it after `rowsHeight` was computed.
    if (h.contentPage == 1) panel = 0;
    const float rowsTall = panel > 0 ? R - panel : std::max(Y2 - Y1, 1.0f);

    // The page column: 40-pixel buttons with 10-pixel gaps, squeezed when they do not fit, and a
    // scrolling list of 30-pixel buttons when even that is too tall.
    const float free = Y2 - 56 - Y1;
    bool scrollingList = false;
    const RowFit fit = settingsPageColumn(pageCount, free, scrollingList);
    // A page chosen now is shown from the next frame: this frame's body was decided above.
    int chosenPage = -1;
    const auto pageButton = [&](int i) {
        // The column runs downwards, so `fit.itemWidth` is the height of a button here and
        // `fit.step` the distance from one button's top to the next.
        if (h.choiceButton(pages[static_cast<std::size_t>(i)] + "##page" + std::to_string(i),
                           ImVec2(190, fit.itemWidth), h.settingsGroup == i))
            chosenPage = i;
    };
    float y = Y1;
    if (scrollingList) {
        ImGui::SetCursorScreenPos(ImVec2(M, Y1));
        ImGui::BeginChild("##pages", ImVec2(190, std::max(free, 1.0f)), false,
                          ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
        const float top = ImGui::GetCursorScreenPos().y;
        for (int i = 0; i < pageCount; ++i) {
            ImGui::SetCursorScreenPos(ImVec2(M, top + fit.step * i));
            pageButton(i);
        }
        // Keep the current page in view when the page or the room changes.
        if (h.pageListPage != h.settingsGroup || h.pageListHeight != free) {
            const float at = fit.step * h.settingsGroup;
            const float scroll = ImGui::GetScrollY();
            if (at < scroll) ImGui::SetScrollY(at);
            if (at + fit.itemWidth > scroll + free) ImGui::SetScrollY(at + fit.itemWidth - free);
            h.pageListPage = h.settingsGroup;
            h.pageListHeight = free;
        }
        ImGui::EndChild();
        y = Y2 + 44;  // the reset button goes to the bottom
    } else {
        // Forgets the remembered page, so the list scrolls to the current one if it has to become
        // a scrolling list again.
        h.pageListPage = -1;
        for (int i = 0; i < pageCount; ++i) {
            ImGui::SetCursorScreenPos(ImVec2(M, y));
            pageButton(i);
            y += fit.step;
        }
    }
    const float gap = fit.step - fit.itemWidth;
    h.resetConfirmTime = std::max(0.0f, h.resetConfirmTime - lastDt);
    // The button follows 16 units below the last page but stays above the lower edge. In the
    // scrolling case y is set so large that the lower limit decides.
    ImGui::SetCursorScreenPos(ImVec2(M, std::min(y - gap + 16, Y2 - 44)));
    // Resetting takes two presses. The first starts a 3 second countdown and changes the label,
    // and only a second press before it runs out sends the command.
    if (h.button(h.resetConfirmTime > 0 ? "Sure? Click##reset" : "Reset all##reset", ImVec2(190, 44), busy)) {
        if (h.resetConfirmTime > 0) {
            h.resetConfirmTime = 0;
            queueSettingsCommand(h, client, {"--settings-reset"}, "Saving...");
        } else {
            h.resetConfirmTime = 3;
        }
    }

    const float left = M + 208;
    std::string hoveredHelp;
    if (h.savesOpen) {
        drawSaves(left, W - M - left, Y1, busy, lastDt);
    } else if (h.contentPage != 0) {
        ImGui::SetCursorScreenPos(ImVec2(left, Y1));
        ImGui::BeginChild("##contentpage", ImVec2(W - M - left, rowsTall), true);
        if (h.contentPage == 1)
            drawTexturePacks(h, client, h.settingsGame, busy);
        else
            drawHdModels(h, client, busy);
        ImGui::EndChild();
    } else {
        const SettingsGroup& group = snapshot.groups[static_cast<std::size_t>(h.settingsGroup)];
        ImGui::SetCursorScreenPos(ImVec2(left, Y1));
        ImGui::BeginChild("rows", ImVec2(W - M - left, rowsTall), true, ImGuiWindowFlags_NoScrollWithMouse);
        easeWheelScroll(h.rowsScroll, lastDt);
        // A choice is noted here and sent after the child window has ended, so the rows are drawn
        // to the end from one unchanged snapshot.
        int chosenRow = -1;
        int chosenEntry = -1;
        for (const SettingsRow& row : group.rows) {
            ImGui::PushID(row.row);
            if (!row.section.empty()) {
                ImGui::Dummy(ImVec2(0, 4));
                ImGui::PushFont(h.smallFont);
                ImGui::TextColored(kSection, "%s", row.section.c_str());
                ImGui::PopFont();
                ImGui::Separator();
            }
            const float rowTop = ImGui::GetCursorScreenPos().y;
            // Only an enabled row with a current value and a list of options can be changed here.
            // Actions and rows with a picker are shown as text, with a hint that they are reached
            // in the game.
            const bool combo =
                row.enabled && !row.action && row.picker == 0 && row.current >= 0 && !row.options.empty();
            settingsRow(row.label, row.enabled, [&](float width) {
                if (combo) {
                    ImGui::SetNextItemWidth(width);
                    ImGui::BeginDisabled(busy);
                    if (h.comboWithHandCursor("##value", row.value.c_str())) {
                        for (std::size_t e = 0; e < row.options.size(); ++e) {
                            const bool current = row.options[e] == row.value;
                            if (ImGui::Selectable((row.options[e] + "##" + std::to_string(e)).c_str(), current) &&
                                !current) {
                                chosenRow = row.row;
                                // Two entries of the same text mean the first.
                                chosenEntry =
                                    static_cast<int>(std::find(row.options.begin(), row.options.end(), row.options[e]) -
                                                     row.options.begin());
                            }
                            if (current) ImGui::SetItemDefaultFocus();
                        }
                        ImGui::EndCombo();
                    }
                    ImGui::EndDisabled();
                } else {
                    ImGui::PushStyleColor(ImGuiCol_Text, kDimmed);
                    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
                    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + ImGui::GetStyle().FramePadding.y);
                    ImGui::TextUnformatted(row.value.c_str());
                    ImGui::PopTextWrapPos();
                    ImGui::PopStyleColor();
                    if (row.enabled && (row.action || row.picker != 0)) {
                        ImGui::PushFont(h.smallFont);
                        ImGui::TextColored(kDimmed, "In game: F1 or backtick");
                        ImGui::PopFont();
                    }
                }
            });
            const ImVec2 mouse = ImGui::GetIO().MousePos;
            // The row reaches from its top to where the cursor stands after it, so the label, the
            // value and the space between them all bring up its help. The flag keeps this working
            // while another item is held down.
            if (ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && mouse.y >= rowTop &&
                mouse.y < ImGui::GetCursorScreenPos().y)
                hoveredHelp = row.help;
            ImGui::PopID();
        }
        ImGui::EndChild();
        if (chosenRow >= 0) {
            // Sends the group, the row and the entry as decimal numbers, for example
            // `--settings-set 2 5 1` for entry 1 of row 5 in group 2.
            queueSettingsCommand(
                h, client,
                {"--settings-set", std::to_string(group.id), std::to_string(chosenRow), std::to_string(chosenEntry)},
                "Saving...");
        }
    }
    const SettingsPageKind kind = h.savesOpen          ? SettingsPageKind::saves
                                  : h.contentPage != 0 ? SettingsPageKind::other
                                                       : SettingsPageKind::group;
    // True only while the tab and page on screen are those stored with the last command, so the
    // help line can tell a result that belongs here from one that belongs to another page.
    const bool atOrigin = h.commandTab == h.settingsTab && h.commandPage == h.settingsGroup;
    const SettingsHelpLine line =
        settingsHelpLine(*client, kind, atOrigin, hoveredHelp, h.pageMessage, h.pageMessageIsError);
    help = line.text;
    helpColour = line.tone == HelpTone::error    ? kHelpError
                 : line.tone == HelpTone::dimmed ? ImGui::ColorConvertFloat4ToU32(kDimmed)
                                                 : kHelpText;
    drawHelp(left, W - M);
    // Applied last, because the page type, the help panel and the rows above were all worked out
    // for the old page.
    if (chosenPage >= 0) h.settingsGroup = chosenPage;
}

void HubWindow::Impl::drawReleaseBanner(float W, float time) {
    Hub& h = *hub;
    if (!h.releaseCheck || !h.releaseCheck->done.load()) return;
    std::string version;
    std::string notes;
    {
        // The texts are copied so that the lock is held only briefly and not during the drawing
        // and the button presses below.
        std::lock_guard<std::mutex> guard(h.releaseCheck->lock);
        if (!h.releaseCheck->updateAvailable) return;
        version = h.releaseCheck->info.version;
        notes = h.releaseCheck->info.notes;
    }
    const std::string label = "Free Ambrel " + version + " is available";
    const float width = h.buttonWidthFor(label, 40, 19);
    // Placed from the right edge, with the width following the label, so a longer version makes
    // the banner grow to the left.
    const ImVec2 p(W - 18 - width, 18);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The sine is mapped to 0 to 1, so the glow's opacity swings between 0.1 and 0.22.
    const float alpha = (std::sin(3 * time) * 0.5f + 0.5f) * 0.12f + 0.1f;
    dl->AddRectFilled(ImVec2(p.x - 4, p.y - 4), ImVec2(p.x + width + 4, p.y + 44),
                      ImGui::ColorConvertFloat4ToU32(ImVec4(1.0f, 0.63f, 0.16f, alpha)), 24);
    ImGui::SetCursorScreenPos(p);
    if (h.choiceButton(label + "##release", ImVec2(width, 40), true) && !h.disabled) h.raise(kHubUpdate, 0);
    if (!notes.empty()) {
        ImGui::SetCursorScreenPos(ImVec2(p.x - 12 - 144, 18));
        if (h.button("What's new", ImVec2(144, 40), h.disabled)) {
            h.whatsNewOpen = true;
            h.whatsNewVersion = version;
            h.whatsNewNotes = notes;
            // Marks the height as unknown for these notes, so the first frame draws them in the
            // largest box and measures them.
            h.whatsNewHeight = -1;
        }
    }
}

void HubWindow::Impl::drawFooter(float W, float H) {
    Hub& h = *hub;
    const std::string prefix = "Installed in: ";
    std::string text = "Not installed yet";
    if (!state.games[0].dir.empty()) {
        // The path gets what is left after the margins and the prefix, but at least 40 units, so a
        // very narrow window does not ask for a negative width.
        const float room = std::max(40.0f, W - 44 - h.smallFont->CalcTextSizeA(16, FLT_MAX, 0, prefix.c_str()).x);
        text = prefix + elideLeft(h.smallFont, 16, state.games[0].dir, room);
    }
    const float tw = h.smallFont->CalcTextSizeA(16, FLT_MAX, 0, text.c_str()).x;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(12, H - 38), ImVec2(tw + 32, H - 10), IM_COL32(6, 26, 10, 200), 14);
    dl->AddText(h.smallFont, 16, ImVec2(22, H - 33), kOrange, text.c_str());
}

// Draws the install form over the hub and only notes in `installCommand` which button was pressed.
// `choosePaths` acts on it after the frame, since a dialog needs further frames to run.
void HubWindow::Impl::drawPaths(float W, float H) {
    Hub& h = *hub;
    const float panelWidth = std::min(W - 80, 700.0f);
    const float column = panelWidth - 68;
    // The older save that this installation will copy, looked up anew each frame.
    std::vector<std::string> note;
    if (!installFolder.empty()) {
        const std::filesystem::path older =
            findSaveToMigrate(ambrel::paths::pathFromUtf8(installFolder).value_or(std::filesystem::path{}));
        if (!older.empty()) {
            // The note is broken into lines that fit the column, measured with the same font and
            // size it is drawn in below.
            note = ambrel::launcher::migrationNoteData(older, column, 2, [&](const std::string& t) {
                return h.smallFont->CalcTextSizeA(16, FLT_MAX, 0, t.c_str()).x;
            });
        }
    }
    // Each line of the note adds 20 units, after 8 for a gap, so two lines make the panel 478
    // high. The buttons at the bottom are placed from this height and move down with it.
    const float panelHeight = note.empty() ? 430 : 430 + 8 + 20.0f * static_cast<float>(note.size());
    const ImVec2 o = h.drawModal(ImVec2(W, H), ImVec2(panelWidth, panelHeight));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddText(h.titleFont, 32, o, kOrange, installGame == 1 ? "Install Budlet 2" : "Install Budlet");
    dl->AddText(h.smallFont, 16, ImVec2(o.x, o.y + 42), IM_COL32(255, 161, 41, 191),
                installGame == 1
                    ? "Use your own disc: Budlet 2 USA or Europe. ISO or GCM; RVZ, WIA and GCZ need Dolphin."
                    : "Use your own disc: Budlet USA (Rev 1) or Europe. ISO or GCM; RVZ, WIA and GCZ need Dolphin.");
    const auto row = [&](float y, const char* label, const std::string& value, const char* placeholder,
                         const char* id) {
        dl->AddText(h.textFont, 21, ImVec2(o.x, y), kOrange, label);
        const ImVec2 fieldMin(o.x, y + 30);
        // Leaves 132 units at the right for the Browse button, which is 120 wide with a gap of 12.
        // A panel of 700 has a column of 632 and so a field of 500.
        const ImVec2 fieldMax(o.x + column - 132, y + 74);
        dl->AddRectFilled(fieldMin, fieldMax, IM_COL32(4, 22, 8, 235), 14);
        dl->AddRect(fieldMin, fieldMax, IM_COL32(240, 135, 20, 204), 14, 0, 2);
        const float room = fieldMax.x - fieldMin.x - 28;
        if (value.empty()) {
            dl->AddText(h.textFont, 19, ImVec2(fieldMin.x + 14, fieldMin.y + 11), IM_COL32(255, 161, 41, 128),
                        placeholder);
        } else {
            dl->AddText(h.textFont, 19, ImVec2(fieldMin.x + 14, fieldMin.y + 11), IM_COL32(255, 237, 204, 255),
                        elideLeft(h.textFont, 19, value, room).c_str());
        }
        ImGui::SetCursorScreenPos(ImVec2(fieldMax.x + 12, y + 30));
        return h.button(std::string("Browse##") + id, ImVec2(120, 44), !dialogLabel.empty());
    };
    if (row(o.y + 80, "Disc image", discImagePath, "No disc image chosen", "rom")) installCommand = 1;
    if (row(o.y + 170, "Install to", installFolder, "No folder chosen", "dir")) installCommand = 2;
    for (std::size_t i = 0; i < note.size(); ++i) {
        dl->AddText(h.smallFont, 16, ImVec2(o.x, o.y + 262 + 20.0f * static_cast<float>(i)),
                    IM_COL32(255, 115, 77, 255), note[i].c_str());
    }
    const float right = o.x + column;
    const float bottom = o.y + panelHeight - 110;
    ImGui::SetCursorScreenPos(ImVec2(right - 302, bottom));
    if (h.button("Cancel##install", ImVec2(144, 50), !dialogLabel.empty())) installCommand = 4;
    ImGui::SetCursorScreenPos(ImVec2(right - 144, bottom));
    // Stays disabled until both paths are chosen and no dialog is open, which is what lets
    // `choosePaths` hand both on without checking them.
    if (h.stateButton("Install##install", ImVec2(144, 50), true,
                      discImagePath.empty() || installFolder.empty() || !dialogLabel.empty())) {
        installCommand = 3;
    }
    // Ends the window that `drawModal` began, as it does in the other overlays that use it. A
    // return before this would leave ImGui's window stack unbalanced.
    ImGui::End();
}

void HubWindow::Impl::drawProgress(float W, float H, float time) {
    Hub& h = *hub;
    const float panelWidth = std::min(W - 80, 700.0f);
    const ImVec2 o = h.drawModal(ImVec2(W, H), ImVec2(panelWidth, 260));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float u = panelWidth - 68;
    dl->AddText(h.titleFont, 32, o, kOrange, installGame == 1 ? "Installing Budlet 2" : "Installing Budlet");
    const std::string line =
        progressPercent > 100 ? progressText + "..." : progressText + "  " + std::to_string(progressPercent) + "%";
    dl->AddText(h.textFont, 21, ImVec2(o.x, o.y + 54), kOrange, line.c_str());
    const ImVec2 barMin(o.x, o.y + 92);
    const ImVec2 barMax(o.x + u, o.y + 126);
    dl->AddRectFilled(barMin, barMax, IM_COL32(4, 22, 8, 235), 17);
    if (progressPercent > 100) {
        // Without a known share, a block 0.28 of the bar wide swings to and fro. Its left edge
        // goes no further than 0.72 of the width, so it ends at the bar's right edge at most.
        const float left = o.x + (std::sin(2.2f * time) * 0.5f + 0.5f) * 0.72f * u;
        dl->AddRectFilled(ImVec2(left, barMin.y + 3), ImVec2(left + 0.28f * u, barMin.y + 31),
                          IM_COL32(92, 194, 87, 255), 14);
    } else {
        // The filled part is at least 34 wide, the height of the bar, so it is visible at 0
        // percent. With a bar of 632, half progress fills 316.
        const float fill = std::max(progressPercent * u / 100.0f, 34.0f);
        const ImVec2 fillMin(barMin.x + 3, barMin.y + 3), fillMax(barMin.x + fill - 3, barMax.y - 3);
        dl->AddRectFilledMultiColor(fillMin, fillMax, IM_COL32(92, 194, 87, 255), IM_COL32(61, 153, 66, 255),
                                    IM_COL32(33, 97, 41, 255), IM_COL32(33, 97, 41, 255));
        // A light band sweeps across the filled part again and again, so a slow stage still shows it works.
        const float bandRight = barMin.x + std::fmod(180.0f * time, fill + 60);
        dl->PushClipRect(fillMin, fillMax, true);
        dl->AddRectFilled(ImVec2(bandRight - 30, fillMin.y), ImVec2(bandRight, fillMax.y), IM_COL32(255, 255, 255, 50));
        dl->PopClipRect();
    }
    dl->AddRect(barMin, barMax, kOrange, 17, 0, 2.5f);
    dl->AddRectFilled(ImVec2(o.x + 17, o.y + 97), ImVec2(o.x + u - 17, o.y + 103), IM_COL32(255, 255, 255, 30), 3);
    if (!progressDetail.empty()) {
        dl->AddText(h.smallFont, 16, ImVec2(o.x, o.y + 142), IM_COL32(255, 161, 41, 178),
                    elideLeft(h.smallFont, 16, progressDetail, u).c_str());
    }
    dl->AddText(h.smallFont, 16, ImVec2(o.x, o.y + 182), IM_COL32(255, 161, 41, 140),
                "This takes a few minutes. Keep the window open.");
    ImGui::End();
}

// Measures the message and the labels first, chooses one of three button layouts, and only then
// opens the modal, because its height depends on both.
void HubWindow::Impl::drawAsk(float W, float H) {
    Hub& h = *hub;
    const float e = std::min(W - 80, 640.0f) - 68;
    const ImVec2 messageSize = h.textFont->CalcTextSizeA(20, FLT_MAX, e, askMessage.c_str());
    const float m = messageSize.y;
    // Points at the members and does not copy them, which holds because they do not change while
    // the frame is drawn. The position in this list is the answer that `ask` reports.
    std::vector<const std::string*> labels = {&askFirst};
    if (!askSecond.empty()) labels.push_back(&askSecond);
    // The buttons share one width, that of the longest label, so they line up. Starting at class 1
    // makes them at least 144 wide.
    int widthClass = 1;
    for (const std::string* l : labels) widthClass = std::max(widthClass, h.buttonWidthClass(*l, 50, 1, 21));
    if (!askDismiss.empty()) widthClass = std::max(widthClass, h.buttonWidthClass(askDismiss, 50, 1, 21));
    static const float kWidths[] = {120, 144, 190, 300};
    const float b = kWidths[widthClass];
    const int n = static_cast<int>(labels.size());
    const float S = n * b + 14 * (n - 1);
    const bool dismiss = !askDismiss.empty();
    // Each answer's rectangle, and the dismiss button's (x offset, row).
    std::vector<ImVec4> answers;
    int rows = 1;
    float dismissWidth = std::min(e, b);
    int dismissRow = 0;
    // First choice: the answers at their normal width in one row, with the dismiss button at the
    // left if it fits too. In a content width of 572, two buttons of 190 take 394 and fit, but
    // with a dismiss button they would need 616.
    if ((!dismiss && S <= e) || (dismiss && S + b + 32 <= e)) {
        // Places the answers from the right edge inwards, so the first answer is the rightmost.
        // The three used fields are the x offset, the row and the width.
        for (int i = 0; i < n; ++i) answers.push_back(ImVec4(e - b - i * (b + 14), 0, b, 0));
    } else if ((e - 14 * (n - 1)) / n >= 120) {
        const float each = (e - 14 * (n - 1)) / n;
        for (int i = 0; i < n; ++i) answers.push_back(ImVec4(e - each - i * (each + 14), 0, each, 0));
        if (dismiss) dismissRow = rows++;
    } else {
        // Last choice for very narrow windows: one answer to a row at full width, with the dismiss
        // button below them.
        for (int i = 0; i < n; ++i) answers.push_back(ImVec4(0, static_cast<float>(i), e, 0));
        rows = n;
        if (dismiss) dismissRow = rows++;
    }
    // A row beyond the first adds 62 units, a button of 50 and a gap of 12, which is the same
    // distance the rows are placed at below.
    const ImVec2 o = h.drawModal(ImVec2(W, H), ImVec2(e + 68, m + 170 + 62.0f * (rows - 1)));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddText(h.titleFont, 32, o, kOrange, askTitle.c_str());
    dl->AddText(h.textFont, 20, ImVec2(o.x, o.y + 52),
                askEmphasis ? IM_COL32(255, 199, 158, 255) : IM_COL32(255, 237, 204, 255), askMessage.c_str(), nullptr,
                e);
    const float rowTop = o.y + m + 74;
    for (int i = 0; i < n; ++i) {
        ImGui::SetCursorScreenPos(ImVec2(o.x + answers[i].x, rowTop + 62 * answers[i].y));
        if (h.choiceButton(*labels[i] + "##answer" + std::to_string(i), ImVec2(answers[i].z, 50), i == 0)) {
            askAnswer = i;
        }
    }
    if (dismiss) {
        ImGui::SetCursorScreenPos(ImVec2(o.x, rowTop + 62.0f * dismissRow));
        // 2 cannot be confused with an answer, as there are at most two, numbered 0 and 1. Escape
        // does the same, but only for a question that offers a way to dismiss it.
        if (h.button(askDismiss + "##dismiss", ImVec2(dismissWidth, 50), false)) askAnswer = 2;
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) askAnswer = 2;
    }
    ImGui::End();
}

}  // namespace budlet::launcher
