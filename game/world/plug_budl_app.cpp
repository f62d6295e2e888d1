/*
 * Builds the game application as a node under the root and runs it one tick at a time. The
 * constructor makes the parameters, heaps, managers and resources in order, then asks for a
 * section change, which the first idle() serves without drawing. Every other idle() updates,
 * draws, runs the after-draw callback and the messages, and ends the frame. Drawing takes one
 * pass, or in deterministic mode a simulation pass that a presentation pass may follow. The steps
 * share their state through gsys, gameflow() and a table of optional hooks.
 */
#include "game/world/plug_budl_app.h"

#include <cstdio>
#include <new>

#include "game/audio/scene_audio_state.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/port/card/memory_card.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/movie_player.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/atx_command_stream.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/rumble_mgr.h"
#include "platform/threads.h"
#include "src/sysBrisel/camera/light_flare.h"
#include "src/sysBrisel/node/node_mgr.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/delegate.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/ovi_cache.h"
#include "src/sysBrisel/system/system.h"

using namespace ambrel::flow;

namespace {

const ambrel::ModuleLog kAppLog{"plugBudl"};
const ambrel::ModuleLog kBaseLog{"baseApp"};

// One table for all applications, replaced as a whole by setHooks(). An entry may be null, so a
// call goes through a helper below or tests the pointer first.
AppHooks gHooks;

constexpr double kKilobyte = 1024.0;
constexpr double kMilliseconds = 1000.0;
constexpr float kHoursPerDay = 24.0f;
constexpr float kMinutesToSeconds = 60.0f;
constexpr int kTextX = 32;
constexpr int kTextY = 32;
constexpr int kLineStep = 12;
constexpr int kHudX = 16;
constexpr int kHudY = 400;
constexpr int kHudRebuildFrames = 30;
constexpr float kNoticeSnap = 0.1f;  // the opacity takes the target's value this close to it
constexpr std::uint32_t kRefused = 0xFFFF;
constexpr int kHostRoute = 3;
constexpr const char* kBanner = "intro/korvane.bti";
constexpr const char* kParmsFolder = "parms/";
constexpr const char* kParmsFile = "gamePrms.bin";
constexpr const char* kEffectBundles[] = {"effects/pcr/effects.bun", "effects/tex/effects.bun"};
// drawPerfHud() fetches these channels only. A channel its text reads must be listed here, and
// each number must stay below the 27 entries of its local array.
constexpr int kHudChannels[] = {1, 2, 3, 4, 5, 8, 12, 16, 25, 26};

std::uint64_t applicationFrame() {
    return ambrel::gl::applicationFrameNumberHook() != nullptr ? ambrel::gl::applicationFrameNumberHook()() : 0;
}

// Without a clock hook every reading is 0, so the durations worked out from two readings are 0 as
// well.
double now() { return gHooks.nowSeconds != nullptr ? gHooks.nowSeconds() : 0.0; }

void pushSample(int channel, double milliseconds) {
    if (gHooks.pushSample != nullptr) gHooks.pushSample(channel, milliseconds);
}

void call(void (*hook)()) {
    if (hook != nullptr) hook();
}

AppHooks::ChannelStats stats(int channel) {
    return gHooks.channelStats != nullptr ? gHooks.channelStats(channel) : AppHooks::ChannelStats{};
}

}  // namespace

// BaseApp

BaseApp::BaseApp() : Node("<Node>") {
    flags = 3;
    windows.flags = 3;
    if (nodeMgr != nullptr) nodeMgr->root.add(this);
}

// The closing value has to be written and flushed while the stream is still reachable through this
// object; the node leaves the tree last.
BaseApp::~BaseApp() {
    kBaseLog.print("default baseApp deconstructor\n");
    if (commandStream != nullptr) {
        commandStream->writeInt(static_cast<int>(kRefused));
        commandStream->flush();
    }
    if (nodeMgr != nullptr) nodeMgr->flag = 1;
    remove();
}

// Both loops look at the first child again after each remove(), so they end only because remove()
// unlinks it. The windows hang from a node of their own and need the second loop.
void BaseApp::softReset() {
    while (child != nullptr) child->remove();
    windows.name = "[Windows]";
    while (windows.child != nullptr) windows.child->remove();
}

// The index is remembered because idle() deselects the heap with -1 at the end of a tick and
// selects this one again at the start of the next.
void BaseApp::useHeap(int index) {
    heapIndex = index;
    gsys->selectHeap(index);
}

// PlugBudlApp

void PlugBudlApp::setHooks(const AppHooks& installed) { gHooks = installed; }

// This is a reference to the live table, so a holder sees what a later setHooks() installs.
const AppHooks& PlugBudlApp::hooks() { return gHooks; }

// The shared game flow outlives this object, so the pointers it was given are cleared here. The
// rumble preference is compared first, while flow.rumbleMgr still holds the manager; a preference
// that points to another manager is left alone. The base destructor then closes the command
// stream.
PlugBudlApp::~PlugBudlApp() {
    GameFlow& flow = gameflow();
    if (GamePrefs::rumbleMgr == flow.rumbleMgr) GamePrefs::rumbleMgr = nullptr;
    flow.moviePlayer = nullptr;
    flow.rumbleMgr = nullptr;
    flow.genFlow = nullptr;
    if (flow.app == this) flow.app = nullptr;
}

PlugBudlApp::PlugBudlApp() {
    GameFlow& flow = gameflow();
    name = "Budl the Game";
    // Selected before the first gsys->alloc() below, whose memory the placement new expressions
    // build in.
    gsys->selectHeap(kSystemHeap);
    gsys->frameCounter = new (gsys->alloc(sizeof(System::FrameCounter))) System::FrameCounter;
    flow.app = this;

    GameFlow::print("Doing HardReset!!\n");
    flow.currentSectionType = kNoSection;
    flow.nextSectionType = kLogoSection;
    flow.nextSubSection = 0;
    flow.section = nullptr;
    flow.loadedLanguage = 0;
    // The defaults go in before the language hook runs, so the hook can replace them and they
    // stand when there is none.
    flow.languageFiles[0] = flow.languageFiles[1] = GameFlow::kEnglish;
    gsys->screenLayoutFolder = "screen/sys_blo/";
    gsys->textureFolder = "screen/otona_tex/";
    if (const auto setUp = GamePrefs::languageHooks().setUpLanguageFiles) setUp(flow);

    flow.makeParameters();
    // Needs the parameters made just above. With 12 day minutes, for example, a day lasts 12 * 60
    // = 720 seconds and an hour 720 / 24 = 30 seconds.
    flow.secondsPerDay = flow.parameters->dayMinutes.value * kMinutesToSeconds;
    flow.hoursPerDay = kHoursPerDay;
    flow.secondsPerHour = flow.secondsPerDay / flow.hoursPerDay;
    flow.previousTimeOfDay = flow.secondsIntoHour = flow.timeOfDay = flow.hourStep = 0.0f;
    flow.hour = flow.day = flow.minute = 0;
    flow.updateCount = 0;
    flow.clockSpeed = 1.0f;

    // The request lock and the memory-card worker, before the first frame.
    if (const ambrel::card::WorkerStart start = ambrel::card::workerStart()) start();

    GameFlow::print("load heap\n");
    makeOwnedHeap(kLoadHeap, "load", kLoadHeapBytes, Heap::Stack);
    flow.bannerTexture = flow.loadBanner(kBanner);
    flow.bannerAlpha = 1.0f;
    vaudio::sceneSetup(0, 0);
    flow.logoBanner = 1;

    GameFlow::print("starting loading\n");
    gsys->beginLoadingScreen(&flow.loadIdler, 1, 0);
    GameFlow::print("done starting loading\n");
    flow.framesSinceChange = 2;

    GameFlow::print("reading parms\n");
    GameFlow::print("load params\n");
    flow.load(kParmsFolder, kParmsFile);

    flow.moviePlayer = new (gsys->alloc(sizeof(MoviePlayer))) MoviePlayer;
    flow.rumbleMgr = new (gsys->alloc(sizeof(RumbleMgr))) RumbleMgr;
    flow.rumbleMgr->reset();
    flow.rumbleMgr->on = true;
    flow.rumbleMgr->reset();
    GamePrefs::rumbleMgr = flow.rumbleMgr;
    flow.gamePrefs.reset();

    flow.genFlow = new (gsys->alloc(sizeof(GameGenFlow))) GameGenFlow;
    for (const char* bundle : kEffectBundles) gsys->loadBundle(bundle, false);

    // The overlay heap takes nearly all that is left of the system heap, so whatever must live in
    // the system heap has to be made before this point. With 1000 bytes free it gets 992; with 5
    // free the result of -3 is raised to 0.
    int overlaySize = gsys->heapFreeSize(kSystemHeap) - 8;  // the original kept 8 bytes back
    if (overlaySize < 0) overlaySize = 0;
    makeOwnedHeap(kOverlayHeap, "ovl", overlaySize, Heap::Stack);
    // The heap is made as a stack and only then turned top-down, which takes both the side and the
    // type.
    gsys->resetHeapSide(kOverlayHeap, StdSystem::kTopDownSide);
    gsys->heaps[kOverlayHeap].type = Heap::TopDown;
    // From here on the overlay heap is the application's own: the later allocations in this
    // constructor follow this selection, and idle() returns to it each tick.
    useHeap(kOverlayHeap);
    makeOwnedHeap(kEnemyHeap, "teki", kEnemyHeapBytes, Heap::TopDown);
    makeOwnedHeap(kMovieHeap, "movie", kMovieHeapBytes, Heap::TopDown);
    // Sends the first idle() into its section-change branch, so softReset() runs before any update
    // or draw.
    gsys->sectionChangeRequested = 1;

    commandStream = AtxCommandStream::open(*this, kHostRoute, kRefused);

    gsys->showFrameCounters = 1;
    gsys->rootBlockCache = new (gsys->alloc(sizeof(OviCache))) OviCache;
    OviCache::create(gsys->rootBlockCache, kRootCacheEntries);

    void* language = gsys->alloc(kLanguageHeapBytes);
    gsys->makeHeap(kLanguageHeap, "language", language, kLanguageHeapBytes, Heap::Stack);
    flow.loadLanguageResources();

    const Heap& current = gsys->heaps[gsys->currentHeap];
    kAppLog.print("*--------------- <%s> after all system setup %.2fk free \n", current.name,
                  double(current.size - current.used) / kKilobyte);
    gsys->selectHeap(-1);  // the application's own heap stays the one the frames start with
}

// The old children go before the flow checks for its next section. sectionReady is set last; until
// then draw() returns at once.
void PlugBudlApp::softReset() {
    BaseApp::softReset();
    gsys->resetFrame();
    gameflow().checkSectionChange();
    sectionReady = 1;
}

// The flow advances before the nodes, so they update against this tick's flow state.
void PlugBudlApp::update() {
    GameFlow& flow = gameflow();
    ++flow.framesSinceChange;
    flow.update();
    Node::update();
}

bool PlugBudlApp::idle() {
    gsys->selectHeap(heapIndex);
    ++gsys->frameCounter->frame;

    // A section change takes the whole tick: nothing is updated or drawn. Objects are detached
    // before the reset and attached after it.
    if (gsys->sectionChangeRequested != 0) {
        gsys->detachObjects();
        gsys->frameCounter->value = 0;
        gsys->frameCounter->count = 0;
        // Cleared before softReset(), so a request raised while the new section is being set up is
        // kept for the next tick.
        gsys->sectionChangeRequested = 0;
        ambrel::det::endSecondPass();
        softReset();
        kAppLog.print("idle attach\n");
        if (gsys->busyDrawing != 0) kAppLog.error("WARNING!!! trying to attachobjs when using the GP!!!\n");
        gsys->attachObjects();
        kAppLog.print("done attaching objs!\n");
        return true;
    }

    ambrel::det::beginTick();
    // A fast-forwarded tick that does not present draws nothing at all: the whole frame runs on the
    // null backend (the two passes lift the suppression as they end, so it is set again after them).
    const bool dark = !ambrel::det::presentsThisTick();
    if (dark) ambrel::det::setGlSuppressed(true);
    const bool withStats = gHooks.tickStatsEnabled != nullptr && gHooks.tickStatsEnabled();
    // The clock is read only when statistics are on; otherwise the start times stay 0 and no
    // sample uses them.
    const double frameStart = withStats ? now() : 0.0;
    update();
    if (withStats) pushSample(kPerfUpdate, (now() - frameStart) * kMilliseconds);
    gsys->startFrameRender();
    ambrel::gl::beginFrameRecording(applicationFrame());

    Graphics& gfx = *gsys->gfx;
    const double drawStart = withStats ? now() : 0.0;
    if (ambrel::det::deterministicMode()) {
        drawTwoPasses(gfx, withStats, drawStart);
    } else {
        drawOnce(gfx, withStats, drawStart);
    }
    if (dark) ambrel::det::setGlSuppressed(true);

    if (gsys->afterDraw != nullptr) gsys->afterDraw->invoke(gfx);
    ambrel::gl::endFrameStatistics();
    ambrel::gl::endFrameRecording();
    if (withStats) {
        const double before = now();
        gsys->busyDrawing = 0;
        pushSample(kPerfDoneRender, (now() - before) * kMilliseconds);
        pushSample(kPerfTick, (now() - frameStart) * kMilliseconds);
    }
    gsys->busyDrawing = 0;
    if (GameInterface* messages = gameflow().gameInterface) messages->update();
    // Runs after the messages have been updated, so the hook comes after that part of the tick's
    // work too.
    if (ambrel::det::deterministicMode()) call(gHooks.vsEndOfTick);
    if (gsys->renderer != nullptr) gsys->renderer->endFrame();
    // Lifted only after the renderer's endFrame(), so the closing work of a dark tick is
    // suppressed as well.
    if (dark) ambrel::det::setGlSuppressed(false);
    gsys->selectHeap(-1);
    return true;
}

// The statistics are recorded before the GPU timer ends its frame. drawStart was read by the
// caller, so the sample also covers the timer's start and the restoring of the shapes.
void PlugBudlApp::drawOnce(Graphics& gfx, bool withStats, double drawStart) {
    if (gHooks.gpuTimerBeginFrame != nullptr) gHooks.gpuTimerBeginFrame(ambrel::det::framesStarted());
    draw(gfx);
    ambrel::det::restoreSavedShapes();
    if (withStats) {
        pushSample(kPerfRenderAll, (now() - drawStart) * kMilliseconds);
        call(gHooks.recordFrameStats);
    }
    call(gHooks.gpuTimerEndFrame);
}

// The simulation pass draws through the fixed camera instead of the window's, and the window's is
// put back before the presentation pass. The render sample covers the simulation pass alone.
void PlugBudlApp::drawTwoPasses(Graphics& gfx, bool withStats, double drawStart) {
    Camera* const windowCamera = gfx.currentCamera;
    gfx.setCamera(ambrel::det::useFixedCamera(&gfx, windowCamera));
    draw(gfx);
    if (withStats) pushSample(kPerfRenderAll, (now() - drawStart) * kMilliseconds);
    // Batched draws go out while the fixed camera is still set.
    call(gHooks.flushBatch);
    if (const auto previous = ambrel::det::restoreCamera(&gfx)) gfx.setCamera(*previous);

    // A fast-forwarded tick has no presentation pass: its world graphics are suppressed, so it would
    // draw nothing, and the pass changes no simulation state. The shapes keep the simulation's matrices.
    if (!ambrel::det::presentsThisTick() || ambrel::det::isFastForward()) {
        ambrel::det::restoreSavedShapes();
    } else if (!ambrel::det::skipPresentationPass() && gsys->sectionChangeRequested == 0) {
        // From here to endSecondPass(), the isNotSecondPass() tests in draw() and
        // advanceLoadNotice() keep the fade and the notice from advancing twice in one tick.
        ambrel::det::beginSecondPass();
        ambrel::det::preparePresentationPass();
        call(gHooks.invalidateStateCache);
        gfx.beginFrame();
        // The simulation pass's screens may have left a view mode on (a widened menu); the world of
        // the presentation pass is drawn at rest, as at a frame begin, not in the last screen's mode.
        ambrel::view::resetFrameModes();
        ambrel::flares::resetPool();
        if (gHooks.gpuTimerBeginFrame != nullptr) gHooks.gpuTimerBeginFrame(ambrel::det::framesStarted());
        call(gHooks.armViewRestore);
        draw(gfx);
        call(gHooks.applyViewRestore);
        if (withStats) call(gHooks.recordFrameStats);
        call(gHooks.gpuTimerEndFrame);
        ambrel::det::restoreSavedShapes();
        ambrel::det::endSecondPass();
    }
    ambrel::det::printTwoPassStatistics();
}

void PlugBudlApp::draw(Graphics& gfx) {
    if (sectionReady == 0) return;
    // Zeroed before the nodes draw, so drawCounters() shows the figures of this one draw and not a
    // running total.
    for (int& counter : gsys->frameCounters) counter = 0;
    Node::draw(gfx);

    Matrix4f projection;
    // The nodes are already drawn, so the text that follows lies over them in screen coordinates.
    gfx.setOrthoRect(projection, gfx.screen());
    gfx.useTexture(nullptr, 0);
    if (gsys->showFrameCounters != 0) drawCounters(gfx);
    if (gHooks.perfHudEnabled != nullptr && gHooks.perfHudEnabled()) drawPerfHud(gfx);
    advanceLoadNotice();

    gfx.useTexture(nullptr, 0);
    if (ambrel::det::isNotSecondPass()) {
        // The direction comes from comparing level and target, so the rate is a plain speed. With
        // a frame time of 0.05 and a rate of 2 the step is 0.1: a level of 0.95 heading for 1
        // stops at 1 instead of reaching 1.05.
        const float step = gsys->frameDt * gsys->fadeRate;
        if (gsys->fadeLevel < gsys->fadeTarget) {
            gsys->fadeLevel = gsys->fadeLevel + step > gsys->fadeTarget ? gsys->fadeTarget : gsys->fadeLevel + step;
        } else if (gsys->fadeLevel > gsys->fadeTarget) {
            gsys->fadeLevel = gsys->fadeLevel - step < gsys->fadeTarget ? gsys->fadeTarget : gsys->fadeLevel - step;
        }
    }
}

void PlugBudlApp::drawCounters(Graphics& gfx) {
    Font* font = gsys->consoleFont;
    if (font == nullptr) return;
    const int* c = gsys->frameCounters;
    gfx.setPrimaryColour(Colour{255, 255, 255, 255});
    int y = kTextY;
    const int polys = c[System::kPolygons];
    // Polygons per second are this draw's count times the measured rate: 5000 polygons at 30
    // frames per second print as 150000.
    gfx.print(font, kTextX, y, "%d polys = %d pps", polys, int(float(polys) * gsys->measuredFrameRate));
    // Each y += moves down 12 before printing, so the seven lines run from 32 to 104.
    gfx.print(font, kTextX, y += kLineStep, "%d anims", c[System::kAnimations]);
    gfx.print(font, kTextX, y += kLineStep, "%d mats", c[System::kMaterials]);
    gfx.print(font, kTextX, y += kLineStep, "%d disps", c[System::kDisplayLists]);
    gfx.print(font, kTextX, y += kLineStep, "%d mtxs", gfx.matricesUsed);
    gfx.print(font, kTextX, y += kLineStep, "%d / %d lighting skips / sets", c[System::kLightingSkips],
              c[System::kLightingSets]);
    gfx.print(font, kTextX, y += kLineStep, "%d light sets", c[System::kLightSets]);
}

void PlugBudlApp::drawPerfHud(Graphics& gfx) {
    // Shown until the first rebuild, which comes on the 30th call.
    if (hudLines_[0][0] == '\0') std::snprintf(hudLines_[0], sizeof hudLines_[0], "perf hud: waiting for samples");
    // This counts draws, not ticks: a tick with two passes can advance it twice, which brings the
    // rebuild round sooner.
    if (++hudFrames_ >= kHudRebuildFrames) {
        hudFrames_ = 0;
        AppHooks::ChannelStats s[27];
        for (int channel : kHudChannels) s[channel] = stats(channel);
        std::snprintf(hudLines_[0], sizeof hudLines_[0], "%.0f fps  cpu %.1f ms (p99 %.1f)  %.0f draws (%.0f mesh)",
                      double(gsys->measuredFrameRate), s[3].p50, s[3].p99, s[16].mean, s[12].mean);
        // The gx figure is the median of channel 1 less that of channel 4: 9.0 and 3.5 print as
        // 5.5. It is a difference of two medians, not the median of the differences.
        std::snprintf(hudLines_[1], sizeof hudLines_[1],
                      "sim %.1f  gx %.1f (dl %.1f uni %.1f)  ren %.1f/%.1f  done %.1f", s[4].p50, s[1].p50 - s[4].p50,
                      s[8].p50, s[5].p50, s[1].p50, s[1].p99, s[2].p50);
        if (s[25].count == 0) {
            std::snprintf(hudLines_[2], sizeof hudLines_[2], "gpu: no timer queries");
        } else {
            std::snprintf(hudLines_[2], sizeof hudLines_[2], "gpu scene %.1f/%.1f  blit %.1f/%.1f", s[25].p50,
                          s[25].p99, s[26].p50, s[26].p99);
        }
    }
    Font* font = gsys->consoleFont;
    if (font == nullptr) return;
    gfx.setPrimaryColour(Colour{255, 255, 255, 255});
    for (int line = 0; line < 3; ++line) gfx.print(font, kHudX, kHudY + line * kLineStep, "%s", hudLines_[line]);
}

// Does nothing once both opacity and target are at 0 or below. Raising the target starts it again,
// and the timer running out sends the target back to 0.
void PlugBudlApp::advanceLoadNotice() {
    GameFlow& flow = gameflow();
    if (flow.loadNoticeAlpha <= 0.0f && flow.loadNoticeTarget <= 0.0f) return;
    if (ambrel::det::isNotSecondPass()) {
        flow.loadNoticeTimer -= gsys->frameDt;
        if (flow.loadNoticeTimer < 0.0f) flow.loadNoticeTarget = 0.0f;
        // Each step closes a share of the remaining gap equal to the frame time. At 0.05 seconds,
        // an opacity of 0 heading for 1 goes to 0.05, then 0.0975.
        flow.loadNoticeAlpha += (flow.loadNoticeTarget - flow.loadNoticeAlpha) * gsys->frameDt;
        const float gap = flow.loadNoticeTarget - flow.loadNoticeAlpha;
        // Shrinking steps would only creep towards the target, so the last 0.1 is jumped. On the
        // way out this makes the opacity exactly 0, which lets the early return above take effect.
        if (gap < kNoticeSnap && gap > -kNoticeSnap) flow.loadNoticeAlpha = flow.loadNoticeTarget;
    }
    // The notice is prepared but, as in the original, placed nowhere on the screen.
    std::snprintf(loadNotice_, sizeof loadNotice_, "load took %.1f secs", double(flow.loadTime));
}
