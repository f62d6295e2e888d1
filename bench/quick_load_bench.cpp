// Replay speed of a quick load: a day of the synthetic day profile is played by the real game program
// with a quick save taken at a tick of the day, then loaded again at each iteration; the time is the
// replay's own (unthrottled, audio muted, world graphics suppressed), reported in ticks per second
// and as a multiple of the day's real time (ticks per second times the day's tick length), with the
// time the load takes before its replay starts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace {

using namespace ambrel;

constexpr int kSavedTicks = 900;      // ticks of the day in the quick save
constexpr int kDayStartMargin = 120;  // ticks before the day begins (titles, card select)

struct RecordedDay {
    std::string folder;
    std::string save;
    bool ready = false;
    std::string error;
    double tickSeconds = 0;  // the day's tick length, from the statistics of the run that played it
    RecordedDay() = default;
    RecordedDay(RecordedDay&& other) noexcept
        : folder(std::exchange(other.folder, {})),
          save(std::move(other.save)),
          ready(other.ready),
          error(std::move(other.error)),
          tickSeconds(other.tickSeconds) {}
    ~RecordedDay() {
        if (!folder.empty()) platform::removeTree(folder);  // the day's assets, saves and logs
    }
};

// The number after `key` in the last line of `output` that holds it; 0 when there is none.
double lastNumberAfter(const std::string& output, const std::string& key) {
    const std::size_t at = output.rfind(key);
    return at == std::string::npos ? 0.0 : std::strtod(output.c_str() + at + key.size(), nullptr);
}

platform::ProcessResult runGame(const std::string& folder, const std::vector<std::string>& args) {
    platform::ProcessOptions options;
    options.workingDirectory = folder;
    options.captureOutput = true;
    return platform::runProcess(AMBREL_GAME_EXE, args, options);
}

// The day played once, its quick save taken by the test knob.
const RecordedDay& recordedDay() {
    static const RecordedDay day = [] {
        RecordedDay d;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        d.folder = platform::joinPath(platform::temporaryDirectory(), "ambrel-quick-load-" + std::to_string(stamp));
        platform::createDirectories(d.folder);
        if (!test::writeAssetProfile(test::AssetProfile::Day, platform::joinPath(d.folder, "assets"))) {
            d.error = "the day profile cannot be written";
            return d;
        }
        platform::setEnv("SDL_VIDEODRIVER", "offscreen");
        platform::setEnv("SDL_AUDIODRIVER", "dummy");
        platform::setEnv("BUDLET_NETPLAY_UNTHROTTLED", "1");
        platform::setEnv("BUDLET_QUICKSAVE", "1");
        platform::setEnv("FREE_AMBREL_NO_DISCORD", "1");
        platform::setEnv("AMBREL_SAVE_DIR", platform::joinPath(d.folder, "save"));
        platform::setEnv("BUDLET_NETPLAY_TEST_KNOBS", "1");
        platform::setEnv("BUDLET_NETPLAY_TEST_QUICKSAVE_TICK", std::to_string(kSavedTicks));
        const auto played = runGame(d.folder, {"--coop-direct", "--netplay-deterministic", "--netplay-exit-after-ticks",
                                               std::to_string(kSavedTicks + kDayStartMargin)});
        platform::unsetEnv("BUDLET_NETPLAY_TEST_KNOBS");
        platform::unsetEnv("BUDLET_NETPLAY_TEST_QUICKSAVE_TICK");
        d.save = platform::joinPath(d.folder, "save/quicksave/0.qsv");
        d.ready = played.exitCode == 0 && platform::fileExists(d.save);
        // The recording run ends inside the day; a replay may end before any statistics line of it.
        d.tickSeconds = lastNumberAfter(played.output, "DeltaTime: ") / 1000.0;
        if (!d.ready) d.error = "the day could not be recorded:\n" + played.output;
        return d;
    }();
    return day;
}

void BM_QuickLoadReplay(benchmark::State& state) {
    const RecordedDay& day = recordedDay();
    if (!day.ready) {
        state.SkipWithError(day.error.c_str());
        return;
    }
    // Over every iteration, so the counters agree with the reported mean time.
    double replaySeconds = 0;
    double beforeReplaySeconds = 0;  // from the load's start to the replay's
    int replays = 0;
    for (auto _ : state) {
        // The run ends a little after the replay has caught up.
        const auto loaded =
            runGame(day.folder, {"--quick-load", day.save, "--netplay-deterministic", "--netplay-exit-after-ticks",
                                 std::to_string(kSavedTicks + kDayStartMargin)});
        const std::size_t matched = loaded.output.find(" matched; replay ");
        if (loaded.exitCode != 0 || matched == std::string::npos) {
            state.SkipWithError(("the quick load did not replay its day:\n" + loaded.output).c_str());
            return;
        }
        const double seconds = std::strtod(loaded.output.c_str() + matched + 17, nullptr);
        // The load line gives the time since the load began as well: what came before the replay is the rest.
        const std::size_t since = loaded.output.find("s), ", matched);
        const double loadSeconds =
            since == std::string::npos ? 0 : std::strtod(loaded.output.c_str() + since + 4, nullptr);
        state.SetIterationTime(seconds);
        replaySeconds += seconds;
        beforeReplaySeconds += std::max(0.0, loadSeconds - seconds);
        ++replays;
    }
    const double ticksPerSecond = replaySeconds > 0 ? kSavedTicks * replays / replaySeconds : 0;
    state.counters["ticks_per_s"] = ticksPerSecond;
    state.counters["x_real_time"] = ticksPerSecond * day.tickSeconds;
    state.counters["before_replay_s"] = replays > 0 ? beforeReplaySeconds / replays : 0;
}
BENCHMARK(BM_QuickLoadReplay)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
