#pragma once
// Real-time directional shadows. While the frame is drawn, the draw paths offer opaque
// depth-writing draws to the caster recorder; when the post-processing chain runs, the shadow
// pass renders the recorded casters from the light (the game's first light of channel 0) into a
// shadow map fitted around the visible view slice, and turns the scene depth into a per-pixel
// darkening mask that the composite multiplies in. Thread that draws with the GL context.
#include <cstdint>
#include <vector>

namespace ambrel::gl {

inline constexpr int kMaxPaletteMatrices = 21;  // matrix slots the ubershader's palette holds
inline constexpr int kMinShadowMapSize = 256;
inline constexpr float kShadowDepthBias = 0.0015f;  // in light depth, against acne

struct ShadowCaster {
    bool source = false;  // false: the frame's caster vertex list; true: the resident mesh arena
    std::int32_t firstVertex = 0;
    std::int32_t vertexCount = 0;
    std::int32_t primitive = 0;  // GL primitive mode
    bool usesPalette = false;
    std::int32_t paletteOffset = 0;  // floats into shadowFrame.paletteRows
    std::int32_t paletteMatrixCount = 0;
    float positionMatrix[16] = {};  // column-major model-view, without palette
    std::uint32_t texture = 0;
    bool alphaTest = false;
    float alphaReference = 0;
    std::int32_t cullMode = 0;  // GX: 0 none, 1 front culled, other back culled
};

struct ShadowCasterVertex {
    float position[3];
    float texCoord0[2];
    float matrixSlot;
};
static_assert(sizeof(ShadowCasterVertex) == 24, "the caster buffer's vertex layout");

// The frame's recordings (the end of the frame empties them) and the light.
struct ShadowFrame {
    std::vector<ShadowCaster> casters;
    std::vector<ShadowCasterVertex> vertices;
    std::vector<float> paletteRows;       // 12 floats per palette matrix: rows 0-2
    float lightDirection[3] = {0, 1, 0};  // unit, from the scene towards the light, view space
    bool lightValid = false;
};
ShadowFrame& shadowFrame();

// What the draw path knows of the draw being recorded.
struct CasterDrawFlags {
    bool preTransformed = false;
    bool perVertexMatrix = false;
    int paletteSize = 0;
};

void updateShadowLight();
// The caster test; on true `record` is filled (the caller set source, vertices and primitive and
// appends it).
bool recordShadowCaster(ShadowCaster& record, const CasterDrawFlags& draw);
// Empties the frame's lists and forgets the light.
void endShadowFrame();

bool prepareShadowResources();
std::uint32_t buildShadowProgram(const char* vertexSource, const char* fragmentSource, const char* label);

// The light's view-projection (column-major) for the view slice; `info` = (1 / m00, 1 / m11,
// near, far) of the scene projection.
void shadowLightMatrix(const float lightDir[3], const float info[4], float distance, int size, float out[16]);

// Runs the pass when its preconditions hold; true when the mask was drawn.
bool runShadowPass();
std::uint32_t shadowMaskTexture();

}  // namespace ambrel::gl
