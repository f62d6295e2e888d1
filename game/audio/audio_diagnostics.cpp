/*
 * Measures what the mixer produces and reports it on stderr, with an optional raw PCM dump of the
 * output. startDiagnostics reads the environment and sets up the one shared state, gDiag; while
 * that is off, the diagnose functions return at once. The stage, voice and send checks print
 * directly, while the bus and block functions add to statistics. diagnoseBlock closes a block: it
 * prints and clears the statistics after every two seconds of sound, so diagnoseBuses has to run
 * before it for both to cover the same blocks. finishDiagnostics prints what is left and closes
 * the dump.
 */
#include "game/audio/audio_diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system_info.h"

namespace vaudio {

namespace {

constexpr int kKindSlots = 64;
// Kinds 0 to 62 have a slot each; 63 and above share the last one.
constexpr int kOtherKinds = kKindSlots - 1;
constexpr std::uint32_t kReportFrames = 64000;  // two seconds of sound time
// Nearly twice the 16-bit limit of 32767, a level the 32-bit bus samples can hold.
constexpr std::int64_t kLoudPeak = 60000;
constexpr int kNamedBusCount = 7;
// Bus numbers, while BusStats entries go by position in this list: buses[4] belongs to bus 10.
constexpr int kNamedBuses[kNamedBusCount] = {0, 1, 2, 3, 10, 11, 12};
constexpr std::size_t kFrameBytes = 4;

// voiceBlocks grows by one per voice and block, so three voices of a kind in one block add 3 to it
// and bring maxVoices to at least 3.
struct KindStats {
    std::uint64_t voiceBlocks;
    std::uint8_t maxVoices;
    std::uint16_t ratioMin, ratioMax;
    std::uint32_t startMin, startMax, currentMin, currentMax;
    std::uint16_t kindMin, kindMax;
};

struct BusStats {
    std::uint64_t samples;
    long double squares;
    std::uint64_t outOfRange;
    std::int64_t peak;
};

// Two spans are kept here: written, delay and total run from startDiagnostics on, while the
// counters from frames down cover only the time since the last report.
struct Diagnostics {
    bool on = false;
    std::FILE* dump = nullptr;
    std::uint32_t written = 0;
    std::uint64_t delay = 0;
    std::uint64_t total = 0;
    std::uint64_t frames = 0;
    std::uint64_t samples = 0;
    long double squares = 0;
    int peak = 0;
    std::uint64_t clips = 0;
    std::uint64_t blocks = 0;
    std::uint64_t voiceSum = 0;
    std::uint16_t voiceMax = 0;
    // Not usable until resetStatistics has set the minima, which startDiagnostics does before it
    // turns `on` true.
    KindStats kinds[kKindSlots];
    BusStats buses[kNamedBusCount];
};
Diagnostics gDiag;

// Leaves the dump and the running total alone, as they continue across reports.
void resetStatistics() {
    Diagnostics& d = gDiag;
    d.frames = d.samples = d.clips = d.blocks = d.voiceSum = 0;
    d.squares = 0;
    d.peak = 0;
    d.voiceMax = 0;
    for (KindStats& k : d.kinds) {
        k = {};
        // Minima start at the largest value, so the first voice seen replaces them.
        k.ratioMin = k.kindMin = 0xFFFF;
        k.startMin = k.currentMin = 0xFFFFFFFF;
    }
    for (BusStats& b : d.buses) b = {};
}

int magnitude(std::int32_t v) { return v < 0 ? -v : v; }

// Clearing the pointer makes a second call harmless and stops writeDump for the rest of the run.
void closeDump() {
    if (gDiag.dump != nullptr) std::fclose(gDiag.dump);
    gDiag.dump = nullptr;
}

// Only prints; a caller that goes on measuring has to reset the statistics itself. Averages are
// guarded against a span without samples or blocks.
void printReport() {
    Diagnostics& d = gDiag;
    const long double rms = d.samples == 0 ? 0.0L : std::sqrt(d.squares / static_cast<long double>(d.samples));
    const long double clipShare =
        d.samples == 0 ? 0.0L : static_cast<long double>(d.clips) * 100 / static_cast<long double>(d.samples);
    const long double average =
        d.blocks == 0 ? 0.0L : static_cast<long double>(d.voiceSum) / static_cast<long double>(d.blocks);
    std::fprintf(stderr, "[vaudio-diag] t=%.2Lfs peak=%d rms=%.1Lf clip=%llu/%llu (%.4Lf%%) voices(avg=%.2Lf,max=%u)",
                 static_cast<long double>(d.total) / kOutputRate, d.peak, rms, static_cast<unsigned long long>(d.clips),
                 static_cast<unsigned long long>(d.samples), clipShare, average, static_cast<unsigned>(d.voiceMax));
    for (int slot = 0; slot < kKindSlots; ++slot) {
        const KindStats& k = d.kinds[slot];
        // Also keeps the starting minima of an unused slot out of the report.
        if (k.voiceBlocks == 0) continue;
        if (slot == kOtherKinds) {
            std::fprintf(stderr, " srcOther(types=%u-%u)", static_cast<unsigned>(k.kindMin),
                         static_cast<unsigned>(k.kindMax));
        } else {
            std::fprintf(stderr, " src%zu", static_cast<std::size_t>(slot));
        }
        std::fprintf(stderr, "{vf=%llu,max=%u,ratio=%04x-%04x,base=%08x-%08x,cur=%08x-%08x}",
                     static_cast<unsigned long long>(k.voiceBlocks), static_cast<unsigned>(k.maxVoices),
                     static_cast<unsigned>(k.ratioMin), static_cast<unsigned>(k.ratioMax),
                     static_cast<unsigned>(k.startMin), static_cast<unsigned>(k.startMax),
                     static_cast<unsigned>(k.currentMin), static_cast<unsigned>(k.currentMax));
    }
    std::fprintf(stderr, "\n[vaudio-diag-bus]");
    for (int i = 0; i < kNamedBusCount; ++i) {
        const BusStats& b = d.buses[i];
        const long double busRms = b.samples == 0 ? 0.0L : std::sqrt(b.squares / static_cast<long double>(b.samples));
        std::fprintf(stderr, " %s{peak=%lld,rms=%.1Lf,out=%llu/%llu}", busName(kNamedBuses[i]),
                     static_cast<long long>(b.peak), busRms, static_cast<unsigned long long>(b.outOfRange),
                     static_cast<unsigned long long>(b.samples));
    }
    std::fprintf(stderr, "\n");
    // Puts the dump on disk up to this report, even if the program later ends without closing it.
    if (d.dump != nullptr) std::fflush(d.dump);
}

// Needs total to be the position of the block's first frame, so it must run before diagnoseBlock
// advances it. A block that ends at or before the delay is skipped whole.
void writeDump(const std::int16_t* block, int frames) {
    Diagnostics& d = gDiag;
    if (d.dump == nullptr || d.written >= kDumpFrames || d.delay >= d.total + frames) return;
    // The frames of this block still inside the delay: with a delay of 32000, a total of 31900 and
    // 160 frames, 100 are skipped and 60 written. Once total has passed the delay this is 0.
    const std::uint64_t first = std::max(d.delay, d.total) - d.total;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(frames - first), kDumpFrames - d.written);
    // Little-endian stereo frames, as the device takes them.
    unsigned char bytes[kFrameBytes * 1024];
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = std::min<std::size_t>(count - done, sizeof(bytes) / kFrameBytes);
        for (std::size_t i = 0; i < n * 2; ++i) {
            // Going through an unsigned value makes the bytes the same on any host: -2 becomes
            // FFFE and is stored as FE, FF.
            const auto v = static_cast<std::uint16_t>(block[(first + done) * 2 + i]);
            bytes[i * 2] = static_cast<unsigned char>(v & 0xFF);
            bytes[i * 2 + 1] = static_cast<unsigned char>(v >> 8);
        }
        const std::size_t put = std::fwrite(bytes, kFrameBytes, n, d.dump);
        d.written += static_cast<std::uint32_t>(put);
        // A short write, as on a full disk, ends the dump but not the metrics; written counts only
        // the whole frames that went out.
        if (put != n) {
            std::fprintf(stderr, "[vaudio-diag] PCM dump write failed after %zu frames\n",
                         static_cast<std::size_t>(d.written));
            closeDump();
            return;
        }
        done += n;
    }
    if (d.written == kDumpFrames) {
        std::fflush(d.dump);
        closeDump();
        std::fprintf(stderr, "[vaudio-diag] PCM dump complete: %zu frames (15.00s)\n",
                     static_cast<std::size_t>(d.written));
    }
}

}  // namespace

// Off for null, an empty text and exactly "0", "off" or "false"; any other text turns the
// diagnostics on, and startDiagnostics then reads it as a mode or a path.
bool diagnosticsEnabledBy(const char* value) {
    if (value == nullptr || value[0] == '\0') return false;
    return std::strcmp(value, "0") != 0 && std::strcmp(value, "off") != 0 && std::strcmp(value, "false") != 0;
}

// Accepts plain digits only: "12" gives 12, while "1.5", "+3" or " 3" give 0. Numbers that are too
// large become the maximum instead of 0.
std::uint32_t dumpDelaySeconds(const char* value) {
    if (value == nullptr || value[0] == '\0' || value[0] == '-') return 0;
    for (const char* p = value; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return 0;
    }
    // strtoull sets errno on overflow but never clears it, so an old ERANGE would pass for a new
    // one.
    errno = 0;
    const unsigned long long seconds = std::strtoull(value, nullptr, 10);
    if (errno == ERANGE || seconds > kMaxDumpDelaySeconds) return kMaxDumpDelaySeconds;
    return static_cast<std::uint32_t>(seconds);
}

void startDiagnostics() {
    // A restart first prints the rest of the previous run, before its counters are cleared below.
    if (gDiag.on) finishDiagnostics();
    closeDump();
    gDiag.written = 0;
    gDiag.total = 0;
    gDiag.delay = 0;
    resetStatistics();
    const std::optional<std::string> setting = ambrel::platform::getEnv("BUDLET_VAUDIO_DUMP");
    if (!setting || !diagnosticsEnabledBy(setting->c_str())) return;
    gDiag.on = true;
    const std::optional<std::string> delay = ambrel::platform::getEnv("BUDLET_VAUDIO_DUMP_DELAY_SEC");
    const std::uint32_t seconds = delay ? dumpDelaySeconds(delay->c_str()) : 0;
    // Kept in frames to compare with total: 3 seconds at 32000 Hz are 96,000 frames.
    gDiag.delay = static_cast<std::uint64_t>(seconds) * kOutputRate;
    // "log" gives metrics without a dump, "1" dumps to the default path, and any other enabling
    // value is itself the path. If the file cannot be opened, the metrics still run.
    if (*setting != "log") {
        const std::string path = *setting == "1" ? std::string(kDefaultDumpPath) : *setting;
        gDiag.dump = std::fopen(path.c_str(), "wb");
        if (gDiag.dump != nullptr) {
            std::fprintf(stderr, "[vaudio-diag] dumping 15s of S16LE stereo 32000Hz PCM after %.2fs to %s\n",
                         static_cast<double>(seconds), path.c_str());
        } else {
            std::fprintf(stderr, "[vaudio-diag] cannot open PCM dump: %s\n", path.c_str());
        }
    }
    std::fprintf(stderr, "[vaudio-diag] metrics enabled (2s intervals)\n");
}

void finishDiagnostics() {
    // The frame check avoids an empty report when the run ends just after a periodic one.
    if (gDiag.on && gDiag.frames > 0) printReport();
    closeDump();
    gDiag.on = false;
}

bool diagnosticsOn() { return gDiag.on; }

void diagnoseStage(const MixerState& state) {
    if (!gDiag.on) return;
    for (int bus = 0; bus < kBusCount; ++bus) {
        std::int64_t peak = 0;
        // Taken in 64 bits, because the magnitude of the lowest 32-bit value does not fit in 32.
        for (const std::int32_t v : state.bus[bus]) peak = std::max<std::int64_t>(peak, std::llabs(v));
        if (peak > kLoudPeak) {
            std::fprintf(stderr, "[vaudio-diag-stage] after-begin bus=%zu peak=%lld\n", static_cast<std::size_t>(bus),
                         static_cast<long long>(peak));
        }
    }
}

void diagnoseVoice(unsigned index, const DspChannel& ch) {
    if (!gDiag.on || ch.newVoice == 0) return;
    std::fprintf(stderr, "[vaudio-diag-voice] v=%u src=%u ratio=%04x dolby=%u mix:", index,
                 static_cast<unsigned>(ch.kind), static_cast<unsigned>(ch.ratio), static_cast<unsigned>(ch.panMode));
    for (const DspSend& s : ch.sends) {
        // The 16-bit cast stops sign extension: a level of -1 prints as ffff, not ffffffff.
        std::fprintf(stderr, " {id=%04x cur=%04x tgt=%04x lvl=%04x}", static_cast<unsigned>(s.bus),
                     static_cast<unsigned>(static_cast<std::uint16_t>(s.current)),
                     static_cast<unsigned>(static_cast<std::uint16_t>(s.target)), static_cast<unsigned>(s.auxBytes));
    }
    std::fprintf(stderr, "\n");
}

// Reports only when the bus is loud, but takes the voice's own peak in the same pass, so the line
// shows whether this voice is loud itself or the bus was filled by others.
void diagnoseSend(const DspSend& send, std::int16_t current, std::int64_t step, const std::int32_t* samples,
                  const std::int32_t* bus, std::uint16_t kind) {
    if (!gDiag.on) return;
    std::int64_t busPeak = 0;
    std::int64_t voicePeak = 0;
    for (int i = 0; i < kFrameSamples; ++i) {
        busPeak = std::max<std::int64_t>(busPeak, std::llabs(bus[i]));
        voicePeak = std::max<std::int64_t>(voicePeak, std::llabs(samples[i]));
    }
    if (busPeak <= kLoudPeak) return;
    std::fprintf(stderr, "[vaudio-diag-mix] id=%04x cur=%d tgt=%d step=%d in=%lld busAfter=%lld src=%u\n",
                 static_cast<unsigned>(send.bus), static_cast<int>(current), static_cast<int>(send.target),
                 static_cast<int>(step), static_cast<long long>(voicePeak), static_cast<long long>(busPeak),
                 static_cast<unsigned>(kind));
}

void diagnoseBuses(const MixerState& state) {
    if (!gDiag.on) return;
    for (int i = 0; i < kNamedBusCount; ++i) {
        BusStats& b = gDiag.buses[i];
        for (const std::int32_t v : state.bus[kNamedBuses[i]]) {
            ++b.samples;
            b.squares += static_cast<long double>(v) * v;
            // Counts what 16 bits cannot hold: 32768 is counted, -32768 is not.
            if (v < -32768 || v > 32767) ++b.outOfRange;
            b.peak = std::max<std::int64_t>(b.peak, std::llabs(v));
        }
    }
}

void diagnoseBlock(const std::int16_t* block, int frames, const DspChannel* channels) {
    if (!gDiag.on) return;
    Diagnostics& d = gDiag;
    // Comes first because it reads total as the start of this block.
    writeDump(block, frames);

    for (int i = 0; i < frames * 2; ++i) {
        const int v = block[i];
        d.squares += static_cast<long double>(v) * v;
        d.peak = std::max(d.peak, magnitude(v));
        // Counts samples sitting at either limit, so one that reaches the limit exactly counts as
        // well.
        if (v == 32767 || v == -32768) ++d.clips;
    }
    d.samples += static_cast<std::uint64_t>(frames) * 2;
    d.total += static_cast<std::uint64_t>(frames);
    d.frames += static_cast<std::uint64_t>(frames);

    std::uint8_t perSlot[kKindSlots] = {};
    unsigned voices = 0;
    for (int i = 0; i < kDspChannelCount; ++i) {
        const DspChannel& ch = channels[i];
        // Only channels still playing count towards the voices and the kind ranges.
        if (ch.running == 0 || ch.finished != 0) continue;
        ++voices;
        const int slot = std::min<int>(ch.kind, kOtherKinds);
        KindStats& k = d.kinds[slot];
        ++k.voiceBlocks;
        k.startMin = std::min(k.startMin, ch.start);
        k.startMax = std::max(k.startMax, ch.start);
        k.currentMin = std::min(k.currentMin, ch.address);
        k.currentMax = std::max(k.currentMax, ch.address);
        k.kindMin = std::min(k.kindMin, ch.kind);
        k.kindMax = std::max(k.kindMax, ch.kind);
        k.ratioMin = std::min(k.ratioMin, ch.ratio);
        k.ratioMax = std::max(k.ratioMax, ch.ratio);
        // Stops at 255, since the 8-bit count would otherwise wrap to 0.
        if (perSlot[slot] < 255) ++perSlot[slot];
        k.maxVoices = std::max(k.maxVoices, perSlot[slot]);
    }
    // Divided by blocks in the report: blocks with 3 and 5 voices average 4.
    d.voiceSum += voices;
    d.voiceMax = std::max<std::uint16_t>(d.voiceMax, static_cast<std::uint16_t>(voices));
    ++d.blocks;

    // Tested once per block, so a span may run slightly over: blocks of 150 frames report at
    // 64,050. The excess is not carried over.
    if (d.frames >= kReportFrames) {
        printReport();
        resetStatistics();
    }
}

}  // namespace vaudio
