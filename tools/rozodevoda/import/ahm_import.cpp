// The re-import of a built HD model: the game's own reader parses it; this maps parts to
// materials, vertices to triangles and bones back onto the standard skeleton's hierarchy.
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "game/content/hd_model.h"
#include "platform/files.h"
#include "tools/rozodevoda/import/maker_language.h"
#include "tools/rozodevoda/import/model_import.h"

namespace mm {
namespace {

// The model maker's HD model writer names its bones so; each with its parent's row (-1 the root).
struct StandardBone {
    std::string_view name;
    int parent;
};
// A parent's row comes before its child's, so a walk along `parent` runs to ever smaller rows and
// ends at -1. A new bone has to keep to that order.
constexpr std::array<StandardBone, 11> kStandardBones = {{{"kosinull", -1},
                                                          {"sebonjnt", 0},
                                                          {"headjnt", 1},
                                                          {"happajnt1", 2},
                                                          {"happajnt2", 3},
                                                          {"happajnt3", 4},
                                                          {"rhandjnt", 1},
                                                          {"lhandjnt", 1},
                                                          {"legcentre", 0},
                                                          {"rlegjnt", 8},
                                                          {"llegjnt", 8}}};

// The match is exact, case included; a name outside the table gives -1 and importAhm then sets no
// parent for that bone.
int standardIndex(const std::string& name) {
    for (std::size_t i = 0; i < kStandardBones.size(); ++i)
        if (kStandardBones[i].name == name) return static_cast<int>(i);
    return -1;
}

// Reads four bytes, lowest first, without a bounds check: the caller must know that `at + 4` lies
// within the bytes. importAhm reads up to byte 16 and has checked for that size.
std::uint32_t word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

// The bind position: the translation of the inverse of the stored inverse bind matrix.
std::array<float, 3> bindPosition(const std::array<float, 16>& m) {
    // The matrix is taken row by row with its translation in elements 3, 7 and 11. The inverse of
    // "turn, then move by t" moves by minus the inverted turn times t: with no turn and t = (0,
    // -5, 0) the bone stands at (0, 5, 0).
    const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Written as a negated comparison so that a NaN determinant also ends here, with the bone at
    // the origin, instead of spreading through the divisions.
    if (!(std::fabs(det) >= 1e-12f)) return {0.0f, 0.0f, 0.0f};
    const float inv[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                          (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                          (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    const float t[3] = {m[3], m[7], m[11]};
    std::array<float, 3> pos{};
    for (int r = 0; r < 3; ++r)
        pos[std::size_t(r)] = -(inv[3 * r] * t[0] + inv[3 * r + 1] * t[1] + inv[3 * r + 2] * t[2]);
    return pos;
}

}  // namespace

bool importAhm(const std::string& path, ImpModel& model, std::string& error) {
    // A file that cannot be read becomes an empty one and fails the size check below with the same
    // message.
    const std::vector<std::uint8_t> bytes = ambrel::platform::readFile(path).value_or(std::vector<std::uint8_t>{});
    if (bytes.size() < 16 || std::memcmp(bytes.data(), "AHM1", 4) != 0) {
        error = say("not a model.ahm", "no es un model.ahm");
        return false;
    }
    const std::uint32_t version = word(bytes, 4), boneCount = word(bytes, 8), partCount = word(bytes, 12);
    // The counts are checked together with the version, so a header out of these ranges is turned
    // away before the game's reader opens the path.
    if (version < 1 || version > 3 || boneCount < 1 || boneCount > 64 || partCount < 1 || partCount > 8) {
        error = say("model.ahm of an unknown version", "model.ahm de una versión desconocida");
        return false;
    }
    ambrel::HdModel file;
    if (!ambrel::loadAhm(file, path) || file.parts.empty()) {
        error = say("damaged model.ahm", "model.ahm dañado");
        return false;
    }
    model.format = "AHM";
    model.sourceFiles.push_back(path);

    std::vector<int> standard;
    for (const ambrel::HdBone& b : file.bones) {
        ImpBone bone;
        bone.name = b.name;
        bone.pos = bindPosition(b.matrix);
        model.bones.push_back(std::move(bone));
        standard.push_back(standardIndex(b.name));
    }
    // The last bone of a standard name stands for it.
    std::array<int, kStandardBones.size()> boneOf;
    boneOf.fill(-1);
    for (std::size_t b = 0; b < standard.size(); ++b)
        if (standard[b] >= 0) boneOf[std::size_t(standard[b])] = static_cast<int>(b);
    // Each standard bone climbs the table to the nearest ancestor the file has: with no "headjnt",
    // "happajnt1" climbs from row 2 to row 1 and hangs from "sebonjnt". The climb starts at the
    // parent's row, so two bones of one name never become each other's parent.
    for (std::size_t b = 0; b < standard.size(); ++b) {
        if (standard[b] < 0) continue;
        for (int up = kStandardBones[std::size_t(standard[b])].parent; up >= 0;
             up = kStandardBones[std::size_t(up)].parent) {
            if (boneOf[std::size_t(up)] >= 0) {
                model.bones[b].parent = boneOf[std::size_t(up)];
                break;
            }
        }
    }

    for (std::size_t p = 0; p < file.parts.size(); ++p) {
        const ambrel::HdPart& part = file.parts[p];
        const std::size_t first = model.verts.size();
        for (const ambrel::HdVertex& h : part.vertices) {
            ImpVertex v;
            std::memcpy(v.pos.data(), h.position, sizeof h.position);
            std::memcpy(v.normal.data(), h.normal, sizeof h.normal);
            v.uv = {h.st[0], h.st[1]};
            for (std::size_t k = 0; k < 4; ++k) {
                // A bone number past the bone list becomes joint 0, so the stored joints can index
                // `model.bones`.
                v.joints[k] = h.bones[k] < model.bones.size() ? h.bones[k] : 0;
                v.weights[k] = h.weights[k];
            }
            model.verts.push_back(v);
        }
        // Cuts a part to whole triangles, 7 vertices to 6 for example. A leftover vertex would
        // shift the corners of the parts after it against `triMaterial`, which has one entry per
        // three vertices.
        model.verts.resize(first + (model.verts.size() - first) / 3 * 3);
        const auto materialIndex = static_cast<std::int32_t>(model.materials.size());
        // Growing the list fills only the new entries, so the triangles of earlier parts keep
        // their material.
        model.triMaterial.resize(model.verts.size() / 3, materialIndex);

        ImpMaterial material;
        material.name = std::string(say("part ", "pieza ")) + std::to_string(p + 1);
        material.texture.width = static_cast<std::int32_t>(part.width);
        material.texture.height = static_cast<std::int32_t>(part.height);
        material.texture.pixels = part.texels;
        // Sizes in 64 bits: a width times a height times four can pass 32 bits.
        const std::uint64_t pixels = std::uint64_t(part.width) * part.height;
        std::uint64_t seeThrough = 0;
        for (std::size_t i = 3; i < part.texels.size(); i += 4) seeThrough += part.texels[i] < 240 ? 1 : 0;
        // Blending needs more than one pixel in twenty with alpha below 240. For 100 by 100
        // pixels, 500 such pixels give 10000 > 10000 and stay opaque; 501 blend.
        material.alphaMode = seeThrough * 20 > pixels ? kAlphaBlend : kAlphaOpaque;
        material.doubleSided = (part.flags & 2u) != 0;
        model.materials.push_back(std::move(material));
    }
    // Reached when no part had three vertices. The model is emptied of the bones and materials
    // gathered so far, and only its path is put back.
    if (model.verts.empty()) {
        model = ImpModel{};
        model.path = path;
        error = say("damaged model.ahm", "model.ahm dañado");
        return false;
    }
    model.hasSkeleton = true;
    return true;
}

}  // namespace mm
