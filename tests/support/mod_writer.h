#pragma once
// Builds .mod model files in memory: chunks on 32-byte offsets, big-endian records, an end
// chunk and an optional text section. sampleModel() is a small complete model that tests
// vary part by part.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/support/be_writer.h"

namespace ambrel::test {

struct ModTexImage {
    std::int16_t width = 4;
    std::int16_t height = 4;
    int format = 0;  // file format number 0..8
    int mipLevels = 1;
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(32, 0x5A);
};

struct ModTexAttr {
    std::int16_t image = 0;
    std::uint16_t wrapFlags = 0;
    std::uint16_t mipmap = 0;
    float lodBias = 0.0f;
};

// A key of three channels; for TEV registers the values are 16-bit, for materials bytes.
struct ModColourKey {
    int frame = 0;
    std::array<int, 3> values{};
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};
struct ModAlphaKey {
    int frame = 0;
    int value = 0;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// One TEV stage record as the file holds it.
using ModTevStage = std::array<std::uint8_t, 32>;
// A stage that draws the colour of lighting channel 0 (the material colour, lit if the material
// lights it), untextured.
ModTevStage modChannelColourStage();

struct ModTevInfo {
    int stageCount = 1;                      // stages of placeholder bytes (byte k holds k) ...
    std::vector<ModTevStage> stages;         // ... unless these are given
    std::vector<ModColourKey> registerKeys;  // written for register 1 only
};

struct ModMatTexture {
    std::uint32_t texAttr = 0;
    std::uint8_t mode = 2;  // 2: a projected texture
    std::uint8_t matrixSlot = 255;
    int scaleKeys = 1;  // keys in the scale track; rotation and translation get none
};

struct ModMaterial {
    std::uint32_t flags = 0x100;  // bit 0: extended
    int texAttr = -1;
    std::array<std::uint8_t, 4> colour{200, 100, 50, 255};
    // Extended part.
    std::uint32_t tevInfo = 0;
    int colourFrames = 20;  // the colour animation's length
    std::vector<ModColourKey> colourKeys;
    std::vector<ModAlphaKey> alphaKeys;
    std::uint32_t lighting = 1;  // the lighting word: bit 0 lights channel 0
    float lightingValue = 50.0f;
    std::uint32_t blendWord = 0;
    int texGens = 0;
    std::vector<ModMatTexture> textures;
};

struct ModEnvelope {
    std::vector<std::pair<std::int16_t, float>> weights;  // joint, weight
};

struct ModDispList {
    std::uint32_t flags = 0;
    std::uint32_t faceCount = 1;
    std::vector<std::uint8_t> data;
};

struct ModMatrixGroup {
    std::vector<std::int16_t> vtxMatrices;
    std::vector<ModDispList> dispLists;
};

struct ModMesh {
    int joint = 0;
    std::uint32_t attributeFlags = 1;
    std::vector<ModMatrixGroup> groups;
};

struct ModJoint {
    int parent = -1;
    std::uint32_t flags = 0;
    Vector3f boundsMin{0.0f, 0.0f, 0.0f};
    Vector3f boundsMax{1.0f, 1.0f, 1.0f};
    Vector3f scale{1.0f, 1.0f, 1.0f};
    Vector3f rotation{0.0f, 0.0f, 0.0f};
    Vector3f translation{0.0f, 0.0f, 0.0f};
    std::vector<std::pair<std::int16_t, std::int16_t>> polys;  // material, mesh
};

struct ModCollTri {
    int mapCode = 0;
    std::array<int, 3> vertices{};
    std::array<std::int16_t, 4> info{};
    Vector3f normal{0.0f, 1.0f, 0.0f};
    float d = 0.0f;

    // The triangle with its plane made from the vertices: normal (v2 - v0) x (v1 - v0), so the corners
    // run clockwise seen from the side the normal points to.
    static ModCollTri through(const std::vector<Vector3f>& vertices, int a, int b, int c, int mapCode = 0);
};

struct ModGridGroup {
    std::vector<int> tris;
    std::vector<std::uint8_t> extra;
};

struct ModCollGrid {
    Vector3f min{0.0f, 0.0f, 0.0f};
    Vector3f max{0.0f, 0.0f, 0.0f};
    float cellSize = 64.0f;
    int cellsX = 0;
    int cellsZ = 0;
    std::vector<ModGridGroup> groups;
    std::vector<int> cells;  // cellsZ rows of cellsX group indices, -1 empty
};

// A way-point route of the text section: points by index with their position and width, and the
// links between them by index.
struct ModRoutePoint {
    int index = 0;
    Vector3f position{0.0f, 0.0f, 0.0f};
    float width = 20.0f;
    int state = 1;  // 0: the point is switched off
};
struct ModRoute {
    std::string name;
    std::string id;  // up to four characters
    std::vector<ModRoutePoint> points;
    std::vector<std::pair<int, int>> links;
};
// The route blocks, for the model's text section.
std::string modRouteText(const std::vector<ModRoute>& routes);

// A display list that draws `positions` as independent triangles, each vertex in the layout the
// mesh attribute flags name: matrix byte, second matrix byte, position and normal indices, colour
// index, texture-coordinate indices. Texture coordinates take the position's index.
inline constexpr int kModTexCoordSets = 8;
std::vector<std::uint8_t> modTriangleList(std::uint32_t attributeFlags, const std::vector<int>& positions,
                                          const std::vector<int>& matrixSlots);

class ModWriter {
public:
    static constexpr std::uint32_t kVertexChunk = 0x0010;
    static constexpr std::uint32_t kNormalChunk = 0x0011;
    static constexpr std::uint32_t kEndChunk = 0xFFFF;

    ModWriter& header(std::uint32_t systemFlags);
    ModWriter& vertices(const std::vector<Vector3f>& v) { return vectors(kVertexChunk, v); }
    ModWriter& normals(const std::vector<Vector3f>& v) { return vectors(kNormalChunk, v); }
    ModWriter& colours(const std::vector<std::array<std::uint8_t, 4>>& c);
    ModWriter& texCoords(int set, const std::vector<std::pair<float, float>>& st);
    ModWriter& texImages(const std::vector<ModTexImage>& images);
    ModWriter& texAttrs(const std::vector<ModTexAttr>& attrs);
    ModWriter& materials(const std::vector<ModMaterial>& materials, const std::vector<ModTevInfo>& tevInfos = {});
    ModWriter& vtxMatrices(const std::vector<std::int16_t>& entries);
    ModWriter& envelopes(const std::vector<ModEnvelope>& envelopes);
    ModWriter& meshes(const std::vector<ModMesh>& meshes);
    ModWriter& joints(const std::vector<ModJoint>& joints);
    ModWriter& jointNames(const std::vector<std::string>& names);
    ModWriter& collTriangles(const std::vector<ModCollTri>& tris, const std::vector<std::uint32_t>& extra = {});
    ModWriter& collGrid(const ModCollGrid& grid);
    ModWriter& vertexBases(const std::vector<std::array<int, 11>>& records);
    // A chunk with the body exactly as given (callers keep the 32-byte boundaries).
    ModWriter& chunk(std::uint32_t id, const std::vector<std::uint8_t>& body);
    // The end chunk (with `endBody` bytes of body) and the text section.
    ModWriter& end(std::string_view text = {}, std::size_t endBody = 0);

    const std::vector<std::uint8_t>& bytes() const { return file_.data(); }

private:
    ModWriter& vectors(std::uint32_t id, const std::vector<Vector3f>& v);

    BeWriter file_;
};

// A two-joint model: four vertices spanning 0..100 in x and 0..40 in z, a 4x4 texture, a simple
// and an extended material with one TEV info, a vertex-matrix table with an envelope, two
// meshes with display lists, joints "root" and "arm", and two upward collision triangles.
struct SampleModel {
    std::uint32_t systemFlags = 0;
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<std::array<std::uint8_t, 4>> colours;
    std::vector<std::pair<float, float>> texCoords;
    std::vector<ModTexImage> texImages;
    std::vector<ModTexAttr> texAttrs;
    std::vector<ModMaterial> materials;
    std::vector<ModTevInfo> tevInfos;
    std::vector<std::int16_t> vtxMatrices;
    std::vector<ModEnvelope> envelopes;
    std::vector<ModMesh> meshes;
    std::vector<ModJoint> joints;
    std::vector<std::string> jointNames;
    std::vector<ModCollTri> collTris;
    std::vector<std::uint32_t> collRooms{0};  // the joint of each room: one room on the root joint
    bool withGrid = false;
    ModCollGrid grid;  // written when withGrid: 2 x 1 cells of 64, both triangles in cell 0
    std::string text;

    std::vector<std::uint8_t> build() const;
};

SampleModel sampleModel();

// Reads model bytes as the file `fileName` into a new Shape (vertex data from the current game heap).
Shape* readModel(const std::vector<std::uint8_t>& bytes, const char* fileName = "test.mod");

}  // namespace ambrel::test
