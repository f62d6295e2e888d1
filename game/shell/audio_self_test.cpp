#include "game/shell/audio_self_test.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/audio/mixer_driver.h"
#include "game/audio/seq_track.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_system.h"
#include "src/sysBrisel/console/audio_pump.h"

namespace ambrel::shell {

namespace {

constexpr std::size_t kWorkArea = 0x80000;
constexpr std::uint32_t kAudioRam = 0x1000000;
constexpr std::uint32_t kRunMs = 400;
constexpr int kTestLevel = 8;
// Sound time over the run: the mixer paces at real time, so at least a quarter of it must pass.
constexpr std::uint64_t kLeastFrames = vaudio::kOutputRate * kRunMs / 1000 / 4;

struct Checks {
    int failures = 0;
    void expect(bool ok, const char* what) {
        if (ok) return;
        ++failures;
        std::printf("[vaudio-test] FAIL: %s\n", what);
    }
};

}  // namespace

int runSoundChecks() {
    Checks checks;
    void* work = std::malloc(kWorkArea);
    vaudio::setOutputTap(vaudio::outputTap);
    vaudio::tapCounters() = {};
    vaudio::startSoundSystem(work, kAudioRam);
    checks.expect(vaudio::isStarted(), "the sound system did not start");
    checks.expect(vaudio::objectSoundTrack() != nullptr, "the boot sequences did not register track 0x20000");
    vaudio::setOutputMode(1);
    vaudio::setMusicLevel(kTestLevel);
    vaudio::setSeLevel(kTestLevel);

    waitPumpingAudio(kRunMs);
    const vaudio::TapCounters counters = vaudio::tapCounters();
    std::printf("[vaudio-test] mixed %llu frames, peak %d, %llu non-zero samples\n",
                static_cast<unsigned long long>(counters.frames), counters.peak,
                static_cast<unsigned long long>(counters.nonZero));
    checks.expect(counters.frames >= kLeastFrames, "sound time did not advance");

    vaudio::shutdownOutput();
    vaudio::setOutputTap(nullptr);
    std::free(work);
    std::printf("[vaudio-test] failures=%d\n", checks.failures);
    return checks.failures;
}

}  // namespace ambrel::shell
