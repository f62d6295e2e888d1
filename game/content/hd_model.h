#pragma once
// One HD model in memory as the game draws it: named bones and up to eight textured parts whose
// vertices carry four bone weights each. Read once per file and run by loadAhm.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel {

// 52 bytes, the same layout as in the file.
struct HdVertex {
    float position[3] = {};  // bind space
    float normal[3] = {};
    float st[2] = {};
    std::uint8_t bones[4] = {};  // indices into HdModel::bones; not checked on reading
    float weights[4] = {};       // weight i belongs to bones[i]; exactly 0 is ignored
};
static_assert(sizeof(HdVertex) == 52);

struct HdBone {
    std::string name;
    std::array<float, 16> matrix{};  // row by row; rows 0..2 the affine matrix, translation in column 3
    std::int32_t joint = -1;         // the game joint, set by the rig check
};

struct HdPart {
    std::vector<HdVertex> vertices;  // three per triangle
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t flags = 0;           // bit 0 repeating texture, bit 1 double-sided, bit 2 untinted
    std::vector<std::uint8_t> texels;  // width x height x R G B A
    unsigned texture = 0;              // the slot that keys the part's GPU texture
    std::int32_t translucency = -1;    // -1 not classified, 0 opaque, 1 translucent
};

struct HdModel {
    bool attempted = false;
    bool loaded = false;  // cleared again by a failed rig check
    bool texturesUploaded = false;
    bool rigged = false;
    std::uint32_t flags = 0;  // model flags of a version-3 file; bit 0 retargeted skinning
    std::string path;         // as the caller gave it, in every message about the model
    std::vector<HdBone> bones;
    std::vector<HdPart> parts;
};

// Fills the model from the .ahm file at the path; true when it was accepted. A record already
// attempted is not read again, so a missing file is reported once per run.
bool loadAhm(HdModel& model, const std::string& path);

}  // namespace ambrel
