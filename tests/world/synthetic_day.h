#pragma once
// The real application over the synthetic day profile, headless, in a folder of its own: the
// system, the one-player section that plays the day at once, the game core's enemy and boss
// managers, and the first frames up to the day's intro. A day may replace generator files of the
// profile first. `tick` runs one deterministic tick as the main loop does under --input-replay:
// the input hook reads the replay's pad records, the fixed step of the frame-rate mode, the frame,
// and the state-hash log's line.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/boss_mgr.h"
#include "game/enemies/enemy_generator.h"
#include "game/enemies/teki_mgr.h"
#include "game/gx/backends/gl_suppress.h"
#include "game/port/coop_direct_start.h"
#include "game/port/input_hook.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/run_options.h"
#include "game/port/state_hash.h"
#include "game/port/state_hash_log.h"
#include "game/port/two_pass_tick.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/key_config.h"
#include "game/world/core/stage_init.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/game_flow.h"
#include "game/world/generator.h"
#include "game/world/plug_budl_app.h"
#include "platform/files.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/world/day_only_section.h"

namespace ambrel::test {

struct SyntheticDayOptions {
    // Files of the profile replaced before the day starts, relative to its data folder.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> dataFiles;
    // Deterministic ticks fed from this input recording (the --input-replay format), with the
    // state-hash log written here when it is not empty.
    std::optional<std::vector<std::uint8_t>> replay;
    std::string hashLog;
    int frameRateMode = 1;
};

class SyntheticDay {
public:
    using Options = SyntheticDayOptions;
    static constexpr std::size_t kSystemHeapBytes = std::size_t(96) << 20;
    static constexpr int kWarmUpFrames = 8;  // the change to the day, its final setup and the intro state

    explicit SyntheticDay(const Options& options = {}) : mode_(options.frameRateMode) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        folder_ = platform::joinPath(platform::temporaryDirectory(), "ambrel-synthetic-day-" + std::to_string(stamp));
        platform::createDirectories(folder_);
        previous_ = platform::currentDirectory();
        platform::setCurrentDirectory(folder_);
        const std::string data = platform::joinPath(folder_, "assets/dataDir");
        ready_ = writeAssetProfile(AssetProfile::Day, platform::joinPath(folder_, "assets")) &&
                 // The program builds the big font at its start; the day's screens use it.
                 writeBigFont(data);
        for (const auto& [path, bytes] : options.dataFiles) {
            ready_ = ready_ && platform::writeFile(platform::joinPath(data, path), bytes.data(), bytes.size());
        }
        deterministic_ = options.replay.has_value();
        if (deterministic_) {
            det::resetProcessState();
            det::setRunModes(true, false);
            det::markMainThread();
            det::RunOptions run;
            const std::string replayPath = platform::joinPath(folder_, "pads.rec");
            ready_ = ready_ && platform::writeFile(replayPath, options.replay->data(), options.replay->size());
            run.inputReplay = replayPath;
            if (!options.hashLog.empty()) run.stateHashLog = options.hashLog;
            det::setRunOptions(run);
            // The engine core asks the run modes as the program's wiring answers them: deterministic,
            // which pass is drawing and the presentation pass's matrices to put back.
            savedQueries_ = runModeQueries;
            runModeQueries.isDeterministic = det::isDeterministic;
            runModeQueries.isFirstDrawPass = det::isFirstDrawPass;
            runModeQueries.currentTick = det::currentTick;
            runModeQueries.saveShapeMatrices = det::saveShapeMatrix;
            runModeQueries.forceOnWhenDeterministic = det::forceOnWhenDeterministic;
            det::registerHashComponent(det::HashComponent::Captains, NaviMgr::stateHash);
            det::registerHashComponent(det::HashComponent::Budlet, BudlMgr::stateHash);
            det::registerHashComponent(det::HashComponent::Objects, BossMgr::stateHash);
            det::registerHashComponent(det::HashComponent::Enemies, TekiMgr::stateHash);
            for (std::size_t p = 0; p < pads_.size(); ++p) pads_[p] = p > 0 ? kUnconnectedPad : PadRecord{};
            loopPads = pads_.data();
            pad::setStatusReader(
                [](int port) { return port >= 0 && port < int(det::kPlayerCount) ? loopPads[port] : kUnconnectedPad; });
            // No GL context here: the presentation pass draws through the null backend as well.
            savedAppHooks_ = PlugBudlApp::hooks();
            AppHooks appHooks = savedAppHooks_;
            appHooks.invalidateStateCache = [] { gx::setGlSuppressed(true); };
            PlugBudlApp::setHooks(appHooks);
        }
        // Headless: the graphics layer counts what it is given and issues no OpenGL.
        gx::setGlSuppressed(true);
        system_.emplace(kSystemHeapBytes);
        gsys->makeTransferBlocks();
        gsys->archiveRegion =
            AramRegion{System::kArchiveRegionBase, System::kArchiveRegionBase, System::kArchiveRegionSize};
        gsys->gfx = &gfx_;
        gsys->renderer = nullptr;
        gsys->frameRateMode = mode_;

        GameFlow::registerSection(kOnePlayerSection, "OnePlayerSection", DayOnlySection::build);
        GameCoreHooks hooks;
        hooks.makeEnemyMgr = []() -> ObjectMgr* {
            tekiMgr = heapObject<TekiMgr>(TekiMgr::kPoolSize);
            return tekiMgr;
        };
        hooks.loadEnemyResources = [] {
            if (tekiMgr != nullptr) tekiMgr->startStage();
        };
        hooks.makeBossMgr = []() -> ObjectMgr* { return bossMgr = heapObject<BossMgr>(); };
        hooks.tekiFactoryMember = GenObjectTeki::factoryMember;
        setGameCoreHooks(hooks);
        generatorHooks().placeFirstCaptain = placeFirstCaptain;
        coop::directStart.request = coop::kDirectStartRequested;

        app_.emplace();
        gameflow().nextSectionType = kOnePlayerSection;
        for (int i = 0; i < kWarmUpFrames; ++i) {
            if (deterministic_) {
                tick();
            } else {
                frame(1.0f / 60.0f);
            }
        }
        ready_ = ready_ && GameCoreSection::current != nullptr;
    }
    ~SyntheticDay() {
        app_.reset();
        gx::resetGlSuppression();
        if (gsys->loaderRunning.load() != 0) gsys->endLoadingScreen();
        flow::releaseOwnedHeaps();
        DayOnlySection::forget();       // the stage records lived on this day's heaps
        KeyConfig::instance = nullptr;  // made once per run, on this system's heap
        setGameCoreHooks(GameCoreHooks{});
        coop::directStart = {};
        system_.reset();
        if (deterministic_) {
            pad::setStatusReader(nullptr);
            loopPads = nullptr;
            PlugBudlApp::setHooks(savedAppHooks_);
            runModeQueries = savedQueries_;
            det::resetProcessState();
        }
        platform::setCurrentDirectory(previous_);
        platform::removeTree(folder_);
    }
    SyntheticDay(const SyntheticDay&) = delete;
    SyntheticDay& operator=(const SyntheticDay&) = delete;

    // One frame of the given length outside deterministic mode.
    void frame(float seconds) {
        gsys->frameDt = seconds;
        gfx_.beginFrame();  // the renderer's frame start, as the program's window renderer does
        app_->idle();
    }
    // One deterministic tick, in the main loop's order.
    void tick() {
        std::span<PadRecord, det::kPlayerCount> pads(pads_.data(), pads_.size());
        if (det::inputHook(pads).has_value()) ready_ = false;
        gsys->frameDt = det::fixedStep(mode_);
        det::countTick();
        gfx_.beginFrame();
        app_->idle();
        det::endTickInput();
        (void)det::stateHashLog();
    }
    void flushHashLog() { det::flushStateHashLog(); }

    bool ready() const { return ready_; }
    float step() const { return det::fixedStep(mode_); }
    const std::string& folder() const { return folder_; }

private:
    static inline PadRecord* loopPads = nullptr;

    std::string folder_;
    std::string previous_;
    bool ready_ = false;
    bool deterministic_ = false;
    int mode_ = 1;
    std::array<PadRecord, det::kPlayerCount> pads_{};
    AppHooks savedAppHooks_;
    RunModeQueries savedQueries_;
    HeadlessGraphics gfx_;
    std::optional<ScopedTestSystem> system_;
    std::optional<PlugBudlApp> app_;
};

}  // namespace ambrel::test
