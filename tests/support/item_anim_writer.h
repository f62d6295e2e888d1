#pragma once
// Animation lists of the animated item kinds ("objects/<kind>/anims.bin"): one entry per motion,
// each playing one animation file over its key frames, with the cues and user keys the kinds'
// state graphs and effects wait for.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/anim_list_writer.h"

namespace ambrel::test {

struct ItemMotionDesc {
    std::vector<int> keyFrames{0, 30};
    std::vector<AnimListKeyInfo> keyInfos;    // kind 2: the motion's action key
    std::vector<AnimListEventKey> eventKeys;  // type 1: the kind's user keys
};

// The list of `motions` motions over the one animation `file` of `folder`; `special` replaces
// the plain motion at its index.
std::vector<std::uint8_t> itemAnimList(const std::string& folder, const std::string& file, int motions,
                                       const std::vector<std::pair<int, ItemMotionDesc>>& special = {});

// The sprout's motions: its growing motion (4) has its action key halfway.
std::vector<std::uint8_t> sproutAnimList(const std::string& folder, const std::string& file);
// An Onion model: the sample model with the Onion's collision parts on its root joint, its body
// "gol0" holding the top opening "budl" (0, 74, 0), the feet "bas1"-"bas3" 30 out at 0, 120 and
// 240 degrees, the firework points "eff1"-"eff3" above them, and the legs "leg1"-"leg3" from
// halfway out at height 40 down to their foot parts "lgf1"-"lgf3" by the feet.
std::vector<std::uint8_t> onionModel();
// A sluice gate model: the sample model whose "arm" joint (10 above the root) carries a platform,
// the sample model written at `kSluicePlatformPath`, and whose root holds the part "flag"
// (radius 30, 20 up) with its two platforms "plt1" and "plt2" (radius 10, 10 up, 25 before and
// behind), where Budlets work at the gate and that explosions are measured to.
inline constexpr const char* kSluicePlatformPath = "objects/gate/gtplat.mod";
std::vector<std::uint8_t> sluiceGateModel();
// The same gate with a face Budlets can hammer at: its root is a bounding sphere (radius 60, 20
// up) over the part "gate" (radius 40, 20 up), which a Budl touches when it walks into the gate,
// and the "flag" part with its two platforms as above.
std::vector<std::uint8_t> hammerableSluiceGateModel();
// The sluice gates' motions ("objects/gate/gate.bin"): a lowering motion for each of up to three
// stages, each with its camera shake key (user key value 0), then each stage's shake.
std::vector<std::uint8_t> sluiceGateAnimList(const std::string& folder, const std::string& file);
// The Onion's thirteen motions: its landing motions (3-5, one per colour) have their action key
// (the first sprout) halfway and the user keys of its landing effects.
std::vector<std::uint8_t> onionAnimList(const std::string& folder, const std::string& file);

}  // namespace ambrel::test
