#pragma once
// The pellets' animated kinds of "objects/pelAnim.bin": per kind its id, when it is loaded (0
// always, 1 when the day uses the id, 2 with an enemy kind in use, 3 not yet), the number that
// rule reads, the joint of its second animation context, and its model under "objects/<folder>/".
// The stage start reads the list each day and loads the shapes of the kinds it selects.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/system/four_char_id.h"

class AnimMgr;
class Shape;
class Stream;

struct PelletAnimInfo : CoreNode {
    enum LoadRule : std::int32_t { kAlways = 0, kWhenUsed = 1, kWithEnemy = 2, kNotYet = 3 };

    PelletAnimInfo() : CoreNode("pelletAnimInfo") {}

    // One entry: the id (its characters stored last first), the rule, its number, the joint and
    // the parameter records of the folder ("x00") and the model ("x01").
    void read(Stream& stream);
    // The model "objects/<folder>/<model>.mod"; null (and nothing kept) when it is not there. Its
    // animations, when the list "objects/<folder>/<model>.bin" is there, play on the main context
    // over the whole model and, with a joint, on the second context from that joint down.
    Shape* loadShape();
    bool hasJointContext() const { return (shapeFlags & kJointContext) != 0; }

    FourCharId id{"none"};
    std::int32_t kind = kAlways;
    std::int32_t flagIndex = -1;
    std::int32_t jointIndex = -1;
    Parameters parameters;
    Parm<String> folder{&parameters, "x00", String{0, const_cast<char*>("pellets")}};
    Parm<String> model{&parameters, "x01", String{0, const_cast<char*>("noname")}};
    Shape* shape = nullptr;
    static constexpr std::uint8_t kJointContext = 2;
    AnimMgr* animMgr = nullptr;
    AnimContext contexts[2];  // main, joint
    std::uint8_t shapeFlags = 0;
};

// The list of a day, read from "objects/pelAnim.bin" (a count, then the entries); a missing file
// leaves it empty.
struct PelletAnimList {
    static constexpr int kMaxEntries = 256;  // more than any list holds

    void load();
    void read(Stream& stream);
    PelletAnimInfo* find(FourCharId id);

    CoreNode root{"pelletAnimInfo"};
    int count = 0;
};
