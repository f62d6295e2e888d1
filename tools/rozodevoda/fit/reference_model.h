#pragma once
// The game's own models as the model maker reads them from the game's data folder: the skinned
// reference models of the targets (captain and the Budlet colours) on the 12-joint game skeleton,
// and the unskinned stem tops (leaf, bud, flower).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "maplib/gameformats/model_pose.h"
#include "maplib/gameformats/rgba_image.h"
#include "tools/rozodevoda/fit/rig_maths.h"
#include "tools/rozodevoda/import/imp_model.h"

namespace mm {

inline constexpr int kGameJoints = 12;
inline constexpr float kEmptyBodyTop = 13.0f;  // a reference model before any load

// The joint names of the game's model files; joint 3 and indices beyond 11 have none.
std::optional<std::string> gameJointName(int index);

struct RefModel {
    std::array<ambrel::Mtx34, kGameJoints> jointMatrices{};  // model-space bind pose
    std::vector<std::int32_t> parents;
    std::vector<ImpVertex> verts;  // joints are game joint indices
    std::vector<std::int32_t> triMaterial;
    std::vector<RgbaImage> textures;  // per material, empty without one
    std::vector<std::int32_t> materialWords;
    Vec3f boundsMin{0.0f, 0.0f, 0.0f};
    Vec3f boundsMax{0.0f, 0.0f, 0.0f};
    float bodyTop = kEmptyBodyTop;  // highest y of the body without its stem
};

struct LeafModel {
    std::vector<ImpVertex> verts;
    std::vector<std::int32_t> triMaterial;
    std::vector<RgbaImage> textures;
    std::vector<std::int32_t> materialWords;
};

// Reads dataDir + "/" + name; on false `error` names the file and the record may be partly filled.
bool loadReferenceModel(const std::string& dataDir, const std::string& name, RefModel& out, std::string& error);
bool loadLeafModel(const std::string& path, LeafModel& out, std::string& error);
// A game model for drawing (the stem tips); on false the record keeps what it held.
inline bool loadGameModel(LeafModel& record, const std::string& path, std::string& error) {
    LeafModel loaded;
    if (!loadLeafModel(path, loaded, error)) return false;
    record = std::move(loaded);
    return true;
}

// Material `material`'s colour bytes (red, green, blue) from its word; 255 each when the
// material has no word.
std::array<std::uint8_t, 3> materialColourBytes(const std::vector<std::int32_t>& words, std::int32_t material);

// The weighted centre of the reference vertices joint `joint` moves; its bind position when none.
Vec3f jointCentre(const RefModel& model, int joint);

}  // namespace mm
