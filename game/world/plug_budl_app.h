#pragma once
// The application object of the game program, the root of everything that runs after start-up:
// its constructor prepares the parameter record, the heaps, the banner, the effect bundles, the
// language resources, the rumble manager and the game-flow node; its frame operation performs a
// pending section change, or updates and draws the node tree once (twice in deterministic mode:
// a simulation pass, then the presentation pass).
#include <cstdint>

#include "game/world/app_frame.h"
#include "src/sysBrisel/node/core_node.h"

class Graphics;
class Stream;

// What the application calls of the program shell, the graphics layer and the run modes above
// or beside it; installed by the shell's wiring. An empty entry is skipped (a query answers no).
struct AppHooks {
    struct ChannelStats {
        std::uint64_t count = 0;
        double mean = 0, p50 = 0, p95 = 0, p99 = 0, worst = 0, overBudget = 0;
    };
    bool (*tickStatsEnabled)() = nullptr;
    void (*pushSample)(int channel, double milliseconds) = nullptr;
    bool (*perfHudEnabled)() = nullptr;
    ChannelStats (*channelStats)(int channel) = nullptr;
    double (*nowSeconds)() = nullptr;  // a microsecond clock
    void (*gpuTimerBeginFrame)(std::uint64_t frame) = nullptr;
    void (*gpuTimerEndFrame)() = nullptr;
    void (*recordFrameStats)() = nullptr;
    void (*invalidateStateCache)() = nullptr;
    void (*flushBatch)() = nullptr;
    void (*armViewRestore)() = nullptr;
    void (*applyViewRestore)() = nullptr;
    void (*vsEndOfTick)() = nullptr;
};

// The per-tick statistics channels the application fills.
enum AppPerfChannel : int { kPerfUpdate = 0, kPerfRenderAll = 1, kPerfDoneRender = 2, kPerfTick = 3 };

class AtxCommandStream;

class BaseApp : public Node, public AppFrame {
public:
    BaseApp();
    ~BaseApp() override;
    BaseApp(const BaseApp&) = delete;
    BaseApp& operator=(const BaseApp&) = delete;

    bool idle() override { return false; }
    // Empties the application node before a section change.
    virtual void softReset();
    // Makes `index` the application's heap and the System's current heap.
    void useHeap(int index);

    AtxCommandStream* commandStream = nullptr;
    std::int32_t sectionReady = 0;  // 1 once the first section change has completed
    Node windows{"<Node>"};
    std::int32_t heapIndex = 0;
};

class GameApp : public BaseApp {
public:
    bool idle() override { return true; }
};

class PlugBudlApp : public GameApp {
public:
    static constexpr int kRootCacheEntries = 9600;  // 64-byte entries of the root block cache: 600 KB

    PlugBudlApp();
    // The objects it made live on in the system heap until that goes; the flow stops naming them.
    ~PlugBudlApp() override;

    // One frame: a pending section change, or the node tree's update and draw.
    bool idle() override;
    void update() override;
    void draw(Graphics& gfx) override;
    // Empties the node, then the section change.
    void softReset() override;

    static void setHooks(const AppHooks& installed);
    static const AppHooks& hooks();

    // The performance overlay's three lines and the load-time notice, as last prepared.
    const char* hudLine(int line) const { return hudLines_[line]; }
    const char* loadNotice() const { return loadNotice_; }

private:
    void drawCounters(Graphics& gfx);
    void drawPerfHud(Graphics& gfx);
    void advanceLoadNotice();
    void drawOnce(Graphics& gfx, bool withStats, double startSeconds);
    void drawTwoPasses(Graphics& gfx, bool withStats, double startSeconds);

    int hudFrames_ = 0;
    char hudLines_[3][96] = {};
    char loadNotice_[256] = {};
};
