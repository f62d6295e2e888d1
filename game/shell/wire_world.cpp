#include "game/shell/wire_world.h"

#include <chrono>

#include "game/gx/draw_path.h"
#include "game/shell/tick_stats.h"
#include "game/world/flow/game_flow.h"
#include "game/world/plug_budl_app.h"

namespace ambrel::shell {

namespace {

double nowSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

AppHooks::ChannelStats channelStats(int channel) {
    const perf::Summary summary = perf::recentSummary(channel);
    AppHooks::ChannelStats stats;
    stats.count = summary.n;
    stats.mean = summary.mean;
    stats.p50 = summary.p50;
    stats.p95 = summary.p95;
    stats.p99 = summary.p99;
    stats.worst = summary.worst;
    stats.overBudget = summary.overBudget;
    return stats;
}

}  // namespace

void wireWorld() {
    AppHooks hooks;
    hooks.tickStatsEnabled = perf::tickStatsEnabled;
    hooks.pushSample = perf::pushSample;
    hooks.perfHudEnabled = perf::perfHudEnabled;
    hooks.channelStats = channelStats;
    hooks.nowSeconds = nowSeconds;
    hooks.flushBatch = gl::flushBatch;
    // The GPU frame timer, the renderer's frame statistics, the state-cache invalidation, the quick
    // load's view restore and the Versus end of tick come with their owners.
    PlugBudlApp::setHooks(hooks);

    // The top-level sections, none of them in this program yet.
    GameFlow::registerSection(kLogoSection, "KorLogoSection", nullptr);
    GameFlow::registerSection(kTitlesSection, "TitlesSection", nullptr);
    GameFlow::registerSection(kMovieSampleSection, "MovSampleSection", nullptr);
    GameFlow::registerSection(kAnimationTestSection, "BaniTestSection", nullptr);
    GameFlow::registerSection(kOnePlayerSection, "OnePlayerSection", nullptr);
    GameFlow::registerSection(kScreenTestSection, "zen::UxTestSection", nullptr);
}

}  // namespace ambrel::shell
