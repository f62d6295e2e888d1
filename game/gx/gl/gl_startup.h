#pragma once
// The one-time start of the OpenGL back end and the small entry points that live with it: the
// entry-point table, the driver's capabilities, the renderer's environment switches, the
// ubershader, the streaming vertex buffer, the scene framebuffer, the vertex layout, the mesh
// arena and the default GL state. Everything made here lives until the program ends.
#include <cstdint>
#include <optional>
#include <string>

namespace ambrel::gl {

struct GlCapabilities {
    bool anisotropyAvailable = false;
    float maxAnisotropy = 1.0f;
    // Determined only while texture packs are on.
    bool gpuHasBptc = false;
    bool gpuHasS3tc = false;
    bool gpuHasS3tcSrgb = false;
    int maxTextureSize = 8192;
    bool timerQueriesReady = false;
    bool programBinaryCache = false;
    bool sceneTargetActive = false;
    bool sceneDepthReadable = false;
    bool meshArenaReady = false;
};

GlCapabilities& capabilities();

// The renderer's switches read at start.
struct RendererSwitches {
    bool meshCache = true;      // BUDLET_MESH_CACHE
    bool tevSpecialise = true;  // BUDLET_TEV_SPECIALIZE
    int tevMaxStages = 16;      // BUDLET_TEV_MAX_STAGES
    bool shaderCache = true;    // BUDLET_SHADER_CACHE
};

RendererSwitches& rendererSwitches();

// The named draw-statistics slots that the cut-scene player selects around each actor.
inline constexpr int kPerfLabelSlots = 8;
struct PerfLabelSlot {
    const char* name = nullptr;  // the caller's string, not copied
    std::uint64_t draws = 0;
    std::uint64_t vertices = 0;
    std::uint8_t traceFlags[2] = {};
};
PerfLabelSlot (&perfLabels())[kPerfLabelSlots];
int& currentPerfLabel();  // -1: none

inline constexpr int kTimerQueryCount = 16;
std::uint32_t (&timerQueries())[kTimerQueryCount];

// Focus distance of depth of field in view units; 0 = no focus target.
float& dofFocus();

// Called once by the graphics start-up with the window's context current.
void initRenderer();

// Fills the entry-point table and the anisotropy facts; reports missing required entry points
// (to standard error) and returns their number.
int loadEntryPoints();

// Whole-word test against GL_EXTENSIONS.
bool hasExtension(const char* name);
// The same test against a given extension string.
bool extensionListHas(const char* list, const char* name);

// BUDLET_GL_CHECK (any value), read once.
bool glCheckEnabled();
// With the check on, drains and prints pending GL errors.
void checkErrors(const char* label);

// BUDLET_DEPTH_STENCIL: depth with stencil unless set to something not starting with '1'; read once.
bool useDepthStencil();
// Allocates the bound 2D texture as the scene's depth buffer, without data.
void allocDepthTexture(int width, int height);

// Points the eight vertex attributes at the bound array buffer (the 76-byte vertex record).
void bindVertexLayout();

void initTimerQueries();
void perfSetLabel(const char* name);
void perfClearLabel();

void setDofFocus(float distance);
void resetDofFocus();

// How the switches read their text.
bool switchOnByDefault(const std::optional<std::string>& value);  // off only when it begins with '0'
int parseTevMaxStages(const std::string& text);                   // decimal, clamped to 0..16
float parseRenderScale(const std::string& text);                  // float, clamped to 0.25..4.0

}  // namespace ambrel::gl
