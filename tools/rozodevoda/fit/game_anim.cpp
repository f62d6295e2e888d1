/*
 * Loads animation clips from a big-endian bundle and turns a clip and a time into joint matrices.
 * loadAnimations walks the entries with one WordReader, whose damage flag stays set and ends the
 * walk; readBody fills the value pools and the channels that point into them. evalPose samples
 * nine channels per joint, by Hermite keys or by per-frame values, and multiplies the results down
 * the parent chain. Channel ranges are not checked at load, so the samplers check them on each
 * call and return the fallback when they do not fit.
 */
#include "tools/rozodevoda/fit/game_anim.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/files.h"

namespace mm {
namespace {

constexpr std::uint32_t kTopBit = 0x80000000u;
constexpr std::uint32_t kFrameKind = 2;  // one value per frame
constexpr std::uint32_t kKeyedKind = 3;  // Hermite keys
constexpr std::uint32_t kMaxJoints = 256;
constexpr std::uint32_t kSkippedJointWords = 2;  // each joint record starts with two unused words
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Big-endian words of a buffer; a word past the end reads as 0 and marks the bundle damaged.
struct WordReader {
    // Only a reference: the buffer must outlive the reader.
    const std::vector<std::uint8_t>& bytes;
    std::size_t pos = 0;
    bool damaged = false;

    std::size_t left() const { return pos < bytes.size() ? bytes.size() - pos : 0; }

    // The bytes 00 00 01 02 give 258. After a short read the position is at the end, so later
    // reads fail too and callers may test `damaged` once after several words.
    std::uint32_t word() {
        if (left() < 4) {
            damaged = true;
            pos = bytes.size();
            return 0;
        }
        const std::uint32_t w = (std::uint32_t(bytes[pos]) << 24) | (std::uint32_t(bytes[pos + 1]) << 16) |
                                (std::uint32_t(bytes[pos + 2]) << 8) | std::uint32_t(bytes[pos + 3]);
        pos += 4;
        return w;
    }

    // A count of floats, top bit clear and fitting in what is left, then the floats.
    std::vector<float> floats() {
        std::vector<float> values;
        const std::uint32_t count = word();
        // The size is worked out in 64 bits, as 0x40000000 * 4 would wrap to 0 in 32. Testing
        // before the reserve also keeps a bad count from asking for a huge allocation.
        if (damaged || (count & kTopBit) != 0 || std::uint64_t(count) * 4 > left()) {
            damaged = true;
            return values;
        }
        values.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) values.push_back(std::bit_cast<float>(word()));
        return values;
    }
};

// Takes off the folders, with either slash, and then the last extension: "chara/walk.v2.bin" gives
// "walk.v2". The dot is looked for after the folders are gone, so a dot in a folder name does not
// matter.
std::string shortNameOf(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    return base;
}

// Reads one animation body; false when it is not one to keep (damage is left in `in`).
bool readBody(WordReader& in, bool keyed, GameAnim& anim) {
    const std::uint32_t joints = in.word();
    const std::uint32_t frames = in.word();
    // A count over the limit is treated as damage, which stops the whole load and not just this
    // clip.
    if (joints > kMaxJoints) {
        in.damaged = true;
        return false;
    }
    anim.keyed = keyed;
    anim.frameCount = static_cast<std::int32_t>(frames);
    // The pools are stored in this order, scale, rotation, translation, and must be read in it.
    anim.scaleValues = in.floats();
    anim.rotationValues = in.floats();
    anim.translationValues = in.floats();
    if (in.damaged) return false;
    for (std::uint32_t j = 0; j < joints && !in.damaged; ++j) {
        for (std::uint32_t k = 0; k < kSkippedJointWords; ++k) in.word();
        JointTrack track;
        for (ChannelRef& channel : track.channels) {
            channel.count = static_cast<std::int32_t>(in.word());
            channel.first = static_cast<std::int32_t>(in.word());
            // Keyed channels take three words and per-frame ones two; reading the wrong number
            // would shift everything after it.
            channel.tangentMode = keyed ? static_cast<std::int32_t>(in.word()) : 0;
        }
        anim.tracks.push_back(track);
    }
    // Clips with another joint count are turned away only here, after all their tracks were read,
    // because the reader must stand at the next entry.
    return !in.damaged && joints == 12 && anim.frameCount > 0;
}

// Takes the short way round for one turn at most: a step of 6.0 becomes about -0.283.
float wrapStep(float step) {
    if (step > kPi) return step - kTwoPi;
    if (step < -kPi) return step + kTwoPi;
    return step;
}

}  // namespace

// `out` keeps its clips when the file cannot be read and is cleared in the other cases. In a
// damaged bundle the clips read before the damage are kept, and the call succeeds if there is at
// least one.
bool loadAnimations(const std::string& path, std::vector<GameAnim>& out, std::string& error) {
    const auto file = ambrel::platform::readFile(path);
    if (!file) {
        error = path + ": not found";
        return false;
    }
    out.clear();
    const std::vector<std::uint8_t>& bytes = *file;
    WordReader in{bytes};
    const std::uint32_t entries = bytes.size() < 4 ? 0 : in.word();
    if (entries == 0 || (entries & kTopBit) != 0) {
        error = path + ": no animations";
        return false;
    }
    for (std::uint32_t e = 0; e < entries && !in.damaged; ++e) {
        const std::uint32_t kind = in.word();
        const std::uint32_t bodySize = in.word();
        const std::uint32_t nameLength = in.word();
        if (in.damaged) break;
        if ((nameLength & kTopBit) != 0 || nameLength > in.left()) {
            in.damaged = true;
            break;
        }
        GameAnim anim;
        anim.name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(in.pos),
                         bytes.begin() + static_cast<std::ptrdiff_t>(in.pos + nameLength));
        in.pos += nameLength;
        // The game's writer pads names to whole words with zero bytes; the name ends at the first.
        if (const std::size_t end = anim.name.find('\0'); end != std::string::npos) anim.name.resize(end);
        // Other kinds are stepped over by their stored size. A negative size skips nothing, and a
        // size past the end stops at the end. For the two known kinds the size is not used.
        if (kind != kFrameKind && kind != kKeyedKind) {
            const std::int32_t signedSize = static_cast<std::int32_t>(bodySize);
            const std::size_t skip = signedSize < 0 ? 0 : static_cast<std::size_t>(signedSize);
            in.pos += std::min(skip, in.left());
            continue;
        }
        // An unwanted clip is passed by and the loop goes on; after damage its condition ends it.
        if (!readBody(in, kind == kKeyedKind, anim) || in.damaged) continue;
        anim.shortName = shortNameOf(anim.name);
        out.push_back(std::move(anim));
    }
    if (out.empty()) {
        error = path + ": no animations";
        return false;
    }
    return true;
}

// A key is time, value and tangent, with a fourth float in the other tangent mode, where the
// incoming and outgoing tangents differ. An empty channel or one outside the pool gives the
// fallback. A time that no pair of keys spans gives the last key's value.
float sampleKeyedChannel(const std::vector<float>& values, const ChannelRef& channel, float time, float fallback) {
    const std::int64_t stride = channel.tangentMode != 0 ? 4 : 3;
    if (channel.count <= 0 || channel.first < 0) return fallback;
    // Counted in 64 bits: a stored count near 2^31 must not wrap into a bound that passes. A
    // constant (one key) is its first float, but it needs the room of a whole key like any other.
    if (std::int64_t(channel.first) + stride * channel.count > static_cast<std::int64_t>(values.size())) {
        return fallback;
    }
    const std::size_t first = static_cast<std::size_t>(channel.first);
    if (channel.count == 1) return values[first];
    const auto at = [&](std::int32_t key, int field) {
        return values[first + static_cast<std::size_t>(key * stride + field)];
    };
    const int outField = channel.tangentMode != 0 ? 3 : 2;
    for (std::int32_t k = 0; k + 1 < channel.count; ++k) {
        const float t0 = at(k, 0);
        const float t1 = at(k + 1, 0);
        if (!(t0 <= time && time <= t1)) continue;
        // Two keys at the same time would divide by zero below, so the earlier one's value is
        // used.
        if (t1 <= t0) return at(k, 1);
        const float s = (time - t0) / (t1 - t0);
        // Key times are in frames, so the span is turned into seconds to scale the tangents.
        const float d = (t1 - t0) / kAnimFramesPerSecond;
        const float s2 = s * s;
        const float s3 = s2 * s;
        // The cubic Hermite form: it meets the two key values at s = 0 and s = 1. With values 0
        // and 1 and flat tangents, s = 0.5 gives 0.5.
        return (2 * s3 - 3 * s2 + 1) * at(k, 1) + (3 * s2 - 2 * s3) * at(k + 1, 1) +
               d * ((s3 - 2 * s2 + s) * at(k, outField) + (s3 - s2) * at(k + 1, 2));
    }
    return at(channel.count - 1, 1);
}

// Catmull-Rom through four neighbouring frames, with the missing neighbours at either end replaced
// by the end frame.
float sampleFrameChannel(const std::vector<float>& values, const ChannelRef& channel, float time, bool wrapAngles,
                         float fallback) {
    if (channel.count < 1 || channel.first < 0) return fallback;
    if (std::int64_t(channel.first) + channel.count > static_cast<std::int64_t>(values.size())) return fallback;
    const auto v = [&](std::int32_t j) { return values[static_cast<std::size_t>(channel.first) + std::size_t(j)]; };
    // A time before the first frame shows the first frame (no index below 0 is read).
    const float t = time > 0.0f ? time : 0.0f;
    const std::int32_t last = channel.count - 1;
    // From the last frame on its value is held, which also covers a single value and keeps i + 1
    // in range below.
    if (!(t < static_cast<float>(last))) return v(last);
    const std::int32_t i = static_cast<std::int32_t>(t);
    const float p1 = v(i);
    float back = p1 - v(std::max(i - 1, 0));
    float ahead = v(i + 1) - p1;
    float ahead2 = v(std::min(i + 2, last)) - v(i + 1);
    // The neighbours are rebuilt from p1 by the shortened steps, so angles pass the half turn
    // smoothly. From 3.1 to -3.1 the step is about 0.083 and not -6.2, and p2 becomes 3.183.
    if (wrapAngles) {
        back = wrapStep(back);
        ahead = wrapStep(ahead);
        ahead2 = wrapStep(ahead2);
    }
    const float p0 = p1 - back;
    const float p2 = p1 + ahead;
    const float p3 = p2 + ahead2;
    const float f = t - static_cast<float>(i);
    return 0.5f *
           (2 * p1 + (p2 - p0) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f * f + (3 * p1 - p0 - 3 * p2 + p3) * f * f * f);
}

// Gives one matrix per entry of `parents`, in model space. A clip loops over its frame count: time
// 65 in a clip of 30 frames samples 5, and a negative time samples 0.
void evalPose(const GameAnim& anim, float time, const std::vector<std::int32_t>& parents,
              std::vector<ambrel::Mtx34>& out) {
    out.assign(parents.size(), ambrel::Mtx34::identity());
    float t = time;
    if (anim.frameCount > 0) t = std::fmod(std::max(time, 0.0f), static_cast<float>(anim.frameCount));
    for (std::size_t i = 0; i < parents.size(); ++i) {
        // Scale 1 and zero rotation and translation. Each value is also the fallback of its
        // channel, so a joint without a track or with a bad channel stays neutral there.
        float srt[9] = {1, 1, 1, 0, 0, 0, 0, 0, 0};
        if (i < anim.tracks.size()) {
            for (int c = 0; c < 9; ++c) {
                const std::vector<float>& values =
                    c < 3 ? anim.scaleValues : (c < 6 ? anim.rotationValues : anim.translationValues);
                const ChannelRef& channel = anim.tracks[i].channels[static_cast<std::size_t>(c)];
                srt[c] = anim.keyed ? sampleKeyedChannel(values, channel, t, srt[c])
                                    : sampleFrameChannel(values, channel, t, c >= 3 && c < 6, srt[c]);
            }
        }
        const ambrel::Mtx34 local =
            ambrel::srtMatrix({srt[0], srt[1], srt[2]}, {srt[3], srt[4], srt[5]}, {srt[6], srt[7], srt[8]});
        const std::int32_t p = parents[i];
        // A parent's matrix is finished only when it comes earlier in the list. A joint whose
        // parent comes later, or is missing, is placed as a root.
        out[i] = (p >= 0 && static_cast<std::size_t>(p) < i) ? ambrel::mulMtx(out[static_cast<std::size_t>(p)], local)
                                                             : local;
    }
}

}  // namespace mm
