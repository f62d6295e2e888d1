#pragma once
// Joint animations: key-framed (AnimDck, .dck files) and per-frame (AnimDca, .dca files). Each
// joint has nine channels (scale, rotation and translation in x, y and z) into three value
// lists. Rotations are radians in memory; times are frames at 30 frames per second.
#include <cstdint>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/stream/value_list.h"

class Shape;
class Stream;

using AnimValues = ValueList;

// One channel of one joint.
struct AnimParam {
    int count = 0;        // 0: no data; 1: the constant values[offset]; more: keys or samples
    int offset = 0;       // first value in the group's list
    int tangentMode = 0;  // key-framed only: 0 keys of (time, value, tangent), else (time, value, in, out)
};

struct AnimJoint {
    enum Channel { kSx, kSy, kSz, kRx, kRy, kRz, kTx, kTy, kTz, kChannelCount };

    // Flags: a channel's bit is set when its count is 1; a group's frozen bit once evaluated for good.
    static constexpr std::uint16_t kSxConstant = 0x001, kSyConstant = 0x002, kSzConstant = 0x004;
    static constexpr std::uint16_t kScaleFrozen = 0x008;
    static constexpr std::uint16_t kRxConstant = 0x010, kRyConstant = 0x020, kRzConstant = 0x040;
    static constexpr std::uint16_t kRotationFrozen = 0x080;
    static constexpr std::uint16_t kTxConstant = 0x100, kTyConstant = 0x200, kTzConstant = 0x400;
    static constexpr std::uint16_t kTranslationFrozen = 0x800;
    static constexpr std::uint16_t kAllConstant = 0x777;
    // The local matrix holds localFrame, and srt the values of that frame.
    static constexpr std::uint16_t kLocalBuilt = 0x4000;
    // previousLocal holds previousFrame, and previousSrt the values of that frame.
    static constexpr std::uint16_t kPreviousBuilt = 0x2000;
    static constexpr std::uint16_t kConstMatrixBuilt = 0x8000;

    struct SRT {
        Vector3f scale;
        Vector3f rotation;
        Vector3f translation;
    };

    static std::uint16_t constantBit(int channel) { return std::uint16_t(1u << (channel + channel / 3)); }
    bool fullyConstant() const { return (flags & kAllConstant) == kAllConstant; }

    AnimParam params[kChannelCount];
    int index = 0;
    AnimJoint* parent = nullptr;  // as the file says; evaluation follows the shape's joint tree
    // The local matrix: a fully constant joint's, built once; any other joint's at the last frame
    // evaluated, as a joint is asked for the same frame several times in a row (a model posed for
    // drawing, then its collision and effect joints).
    Matrix4f local{};
    std::uint32_t localFrame = 0;  // the bits of that frame: -0 and 0 are told apart
    SRT srt;                       // the last evaluated values
    // The frame evaluated before that one, with its values: creatures sharing an animation ask
    // for their frames in turn, so a joint often goes back to the frame before its last.
    Matrix4f previousLocal{};
    std::uint32_t previousFrame = 0;
    SRT previousSrt;
    std::uint16_t flags = 0;
};

struct AnimFrame {
    void* cacheEntry = nullptr;  // this frame's AnimCacheEntry in the animation matrix cache
    void* cacheWord = nullptr;
};

// One cached frame of one animation in an animation matrix cache: a 48-byte header, the slot
// table, then the matrices. Slot k points at matrix k once joint slot k of the frame is built.
struct AnimCacheEntry {
    AnimCacheEntry* next;
    AnimCacheEntry* prev;
    void** owner;  // the frame's cacheEntry field
    Matrix4f* matrices;
    Matrix4f** slots;
    std::uint8_t pad[8];
};
static_assert(sizeof(AnimCacheEntry) == 48, "the entry header is 48 bytes");

class AnimData : public CoreNode {
public:
    // Joint counts beyond this cannot be given 16-bit joint slots.
    static constexpr int kMaxJoints = INT16_MAX;
    // Far beyond any animation: over nine hours at 30 frames per second.
    static constexpr int kMaxFrames = 1 << 20;

    explicit AnimData(const char* name = "") : CoreNode(name) {}

    // The binary form of a bundle object.
    void read(Stream& stream) override = 0;
    // The joint's scale, rotation and translation at the frame. Frozen groups are not written.
    // Forgets the joint's kept local matrix: `out` may be its srt.
    virtual void evalSRT(AnimJoint::SRT& out, int slot, AnimJoint& joint, float frame) = 0;
    // out = parent x the joint's local matrix at the frame; `slot` is the joint's matrix slot in
    // a frame cache entry.
    virtual void makeSRT(int slot, const Matrix4f& parent, Matrix4f& out, AnimJoint& joint, float frame) = 0;
    // Per-frame samples (a .dca animation) rather than keys.
    virtual bool sampledPerFrame() const { return false; }
    // joint.srt at the frame, left as it is when the joint's last evaluation was of this frame.
    void evalJointSRT(int slot, AnimJoint& joint, float frame) { localMatrix(slot, joint, frame); }
    virtual void clearFrameCache();

    // After reading: marks the constant channels and numbers the joints that are not fully
    // constant among those the shape has.
    void initJoints();
    // Fatal unless every channel's values lie inside its list and every parent is a joint.
    void checkJoints(const char* fileName, bool keyed) const;
    // numJoints joint records, each with index = its position.
    void allocateJoints(int count, const char* fileName);
    void allocateFrames();

    AnimValues* scaleValues = nullptr;
    AnimValues* rotationValues = nullptr;
    AnimValues* translationValues = nullptr;
    std::int16_t* jointSlots = nullptr;
    std::uint32_t flags = 0;
    int numJoints = 0;
    int numAnimatedJoints = 0;
    int numFrames = 0;
    Shape* shape = nullptr;
    AnimJoint* joints = nullptr;
    AnimFrame* frames = nullptr;

protected:
    void readBinary(Stream& stream, bool keyed);
    // The joint's local matrix at the frame (joint.local, built unless it holds it), its values
    // left in joint.srt.
    const Matrix4f& localMatrix(int slot, AnimJoint& joint, float frame);
    // out = parent x the joint's local matrix at the frame; the local matrix is also copied to
    // `keep` when given.
    void composeJoint(int slot, const Matrix4f& parent, Matrix4f& out, AnimJoint& joint, float frame,
                      Matrix4f* keep = nullptr);
};

class AnimDck : public AnimData {
public:
    AnimDck() = default;
    // An animation with the joint count, nothing else but each joint's parent, which is taken
    // from the shape's joint of the same index.
    AnimDck(Shape* shape, int jointCount);

    void read(Stream& stream) override;
    void evalSRT(AnimJoint::SRT& out, int slot, AnimJoint& joint, float frame) override;
    void makeSRT(int slot, const Matrix4f& parent, Matrix4f& out, AnimJoint& joint, float frame) override;
};

class AnimDca : public AnimData {
public:
    AnimDca() = default;

    void read(Stream& stream) override;
    bool sampledPerFrame() const override { return true; }
    void evalSRT(AnimJoint::SRT& out, int slot, AnimJoint& joint, float frame) override;
    // Fatal for a frame outside 0 .. numFrames - 1 (truncated). At an exact integer frame whose
    // cache entry is set, the joint's local matrix is kept in (and later taken from) the entry.
    void makeSRT(int slot, const Matrix4f& parent, Matrix4f& out, AnimJoint& joint, float frame) override;
};

// Plays one animation: the current frame and the playback speed in frames per second.
class AnimContext {
public:
    static constexpr float kDefaultSpeed = 30.0f;

    // Advances the frame by speed x the animation step; a frame whose whole part reaches the
    // data's frame count starts again at 0 (so data without frames keeps frame 0).
    void update();
    // The time one update advances, in seconds (0 while a recording camera override is active).
    static float stepTime();

    AnimData* data = nullptr;
    float frame = 0.0f;
    float speed = kDefaultSpeed;
};

// A key-framed channel at a time, by cubic Hermite between the two keys around it; tangents
// are per second. Outside the keys (or for a NaN time) the last key's value. count >= 1.
float evalKeyCurve(float time, const AnimParam& channel, const AnimValues& values);

// Reads a .dck or .dca text file through System::openFile and hands the result to the shape's
// default context; null when the file is missing or the animation was dropped.
AnimData* loadAnimData(Shape* shape, const char* path, bool openFlag);
// The same from an open stream; `path` names the file and gives its extension.
AnimData* readAnimText(Shape* shape, Stream& stream, const char* path);
