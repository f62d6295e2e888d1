/*
 * Plays one stereo stream at a time, from a file or a memory source. Encoded blocks are read in
 * turn, decoded into two alternating sample halves, copied a quarter at a time into a ring per
 * channel, and played from there by two mixer channels. streamCallback drives all of this once per
 * call and is the place where a stream starts, starves, pauses and ends. The control functions do
 * not stop a stream directly: they leave a request in gRequests, which onStreamBlock picks up and
 * acknowledges while the waiting function pumps the mixer.
 */
#include "game/audio/stream_player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/audio/frame_callbacks.h"
#include "game/audio/mix_buses.h"
#include "game/audio/mixer_driver.h"
#include "game/audio/sound_file_loader.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_system.h"

namespace vaudio {

namespace {

constexpr std::uint32_t kSmallBlockBytes = 4608;  // format 3
constexpr std::uint32_t kLargeBlockBytes = 9216;  // formats 2, 4 and 5: 512 frame pairs
constexpr std::uint16_t kFormatAdpcm = 4, kFormatMixed = 5, kFormatSmallBlocks = 3;
constexpr std::uint8_t kStreamPriority = 127;
constexpr std::uint16_t kDefaultVolume = 0x3FFF;
constexpr std::uint16_t kDefaultGain = 0x5FFF;
constexpr std::uint16_t kFullVolume = 0x7FFF;
constexpr std::uint32_t kMonoScale = 0xBFFD;  // about 3/4 when one channel feeds both outputs
constexpr std::uint32_t kChangeVolume = 1, kChangePitch = 2;
constexpr float kNominalRate = 32028.5f;
constexpr float kUnitPitch = 4096.0f;
constexpr std::uint16_t kMaxPitch = 0x7FFF;
// The gap between the two thresholds keeps a stream that hovers around one fill level from being
// held and resumed on every call.
constexpr std::uint32_t kStarveBelow = 1024, kResumeAbove = 3072;
constexpr std::uint16_t kStreamBuses[kOutputCount] = {0xD00, 0xD60, 0xDC0, 0xE20, 0xE80, 0xEE0};
constexpr int kFrameCallbackFirst = 1;

// Weights of the last two samples, with 2048 standing for 1.0. The pair {4096, -2048} continues a
// straight line: after 90 and then 100 it predicts 2 * 100 - 90 = 110.
constexpr std::int16_t kCoefficients[16][2] = {{0, 0},        {2048, 0},     {0, 2048},     {1024, 1024},
                                               {4096, -2048}, {3584, -1536}, {3072, -1024}, {4608, -2560},
                                               {4200, -2248}, {4800, -2300}, {5120, -3072}, {2048, -2048},
                                               {1024, -1024}, {-1024, 1024}, {-1024, 0},    {-2048, 0}};

// The position in this list is the stream number, so startStream(8) opens "/opening.stx";
// reordering the names changes what callers play.
const char* const kStreamNames[kStreamCount] = {
    "budl.stx",    "o_dead.stx",  "d_end1.stx",    "gyoku.stx",    "d_end3.stx",   "fanf5.stx",   "badend0.stx",
    "badend1.stx", "opening.stx", "happyend1.stx", "compend1.stx", "compend0.stx", "badend2.stx", "onion.stx"};

StreamPlayer& player() {
    static StreamPlayer* p = new StreamPlayer();  // outlives the static destructors that may pump sound
    return *p;
}

// Shared between the control functions and onStreamBlock. requested is the stream opened by
// startStream that playStreamBgm has not yet taken over, or -1. The volumes live here because
// openStream puts defaults into the player; refreshVolumes copies them over again.
struct Requests {
    int requested = -1;
    bool stopPending = false;
    bool acknowledged = false;
    std::uint16_t musicVolume = 0, secondVolume = 0;
} gRequests;

std::uint32_t be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// The first byte holds the scale in its high four bits and the predictor in its low four; the
// signed nibbles follow, high one first. With header 0x31, nibble 0xF and h1 = 100, the sample is
// -1 * 8 + 100 = 92. The history receives the clamped sample, since later samples are predicted
// from what was really output.
void decodeFrame(const std::uint8_t* frame, std::int16_t* out, std::int16_t& h1, std::int16_t& h2) {
    const int predictor = frame[0] & 15;
    const int scale = frame[0] >> 4;
    const int c1 = kCoefficients[predictor][0], c2 = kCoefficients[predictor][1];
    for (int i = 0; i < kAdpcmPairSamples; ++i) {
        const std::uint8_t byte = frame[1 + i / 2];
        int nibble = i % 2 == 0 ? byte >> 4 : byte & 15;
        if (nibble >= 8) nibble -= 16;
        const std::int64_t value = (static_cast<std::int64_t>(nibble) * (1 << scale)) + ((c1 * h1 + c2 * h2) >> 11);
        const std::int16_t sample = clamp16(value);
        out[i] = sample;
        h2 = h1;
        h1 = sample;
    }
}

DspChannel& dspOf(DspChannelHandle* h) { return dspChannels()[h->index]; }

// A ratio of 4096 is unchanged speed at the nominal rate: 32000 Hz at speed 1 gives 4092. The
// limits stop the cast to 16 bits from wrapping and turn a negative speed into 0.
std::uint16_t pitchOf(const StreamPlayer& p) {
    const float pitch = static_cast<float>(p.header.sampleRate) * kUnitPitch * p.speed / kNominalRate;
    return pitch >= static_cast<float>(kMaxPitch) ? kMaxPitch : static_cast<std::uint16_t>(pitch < 0 ? 0 : pitch);
}

// The two output levels of each channel in the current output mode.
void levelsOf(const StreamPlayer& p, int channel, std::int16_t levels[2]) {
    // In mode 0 each channel feeds both outputs at reduced level, so volume 0x7FFF becomes 24573.
    // In other modes channel 0 goes only to the first output and channel 1 only to the second.
    if (outputMode() == 0) {
        const auto l = static_cast<std::int16_t>((p.volume[channel] * kMonoScale) >> 16);
        levels[0] = levels[1] = l;
    } else {
        levels[0] = channel == 0 ? static_cast<std::int16_t>(p.volume[0]) : 0;
        levels[1] = channel == 1 ? static_cast<std::int16_t>(p.volume[1]) : 0;
    }
}

void applyChanges(StreamPlayer& p) {
    for (int c = 0; c < 2; ++c) {
        if (p.channels[c] == nullptr) continue;
        DspChannel& ch = dspOf(p.channels[c]);
        // A channel already asked to stop keeps its levels and ratio.
        if (ch.stopRequest) continue;
        if (p.changes & kChangeVolume) {
            std::int16_t levels[2];
            levelsOf(p, c, levels);
            ch.sends[0].target = levels[0];
            ch.sends[1].target = levels[1];
        }
        if (p.changes & kChangePitch) ch.ratio = pitchOf(p);
    }
    p.changes = 0;
}

// Can be called repeatedly, as empty handles are skipped. The mixer entry is cleared before the
// handle is freed because its index comes from that handle.
void releaseChannels(StreamPlayer& p) {
    MixerState& mixer = mixerState();
    for (int c = 0; c < 2; ++c) {
        if (p.channels[c] == nullptr) continue;
        DspChannel& ch = dspOf(p.channels[c]);
        ch.running = 0;
        mixer.streams[p.channels[c]->index] = {};
        freeDspHandle(p.channels[c]);
        p.channels[c] = nullptr;
    }
}

void holdChannels(StreamPlayer& p, bool hold) {
    for (DspChannelHandle* h : p.channels) {
        if (h != nullptr) dspOf(h).paused = hold ? 1 : 0;
    }
}

// The -1 passed to the block callback is what makes onStreamBlock acknowledge a stop and ends the
// wait in startStream or playStreamBgm. The return value is meant for streamCallback to pass on,
// so that it is taken off the callback list.
int endStream(StreamPlayer& p) {
    releaseChannels(p);
    if (p.blockCallback != nullptr) p.blockCallback(p.user, -1);
    p.state = kStreamStopped;
    p.number = -1;
    p.path.clear();
    return kFrameCallbackRemove;
}

// A block's state runs from 0 (empty) to 1 (loading) to 2 (ready to decode); a half uses only 0
// (free) and 2 (holds samples).
bool blockLoading(const StreamPlayer& p) { return p.blocks[p.reader].state == 1; }

// Decodes at most one block per call, and only when the next half is free, so samples not yet
// copied to the ring are never overwritten.
void decodeBlock(StreamPlayer& p) {
    StreamPlayer::Block& block = p.blocks[p.decoder];
    StreamPlayer::Half& half = p.halves[p.halfWrite];
    if (block.state != 2 || half.state != 0) return;
    int count = 0;
    const std::uint8_t* at = block.data + block.start;
    const std::uint8_t* end = block.data + block.end;
    if (p.header.format == kFormatAdpcm) {
        // Both bounds are checked before each pair; a trailing piece shorter than a pair is
        // ignored.
        for (; at + kAdpcmPairBytes <= end && count + kAdpcmPairSamples <= kStreamHalfSamples; at += kAdpcmPairBytes) {
            decodeAdpcmPair(at, half.samples[0] + count, half.samples[1] + count, p.history[0]);
            count += kAdpcmPairSamples;
        }
    } else if (p.header.format == kFormatMixed) {
        std::int16_t l2[kAdpcmPairSamples], r2[kAdpcmPairSamples];
        // Two stereo pairs are mixed into one here, so a full block of 512 pairs yields 256 pairs'
        // worth of samples. Each of the two sources keeps its own history, because its prediction
        // depends on its own earlier samples.
        for (; at + 2 * kAdpcmPairBytes <= end && count + kAdpcmPairSamples <= kStreamHalfSamples;
             at += 2 * kAdpcmPairBytes) {
            std::int16_t* l1 = half.samples[0] + count;
            std::int16_t* r1 = half.samples[1] + count;
            decodeAdpcmPair(at, l1, r1, p.history[0]);
            decodeAdpcmPair(at + kAdpcmPairBytes, l2, r2, p.history[1]);
            for (int i = 0; i < kAdpcmPairSamples; ++i) {
                // Gains are fractions of 32768: a sample of 16000 at gain 0x5FFF contributes
                // 11999. The sum is clamped because two loud sources can exceed 16 bits.
                l1[i] = clamp16(((l1[i] * p.gain[0]) >> 15) + ((l2[i] * p.gain[1]) >> 15));
                r1[i] = clamp16(((r1[i] * p.gain[0]) >> 15) + ((r2[i] * p.gain[1]) >> 15));
            }
            count += kAdpcmPairSamples;
        }
    }
    block.state = 0;
    p.decoder = (p.decoder + 1) % kStreamBlocks;
    if (count == 0) return;  // formats without samples leave the half free
    half.state = 2;
    half.read = 0;
    half.count = count;
    // available falls again as quarters are filled, while decoded only grows during a stream and
    // gives the position reported to the block callback.
    p.available += static_cast<std::uint32_t>(count);
    p.decoded += static_cast<std::uint32_t>(count);
    p.halfWrite ^= 1;
}

void fillQuarter(StreamPlayer& p) {
    // Before the start the ring is filled once from end to end. Afterwards the quarter being
    // played must not be written, so filling waits until playback has moved on from it.
    const bool free = p.started ? p.writeQuarter != p.readQuarter : p.delivered < kStreamRingSamples;
    if (!free || p.available < kStreamQuarterSamples) return;
    int done = 0;
    while (done < kStreamQuarterSamples) {
        StreamPlayer::Half& half = p.halves[p.halfRead];
        if (half.state != 2) break;
        // A quarter may straddle two halves: the copy takes what is left in one, frees it, and
        // goes on with the other.
        const int n = std::min(kStreamQuarterSamples - done, half.count - half.read);
        for (int c = 0; c < 2; ++c) {
            std::memcpy(&p.ring[c][p.writeQuarter * kStreamQuarterSamples + done], half.samples[c] + half.read,
                        static_cast<std::size_t>(n) * sizeof(std::int16_t));
        }
        done += n;
        half.read += n;
        if (half.read >= half.count) {
            half.state = 0;
            p.halfRead ^= 1;
        }
    }
    p.delivered += kStreamQuarterSamples;
    p.available -= kStreamQuarterSamples;
    p.writeQuarter = (p.writeQuarter + 1) % kStreamQuarters;
}

void startPlayback(StreamPlayer& p) {
    p.state = kStreamPlaying;
    p.started = 1;
    MixerState& mixer = mixerState();
    for (int c = 0; c < 2; ++c) {
        DspChannelHandle* h = p.channels[c];
        if (h == nullptr) continue;
        DspChannel& ch = dspOf(h);
        mixer.streams[h->index] = {p.ring[c], kStreamRingSamples};
        ch.kind = kSourceStreamRing;
        // Must start at the full sample count, since streamCallback works out the samples played
        // as sampleCount minus samplesLeft.
        ch.samplesLeft = p.header.sampleCount;
        // Positions are fixed point with 16 fraction bits, so the whole sample index is position
        // >> 16.
        ch.end = static_cast<std::uint32_t>(kStreamRingSamples) << 16;
        ch.position = 0;
        ch.finished = 0;
        ch.stopRequest = 0;
        ch.paused = 0;
        ch.newVoice = 1;
        ch.fraction = 0;
        std::int16_t levels[2];
        levelsOf(p, c, levels);
        for (int k = 0; k < kOutputCount; ++k) {
            ch.sends[k].bus = kStreamBuses[k];
            // Target and current start equal, so the first samples already have the right level;
            // the sends after the first two stay silent.
            ch.sends[k].target = ch.sends[k].current = k < 2 ? levels[k] : 0;
        }
        ch.ratio = pitchOf(p);
        // Set last, once the ring, position and levels are in place.
        ch.running = 1;
    }
}

bool acknowledged() { return gRequests.acknowledged; }
bool streamReady() {
    const StreamPlayer& p = player();
    return (p.state == kStreamRequested || p.state == kStreamPlaying) && p.channels[0] != nullptr;
}

// A mixed stream plays at full output level and gets its balance from the two gains used in
// decodeBlock, so a change is heard only after the samples already decoded have played. Other
// formats follow the music volume at the output. onStreamBlock calls this each time, which is how
// values from setStreamVolumes reach a running stream.
void refreshVolumes(StreamPlayer& p) {
    if (p.header.format == kFormatMixed) {
        p.volume[0] = p.volume[1] = kFullVolume;
        if (p.channels[0] != nullptr) {
            p.gain[0] = gRequests.musicVolume;
            p.gain[1] = gRequests.secondVolume;
        }
    } else {
        p.volume[0] = p.volume[1] = gRequests.musicVolume;
    }
    p.changes |= kChangeVolume;
}

}  // namespace

StreamPlayer& streamPlayer() { return player(); }

const char* streamName(int n) { return n >= 0 && n < kStreamCount ? kStreamNames[n] : nullptr; }

StreamHeader parseStreamHeader(const std::uint8_t* b) {
    return {be32(b), be32(b + 4), be16(b + 8), be16(b + 10), be16(b + 12), be16(b + 14)};
}

// The left frame fills the first half of the pair and the right frame the second. history needs
// four values, the last two samples of each side, and must carry over from pair to pair.
void decodeAdpcmPair(const std::uint8_t* pair, std::int16_t* left, std::int16_t* right, std::int16_t* history) {
    decodeFrame(pair, left, history[0], history[1]);
    decodeFrame(pair + kAdpcmPairBytes / 2, right, history[2], history[3]);
}

// Channels are released first, while their handles are still known. Requests are cleared too, so
// both volumes return to 0 and a pending stop is forgotten; the block callback stays empty until
// it is installed again or a stream is opened.
void resetStreamPlayer() {
    StreamPlayer& p = player();
    releaseChannels(p);
    for (StreamPlayer::Block& b : p.blocks) b.state = 0;
    for (StreamPlayer::Half& h : p.halves) h.state = 0;
    p.reader = p.decoder = p.halfWrite = p.halfRead = p.writeQuarter = p.readQuarter = 0;
    p.available = p.delivered = p.decoded = p.remaining = p.filePosition = 0;
    p.header = {};
    p.state = kStreamStopped;
    p.started = 0;
    p.readInFlight = p.readingDone = p.endRequested = p.paused = p.channelsStopped = p.fromFile = p.noStarve = false;
    p.path.clear();
    p.number = -1;
    p.blockCallback = nullptr;
    p.user = nullptr;
    p.speed = 1.0f;
    p.changes = 0;
    p.memory = nullptr;
    gRequests = Requests{};
}

void installStreamBlockCallback() { player().blockCallback = onStreamBlock; }

void refreshStreamVolumes() { refreshVolumes(player()); }

void setStreamVolumes(std::uint16_t music, std::uint16_t second) {
    gRequests.musicVolume = music;
    gRequests.secondVolume = second;
}

// With a path and no header, the header is read from the start of the file and the data follows
// it; with a path and a header, reading begins at offset 0. Without a path the data comes from
// memory, and a header is then required for anything to start.
void openStream(int n, const char* path, const StreamHeader* header, MemorySource* memory) {
    StreamPlayer& p = player();
    p.user = nullptr;
    p.channelsStopped = p.endRequested = p.paused = false;
    p.number = n;
    p.memory = memory;
    p.filePosition = 0;
    if (path != nullptr) {
        p.fromFile = true;
        p.path = path;
        if (header == nullptr) {
            std::uint8_t bytes[kStreamHeaderBytes];
            std::int32_t count = -1;
            if (loadFileRegion(0, path, bytes, 0, kStreamHeaderBytes, &count, nullptr) != 0 ||
                count != kStreamHeaderBytes) {
                // A missing or short file plays nothing: the stream ends at its first callback.
                std::fprintf(stderr, "[vaudio] stream %d: cannot read %s\n", n, path);
                std::memset(&p.header, 0, sizeof(p.header));
                // The zeroed header leaves no data to read, and with this flag set streamCallback
                // goes straight to endStream, so a waiting caller still gets its acknowledgement.
                p.endRequested = true;
            } else {
                p.header = parseStreamHeader(bytes);
            }
            p.filePosition = kStreamHeaderBytes;
        } else {
            p.header = *header;
        }
    } else {
        p.fromFile = false;
        p.path.clear();
        if (header == nullptr) return;
        p.header = *header;
    }
    p.remaining = p.header.dataSize;
    p.delivered = p.available = p.decoded = 0;
    p.started = 0;
    for (StreamPlayer::Block& b : p.blocks) b.state = 0;
    for (StreamPlayer::Half& h : p.halves) h.state = 0;
    p.reader = p.decoder = p.halfWrite = p.halfRead = p.writeQuarter = p.readQuarter = 0;
    std::memset(p.history, 0, sizeof(p.history));
    p.blockSize = p.header.format == kFormatSmallBlocks ? kSmallBlockBytes : kLargeBlockBytes;
    p.readInFlight = false;
    p.readingDone = p.remaining == 0;
    releaseChannels(p);
    // The first read happens here, after the counters, block states and block size are set, as it
    // depends on all of them.
    readStreamBlock(p);
    p.speed = 1.0f;
    p.volume[0] = p.volume[1] = kDefaultVolume;
    p.gain[0] = p.gain[1] = kDefaultGain;
    p.blockCallback = onStreamBlock;
    if (p.state == kStreamStopped) p.state = kStreamRequested;
    registerFrameCallbackMode(streamCallback, &p, kFrameCallbackFirst);
}

void readStreamBlock(StreamPlayer& p) {
    StreamPlayer::Block& block = p.blocks[p.reader];
    if (p.readInFlight || block.state != 0 || p.remaining == 0) return;
    // The last block may be short: 20000 bytes in blocks of 9216 are read as 9216, 9216 and 1568.
    const std::uint32_t length = std::min(p.blockSize, p.remaining);
    if (p.fromFile) {
        block.state = 1;
        block.start = 0;
        block.end = length;
        const std::uint32_t at = p.filePosition;
        // The counters move before the load, and onStreamBlockRead moves them back if it fails.
        p.remaining -= length;
        p.filePosition += length;
        p.readInFlight = true;
        std::int32_t count = -1;
        loadFileRegion(0, p.path.c_str(), block.data, at, length, &count, nullptr);
        onStreamBlockRead(p, count);
        return;
    }
    MemorySource* source = p.memory;
    if (source == nullptr || source->data == nullptr || source->capacity == 0) return;
    const std::uint32_t written = source->written.load(std::memory_order_acquire);
    const std::uint32_t consumed = source->consumed.load(std::memory_order_relaxed);
    // Both counters run on without being reduced to the capacity; their difference is the number
    // of bytes waiting. With 10000 written and 4000 consumed, 6000 are held, too few for a
    // 9216-byte block, so the read waits for a later call.
    const std::uint32_t held = written - consumed;
    // Waits once for the source to be half full, then clears the flag so that later reads need
    // only one block's worth.
    if (source->prebuffer.load()) {
        if (held < source->capacity / 2) return;
        source->prebuffer.store(false);
    }
    if (held < length) return;
    for (std::uint32_t i = 0; i < length; ++i) block.data[i] = source->data[(consumed + i) % source->capacity];
    // Published after the copy, so a producer that sees the new count cannot overwrite bytes still
    // being copied.
    source->consumed.store(consumed + length, std::memory_order_release);
    block.state = 1;
    block.start = 0;
    block.end = length;
    p.remaining -= length;
    p.filePosition += length;
    p.readInFlight = true;
    onStreamBlockRead(p, static_cast<std::int32_t>(length));
}

void onStreamBlockRead(StreamPlayer& p, std::int32_t count) {
    // Cleared first, because the nested readStreamBlock below returns at once while a read is
    // marked as in flight.
    p.readInFlight = false;
    StreamPlayer::Block& block = p.blocks[p.reader];
    if (count < 0) {
        // A read error gives the block back; the next call tries again.
        const std::uint32_t length = block.end - block.start;
        block.state = 0;
        p.remaining += length;
        p.filePosition -= length;
        return;
    }
    block.state = 2;
    p.reader = (p.reader + 1) % kStreamBlocks;
    if (p.remaining != 0 && p.fromFile) {
        // For files this repeats until the next block is still occupied, a read fails or the data
        // ends, so one call can fill all free blocks. A memory source gets one block per call.
        readStreamBlock(p);
    } else if (p.remaining == 0) {
        p.readingDone = true;
    }
}

// The order of steps matters: the end of playback is noticed first, then changes and pause are
// applied, then the fill level is judged, then new samples are decoded and copied, and only at the
// end is a stop handled or another block read.
int streamCallback(void* user) {
    StreamPlayer& p = *static_cast<StreamPlayer*>(user);
    if (p.channels[0] == nullptr && p.channels[1] == nullptr) {
        for (DspChannelHandle*& h : p.channels) {
            h = allocDspChannel(nullptr);
            if (h != nullptr) h->priority = kStreamPriority;
        }
    }
    if (p.started) {
        // A channel that no longer runs has played out or obeyed a stop request; either way the
        // stream ends, once no block is loading.
        if (p.channels[0] == nullptr || dspOf(p.channels[0]).running == 0) p.channelsStopped = true;
        if (p.channelsStopped) {
            if (blockLoading(p)) return 0;
            return endStream(p);
        }
        if (p.blockCallback != nullptr) {
            const std::uint32_t unit = p.header.positionUnit;
            const std::uint32_t rate = p.header.sampleRate != 0 ? p.header.sampleRate : 1;
            // Computed in 64 bits because the product can exceed 32. With unit 1000, rate 32000
            // and 48000 samples decoded, the position is 1500.
            const auto position = static_cast<std::int32_t>(static_cast<std::uint64_t>(unit) * p.decoded / rate);
            if (p.blockCallback(p.user, position) == -1) p.endRequested = true;
        }
        ++p.started;
        // The remainder maps a position exactly at the end of the ring back to quarter 0.
        p.readQuarter =
            static_cast<int>((dspOf(p.channels[0]).position >> 16) / kStreamQuarterSamples) % kStreamQuarters;
    }
    if (p.changes != 0) applyChanges(p);
    // Returning here leaves the ring untouched during a pause; reading, decoding and an end
    // request wait until the pause is lifted.
    if (p.paused) {
        holdChannels(p, true);
        p.state = kStreamPaused;
        return 0;
    }
    if (p.state == kStreamPaused) {
        holdChannels(p, false);
        p.state = kStreamPlaying;
    }
    if (p.started && p.channels[0] != nullptr) {
        const std::uint32_t played = p.header.sampleCount - dspOf(p.channels[0]).samplesLeft;
        // Signed, since playback can overtake what was delivered. With 8192 delivered and 7400
        // played, 792 samples remain, which is below 1024, so the channels are held.
        const std::int64_t buffered = static_cast<std::int64_t>(p.delivered) - played;
        if (p.noStarve) {
            if (p.state == kStreamStarved) {
                holdChannels(p, false);
                p.state = kStreamPlaying;
            }
        } else if (p.state == kStreamStarved) {
            // At the end of the data nothing more comes: what is buffered plays out.
            if (buffered >= kResumeAbove + 1 || p.readingDone) {
                holdChannels(p, false);
                p.state = kStreamPlaying;
            }
        } else if (buffered < kStarveBelow && p.state == kStreamPlaying && !p.readingDone) {
            holdChannels(p, true);
            p.state = kStreamStarved;
        }
    }
    decodeBlock(p);
    fillQuarter(p);
    if (!p.started) {
        // Playback begins only with a full ring, which gives reading and decoding a lead over the
        // mixer.
        if (p.delivered >= kStreamRingSamples && !blockLoading(p)) {
            startPlayback(p);
        } else if (!p.endRequested) {
            // Position 0 tells onStreamBlock that the stream is alive; a stop requested before
            // playback begins is also picked up here.
            if (p.blockCallback != nullptr && p.blockCallback(p.user, 0) == -1) p.endRequested = true;
            p.state = kStreamRequested;
            // Nothing more can come: a stream shorter than the ring (or without samples) plays nothing.
            if (p.readingDone && p.blocks[p.decoder].state != 2 && p.available < kStreamQuarterSamples) {
                p.endRequested = true;
            }
        }
    }
    if (p.state != kStreamStopping) {
        // A stream that never started has no sound to wind down and ends at once. A started one
        // asks its channels to stop, and a later call ends it when they no longer run.
        if (p.endRequested && !p.started) {
            if (!blockLoading(p)) return endStream(p);
        } else if (p.endRequested) {
            p.endRequested = false;
            p.state = kStreamStopping;
            for (DspChannelHandle* h : p.channels) {
                if (h != nullptr) dspOf(h).stopRequest = 1;
            }
        } else {
            readStreamBlock(p);
        }
    }
    return 0;
}

int onStreamBlock(void* /*user*/, std::int32_t position) {
    refreshVolumes(player());
    if (position == -1) {
        gRequests.acknowledged = true;
        gRequests.stopPending = false;
        return 0;
    }
    // The request is used up here, but the acknowledgement comes only with the -1 from endStream,
    // when the channels are already released.
    if (gRequests.stopPending) {
        gRequests.stopPending = false;
        return -1;
    }
    if (position == 0) gRequests.acknowledged = true;
    return 0;
}

void requestStreamStop(int n) {
    const StreamPlayer& p = player();
    if (p.state == kStreamStopped) return;
    // n is the stream to leave alone if it is already playing; a different stream, or one not yet
    // playing, is asked to stop. This does not wait for the stop.
    if (p.number == n && p.state == kStreamPlaying) return;
    gRequests.acknowledged = false;
    gRequests.stopPending = true;
}

void startStream(int n) {
    StreamPlayer& p = player();
    const char* name = streamName(n);
    if (name == nullptr) return;
    if (p.state != kStreamStopped && !(p.number == n && p.state == kStreamRequested)) {
        // Cleared before waiting, or an acknowledgement left from an earlier request would end the
        // wait too early.
        gRequests.acknowledged = false;
        gRequests.stopPending = true;
        waitForAudioState(acknowledged, "the running stream to stop");
        // A stream that never answered is torn down here so that the new one can start.
        if (p.state != kStreamStopped) {
            removeFrameCallback(streamCallback, &p);
            endStream(p);
        }
    }
    const std::string path = std::string("/") + name;
    openStream(n, path.c_str(), nullptr);
    refreshVolumes(p);
    gRequests.requested = n;
}

// Takes over a stream that startStream opened ahead of time, or stops another one and starts n
// itself. A stream n that is already playing carries on without restarting, but any pause is
// lifted and speed and volume are set again.
void playStreamBgm(int n) {
    StreamPlayer& p = player();
    if (n != gRequests.requested && p.state != kStreamStopped) {
        if (p.number == n && p.state == kStreamPlaying) {
            gRequests.requested = -1;
        } else {
            gRequests.acknowledged = false;
            gRequests.stopPending = true;
            waitForAudioState(acknowledged, "the running stream to stop");
        }
    }
    gRequests.requested = -1;
    if (!(p.number == n && (p.state == kStreamRequested || p.state == kStreamPlaying))) startStream(n);
    gRequests.requested = -1;
    waitForAudioState(streamReady, "the stream to start");
    p.speed = 1.0f;
    p.paused = false;
    p.volume[0] = p.volume[1] = gRequests.musicVolume;
    p.changes |= kChangeVolume | kChangePitch;
}

void pauseStream(bool on) { player().paused = on; }

std::uint32_t streamSamplesPlayed() {
    const StreamPlayer& p = player();
    if (!p.started || p.channels[0] == nullptr) return 0;
    const std::uint32_t left = dspOf(p.channels[0]).samplesLeft;
    // Guards the unsigned subtraction. With 480000 samples in total and 432000 left, 48000 have
    // played.
    return left < p.header.sampleCount ? p.header.sampleCount - left : 0;
}

}  // namespace vaudio
