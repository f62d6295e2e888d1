#include "game/shell/game_main.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/audio/mixer_driver.h"
#include "game/content/budlet2_models.h"
#include "game/content/texture_packs.h"
#include "game/content/texture_replacement.h"
#include "game/custom/campaign_request.h"
#include "game/custom/custom_map_files.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_play.h"
#include "game/custom/vs_map_selection.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/frame/present.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gx_init.h"
#include "game/gx/pad_record.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/state/readable_memory.h"
#include "game/gx/textures/texture_cache.h"
#include "game/gx/textures/texture_pack_index.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/chat_presence.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/input_hook.h"
#include "game/port/progression/day_images.h"
#include "game/port/quick_save.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/run_mode.h"
#include "game/port/run_options.h"
#include "game/port/speedrun_mode.h"
#include "game/port/state_hash_log.h"
#include "game/port/two_pass_tick.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/versus_match.h"
#include "game/shell/audio_self_test.h"
#include "game/shell/crash_handler.h"
#include "game/shell/gameplay_options.h"
#include "game/shell/input/button_prompts.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pad_rumble.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/input/recording_aids.h"
#include "game/shell/main_loop.h"
#include "game/shell/maintenance_cli.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/port_helpers.h"
#include "game/shell/settings/content_settings.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/tick_stats.h"
#include "game/shell/window.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/plug_budl_app.h"
#include "platform/files.h"
#include "platform/heap_tuning.h"
#include "platform/system_info.h"
#include "platform/threads.h"
#include "src/sysBrisel/camera/frustum.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/console/retrace_watcher.h"
#include "src/sysBrisel/node/node_mgr.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {

bool envIsOne(const char* name) {
    const auto value = platform::getEnv(name);
    return value && *value == "1";
}

}  // namespace ambrel

namespace ambrel::shell {

namespace {

constexpr int kExitNormal = 0;
constexpr int kExitFailure = 1;           // no window or GL context; the audio self-test failed
constexpr int kExitQuickLoadRefused = 6;  // --quick-load refused, or given without Quick Save
constexpr int kExitSelfTestSkipped = 77;  // the audio self-test has no sound data to play

constexpr std::size_t kPathCapacity = 1024;  // wide characters of the launcher and crash-log paths, terminator included
constexpr const char* kCrashLogFile = "budlet_crash.log";
constexpr const char* kLogFile = "budlet.log";
constexpr const char* kAssetsFolder = "assets";
constexpr const char* kSoundDataFolder = "assets/dataDir/SndData";
constexpr const char* kConsoleFontFile = "consFont.bti";  // the one file the game system cannot start without

constexpr double kMinRefreshRate = 20.0;  // Hz accepted from the settings
constexpr double kMaxRefreshRate = 1000.0;
constexpr float kMinRenderScale = 0.25f;
constexpr float kMaxRenderScale = 4.0f;
constexpr int kMaxAspectMode = 4;  // 0 auto, 1 4:3, 2 16:10, 3 16:9, 4 21:9
constexpr int kBannerWidth = 42;   // box characters between the corners

PadRecord gPads[pad::kPadCount];

// Characters of a UTF-8 text as a wide (UTF-16) string counts them.
std::size_t wideLength(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        units += byte >= 0xF0 ? 2 : 1;        // four-byte sequences become surrogate pairs
    }
    return units;
}

bool fitsPathBuffer(const std::string& path) { return wideLength(path) < kPathCapacity; }

// Standard output that nobody sees (a program started without a console) goes to "budlet.log".
void redirectLog() {
    if (!platform::standardOutputUnseen() && !platform::getEnv("BUDLET_LOG_TO_FILE")) return;
    // Opened once first, truncating: when the file cannot be made the streams stay as they are.
    std::FILE* probe = std::fopen(kLogFile, "w");
    if (probe == nullptr) return;
    std::fclose(probe);
    // Both streams append, so that neither overwrites what the other wrote.
    if (std::freopen(kLogFile, "a", stdout) == nullptr) return;
    if (std::freopen(kLogFile, "a", stderr) != nullptr) std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

void installCrashHandling() {
    std::string launcher = platform::getEnv("AMBREL_LAUNCHER").value_or("");
    if (!fitsPathBuffer(launcher)) launcher.clear();
    std::string crashLog = platform::absolutePath(kCrashLogFile);
    if (!fitsPathBuffer(crashLog)) crashLog.clear();
    redirectLog();
    crash::setLauncherPaths(std::move(launcher), std::move(crashLog));
    wireCrash();
}

int runAudioSelfTest() {
    if (!platform::directoryExists(kSoundDataFolder)) {
        std::printf("[vaudio-test] SKIP: extracted assets/dataDir/SndData is required\n");
        return kExitSelfTestSkipped;
    }
    // A silent driver unless one was chosen (the disk driver records what the device receives).
    if (platform::getEnv("BUDLET_AUDIO_TEST_NO_DEVICE")) {
        platform::setEnv("SDL_AUDIODRIVER", "unavailable-test-driver");
    } else if (platform::getEnv("SDL_AUDIODRIVER").value_or("").empty()) {
        platform::setEnv("SDL_AUDIODRIVER", "dummy");
    }
    // Any failed check is one failure of the program, whatever their number.
    return runSoundChecks() == 0 ? kExitNormal : kExitFailure;
}

// Without its data the game system would stop on its first file; say what is missing instead.
bool gameDataPresent() {
    const std::string assets = platform::absolutePath(kAssetsFolder);
    if (!platform::directoryExists(assets)) {
        std::printf("[PC Port Fatal Error] No game data: the folder %s does not exist.\n", assets.c_str());
    } else {
        const std::string required = platform::joinPath(assets, std::string(gsys->currentDirectory) + kConsoleFontFile);
        if (platform::fileExists(required)) return true;
        std::printf("[PC Port Fatal Error] The game data is incomplete: %s is missing.\n", required.c_str());
    }
    std::printf(
        "[PC Port] Install the game data with ambrel-launcher: it extracts the data from your own disc into %s.\n",
        assets.c_str());
    std::fflush(stdout);
    return false;
}

void printBanner() {
    std::string border;
    for (int i = 0; i < kBannerWidth; ++i) border += "═";
    std::printf("╔%s╗\n", border.c_str());
    std::printf("║   Budlet - Native Linux PC Port          ║\n");
    std::printf("║   OpenGL Rendering Backend               ║\n");
    std::printf("╚%s╝\n\n", border.c_str());
    std::fflush(stdout);
}

void startPresence() {
    if (presence::started() || platform::getEnv("FREE_AMBREL_NO_DISCORD")) return;
    presence::setProductTitle("Budlet 1");
    presence::markStarted();
    platform::Thread thread(&presence::thread);
    thread.detach();
}

// A save cut short by a kill leaves its temporary beside the file; the folders of the settings and
// the memory cards lose such leftovers before anything reads them.
void removeLeftoverTemporaries() {
    platform::removeReplaceLeftovers(".");
    for (std::int32_t slot = 0; slot < 2; ++slot) platform::removeReplaceLeftovers(card::slotFolder(slot));
    for (std::int32_t slot = 0; slot < saveslot::kDaySlots; ++slot) {
        platform::removeReplaceLeftovers(saveslot::dayFolder(slot));
    }
}

// The settings file and the crash log are kept in the working folder, the memory cards and saves
// in the save folder: a folder that cannot be written would lose them without a word.
void warnAboutUnwritableFolders() {
    const struct {
        std::string folder;
        const char* what;
    } places[] = {
        {".", "the settings (budlet_settings.conf) and the crash log (budlet_crash.log)"},
        {card::saveFolderPath(), "the memory cards and saves"},
    };
    for (const auto& place : places) {
        if (card::isWritableFolder(place.folder)) continue;
        const std::string absolute = platform::absolutePath(place.folder);
        std::printf(
            "[PC Port Warning] Cannot write in %s: %s will not be kept. Start the game from a folder you "
            "can write, or name one with AMBREL_SAVE_DIR for the saves.\n",
            absolute.empty() ? place.folder.c_str() : absolute.c_str(), place.what);
    }
}

void loadSettings() {
    std::printf("[PC Port] Loading persisted settings...\n");
    std::fflush(stdout);
    settings::load();
    settings::copyRecord(settings::edited, settings::current);
    settings::listDisplayModes();
    settings::selectStartMode();
    const settings::Settings& s = settings::current;

    window::applyVsyncSetting(s.vsync);
    window::resetPacingDeadline();
    window::setFullscreenMode(s.displayMode);
    if (s.windowWidth > 0 && s.windowHeight > 0) {
        if (window::isFullscreen()) {
            window::noteWindowSize(s.windowWidth, s.windowHeight);
        } else {
            window::setWindowSize(s.windowWidth, s.windowHeight);
        }
    }
    if (s.refreshRate > 0 && s.refreshRate >= kMinRefreshRate && s.refreshRate <= kMaxRefreshRate) {
        window::setRefreshRate(s.refreshRate);
    }
    gl::settingsState().consoleResolution = s.renderScale <= 0.0f;
    gl::renderScale() =
        gl::settingsState().consoleResolution ? 1.0f : std::clamp(s.renderScale, kMinRenderScale, kMaxRenderScale);
    std::printf("[PC Port] Internal render scale set to %.2f\n", gl::renderScale());
    gx::aspectMode() = std::clamp(s.aspectRatioMode, 0, kMaxAspectMode);

    input::applyControlMode();
    if (!settings::headless && !settings::bulkStepping) settings::applyGraphics(settings::current);

    texpack::applyPendingActivation();
    if (settings::current.texturePackEnabled != 0 && !settings::current.texturePack.empty()) {
        texpack::textureReplacement.activePack = settings::current.texturePack;
        texpack::textureReplacement.replacementOn = true;
        std::printf("[PC Settings] Texture pack active: %s\n", settings::current.texturePack.c_str());
    }
    std::printf("[PC Settings] Init complete.\n");
}

// Quick Save and the quick load of the command line; an exit code when the program must stop.
std::optional<int> startQuickSave(int argc, char** argv) {
    const auto quickLoadPath = det::lookupOptionValue(argc, argv, "--quick-load");
    if (settings::current.quickSave == 0 && !envIsOne("BUDLET_QUICKSAVE")) {
        if (!quickLoadPath) return std::nullopt;
        std::printf("[quicksave] --quick-load needs the Quick Save setting (or BUDLET_QUICKSAVE=1)\n");
        return kExitQuickLoadRefused;
    }
    quicksave::setActive(true);
    det::enterDeterministicForQuickSave();
    wireQuickSave();
    std::printf(
        "[quicksave] Quick Save on: every day is recorded; save with Quick Save (F6), load with Quick Load (F7); "
        "files in %s/quicksave\n",
        card::saveFolder().c_str());
    if (!quickLoadPath) return std::nullopt;

    return quicksave::beginLoadAtStartup(*quickLoadPath, true, vs::vsMapRequested());
}

// One application frame as the main loop runs it: the application's frame (which starts the tick,
// prints the two-pass statistics and presents through the renderer's end of frame), then, outside
// deterministic play, whose application frame ends the tick of the match itself, the Versus match.
class TickFrame final : public AppFrame {
public:
    explicit TickFrame(AppFrame& app) : app_(app) {}

    bool idle() override {
        view::resetFrameModes();
        const bool result = app_.idle();  // starts the tick and prints the two-pass statistics itself
        if (!det::deterministicMode()) vs::endOfTick();
        return result;
    }

private:
    AppFrame& app_;
};

}  // namespace

namespace {
Edition gEdition = {"ambrel", false};
}

const Edition& currentEdition() { return gEdition; }

int runGame(int argc, char** argv, const Edition& edition, const LinkedParts& parts) {
    gEdition = edition;
    platform::keepLargeBlocksMapped();  // before the driver's threads and its per-frame buffers
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    installCrashHandling();
    SDL_SetMainReady();

    if (const int result = cli::runMaintenance(argc, argv); result >= 0) return result;

    det::startRunModes(argc, argv);
    wireProgram(gPads);

    if (argc == 2 && std::strcmp(argv[1], "--audio-self-test") == 0) return runAudioSelfTest();

    applyGameplayOptions(argc, argv);
    if (!gameDataPresent()) return kExitFailure;

    printBanner();
    if (!window::create()) return kExitFailure;

    startPresence();
    removeLeftoverTemporaries();
    warnAboutUnwritableFolders();
    loadSettings();
    if (const auto refused = startQuickSave(argc, argv)) {
        window::shutdown();
        return *refused;
    }
    buildBudlet2Models();

    std::printf("[PC Port] Initializing game system...\n");
    std::fflush(stdout);
    gsys->initialise();
    ui::createMenuKit();

    std::printf("[PC Port] Creating node manager...\n");
    nodeMgr = new NodeMgr();  // the root of the node tree, for the life of the process
    wireWorld();

    std::printf("[PC Port] Starting game application...\n");
    std::printf("[PC Port] Native GX/OpenGL, SDL input and persistent save backends active.\n");
    std::printf("[PC Port] Audio and movie playback are still under development.\n\n");
    PlugBudlApp app;
    wireApplication(app);
    TickFrame frame(app);
    const MainLoopHooks loopHooks = wireMainLoop(gPads, parts.allocatorReport);
#ifdef NDEBUG
    if (det::isDeterministic()) printWiringReport();
#else
    printWiringReport();
#endif

    runMainLoop(*gsys, frame, loopHooks);
    // The sections and screens still on the game heaps own lists and buffers of their own: their
    // destructors run before the program ends.
    flow::releaseOwnedHeaps();
    vaudio::shutdownOutput();
    std::printf("[PC Port] Game exited normally.\n");
    return kExitNormal;
}

}  // namespace ambrel::shell
