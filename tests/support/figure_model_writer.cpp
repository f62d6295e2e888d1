#include "tests/support/figure_model_writer.h"

namespace ambrel::test {

namespace {

constexpr float kSlabThickness = 0.1f;  // of the width
constexpr std::uint8_t kOpaque = 255;
constexpr std::uint8_t kWhiteI4 = 0xFF;  // two full-intensity texels of the sample's I4 image

// Each face listed both ways round, so that the figure shows whichever way the culling faces.
void addFace(std::vector<int>& list, int a, int b, int c) { list.insert(list.end(), {a, b, c, a, c, b}); }
void addQuad(std::vector<int>& list, int a, int b, int c, int d) {
    addFace(list, a, b, c);
    addFace(list, a, c, d);
}

// The spots of a number on a die's face (a three-by-three grid from -1 to 1), more than six
// filling the grid row by row.
std::vector<std::pair<int, int>> pipPlaces(int pips) {
    switch (pips) {
        case 1:
            return {{0, 0}};
        case 2:
            return {{-1, -1}, {1, 1}};
        case 3:
            return {{-1, -1}, {0, 0}, {1, 1}};
        case 4:
            return {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        case 5:
            return {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}};
        case 6:
            return {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
        default:
            break;
    }
    std::vector<std::pair<int, int>> places;
    for (int n = 0; n < pips && n < 9; ++n) places.push_back({n % 3 - 1, n / 3 - 1});
    return places;
}

// The pips as squares just above the top, in a mesh and a plain material of their own on the root joint.
void addPips(SampleModel& model, const Figure& figure, float top) {
    constexpr float kLift = 0.2f;      // above the top face, clear of its depth
    constexpr float kSpacing = 0.28f;  // of the width, from one grid place to the next
    constexpr float kPipSize = 0.18f;  // of the width
    const float spacing = figure.width * kSpacing, half = figure.width * kPipSize / 2.0f;
    std::vector<int> faces;
    for (const auto& [gx, gz] : pipPlaces(figure.pips)) {
        const float x = float(gx) * spacing, z = float(gz) * spacing, y = top + kLift;
        const int first = int(model.vertices.size());
        model.vertices.insert(
            model.vertices.end(),
            {{x - half, y, z - half}, {x + half, y, z - half}, {x + half, y, z + half}, {x - half, y, z + half}});
        addQuad(faces, first, first + 1, first + 2, first + 3);
    }
    ModMaterial pips = model.materials[std::size_t(model.joints[0].polys[0].first)];
    pips.colour = {kFigurePips[0], kFigurePips[1], kFigurePips[2], kOpaque};
    model.materials.push_back(pips);
    ModMesh mesh = model.meshes[1];
    const std::vector<int> slots(faces.size(), 0);
    mesh.groups = {ModMatrixGroup{
        {0, -1},
        {ModDispList{0, std::uint32_t(faces.size() / 3), modTriangleList(mesh.attributeFlags, faces, slots)}}}};
    model.meshes.push_back(mesh);
    model.joints[0].polys.push_back({std::int16_t(model.materials.size() - 1), std::int16_t(model.meshes.size() - 1)});
}

}  // namespace

SampleModel figureModel(const Figure& figure) {
    SampleModel model = sampleModel();
    const float h = figure.width / 2.0f;
    const float top = figure.shape == FigureShape::Slab ? figure.width * kSlabThickness : figure.height;
    // The base, counter-clockwise seen from above, then the top.
    model.vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    std::vector<int> faces;
    addQuad(faces, 0, 1, 2, 3);
    if (figure.shape == FigureShape::Pyramid) {
        model.vertices.push_back({0, top, 0});
        for (int side = 0; side < 4; ++side) addFace(faces, side, (side + 1) % 4, 4);
    } else {
        for (int corner = 0; corner < 4; ++corner) {
            const Vector3f& b = model.vertices[std::size_t(corner)];
            model.vertices.push_back({b.x, top, b.z});
        }
        addQuad(faces, 4, 5, 6, 7);
        for (int side = 0; side < 4; ++side) addQuad(faces, side, (side + 1) % 4, 4 + (side + 1) % 4, 4 + side);
    }
    model.texCoords.assign(model.vertices.size(), {0.0f, 0.0f});
    model.texImages[0].data.assign(model.texImages[0].data.size(), kWhiteI4);
    for (ModMaterial& material : model.materials) {
        material.colour = {figure.colour[0], figure.colour[1], figure.colour[2], kOpaque};
        for (ModColourKey& key : material.colourKeys)
            key.values = {figure.colour[0], figure.colour[1], figure.colour[2]};
        for (ModAlphaKey& key : material.alphaKeys) key.value = kOpaque;
    }
    // The body on the root joint draws the figure; the arm keeps its mesh as one empty triangle.
    ModMesh& arm = model.meshes[0];
    arm.groups = {
        ModMatrixGroup{{0, 1, 2}, {ModDispList{0x2, 1, modTriangleList(arm.attributeFlags, {0, 0, 0}, {0, 0, 0})}}}};
    ModMesh& body = model.meshes[1];
    const std::vector<int> slots(faces.size(), 0);
    body.groups = {ModMatrixGroup{
        {0, -1},
        {ModDispList{0, std::uint32_t(faces.size() / 3), modTriangleList(body.attributeFlags, faces, slots)}}}};
    model.joints[0].boundsMin = {-h, 0, -h};
    model.joints[0].boundsMax = {h, top, h};
    if (figure.pips > 0) addPips(model, figure, top);
    model.texCoords.assign(model.vertices.size(), {0.0f, 0.0f});
    // The collision faces stay the sample's base, shrunk to the figure.
    model.collTris = {ModCollTri::through(model.vertices, 0, 1, 2, 7), ModCollTri::through(model.vertices, 0, 2, 3, 8)};
    model.grid.max = {h, 0, h};
    return model;
}

SampleModel animatedFigureModel(const Figure& figure, const std::vector<std::array<std::uint8_t, 3>>& frames) {
    constexpr std::uint32_t kExtendedOpaque = 0x101;  // extended, the opaque pass
    SampleModel model = figureModel(figure);
    ModMaterial& body = model.materials[std::size_t(model.joints[0].polys[0].first)];
    body.flags = kExtendedOpaque;
    body.texAttr = -1;
    body.tevInfo = 0;
    body.colourFrames = int(frames.size());
    body.colourKeys.clear();
    for (std::size_t f = 0; f < frames.size(); ++f)
        body.colourKeys.push_back(ModColourKey{int(f), {frames[f][0], frames[f][1], frames[f][2]}, 0.0f, 0.0f});
    body.alphaKeys = {ModAlphaKey{0, kOpaque, 0.0f, 0.0f}};
    body.lighting = 0;  // unlit, as the plain figures draw
    body.texGens = 0;
    body.textures.clear();
    ModTevInfo tev;
    tev.stages = {modChannelColourStage()};
    model.tevInfos = {tev};
    return model;
}

}  // namespace ambrel::test
