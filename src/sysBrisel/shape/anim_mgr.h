#pragma once
// The animations of one model kind: the list read from the model's animation list file, each
// entry with its playback parameters and key lists, and the animation data loaded on first use.
#include <cstdint>
#include <string>

#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/stream/stream.h"

class AnimData;
class AnimMgr;
class Shape;

// A key info of an animation: marks a loop start or end, or a cue, at one of its key frames.
struct AnimKeyInfo {
    enum Kind : std::uint8_t { kLoopStart = 0, kLoopEnd = 1, kFirstCue = 2, kLastCue = 5 };

    int keyIndex = 0;  // into the animation's key frames
    std::uint8_t kind = 0;
    std::uint8_t extra = 0;
};

// An event key: a cue sent to the listener when playback passes its frame.
struct AnimEventKey {
    static constexpr int kHighestType = 2;  // types above are stored as 0

    int frame = 0;
    int type = 0;
    std::uint8_t value = 0;
};

// One animation of the list. Its name is the animation's file name relative to the base folder.
class AnimInfo : public CoreNode {
public:
    static constexpr int kCallerSpeedBit = 1 << 1;  // in 'p00': the caller gives the playback speed
    static constexpr int kDefaultFlags = 2;
    static constexpr float kDefaultSpeed = 30.0f;  // frames per second

    explicit AnimInfo(AnimMgr* owner, const char* name = "") : CoreNode(name), mgr(owner) {}

    // The frame of key frame `index`; 0 for an index outside the list.
    int keyFrame(int index) const;
    bool usesCallerSpeed() const { return (p00.value & kCallerSpeedBit) != 0; }
    // The animation's file: the manager's base folder, a slash and the name.
    std::string path() const;

    Parameters parameters;
    Parm<int> p00{&parameters, "p00", kDefaultFlags};
    Parm<float> spd{&parameters, "spd", kDefaultSpeed};
    AnimMgr* mgr;
    int keyFrameCount = 0;
    int* keyFrames = nullptr;
    int keyInfoCount = 0;
    AnimKeyInfo* keyInfos = nullptr;
    int eventKeyCount = 0;
    AnimEventKey* eventKeys = nullptr;
    AnimData* data = nullptr;  // null until loaded
    int loadedPosition = 0;    // among the loaded animations whose names begin with the base folder
};

class AnimMgr : public Node {
public:
    static constexpr int kDefaultA00 = 2;
    static constexpr const char* kDefaultBaseFolder = "base dir";
    static constexpr const char* kDummyName = "Null Anim";

    // Sets the parameters and the "anims" root, then loads the list and its animations.
    AnimMgr(Shape* shape, const char* listFile, const char* bundleName);

    // Reads the animation list file: the manager's parameters and one entry per animation,
    // appended to "anims" after emptying it.
    void read(Stream& stream) override;
    // Reads the list and loads every animation's data: from the resource list (a bundle of the
    // model's animations is loaded first when any is missing there), else from its own file,
    // else a dummy.
    void load(const char* listFile, const char* bundleName);
    // Loads one animation's data when it has none yet; a dummy when it cannot be loaded.
    void loadData(AnimInfo& info);

    int animCount() const;
    // The animation with that number, counting the "anims" children from 0; null past the list.
    AnimInfo* anim(int number) const;
    const char* baseFolder() const { return a01.value.text; }

    Parameters parameters;
    Parm<int> a00{&parameters, "a00", kDefaultA00};
    Parm<String> a01{&parameters, "a01", String{0, const_cast<char*>(kDefaultBaseFolder)}};
    Shape* shape;
    CoreNode anims{"anims"};
    bool listOnly = false;

private:
    // The data of the list entry: clamps its keys to the data's frames.
    void adopt(AnimInfo& info, AnimData* data);
};
