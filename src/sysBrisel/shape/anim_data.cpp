/*
 * Loads joint animations from a binary stream and evaluates them into joint matrices, from key
 * curves (AnimDck) or from one sample per frame (AnimDca). readBinary fills three shared value
 * lists and the joint records that index them, then checks the ranges, marks constant channels and
 * numbers the animated joints. At playback makeSRT goes through composeJoint and localMatrix to
 * evalSRT and multiplies the result by the parent matrix. The joint flags link these steps: they
 * tell which channels are constant, which groups are frozen and which kept matrices are valid.
 */
#include "src/sysBrisel/shape/anim_data.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/bounded_reader.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"shapeBase"};

constexpr float kFramesPerSecond = 30.0f;
constexpr float kSecondsPerFrame = 0.033333335f;  // 1 / 30 as the curve evaluation rounds it
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr int kValueBytes = 4;
constexpr int kKeyStride3 = 3;  // time, value, tangent
constexpr int kKeyStride4 = 4;  // time, value, in-tangent, out-tangent
constexpr int kJointHeadBytes = 8;
constexpr int kChannelBytes = 8;        // count, offset
constexpr int kKeyedChannelBytes = 12;  // count, offset, tangent mode

int keyStride(const AnimParam& p) { return p.tangentMode != 0 ? kKeyStride4 : kKeyStride3; }

// Defaults of channels without data: scale and translation 1, rotation 0.
float channelDefault(int channel) { return channel >= AnimJoint::kRx && channel <= AnimJoint::kRz ? 0.0f : 1.0f; }

AnimValues* listOf(const AnimData& data, int channel) {
    if (channel < AnimJoint::kRx) return data.scaleValues;
    if (channel < AnimJoint::kTx) return data.rotationValues;
    return data.translationValues;
}

void readValues(BoundedReader& in, AnimValues*& list) {
    const int count = in.readCount("animation value", kValueBytes);
    list = ambrel::heapNew<AnimValues>();
    list->count = count;
    list->capacity = count;
    // Room for at least one float is requested, so an empty list has an array too.
    list->values = ambrel::heapNewArray<float>(static_cast<std::size_t>(count > 0 ? count : 1));
    for (int i = 0; i < count; ++i) list->values[i] = in.readFloat();
}

// Groups of three channels with their constant bits and frozen bit.
struct Group {
    int first;
    // Set once the three channels are known to be constant and their values have been written.
    std::uint16_t frozen;
};
constexpr Group kGroups[] = {{AnimJoint::kSx, AnimJoint::kScaleFrozen},
                             {AnimJoint::kRx, AnimJoint::kRotationFrozen},
                             {AnimJoint::kTx, AnimJoint::kTranslationFrozen}};

float& component(AnimJoint::SRT& srt, int channel) {
    Vector3f& v = channel < AnimJoint::kRx ? srt.scale : channel < AnimJoint::kTx ? srt.rotation : srt.translation;
    // The remainder gives the axis only while each group starts at a channel number that is a
    // multiple of three.
    const int axis = channel % 3;
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Evaluates the unfrozen groups with `sample` and freezes those that are wholly constant.
template <typename Sample>
void evalGroups(AnimData& data, AnimJoint::SRT& out, AnimJoint& joint, Sample sample) {
    if ((joint.flags & AnimJoint::kConstMatrixBuilt) != 0) return;
    for (const Group& group : kGroups) {
        // A frozen group is not written again, so `out` must already hold its values from the
        // evaluation that froze it. localMatrix keeps to this by copying or swapping whole SRTs.
        if ((joint.flags & group.frozen) != 0) continue;
        std::uint16_t constant = 0;
        for (int c = group.first; c < group.first + 3; ++c) {
            component(out, c) = sample(c, joint.params[c], listOf(data, c));
            constant |= AnimJoint::constantBit(c);
        }
        // All three bits are needed: a group with constant x and y but a moving z is evaluated in
        // full each time.
        if ((joint.flags & constant) == constant) joint.flags |= group.frozen;
    }
}

// A per-frame difference brought into -pi..pi once.
float wrapped(float d) {
    if (d > kPi) return d - kTwoPi;
    if (d < -kPi) return d + kTwoPi;
    return d;
}

// The affine product leaves row 3 alone: the joint matrices keep (0, 0, 0, 1) there.
void product(const Matrix4f& parent, const Matrix4f& local, Matrix4f& out) {
    parent.multiplyTo(local, out);
    out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
    out.m[3][3] = 1.0f;
}

// The frame's whole part as the message shows it; beyond the integer range (or NaN) the
// conversion saturates instead of being undefined.
int wholeFrame(float frame) {
    constexpr float kIntegerRange = 2147483648.0f;  // 2^31
    if (std::isnan(frame) || frame <= -kIntegerRange) return INT_MIN;
    if (frame >= kIntegerRange) return INT_MAX;
    return static_cast<int>(frame);
}

}  // namespace

// Needs the array from allocateFrames when numFrames is above 0.
void AnimData::clearFrameCache() {
    for (int i = 0; i < numFrames; ++i) frames[i] = AnimFrame{};
}

void AnimData::allocateJoints(int count, const char* fileName) {
    if (count < 0 || count > kMaxJoints)
        kLog.error("%s: joint count %d is outside 0..%d\n", fileName, count, kMaxJoints);
    numJoints = count;
    joints = ambrel::heapNewArray<AnimJoint>(static_cast<std::size_t>(count > 0 ? count : 1));
    // Provisional numbers: readBinary replaces them with the indices in the file, and the AnimDck
    // constructor sets them to 0.
    for (int i = 0; i < count; ++i) joints[i].index = i;
}

void AnimData::allocateFrames() {
    frames = ambrel::heapNewArray<AnimFrame>(static_cast<std::size_t>(numFrames > 0 ? numFrames : 1));
}

// Derives the flags and slots from the channel counts, so it must run after the joint records are
// filled. Clearing the flags also drops frozen groups and kept matrices, which would otherwise
// outlive the data they came from.
void AnimData::initJoints() {
    for (int k = 0; k < numJoints; ++k) {
        AnimJoint& joint = joints[k];
        joint.flags = 0;
        for (int c = 0; c < AnimJoint::kChannelCount; ++c) {
            // A channel with no values is not marked, although it gives a fixed default; its group
            // is therefore never frozen.
            if (joint.params[c].count == 1) joint.flags |= AnimJoint::constantBit(c);
        }
    }
    if (jointSlots == nullptr)
        jointSlots = ambrel::heapNewArray<std::int16_t>(static_cast<std::size_t>(numJoints > 0 ? numJoints : 1));
    const int shapeJoints = shape != nullptr ? shape->joints.count : 0;
    int constant = 0;
    std::int16_t next = 0;
    // Animated joints are numbered in sequence and constant ones get 0. Joints that are constant,
    // animated, constant, animated get the slots 0, 0, 0, 1, and numAnimatedJoints becomes 2.
    // Without a shape the loop does not run and numAnimatedJoints equals numJoints.
    for (int k = 0; k < numJoints && k < shapeJoints; ++k) {
        if (joints[k].fullyConstant()) {
            jointSlots[k] = 0;
            ++constant;
        } else {
            jointSlots[k] = next++;
        }
    }
    numAnimatedJoints = numJoints - constant;
}

// Compares what the joints refer to with what was loaded, since the evaluation indexes the value
// lists without checking bounds itself.
void AnimData::checkJoints(const char* fileName, bool keyed) const {
    if (numFrames < 0 || numFrames > kMaxFrames) {
        kLog.error("%s: frame count %d is outside 0..%d\n", fileName, numFrames, kMaxFrames);
    }
    for (int k = 0; k < numJoints; ++k) {
        const AnimJoint& joint = joints[k];
        if (joint.parent != nullptr && (joint.parent < joints || joint.parent >= joints + numJoints)) {
            kLog.error("%s: joint %d has a parent outside the animation\n", fileName, k);
        }
        for (int c = 0; c < AnimJoint::kChannelCount; ++c) {
            const AnimParam& p = joint.params[c];
            if (p.count == 0) continue;
            const AnimValues* list = listOf(*this, c);
            const std::int64_t have = list != nullptr ? list->count : 0;
            // A single value is stored bare, without time or tangents, and spans one float even in
            // keyed data. Four keys with two tangents each span 4 * 4 = 16 floats, so from offset
            // 10 the list must hold at least 26. The 64-bit sum cannot overflow for large counts
            // or offsets.
            const std::int64_t span =
                p.count == 1 || !keyed ? std::int64_t(p.count) : std::int64_t(p.count) * keyStride(p);
            if (p.count < 0 || p.offset < 0 || std::int64_t(p.offset) + span > have) {
                kLog.error("%s: joint %d channel %d: %d values from %d pass the %lld values of its list\n", fileName, k,
                           c, p.count, p.offset, static_cast<long long>(have));
            }
        }
    }
}

void AnimData::readBinary(Stream& stream, bool keyed) {
    BoundedReader in(stream, stream.displayName());
    const int jointCount = in.readInt();
    if (jointCount < 0 || jointCount > kMaxJoints) {
        in.fail("joint count %d is outside 0..%d\n", jointCount, kMaxJoints);
    }
    numFrames = in.readInt();
    if (numFrames < 0 || numFrames > kMaxFrames) in.fail("frame count %d is outside 0..%d\n", numFrames, kMaxFrames);
    readValues(in, scaleValues);
    readValues(in, rotationValues);
    readValues(in, translationValues);
    // The joint records come last: their count is checked against the bytes left first.
    const int channelBytes = keyed ? kKeyedChannelBytes : kChannelBytes;
    // With nine channels a keyed joint takes 8 + 9 * 12 = 116 bytes, and a sampled one 8 + 9 * 8 =
    // 80.
    in.checkCount("animation joint", jointCount, kJointHeadBytes + AnimJoint::kChannelCount * channelBytes);
    allocateJoints(jointCount, in.fileName());
    for (int k = 0; k < numJoints; ++k) {
        AnimJoint& joint = joints[k];
        joint.index = in.readInt();
        in.checkIndex("animation joint index", joint.index, numJoints);
        const int parent = in.readInt();
        in.checkIndex("animation joint parent", parent, numJoints, true);
        // The whole joint array exists by now, so a parent may stand later in the file than its
        // child. A negative number means no parent.
        joint.parent = parent >= 0 ? &joints[parent] : nullptr;
        for (AnimParam& p : joint.params) {
            p.count = in.readInt();
            p.offset = in.readInt();
            if (keyed) p.tangentMode = in.readInt();
        }
    }
    // The check needs the lists and all joint records; the slots and the frame array are made
    // after it.
    checkJoints(in.fileName(), keyed);
    initJoints();
    allocateFrames();
}

// Prepares joints that follow the shape's hierarchy but gives them no values.
AnimDck::AnimDck(Shape* forShape, int jointCount) {
    shape = forShape;
    allocateJoints(jointCount, "animation");
    const int shapeJoints = forShape != nullptr ? forShape->joints.count : 0;
    jointSlots = ambrel::heapNewArray<std::int16_t>(static_cast<std::size_t>(jointCount > 0 ? jointCount : 1));
    for (int k = 0; k < jointCount; ++k) joints[k].index = 0;
    for (int k = 0; k < jointCount && k < shapeJoints; ++k) {
        const int parent = forShape->joints[k].parentIndex;
        // A parent that lies beyond jointCount is dropped, so that the pointer stays within this
        // animation's own array.
        joints[k].parent = parent >= 0 && parent < jointCount ? &joints[parent] : nullptr;
    }
}

void AnimDck::read(Stream& stream) { readBinary(stream, true); }
void AnimDca::read(Stream& stream) { readBinary(stream, false); }

// Gives the joint's matrix relative to its parent, evaluating only when neither of the two kept
// frames matches. Playback that asks for frame 10, then 11, then 10 again evaluates twice, and the
// third call swaps the kept pairs. The returned reference points into the joint, so a later call
// for the same joint can change what it shows.
const Matrix4f& AnimData::localMatrix(int slot, AnimJoint& joint, float frame) {
    if (joint.fullyConstant()) {
        // Once the constant matrix is built, evalGroups returns at once, so repeated calls do no
        // sampling.
        evalSRT(joint.srt, slot, joint, frame);
        if ((joint.flags & AnimJoint::kConstMatrixBuilt) == 0) {
            joint.local.makeSRT(joint.srt.scale, joint.srt.rotation, joint.srt.translation);
            joint.flags |= AnimJoint::kConstMatrixBuilt;
        }
        return joint.local;
    }
    // Frames are compared by their bits: a NaN frame matches itself, while 0.0 and -0.0 count as
    // different.
    const auto key = std::bit_cast<std::uint32_t>(frame);
    if ((joint.flags & AnimJoint::kLocalBuilt) != 0 && joint.localFrame == key) return joint.local;
    // The values are those of the frame alone: the kept frame before gives what evaluating it
    // again would, matrix and values both. Only a built pair is kept (an evaluation from outside
    // leaves srt at another frame than local).
    const bool built = (joint.flags & AnimJoint::kLocalBuilt) != 0;
    if ((joint.flags & AnimJoint::kPreviousBuilt) != 0 && joint.previousFrame == key) {
        std::swap(joint.local, joint.previousLocal);
        std::swap(joint.srt, joint.previousSrt);
        std::swap(joint.localFrame, joint.previousFrame);
        // After the swap the previous place holds the former current pair. If that pair was not
        // built, its flag is cleared so that it can't be returned later.
        joint.flags = std::uint16_t(built ? joint.flags | AnimJoint::kLocalBuilt
                                          : (joint.flags | AnimJoint::kLocalBuilt) & ~AnimJoint::kPreviousBuilt);
        return joint.local;
    }
    // The copy must precede evalSRT, which overwrites srt. It also carries the values of frozen
    // groups along.
    if (built) {
        joint.previousLocal = joint.local;
        joint.previousSrt = joint.srt;
        joint.previousFrame = joint.localFrame;
        joint.flags |= AnimJoint::kPreviousBuilt;
    }
    evalSRT(joint.srt, slot, joint, frame);
    joint.local.makeSRT(joint.srt.scale, joint.srt.rotation, joint.srt.translation);
    joint.localFrame = key;
    // Set last, because evalSRT clears this flag.
    joint.flags |= AnimJoint::kLocalBuilt;
    return joint.local;
}

void AnimData::composeJoint(int slot, const Matrix4f& parent, Matrix4f& out, AnimJoint& joint, float frame,
                            Matrix4f* keep) {
    const Matrix4f& local = localMatrix(slot, joint, frame);
    // The matrix is kept before the parent is applied, so it can be reused when the parent has
    // moved.
    if (keep != nullptr) *keep = local;
    product(parent, local, out);
}

void AnimDck::makeSRT(int slot, const Matrix4f& parent, Matrix4f& out, AnimJoint& joint, float frame) {
    composeJoint(slot, parent, out, joint, frame);
}

// Adds a per-frame store of local matrices to the shared path. A frame without a cache entry, a
// fractional frame or a slot out of range goes through composeJoint without storing anything.
void AnimDca::makeSRT(int slot, const Matrix4f& parent, Matrix4f& out, AnimJoint& joint, float frame) {
    // Compared as floats, so that no frame converts out of range: the whole part lies in
    // 0 .. numFrames - 1 exactly when the frame lies in (-1, numFrames).
    if (!(frame > -1.0f && frame < float(numFrames))) {
        kLog.error("makeSRT too large a frame number : %d / %d : %f\n", wholeFrame(frame), numFrames,
                   static_cast<double>(frame));
    }
    const int c = static_cast<int>(frame);
    // Constant joints bypass the store because initJoints gives them slot 0, which is also the
    // first animated joint's slot.
    Matrix4f* keep = nullptr;
    // Only an exact frame may keep its matrices: a frame between two samples is evaluated anew.
    if (!joint.fullyConstant() && frame == float(c) && frames != nullptr && slot >= 0 && slot < numAnimatedJoints) {
        auto* entry = static_cast<AnimCacheEntry*>(frames[c].cacheEntry);
        if (entry != nullptr) {
            // A non-null slot pointer marks a stored matrix. This path does not touch joint.srt or
            // joint.local, which may still belong to another frame.
            if (entry->slots[slot] != nullptr) {
                product(parent, *entry->slots[slot], out);
                return;
            }
            // The slot is marked as filled here, and composeJoint below writes the matrix through
            // `keep`.
            entry->slots[slot] = &entry->matrices[slot];
            keep = entry->slots[slot];
        }
    }
    composeJoint(slot, parent, out, joint, frame, keep);
}

// Cubic Hermite interpolation between the two keys around x. It needs at least two keys: a single
// value has no time in front of it, so evalSRT handles counts 0 and 1 itself.
float evalKeyCurve(float x, const AnimParam& channel, const AnimValues& list) {
    const int s = keyStride(channel);
    const float* keys = list.values + channel.offset;
    for (int i = 0; i + 1 < channel.count; ++i) {
        const float* k0 = keys + i * s;
        const float* k1 = k0 + s;
        const float t0 = k0[0], t1 = k1[0];
        // Both ends are included, so on an inner key the earlier segment is used and ends exactly
        // at that key's value.
        if (!(t0 <= x && x <= t1)) continue;
        const float y0 = k0[1];
        // The segment leaves its first key by the out-tangent and reaches the second by the
        // in-tangent. Keys of three floats use their one tangent for both.
        const float m0 = s == kKeyStride4 ? k0[3] : k0[2];
        const float y1 = k1[1];
        const float m1 = k1[2];
        // Key times are in frames and tangents in value per second, hence the conversions. For
        // keys at 0 and 60 and x = 15, sp is 0.5, b is 0.5, u is 0.25 and d is 2 seconds; values 0
        // and 8 with flat tangents then give 0.15625 * 8 = 1.25.
        const float sp = (x - t0) * kSecondsPerFrame;
        const float b = kFramesPerSecond / (t1 - t0);
        const float u = sp * b;
        const float d = (t1 - t0) / kFramesPerSecond;
        const float u2 = u * u, u3 = u2 * u;
        return (2 * u3 - 3 * u2 + 1) * y0 + (u3 - 2 * u2 + u) * d * m0 + (3 * u2 - 2 * u3) * y1 + (u3 - u2) * d * m1;
    }
    // Reached when no segment contains x; the last key's value is used on either side of the keyed
    // range.
    return keys[(channel.count - 1) * s + 1];
}

void AnimDck::evalSRT(AnimJoint::SRT& out, int /*slot*/, AnimJoint& joint, float frame) {
    // srt is about to change while local stays as it is, so the two no longer form a pair that
    // localMatrix may reuse.
    joint.flags &= std::uint16_t(~AnimJoint::kLocalBuilt);
    evalGroups(*this, out, joint, [frame](int c, const AnimParam& p, const AnimValues* list) {
        if (p.count == 0) return channelDefault(c);
        if (p.count == 1) return list->values[p.offset];
        return evalKeyCurve(frame, p, *list);
    });
}

// Catmull-Rom interpolation through four neighbouring samples, where the sample number is the
// frame number.
void AnimDca::evalSRT(AnimJoint::SRT& out, int /*slot*/, AnimJoint& joint, float frame) {
    joint.flags &= std::uint16_t(~AnimJoint::kLocalBuilt);
    evalGroups(*this, out, joint, [frame](int c, const AnimParam& p, const AnimValues* list) {
        // A channel without samples keeps its default, as in key-framed data.
        if (p.count <= 0) return channelDefault(c);
        const float* v = list->values + p.offset;
        const int last = p.count - 1;
        // Compared as floats first, so that no frame converts out of range; frames before
        // the first sample (and NaN) hold it.
        if (frame >= float(last)) return v[last];
        const int at = frame > -1.0f ? static_cast<int>(frame) : 0;
        const float f = frame > -1.0f ? frame - static_cast<float>(at) : 0.0f;
        // Catches a lone sample with a frame below 0 or NaN, where reading v[at + 1] would pass
        // the channel's data.
        if (at >= last) return v[last];
        const float p1 = v[at];
        // At both ends the missing neighbour is replaced by the edge sample itself.
        const float previous = at < 1 ? v[at] : v[at - 1];
        const float nextValue = v[at + 1];
        const float after = v[at + 2 <= last ? at + 2 : last];
        float d0 = p1 - previous, d1 = nextValue - p1, d2 = after - nextValue;
        // Angles take the short way round: from 3.0 to -3.0 the difference -6.0 becomes about
        // 0.283, so the joint turns on through pi instead of almost a full turn back.
        if (c >= AnimJoint::kRx && c <= AnimJoint::kRz) {
            d0 = wrapped(d0);
            d1 = wrapped(d1);
            d2 = wrapped(d2);
        }
        // The neighbours are rebuilt from the differences so that wrapped angles form a continuous
        // run around p1. Samples 0, 10, 20, 40 at frame 1.5 give 0.5 * (20 + 10 - 2.5 + 1.25) =
        // 14.375.
        const float p0 = p1 - d0, p2 = p1 + d1, p3 = p2 + d2;
        return 0.5f * (2 * p1 + (p2 - p0) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f * f +
                       (3 * p1 - p0 - 3 * p2 + p3) * f * f * f);
    });
}
