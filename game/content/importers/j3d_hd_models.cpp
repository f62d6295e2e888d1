/*
 * Turns a parsed Model into a list of AhmParts and passes it to writeAhm as the last step. Corners
 * reach a part through toAhmVertices, which replaces the model's joint numbers with positions in
 * dae::standardJointNames. standardBones emits its bones in that same order, and the two must stay
 * in step or vertices would follow the wrong bones. The builders differ in which shapes they keep
 * and how they colour them.
 */
#include "game/content/importers/j3d_hd_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>

#include "game/content/content_source.h"
#include "game/content/importers/collada_geometry.h"
#include "game/content/importers/collada_reader.h"
#include "game/content/importers/j3d_texture.h"

namespace ambrel::j3d {

namespace {

constexpr std::uint32_t kSpriglingFlags = 1;
constexpr std::size_t kMaxPaletteColours = 64;
constexpr int kDarkColourSum = 199;
constexpr int kBrightenedChannel = 190;
constexpr std::uint32_t kSuitSize = 64;
constexpr std::uint8_t kHelkanAlpha = 56;

float identityMap(float t) { return t; }
// Moves -1..1 onto 0..1 before wrapping, so -0.5 becomes 0.25 and 0 lands in the middle at 0.5.
float helkanMap(float t) { return dae::wrapRepeat(0.5f * t + 0.5f); }

AhmTexture shapeTexture(const Model& model, std::int32_t texture) {
    if (texture < 0) throw std::out_of_range("J3D texture index");
    return decodeTextureAt(model.bytes, model.textureHeaders.at(std::size_t(texture)));
}

// White stands for a shape with no material, because multiplying by 255 and dividing by 255 leaves
// a colour unchanged.
std::array<int, 3> baseColour(const Model& model, const Shape& shape) {
    if (shape.material < 0) return {255, 255, 255};
    const auto& colour = model.registerColours.at(std::size_t(shape.material));
    return {colour[0], colour[1], colour[2]};
}

// Bakes the base colour into the texels: a texel of 200 under a base of 128 becomes 200 * 128 /
// 255 = 100. Alpha is forced to 255, so transparency in the source texture is lost.
AhmPart texturedBudletPart(const Model& model, const Shape& shape, const std::array<int, 3>& base) {
    AhmPart part;
    part.texture = shapeTexture(model, shape.texture);
    for (std::size_t i = 0; i < part.texture.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c)
            part.texture.rgba[i + c] = std::uint8_t(part.texture.rgba[i + c] * base[c] / 255);
        part.texture.rgba[i + 3] = 255;
    }
    part.vertices = toAhmVertices(model, shape, dae::wrapRepeat);
    part.flags = kAhmUntinted;
    return part;
}

// Gives an untextured shape a small texture made of its corner colours, one per column, and aims
// each corner's u at its column.
AhmPart paletteBudletPart(const Model& model, const Shape& shape, std::array<int, 3> base) {
    const int largest = std::max({base[0], base[1], base[2]});
    // Scales a dark colour so that its largest channel becomes 190 with the proportions kept: (40,
    // 20, 10) turns into (190, 95, 47). Black is left alone because the division would be by zero.
    if (shape.material >= 0 && base[0] + base[1] + base[2] <= kDarkColourSum && largest > 0)
        for (int& channel : base) channel = channel * kBrightenedChannel / largest;
    std::vector<std::array<int, 3>> palette;
    std::vector<std::size_t> indices;
    for (const Vertex& corner : shape.vertices) {
        std::array<int, 3> colour = base;
        if (shape.hasColours)
            for (std::size_t c = 0; c < 3; ++c) colour[c] = base[c] * corner.colour[c] / 255;
        auto found = std::find(palette.begin(), palette.end(), colour);
        // push_back may move the storage, so found is taken again after it. Once 64 colours are
        // stored, a new one leaves found at the end and the corner falls back to column 0.
        if (found == palette.end() && palette.size() < kMaxPaletteColours) {
            palette.push_back(colour);
            found = palette.end() - 1;
        }
        indices.push_back(found == palette.end() ? 0 : std::size_t(found - palette.begin()));
    }
    AhmPart part;
    // A shape without corners would otherwise give a texture of width 0.
    if (palette.empty()) palette.push_back({0, 0, 0});
    part.texture.width = std::uint32_t(palette.size());
    part.texture.height = 4;
    for (std::uint32_t y = 0; y < part.texture.height; ++y)
        for (const auto& colour : palette)
            part.texture.rgba.insert(part.texture.rgba.end(),
                                     {std::uint8_t(colour[0]), std::uint8_t(colour[1]), std::uint8_t(colour[2]), 255});
    part.vertices = toAhmVertices(model, shape, identityMap);
    for (std::size_t i = 0; i < part.vertices.size(); ++i) {
        // toAhmVertices keeps the corner order, so indices[i] belongs to vertex i. The added half
        // aims at the texel centre: column 2 of 4 gives 2.5 / 4 = 0.625, away from the
        // neighbouring colours.
        part.vertices[i].u = (float(indices[i]) + 0.5f) / float(palette.size());
        part.vertices[i].v = 0.5f;
    }
    part.flags = 0;
    return part;
}

std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

void append(std::vector<AhmVertex>& to, const std::vector<AhmVertex>& corners) {
    to.insert(to.end(), corners.begin(), corners.end());
}

}  // namespace

// A matching joint matrix has its 3x3 block inverted by cofactors over the determinant; the
// translation is then minus that inverse times the old translation. With a uniform scale of 2 and
// a move of 6 along x, the inverse has 0.5 on the diagonal and a move of -3.
std::vector<AhmBone> standardBones(const Model& model) {
    std::vector<AhmBone> bones;
    const std::size_t joints = std::min(model.jointNames.size(), model.jointMatrices.size());
    for (const std::string& name : dae::standardJointNames) {
        AhmBone bone{name, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        for (std::size_t k = 0; k < joints; ++k) {
            // The search runs on after a match, so with duplicate names the last joint decides the
            // matrix.
            if (model.jointNames[k] != name) continue;
            const Matrix& m = model.jointMatrices[k];
            const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
            const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
            // A joint flattened by a zero scale has no inverse; dividing would fill the bone with
            // infinities or NaN.
            if (std::fabs(det) < 1e-12) hdmodels::throwError("Singular joint matrix.");
            const double inverse[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                                       (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                                       (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
            for (int r = 0; r < 3; ++r) {
                double move = 0;
                for (int col = 0; col < 3; ++col) {
                    bone.matrix[std::size_t(r * 4 + col)] = float(inverse[r * 3 + col]);
                    move -= inverse[r * 3 + col] * m[std::size_t(col * 4 + 3)];
                }
                bone.matrix[std::size_t(r * 4 + 3)] = float(move);
            }
        }
        bones.push_back(std::move(bone));
    }
    return bones;
}

// Emits one vertex per corner in the same order, translating joint numbers by way of joint names.
// map is applied to stored texture coordinates only.
std::vector<AhmVertex> toAhmVertices(const Model& model, const Shape& shape, TexCoordMap map) {
    std::map<std::string, int> boneIndex;
    for (std::size_t i = 0; i < dae::standardJointNames.size(); ++i) boneIndex[dae::standardJointNames[i]] = int(i);
    std::vector<AhmVertex> out;
    out.reserve(shape.vertices.size());
    for (const Vertex& corner : shape.vertices) {
        AhmVertex vertex;
        std::copy(std::begin(corner.position), std::end(corner.position), vertex.position);
        std::copy(std::begin(corner.normal), std::end(corner.normal), vertex.normal);
        if (shape.hasTexCoords) {
            vertex.u = map(corner.uv[0]);
            vertex.v = map(corner.uv[1]);
        } else {
            // Without texture coordinates the normal chooses the texel, as in a sphere map: (0, 0,
            // 1) gives the centre (0.5, 0.5) and (1, 0, 0) gives (0.75, 0.5).
            vertex.u = dae::wrapRepeat(0.25f * corner.normal[0] + 0.5f);
            vertex.v = dae::wrapRepeat(0.5f - 0.25f * corner.normal[1]);
        }
        for (int slot = 0; slot < 4; ++slot) {
            // Written as a negation so that a NaN weight is skipped too. A skipped slot keeps the
            // vertex defaults, and its joint number is not checked.
            if (!(corner.weights[slot] > 0)) continue;
            // The skeleton's own count: a name table may list more names than there are joints.
            if (corner.joints[slot] < 0 || std::size_t(corner.joints[slot]) >= model.jointMatrices.size())
                throw std::out_of_range("J3D joint index");
            const std::string& name = model.jointNames.at(std::size_t(corner.joints[slot]));
            const auto found = boneIndex.find(name);
            if (found == boneIndex.end()) hdmodels::throwError("Unknown joint " + name + ".");
            vertex.joints[slot] = float(found->second);
            vertex.weights[slot] = corner.weights[slot];
        }
        out.push_back(vertex);
    }
    return out;
}

void buildSprigling(const Model& model, const std::string& outputPath) {
    std::vector<AhmPart> parts;
    for (const Shape& shape : model.shapes) {
        if (shape.texture < 0) continue;
        AhmPart part;
        part.vertices = toAhmVertices(model, shape, identityMap);
        part.texture = shapeTexture(model, shape.texture);
        part.flags = kSpriglingFlags;
        parts.push_back(std::move(part));
    }
    if (parts.empty()) hdmodels::throwError("Sprigling model has no textured shape.");
    writeAhm(outputPath, standardBones(model), parts);
}

void buildBudlet(const Model& model, const std::string& outputPath) {
    if (model.shapes.empty()) hdmodels::throwError("Empty Budlet model.");
    std::vector<AhmPart> parts;
    for (const Shape& shape : model.shapes) {
        const std::array<int, 3> base = baseColour(model, shape);
        parts.push_back(shape.texture >= 0 ? texturedBudletPart(model, shape, base)
                                           : paletteBudletPart(model, shape, base));
    }
    writeAhm(outputPath, standardBones(model), parts);
}

// Sorts the shapes into three groups by lowercased texture name and merges each group into one
// vertex list. For suit and helkan the last shape decides which texture is used. A name with both
// 565 and helkan counts as suit, and a shape without a texture goes to other.
void buildCaptain(const Model& model, const std::string& outputPath) {
    std::vector<AhmVertex> suit, helkan, other;
    std::int32_t suitTexture = -1, helkanTexture = -1;
    for (const Shape& shape : model.shapes) {
        const std::string name =
            shape.texture < 0 ? std::string() : lowered(model.textureNames.at(std::size_t(shape.texture)));
        if (name.find("565") != std::string::npos) {
            append(suit, toAhmVertices(model, shape, dae::wrapRepeat));
            suitTexture = shape.texture;
        } else if (name.find("helkan") != std::string::npos) {
            append(helkan, toAhmVertices(model, shape, helkanMap));
            helkanTexture = shape.texture;
        } else {
            append(other, toAhmVertices(model, shape, dae::wrapRepeat));
        }
    }
    if (suit.empty() || suitTexture < 0) hdmodels::throwError("No captain body in the model.");
    other = dae::flipTriangles(other);
    const AhmTexture decoded = shapeTexture(model, suitTexture);
    // Nearest-texel resampling needs texels to read.
    if (decoded.width == 0 || decoded.height == 0) hdmodels::throwError("Captain suit texture has no texels.");
    AhmTexture suitImage;
    suitImage.width = suitImage.height = kSuitSize;
    for (std::uint32_t y = 0; y < kSuitSize; ++y)
        for (std::uint32_t x = 0; x < kSuitSize; ++x) {
            // Dividing by 64 before multiplying by the width yields a whole source row; the other
            // order could start in the middle of one. For a 128 x 32 source, x = 3 and y = 5 read
            // column 6 of row 2.
            const std::size_t from = (std::size_t{y} * decoded.height / kSuitSize * decoded.width +
                                      std::size_t{x} * decoded.width / kSuitSize) *
                                     4;
            suitImage.rgba.insert(suitImage.rgba.end(), decoded.rgba.begin() + std::ptrdiff_t(from),
                                  decoded.rgba.begin() + std::ptrdiff_t(from + 4));
        }
    std::vector<AhmVertex> body, head;
    dae::splitHeadTriangles(suit, body, head);
    std::vector<AhmPart> parts;
    // Body and head use the same image but need different flags, and flags belong to a whole part.
    parts.push_back({std::move(body), suitImage, 0});
    parts.push_back({std::move(head), suitImage, kAhmUntinted});
    if (!other.empty()) {
        AhmPart blue{std::move(other), {4, 4, {}}, kAhmUntinted};
        // The texture is one uniform colour, so the texture coordinates of these vertices have no
        // effect. Alpha 28 of 255 is about 11 percent.
        for (int i = 0; i < 16; ++i) blue.texture.rgba.insert(blue.texture.rgba.end(), {60, 120, 255, 28});
        parts.push_back(std::move(blue));
    }
    if (!helkan.empty() && helkanTexture >= 0) {
        AhmPart visor{std::move(helkan), shapeTexture(model, helkanTexture), kAhmUntinted};
        for (std::size_t i = 3; i < visor.texture.rgba.size(); i += 4) visor.texture.rgba[i] = kHelkanAlpha;
        parts.push_back(std::move(visor));
    }
    writeAhm(outputPath, standardBones(model), parts);
}

}  // namespace ambrel::j3d
