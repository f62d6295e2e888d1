/*
 * Draws the engine's shapes, materials, sprites, rectangles, lines and text through calls on a
 * GX-style graphics layer. A frame opens in beginFrameRender, which resets the pipeline, and
 * closes in endFrame, which presents and clears. For shapes, drawMatPoly builds on the arrays from
 * bindShapeArrays and the state left by useMaterial, while the simple primitives send their
 * corners one by one in a direct vertex format. The methods share cached state, such as
 * currentTextures, cullCache, envTextureSet and normalScale, which has to agree with what the
 * graphics layer was last told, so code that changes one side must change the other.
 */
#include "src/sysBrisel/render/bgx_graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/display_list.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/draw/gx_viewport.h"
#include "game/gx/frame/frame_begin.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/gl/gx_init.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/state/readable_memory.h"
#include "game/gx/textures/gx_texture.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/console/video_mode.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace gx = ambrel::gx;

namespace {

const ambrel::ModuleLog kLog{"Graphics"};

// Whether the graphics layer still has the one stage useTexture sets up: texture map 0 through
// texture coordinate 0 times the rasterised colour. A material's own stages, or a screen's, may
// have replaced it while the texture stayed bound.
bool textureStageStands() {
    const gx::State& state = gx::context().state;
    const gx::TevStage& s = state.tevStages[0];
    // These are the settings useTexture makes for a bound texture, so the two have to change
    // together. With one left out of the test, useTexture could return early while a foreign stage
    // is still in place.
    return state.tevStageCount == 1 && s.textured != 0 && s.texMap == 0 && s.texCoord == 0 && s.channel == 0 &&
           gx::tevStageHasPreset(0, gx::kTevModulate);
}

// The vertex format and array strides (the vocabulary itself is game/gx/state/gx_enums.h).
constexpr std::int32_t kFormat0 = 0;
// Strides are in bytes: positions and normals are three 4-byte floats, a normal with its two
// tangent vectors nine floats, a texture coordinate two floats and a colour four single bytes.
constexpr std::uint8_t kPositionStride = 12;
constexpr std::uint8_t kNormalStride = 12;
constexpr std::uint8_t kNbtStride = 36;
constexpr std::uint8_t kTexCoordStride = 8;
constexpr std::uint8_t kColourStride = 4;
constexpr int kTexCoordSets = BaseShape::kTexCoordSets;

// shape attributeMask bits: arrays to report rewritten once after loading.
constexpr std::uint32_t kMaskPositions = 1u << 0;
constexpr std::uint32_t kMaskNormals = 1u << 1;
constexpr std::uint32_t kMaskNbts = 1u << 2;
constexpr std::uint32_t kMaskColours = 1u << 4;
// Texture-coordinate set i has bit 5 + i, so set 2 is reported under 1 << 7, or 0x80.
constexpr int kMaskTexCoordShift = 5;

// Alpha references.
constexpr std::uint8_t kHalfAlpha = 128;
constexpr std::uint8_t kFullAlpha = 255;

// Texture-coordinate generators.
constexpr std::uint32_t kMaterialIdentityMatrix = MatTexGen::kIdentityMatrix;

// Channel control.
constexpr std::uint32_t kSpecularLightMask = 0x80;  // light slot 7
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

constexpr std::uint32_t kFogPerspectiveLinear = 2;
constexpr std::uint32_t kFogOff = 0;

constexpr float kLineWidthUnits = 6.0f;             // the graphics layer's line width is in sixths of a pixel
constexpr std::uint8_t kPointSize = 24;             // the frame start's point size, in sixths of a pixel
constexpr std::uint16_t kBlackFrameTexel = 0x1080;  // black in the external frame buffer's format
constexpr int kFrameBufferAlignment = 16;
constexpr int kTextBufferSize = 256;  // a formatted text holds at most 255 characters
constexpr int kFullTurn = 0x10000;    // 16-bit angles
// Of a full turn of 0x10000, 0x2000 is 45 degrees and 0x6000 is 135, the directions of a square's
// corners from its centre.
constexpr int kEighthTurn = 0x2000;
constexpr int kThreeEighthsTurn = 0x6000;
constexpr const char* kWarningPath = "src/sysBrisel/bgxGraphics";
constexpr int kWarningLine = 1537;

// Material pass bits and their default pixel modes.
constexpr std::uint32_t kPassSubtractive = 0x8000;
constexpr std::uint32_t kPassOpaque = 0x100;
constexpr std::uint32_t kPassAlphaTest = 0x200;
constexpr std::uint32_t kPassTranslucent = 0x400;

// A stage computes d + (1 - c) * a + c * b from its four inputs. These operations add without bias
// or scaling, clamp the result and leave it in the previous register, where the next stage can
// pick it up. The inputs themselves are set separately by the callers.
void defaultStageOperations(std::uint32_t stage) {
    gx::setTevColorOperation(stage, gx::kTevAdd, gx::kTevBiasZero, gx::kTevScale1, true, gx::kTevPrevious);
    gx::setTevAlphaOperation(stage, gx::kTevAdd, gx::kTevBiasZero, gx::kTevScale1, true, gx::kTevPrevious);
}

// Both halves of the test pass, so no pixel is dropped for its alpha and the references of 0 have
// no effect.
void alwaysPassAlpha() { gx::setAlphaCompare(gx::kAlways, 0, gx::kAlphaOr, gx::kAlways, 0); }

// Mode 0 culls back faces, 1 front faces, and any other value, negative ones included, culls
// nothing.
std::uint32_t gxCullMode(int rendererMode) {
    if (rendererMode == 0) return gx::kCullBack;
    if (rendererMode == 1) return gx::kCullFront;
    return gx::kCullNone;
}

void sendPosition(float x, float y, float z) { gx::vertexPosition3f(x, y, z); }

void sendColour(const Colour& c) { gx::vertexColor4u8(c.r, c.g, c.b, c.a); }

// One directly sent vertex attribute of format 0 and its component layout.
struct DirectAttribute {
    std::uint32_t attribute;
    std::uint32_t components;
    std::uint32_t type;
};
constexpr DirectAttribute kDirectPosition{gx::kAttrPosition, gx::kPositionXyz, gx::kF32};
constexpr DirectAttribute kDirectNormal{gx::kAttrNormal, gx::kNormalXyz, gx::kF32};
constexpr DirectAttribute kDirectColour{gx::kAttrColor0, gx::kColorRgba, gx::kRgba8};
constexpr DirectAttribute kDirectTexCoord0{gx::kAttrTexCoord0, gx::kTexCoordSt, gx::kF32};
constexpr DirectAttribute kDirectTexCoord1{gx::kAttrTexCoord0 + 1, gx::kTexCoordSt, gx::kF32};

// The descriptors of all the attributes first, then their formats, each in the order given.
void setDirectAttributes(std::initializer_list<DirectAttribute> attributes) {
    // Descriptors add to those already set, so callers clear them first unless they mean to extend
    // a format, as setTexturedVertexFormat does for its colour.
    for (const DirectAttribute& a : attributes)
        gx::setVertexDescriptor(static_cast<gx::Attribute>(a.attribute), gx::kDescDirect);
    for (const DirectAttribute& a : attributes) {
        // The final 0 is the number of fraction bits, which matters for integer components but not
        // for floats or packed colours.
        gx::setVertexAttributeFormat(kFormat0, static_cast<gx::Attribute>(a.attribute),
                                     static_cast<gx::ComponentCount>(a.components),
                                     static_cast<gx::ComponentType>(a.type), 0);
    }
}

// Texture coordinates of a rectangle: (s0, t0) at its first corner, (s1, t1) at the opposite one.
struct TexSpan {
    float s0;
    float t0;
    float s1;
    float t1;
};
constexpr TexSpan kUnitSpan{0.0f, 0.0f, 1.0f, 1.0f};

// The corners of an axis-aligned rectangle, from (left, top) on to (right, top), (right, bottom) and
// (left, bottom): the top ones in the top colour, the bottom ones in the bottom colour, each followed by
// `texSets` copies of its texture coordinates from `span`.
void sendRectCorners(float left, float top, float right, float bottom, float z, const Colour& topColour,
                     const Colour& bottomColour, const TexSpan& span = kUnitSpan, int texSets = 0) {
    // Within a vertex the order is position, colour, texture coordinates. The vertex format in
    // force must hold exactly these, with `texSets` coordinate sets, or the data sent does not
    // line up with the vertices.
    for (int k = 0; k < 4; ++k) {
        const bool leftSide = k == 0 || k == 3;
        const bool topSide = k < 2;
        sendPosition(leftSide ? left : right, topSide ? top : bottom, z);
        sendColour(topSide ? topColour : bottomColour);
        for (int set = 0; set < texSets; ++set) {
            gx::vertexTexCoord2f(leftSide ? span.s0 : span.s1, topSide ? span.t0 : span.t1);
        }
    }
}

// The same for a screen rectangle at depth 0.
void sendRectCorners(const RectArea& r, const Colour& topColour, const Colour& bottomColour,
                     const TexSpan& span = kUnitSpan, int texSets = 0) {
    sendRectCorners(static_cast<float>(r.x1), static_cast<float>(r.y1), static_cast<float>(r.x2),
                    static_cast<float>(r.y2), 0.0f, topColour, bottomColour, span, texSets);
}

// A camera-space offset (u, v, 0) from the centre, in world space.
Vector3f billboardCorner(const Camera& camera, const Vector3f& centre, float u, float v) {
    // Columns 0 and 1 of cameraToWorld are the camera's x and y axes in world space. With u = -2
    // and v = 2 the corner lies two units to the left and two up as the camera sees it.
    const float(&m)[3][3] = camera.cameraToWorld;
    return Vector3f{centre.x + m[0][0] * u + m[0][1] * v, centre.y + m[1][0] * u + m[1][1] * v,
                    centre.z + m[2][0] * u + m[2][1] * v};
}

}  // namespace

// One set of hooks serves the whole class. Each pointer is tested before its call, so a null hook
// just drops that step.
RendererHooks BGXGraphics::hooks;

// Start-up order matters here. The buffers are allocated before rewindDisplayList, which copies
// the displayList pointer, and GXInit and VIInit run before the video mode is applied. The
// external frame buffer is filled with black before the present hook is called again, and the
// retrace callback and the frame wait queue come last, once the buffers exist.
BGXGraphics::BGXGraphics(System& system) : system_(system) {
    kLog.print("bgxgraphics constructor\n");
    if (ambrel::gLogStream != nullptr) ambrel::gLogStream->flush();
    buildAngleTables();

    matrices = system.matrixPool;
    frameMatrices = static_cast<Matrix4f*>(system.matrixPool);
    matrixCapacity = system.matrixPoolSize;
    ambientColour = kDefaultAmbient;
    alphaFactor = 1.0f;

    vertexBuffer = static_cast<std::uint8_t*>(system.allocAligned(kVertexBufferSize));
    attributeBuffer = static_cast<std::uint8_t*>(system.allocAligned(kAttributeBufferSize));
    displayList = static_cast<std::uint8_t*>(system.allocAligned(kDisplayListSize));
    rewindDisplayList();
    GXInit();
    VIInit();

    const VideoMode& mode = ambrel::vi::videoModes[videoMode];
    screenWidth = mode.frameBufferWidth;
    screenHeight = mode.frameBufferHeight;
    applyVideoMode();

    // Rows are rounded up to whole blocks of 16 texels: a width of 650 gives (650 + 15) / 16 = 41
    // blocks, so 656 texels, while 640 stays 640. The allocation, the fill and the flush must all
    // use this stride, not the visible width.
    const int stride =
        (mode.frameBufferWidth + kFrameBufferAlignment - 1) / kFrameBufferAlignment * kFrameBufferAlignment;
    const std::size_t texels = static_cast<std::size_t>(stride) * mode.frameBufferHeight;
    externalFrameBuffer = static_cast<std::uint16_t*>(system.allocAligned(texels * sizeof(std::uint16_t)));
    std::fill(externalFrameBuffer, externalFrameBuffer + texels, kBlackFrameTexel);
    ambrel::dc::flushRange(externalFrameBuffer, static_cast<std::uint32_t>(texels * sizeof(std::uint16_t)));

    if (hooks.present != nullptr) hooks.present();
    retraceCount = ambrel::vi::getRetraceCount();
    rewindDisplayList();
    // The callback installed before this one is kept, not lost.
    previousRetraceCallback = ambrel::vi::setPostRetraceCallback(&System::retraceCallback);
    ambrel::os::queueInit(&frameWaitQueue, &frameWaitMessage);
}

// Cursor and free count describe the same spot: advanceDisplayList moves one up and the other down
// by equal amounts, and this puts both back to the start. displayList must be allocated first.
void BGXGraphics::rewindDisplayList() {
    displayListCursor = displayList;
    displayListFree = kDisplayListSize;
}

// The mode is recorded as applied before presenting, and an unchanged mode returns at once, so
// repeated calls present no extra frames.
void BGXGraphics::applyVideoMode() {
    if (videoMode == appliedVideoMode) return;
    appliedVideoMode = videoMode;
    for (int i = 0; i < 2; ++i) {  // the new mode shows from the second frame on
        if (hooks.present != nullptr) hooks.present();
    }
}

// Writes into the shared table's entry for the current mode, so the change outlives this object's
// use of it. The source must supply kCoefficientBytes bytes; getModeCoefficients copies the same
// number out, so its caller needs a buffer that large.
void BGXGraphics::setModeCoefficients(const std::uint8_t* coefficients) {
    std::memcpy(ambrel::vi::videoModes[videoMode].coefficients, coefficients, VideoMode::kCoefficientBytes);
}

void BGXGraphics::getModeCoefficients(std::uint8_t* coefficients) {
    std::memcpy(coefficients, ambrel::vi::videoModes[videoMode].coefficients, VideoMode::kCoefficientBytes);
}

// No display list is built. An extended material has its list cleared, which sends useMaterial
// down the path that sets the stages one by one; a plain material is left alone. The result is 0
// in both cases.
int BGXGraphics::compileMaterial(Material* material, int /*argument*/) {
    if (material->isExtended()) {
        material->displayListSize = 0;
        material->displayList = nullptr;
    }
    return 0;
}

// Claims `bytes` already written at the cursor and returns the new cursor. The test is >=, so a
// list that ends exactly at the buffer's end is reported as well as one that runs past it. Space
// comes back only through rewindDisplayList.
std::uint8_t* BGXGraphics::advanceDisplayList(int bytes) {
    std::uint8_t* const end = displayListCursor + bytes;
    if (end >= displayList + kDisplayListSize) kLog.error("Used too much displaylist buffer");
    displayListFree -= bytes;
    displayListCursor = end;
    return end;
}

// The whole screen is opened before the pipeline reset, because the previous frame may have ended
// with a smaller viewport or scissor from set2D. The clear colour is passed on here, so a change
// to clearColour shows from the next frame's set-up.
void BGXGraphics::beginFrameRender() {
    ambrel::gl::beginFrame();
    applyClearColour();
    gx::setViewport(0, 0, kScreenWidth, kScreenHeight);
    gx::setScissor(0, 0, kScreenWidth, kScreenHeight);
    gx::setColorUpdate(true);
    useTexture(nullptr, 0);
    beginFrame();
}

// Cached fields and graphics state are reset as pairs: cullCache 0 goes with back-face culling,
// depthUpdate with depth writes on. If only one of a pair were reset, a setter that skips
// unchanged values, such as setCullMode, would leave the old state standing.
void BGXGraphics::beginFrame() {
    Graphics::beginFrame();
    cullCache = 0;
    alphaFactor = 1.0f;
    gx::setCullMode(gx::kCullBack);
    gx::setColorUpdate(true);
    gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicNoOp);
    gx::setDepthMode(true, gx::kLessEqual, true);
    depthUpdate = true;
    gx::setAlphaCompare(gx::kAlways, 0, gx::kAlphaOr, gx::kAlways, 0);
    lineWidth = kDefaultLineWidth;
    GXSetPointSize(kPointSize);
    envMapOn = 0;
    envTextureSet = false;
    cullInvert = 0;
    useTexture(nullptr, 0);
    setMaterialHandler(nullptr);
    resetFrameFields();
}

void BGXGraphics::endFrame() {
    // A negative interval counts as 1; 0 is passed on as it is.
    if (hooks.setSwapInterval != nullptr) hooks.setSwapInterval(swapInterval < 0 ? 1 : swapInterval);
    if (hooks.present != nullptr) hooks.present();
    // Depth writes are switched on before the clear, since a depth clear obeys the write mask and
    // the last thing drawn may have turned it off.
    gx::setDepthMode(true, gx::kLessEqual, true);
    // The clear is skipped while the loader runs or noClear is set, so the picture already drawn
    // stays.
    gx::flushAndClear(!(system_.loaderRunning.load() != 0 || noClear));
    retraceCount = ambrel::vi::getRetraceCount();
    // Taken over only after presenting, so a newly requested interval first counts at the next
    // endFrame.
    swapInterval = nextSwapInterval;
}

// The second channel carries the specular light; a white material there leaves that light's colour
// untinted.
void BGXGraphics::applyAmbient() {
    gx::setChannelAmbientColor(scaledColour(ambientColour));
    gx::setChannelMaterialColor(gx::kChannelColor1Alpha1, kWhite);
}

// Without a lighting word, channel 0 is switched as a whole by `on`, with colours from the
// registers. With a word, `on` reaches only the base class and the word's bits decide colour,
// alpha and specular separately. Either way channel 1 is set explicitly, so specular light from an
// earlier material does not linger. The return value is the base class's previous setting, for
// callers that restore it.
bool BGXGraphics::setLighting(bool on, const std::uint32_t* lightingWord) {
    const bool previous = Graphics::setLighting(on, lightingWord);
    const auto channel1Off = [] {
        gx::setChannelControl(gx::kChannelColor1Alpha1, 0, gx::kSourceRegister, gx::kSourceRegister, 0,
                              gx::kDiffuseNone, gx::kAttenuationNone);
    };
    if (lightingWord == nullptr) {
        gx::setChannelControl(gx::kChannelColor0Alpha0, on ? 1 : 0, gx::kSourceRegister, gx::kSourceRegister,
                              static_cast<std::uint32_t>(lightMask), gx::kDiffuseClamp,
                              static_cast<gx::AttenuationFunction>(on ? gx::kAttenuationSpot : gx::kAttenuationNone));
        channel1Off();
        return previous;
    }
    const std::uint32_t w = *lightingWord;
    const auto mask = static_cast<std::uint32_t>(lightMask);
    // Bit 0 enables colour lighting, bits 3 and 4 hold the diffuse function, and bits 9 and 11 the
    // two colour sources. For w = 0x209 that is enabled, diffuse function 1, first source 1 and
    // second source 0. The attenuation is 2 - 1 = 1 (spot) when enabled and 2 (none) when not.
    gx::setChannelControl(gx::kChannelColor0, static_cast<std::uint8_t>(w & 1),
                          static_cast<gx::ColorSource>((w >> 9) & 1), static_cast<gx::ColorSource>((w >> 11) & 1), mask,
                          static_cast<gx::DiffuseFunction>((w >> 3) & 3),
                          static_cast<gx::AttenuationFunction>(2 - (w & 1)));
    gx::setChannelControl(
        gx::kChannelAlpha0, static_cast<std::uint8_t>((w >> 2) & 1), static_cast<gx::ColorSource>((w >> 10) & 1),
        static_cast<gx::ColorSource>((w >> 12) & 1), mask, static_cast<gx::DiffuseFunction>((w >> 5) & 3),
        static_cast<gx::AttenuationFunction>((w & 4) != 0 ? gx::kAttenuationSpot : gx::kAttenuationNone));
    // Specular light goes into channel 1's colour alone, lit by slot 7 alone; its alpha half is
    // switched off. The return here keeps channel1Off from undoing it.
    if ((w & 2) != 0) {  // specular
        gx::setChannelControl(gx::kChannelColor1, 1, gx::kSourceRegister, gx::kSourceRegister, kSpecularLightMask,
                              static_cast<gx::DiffuseFunction>((w >> 7) & 3), gx::kAttenuationSpecular);
        gx::setChannelControl(gx::kChannelAlpha1, 0, gx::kSourceRegister, gx::kSourceRegister, kSpecularLightMask,
                              gx::kDiffuseClamp, gx::kAttenuationNone);
        return previous;
    }
    channel1Off();
    return previous;
}

// Lighting is computed in camera space, so position and direction go through the current camera's
// view matrix. currentCamera must therefore be set, and the lights loaded again when the view
// changes. `slot` indexes lightObjects and also selects the hardware light.
void BGXGraphics::loadLight(Light& light, int slot) {
    Graphics::loadLight(light, slot);
    gx::LightObject* const lo = &lightObjects[slot];
    const Matrix4f& view = currentCamera->view;
    gx::initLightAttenuation(lo, light.a0, light.a1, light.a2, light.k0, light.k1, light.k2);
    Vector3f position = light.position;
    position.transformPoint(view);
    gx::initLightPosition(lo, position.x, position.y, position.z);
    // A parallel light keeps its direction in `position`; a spot light has its own. The vector is
    // normalised in a local copy, so the light itself stays unchanged.
    if (light.kind == Light::kSpot || light.kind == Light::kParallel) {
        Vector3f direction = light.kind == Light::kSpot ? light.direction : light.position;
        direction.normalise();
        direction.transformDirection(view);
        gx::initLightDirection(lo, direction.x, direction.y, direction.z);
    }
    if (slot == Light::kSpecularSlot) {
        Vector3f direction = light.direction;
        direction.normalise();
        direction.transformDirection(view);
        gx::initSpecularDirection(lo, direction.x, direction.y, direction.z);
        // These coefficients replace the attenuation set above. A shininess of 32 gives m = 16 and
        // the distance terms 16, 0 and -15, which add up to 1, so the highlight has full strength
        // where it faces the viewer and falls off faster for larger values.
        const float m = shininess * 0.5f;  // the specular exponent's half
        gx::initLightAttenuation(lo, 0.0f, 0.0f, 1.0f, m, 0.0f, 1.0f - m);
    }
    gx::initLightColor(lo, scaledColour(light.colour));
    // Loading sends the object as it now stands, so it comes after all the settings. The mask has
    // one bit per slot: slot 7 gives 0x80, the same as kSpecularLightMask.
    gx::loadLightObjects(lo, 1u << slot);
}

void BGXGraphics::applyClearColour() {
    if (gx::glSuppressed()) {
        gx::countSkippedDraw();
        return;
    }
    gx::setClearColor(packColour(clearColour));
}

// While drawing is suppressed the matrix is not built either, so `projection` keeps its old
// contents. Otherwise the graphics layer gets the matrix as buildPerspective made it, before
// adaptProjectionDepth runs. The depth test is turned back on because set2D switches it off.
void BGXGraphics::setPerspective(Matrix4f& projection, float fov, float aspect, float nearPlane, float farPlane,
                                 float /*unused*/) {
    if (gx::glSuppressed()) {
        gx::countSkippedDraw();
        return;
    }
    buildPerspective(projection, fov, aspect, nearPlane, farPlane);
    gx::setProjection(projection.m, gx::kPerspective);
    adaptProjectionDepth(projection, nearPlane, farPlane);
    gx::setDepthMode(true, gx::kLessEqual, true);
}

// `projected` is the range of coordinates the projection covers, `area` the part of the screen
// drawn to. Everything a 3D pass may have left is replaced: an identity position matrix, vertex
// colours without lighting, no depth test, plain texture coordinates, no texture and no fog.
// Callers bind their texture after this call, since it unbinds map 0.
void BGXGraphics::set2D(Matrix4f& projection, const RectArea& area, const RectArea& projected) {
    Graphics::setOrthoRect(projection, projected);
    gx::setProjection(projection.m, gx::kOrthographic);
    gx::loadPositionMatrix(kIdentity.m, 0);
    gx::setCurrentMatrix(0);
    gx::setChannelControl(gx::kChannelColor0Alpha0, 0, gx::kSourceVertex, gx::kSourceVertex, 1, gx::kDiffuseNone,
                          gx::kAttenuationNone);
    gx::setDepthMode(false, gx::kLessEqual, true);
    setScissor(area);
    setViewport(area);
    gx::setTexCoordGenerator(0, gx::kTexGenMatrix2x4, gx::kTexGenTexCoord0, kIdentityTexRow);
    useTexture(nullptr, 0);
    setFog(false);
}

void BGXGraphics::setOrthoRect(Matrix4f& projection, const RectArea& area) { set2D(projection, area, area); }

// The projected range starts at (0, 0) whatever the area's first corner. For an area from (100,
// 50) to (300, 250) it covers 300 by 250 units, shown in a viewport of 200 by 200 pixels; for an
// area starting at (0, 0) this equals setOrthoRect.
void BGXGraphics::setOrthogonal(Matrix4f& projection, const RectArea& area) {
    set2D(projection, area, RectArea{0, 0, area.x2, area.y2});
}

void BGXGraphics::setViewport(const RectArea& area) {
    if (gx::glSuppressed()) {
        gx::countSkippedDraw();
        return;
    }
    // x2 and y2 lie just past the last pixel: (0, 0) to (640, 480) is 640 wide and 480 high.
    gx::setViewport(static_cast<float>(area.x1), static_cast<float>(area.y1), static_cast<float>(area.x2 - area.x1),
                    static_cast<float>(area.y2 - area.y1));
}

void BGXGraphics::setScissor(const RectArea& area) {
    if (gx::glSuppressed()) {
        gx::countSkippedDraw();
        return;
    }
    // The casts are to unsigned, so the first corner must not be negative and the second must not
    // lie before it.
    gx::setScissor(static_cast<std::uint32_t>(area.x1), static_cast<std::uint32_t>(area.y1),
                   static_cast<std::uint32_t>(area.x2 - area.x1), static_cast<std::uint32_t>(area.y2 - area.y1));
}

// Both bytes are packed. In `blend` the low four bits are the source factor and the high four the
// destination: 0x54 is source 4, destination 5. In `depth` the low three bits are the compare
// function, bit 3 turns the test on and a non-zero high half turns writing on: 0x1B tests with
// function 3 and writes, 0x0B tests without writing.
void BGXGraphics::setBlendAndDepth(std::uint8_t blend, std::uint8_t depth, int colourMode) {
    gx::setBlendMode(gx::kBlendBlend, static_cast<gx::BlendFactor>(blend & 15u),
                     static_cast<gx::BlendFactor>((blend >> 4) & 15u), gx::kLogicSet);
    gx::setDepthMode(((depth >> 3) & 1) != 0, static_cast<gx::CompareFunction>(depth & 7u), ((depth >> 4) & 15) != 0);
    defaultStageOperations(0);
    // The alpha is the texture's times register 0's.
    gx::setTevAlphaInputs(0, gx::kAlphaInZero, gx::kAlphaInTexture, gx::kAlphaIn0, gx::kAlphaInZero);
    // Stage 0's colour inputs a, b, c and d for each colour mode; other modes leave them.
    constexpr std::uint32_t kColourModeInputs[][4] = {
        {gx::kColorIn0, gx::kColorInOne, gx::kColorInTexture, gx::kColorInZero},   // 0
        {gx::kColorInZero, gx::kColorIn0, gx::kColorInTexture, gx::kColorInZero},  // 1
        {gx::kColorIn1, gx::kColorIn0, gx::kColorInTexture, gx::kColorInZero},     // 2
        {gx::kColorInZero, gx::kColorInTexture, gx::kColorIn0, gx::kColorIn1},     // 3
        {gx::kColorInZero, gx::kColorInZero, gx::kColorInZero, gx::kColorIn0},     // 4
    };
    // By the stage formula, mode 0 fades from register 0's colour to white as the texture
    // brightens, 1 multiplies the two, 2 fades from register 1 to register 0, 3 adds register 1 to
    // texture times register 0, and 4 shows register 0 alone. The registers are filled by
    // setTevColours. For an unlisted mode the blend, depth and alpha set-up above still holds.
    if (colourMode < 0 || colourMode >= static_cast<int>(std::size(kColourModeInputs))) return;
    const std::uint32_t* in = kColourModeInputs[colourMode];
    gx::setTevColorInputs(0, static_cast<gx::TevColorInput>(in[0]), static_cast<gx::TevColorInput>(in[1]),
                          static_cast<gx::TevColorInput>(in[2]), static_cast<gx::TevColorInput>(in[3]));
}

// The graphics layer is told only when the mode differs from cullCache, and this comparison has to
// come before the base class call. Code that sets the cull mode directly must bring cullCache
// along, as beginFrame and endMaterialTextures do.
int BGXGraphics::setCullMode(int mode) {
    if (mode != cullCache) gx::setCullMode(static_cast<gx::CullMode>(gxCullMode(mode)));
    return Graphics::setCullMode(mode);
}

bool BGXGraphics::setDepthUpdate(bool on) {
    const bool previous = Graphics::setDepthUpdate(on);
    // This turns the depth test on as well, even when `on` is false, so it also ends a 2D set-up's
    // untested drawing.
    gx::setDepthMode(true, gx::kLessEqual, on);
    return previous;
}

// One stage and an open alpha test come first, so that nothing of an earlier preset 5 or 6
// remains; those two then override what they need. An unknown preset gets just this base and keeps
// the blend and depth modes. The last blend argument is a logic operation, which has no effect in
// blend mode.
int BGXGraphics::setBlendPreset(int preset) {
    gx::setTevStageCount(1);
    alwaysPassAlpha();
    switch (preset) {
        case 0:
            gx::setTevStagePreset(0, gx::kTevModulate);
            gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
            gx::setDepthMode(true, gx::kLessEqual, true);
            break;
        case 1:  // additive
            gx::setTevStagePreset(0, gx::kTevModulate);
            gx::setBlendMode(gx::kBlendBlend, gx::kFactorOne, gx::kFactorOne, gx::kLogicSet);
            gx::setDepthMode(true, gx::kLessEqual, false);
            break;
        case 2:  // darkening
            gx::setTevStagePreset(0, gx::kTevModulate);
            // The source itself adds nothing and the picture is scaled by one minus the source
            // colour: a red of 0.25 leaves 0.75 of the red already there.
            gx::setBlendMode(gx::kBlendBlend, gx::kFactorZero, gx::kFactorInverseSourceColor, gx::kLogicClear);
            gx::setDepthMode(false, gx::kLessEqual, false);
            break;
        case 3:  // additive by alpha
            gx::setTevStagePreset(0, gx::kTevModulate);
            gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorOne, gx::kLogicSet);
            gx::setDepthMode(true, gx::kLessEqual, false);
            break;
        case 4:  // additive over everything
            gx::setTevStagePreset(0, gx::kTevModulate);
            gx::setBlendMode(gx::kBlendBlend, gx::kFactorOne, gx::kFactorOne, gx::kLogicSet);
            gx::setDepthMode(false, gx::kLessEqual, false);
            break;
        case 5:  // alpha-tested: alpha >= 128 passes
            gx::setTevStagePreset(0, gx::kTevModulate);
            gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
            gx::setDepthMode(true, gx::kLessEqual, true);
            gx::setAlphaCompare(gx::kGreaterEqual, kHalfAlpha, gx::kAlphaAnd,
                                static_cast<gx::CompareFunction>(gx::kAlphaXnor), kFullAlpha);
            break;
        case 6: {  // four stages; alpha < 255 passes
            gx::setTevStageSources(0, 0, 0, gx::kChannelColor0Alpha0);
            gx::setTevStageSources(1, 1, 1, gx::kChannelColor0Alpha0);
            gx::setTevStageCount(4);
            gx::setTevColorInputs(0, gx::kColorInZero, gx::kColorInRaster, gx::kColorInTexture, gx::kColorInZero);
            gx::setTevAlphaInputs(0, gx::kAlphaInZero, gx::kAlphaInRaster, gx::kAlphaInTexture, gx::kAlphaInZero);
            // Colour passes from stage 0 unchanged, while alpha starts afresh from texture map 1.
            // Stage 2 multiplies that alpha by itself and stage 3 by register 0's alpha: a texture
            // alpha of 0.5 becomes 0.25, then a quarter of the register's value.
            gx::setTevColorInputs(1, gx::kColorInZero, gx::kColorInZero, gx::kColorInZero, gx::kColorInPrevious);
            gx::setTevAlphaInputs(1, gx::kAlphaInTexture, gx::kAlphaInZero, gx::kAlphaInZero, gx::kAlphaInZero);
            for (std::uint32_t stage = 2; stage < 4; ++stage) {
                gx::setTevStageSources(stage, gx::kTexCoordNull, gx::kTexMapNull, gx::kChannelNull);
                gx::setTevColorInputs(stage, gx::kColorInZero, gx::kColorInZero, gx::kColorInZero,
                                      gx::kColorInPrevious);
            }
            gx::setTevAlphaInputs(2, gx::kAlphaInZero, gx::kAlphaInPrevious, gx::kAlphaInPrevious, gx::kAlphaInZero);
            gx::setTevAlphaInputs(3, gx::kAlphaInZero, gx::kAlphaIn0, gx::kAlphaInPrevious, gx::kAlphaInZero);
            for (std::uint32_t stage = 0; stage < 4; ++stage) defaultStageOperations(stage);
            gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
            gx::setDepthMode(false, gx::kLessEqual, false);
            gx::setAlphaCompare(gx::kGreaterEqual, 0, gx::kAlphaAnd, gx::kLess, kFullAlpha);
            break;
        }
        default:
            break;
    }
    return Graphics::setBlendPreset(preset);
}

float BGXGraphics::setLineWidth(float width) {
    const float previous = Graphics::setLineWidth(width);
    // The width is truncated to whole sixths: 1.5 pixels give 9. It has to stay under 256 / 6,
    // about 42.6 pixels, to fit the byte.
    GXSetLineWidth(static_cast<std::uint8_t>(static_cast<int>(width * kLineWidthUnits)));
    return previous;
}

void BGXGraphics::useMatrix(const Matrix4f& matrix, int index) {
    Graphics::useMatrix(matrix, index);
    // Position matrices take three rows each, so matrix 2 begins at row 6. loadMatrix stores them
    // by the same rule.
    gx::setCurrentMatrix(static_cast<std::uint32_t>(index * 3));
}

// loadMatricesInto works out all three matrices and tells which kind of texture matrix, if any,
// belongs to them. Position and normal matrices go to the same row number, because one matrix
// index selects both. A projected texture needs three rows for its division, an environment map
// only two; for other kinds textureRow goes unused.
void BGXGraphics::loadMatrix(const Matrix4f& matrix, int index) {
    Graphics::loadMatrix(matrix, index);
    const auto row = static_cast<std::uint32_t>(index * 3);
    Matrix34f position;
    Matrix34f normal;
    Matrix34f texture;
    std::uint32_t textureRow = 0;
    const LoadedMatrices::TextureKind kind = loadMatricesInto(matrix, index, position, normal, texture, textureRow);
    gx::loadPositionMatrix(position.m, row);
    gx::loadNormalMatrix(normal.m, row);
    if (kind == LoadedMatrices::kProjection) {
        gx::loadTextureMatrix(texture.m, textureRow, gx::kTexGenMatrix3x4);
    } else if (kind == LoadedMatrices::kEnvironment) {
        gx::loadTextureMatrix(texture.m, textureRow, gx::kTexGenMatrix2x4);
    }
}

// Points the graphics layer at the shape's arrays and sets a default vertex layout, which
// drawMatPoly then adapts to each mesh. attributeMask marks arrays rewritten since the last bind:
// they are flushed once and the mask is cleared, so code that changes an array later has to set
// its bit again. Arrays without data are skipped.
void BGXGraphics::bindShapeArrays(Shape& shape) {
    gx::setVertexAttributeFormat(kFormat0, gx::kAttrPosition, gx::kPositionXyz, gx::kF32, 0);
    gx::setVertexAttributeFormat(kFormat0, gx::kAttrNormal, gx::kNormalXyz, gx::kF32, 0);
    for (int i = 0; i < kTexCoordSets; ++i) {
        gx::setVertexAttributeFormat(kFormat0,
                                     static_cast<gx::Attribute>(gx::kAttrTexCoord0 + static_cast<std::uint32_t>(i)),
                                     gx::kTexCoordSt, gx::kF32, 0);
    }
    gx::clearVertexDescriptors();
    gx::setVertexDescriptor(gx::kAttrPositionMatrixIndex, gx::kDescDirect);
    gx::setVertexDescriptor(gx::kAttrPosition, gx::kDescIndex16);
    gx::setVertexDescriptor(gx::kAttrNormal, gx::kDescIndex16);
    gx::setVertexDescriptor(gx::kAttrTexCoord0, gx::kDescIndex16);

    const std::uint32_t mask = shape.attributeMask;
    const auto report = [mask](std::uint32_t bit, const void* data, int bytes) {
        if ((mask & bit) != 0) ambrel::dc::flushRange(data, static_cast<std::uint32_t>(bytes));
    };
    if (shape.vertices.items != nullptr) {
        report(kMaskPositions, shape.vertices.items, shape.vertices.count * kPositionStride);
        gx::setVertexArray(gx::kAttrPosition, shape.vertices.items, kPositionStride);
    }
    if (shape.normals.items != nullptr) {
        report(kMaskNormals, shape.normals.items, shape.normals.count * kNormalStride);
        gx::setVertexArray(gx::kAttrNormal, shape.normals.items, kNormalStride);
    }
    // This array is only flushed here; drawMatPoly binds it when the material uses bump mapping.
    if (shape.nbts.items != nullptr) report(kMaskNbts, shape.nbts.items, shape.nbts.count * kNbtStride);
    for (int i = 0; i < shape.texCoordSetCount && i < kTexCoordSets; ++i) {
        const CountedArray<TexCoord>& set = shape.texCoords[i];
        if (set.items == nullptr) continue;
        report(1u << (kMaskTexCoordShift + i), set.items, set.count * kTexCoordStride);
        gx::setVertexArray(gx::kAttrTexCoord0 + static_cast<std::uint32_t>(i), set.items, kTexCoordStride);
    }
    if (shape.colours.items != nullptr) {
        // There is one colour for each position, so the vertex count gives the size.
        report(kMaskColours, shape.colours.items, shape.vertices.count * kColourStride);
        gx::setVertexArray(gx::kAttrColor0, shape.colours.items, kColourStride);
    }
    shape.attributeMask = 0;
    Graphics::bindShapeArrays(shape);
}

// beginMatPoly returns null when there is nothing to draw. The descriptors must describe exactly
// what the mesh's display lists contain, since the lists are plain runs of indices and bytes read
// according to them; a wrong one would shift the reading of everything after it.
void BGXGraphics::drawMatPoly(Shape& shape, Joint::MatPoly& poly) {
    Mesh* const drawn = beginMatPoly(shape, poly);
    if (drawn == nullptr) return;
    Mesh& mesh = *drawn;

    const std::uint32_t flags = mesh.attributeFlags;
    gx::setVertexDescriptor(
        gx::kAttrPositionMatrixIndex,
        static_cast<gx::Descriptor>((flags & Mesh::kPositionMatrixIndex) != 0 ? gx::kDescDirect : gx::kDescNone));
    gx::setVertexDescriptor(
        gx::kAttrTexMatrix1Index,
        static_cast<gx::Descriptor>((flags & Mesh::kAttribute2) != 0 ? gx::kDescDirect : gx::kDescNone));
    // normalScale is set by useMaterial for bump-mapped materials. The normal slot then holds an
    // index into the nine-float entries in place of plain normals, so just one of the two
    // descriptors may be on, and the other is switched off explicitly.
    if (normalScale == nullptr) {
        gx::setVertexArray(gx::kAttrNormal, shape.normals.items, kNormalStride);
        gx::setVertexAttributeFormat(kFormat0, gx::kAttrNormal, gx::kNormalXyz, gx::kF32, 0);
        gx::setVertexDescriptor(gx::kAttrNormal, gx::kDescIndex16);
        gx::setVertexDescriptor(gx::kAttrNbt, gx::kDescNone);
    } else {
        gx::setVertexArray(gx::kAttrNbt, shape.nbts.items, kNbtStride);
        gx::setVertexAttributeFormat(kFormat0, gx::kAttrNbt, gx::kNormalNbt, gx::kF32, 0);
        gx::setVertexDescriptor(gx::kAttrNbt, gx::kDescIndex16);
        gx::setVertexDescriptor(gx::kAttrNormal, gx::kDescNone);
    }
    for (int i = 0; i < kTexCoordSets; ++i) {
        const bool present = (flags & (1u << (Mesh::kTexCoordShift + i))) != 0;
        gx::setVertexDescriptor(static_cast<gx::Attribute>(gx::kAttrTexCoord0 + static_cast<std::uint32_t>(i)),
                                static_cast<gx::Descriptor>(present ? gx::kDescIndex16 : gx::kDescNone));
    }
    gx::setVertexDescriptor(
        gx::kAttrColor0, static_cast<gx::Descriptor>((flags & Mesh::kColour0) != 0 ? gx::kDescIndex16 : gx::kDescNone));

    // Indices in the lists are 16 bits wide and count from the mesh's own bases. With a position
    // base of 70000, index 10 reads vertex 70010. The bases are added to the start of the shape's
    // arrays, so they do not build up from mesh to mesh. Entry 3 + i belongs to texture-coordinate
    // set i.
    if (mesh.hasVertexBases && normalScale == nullptr) {
        enum { kPositionBase, kNormalBase, kColourBase, kTexCoordBase };
        const int* base = mesh.vertexBases;
        gx::setVertexArray(gx::kAttrPosition, shape.vertices.items + base[kPositionBase], kPositionStride);
        gx::setVertexArray(gx::kAttrNormal, shape.normals.items + base[kNormalBase], kNormalStride);
        gx::setVertexArray(gx::kAttrColor0, shape.colours.items + base[kColourBase], kColourStride);
        for (int i = 0; i < kTexCoordSets; ++i) {
            if (shape.texCoords[i].items == nullptr) continue;
            gx::setVertexArray(gx::kAttrTexCoord0 + static_cast<std::uint32_t>(i),
                               shape.texCoords[i].items + base[kTexCoordBase + i], kTexCoordStride);
        }
    }

    drawMeshGroups(shape, mesh, [](const DispList& list) { gx::callDisplayList(list.data, list.dataSize); });
}

void BGXGraphics::setTexturedFormat() {
    gx::clearVertexDescriptors();
    setDirectAttributes({kDirectPosition, kDirectColour, kDirectTexCoord0});
}

void BGXGraphics::setColourFormat() {
    gx::clearVertexDescriptors();
    setDirectAttributes({kDirectPosition, kDirectColour});
}

void BGXGraphics::requireTexture() const {
    if (currentTextures[0] == nullptr) kLog.error("no texture set!!");
}

// Prepares the format for the billboard and quad methods, which do not set one themselves.
// drawBillboard and drawTexturedQuad send a colour and need `withColour`; drawRotatedBillboard
// sends none and needs it false. Without a texture the format stays as it was and the result is
// false.
bool BGXGraphics::setTexturedVertexFormat(bool withColour) {
    if (currentTextures[0] == nullptr) return false;
    gx::clearVertexDescriptors();
    setDirectAttributes({kDirectPosition, kDirectTexCoord0});
    // Adding the colour last does not alter the order in a vertex: the hardware fixes it as
    // position, colour, texture coordinate.
    if (withColour) setDirectAttributes({kDirectColour});
    return true;
}

void BGXGraphics::drawBillboard(Camera& camera, const Vector3f& centre, float halfSize) {
    requireTexture();
    // A quad counts as two triangles.
    stats.facesDrawn += 2;
    const float h = halfSize;
    const float corners[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The corners run from upper left clockwise as the camera sees them, in step with the texture
    // corners in `uv`.
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    for (int k = 0; k < 4; ++k) {
        const Vector3f p = billboardCorner(camera, centre, corners[k][0], corners[k][1]);
        sendPosition(p.x, p.y, p.z);
        sendColour(primaryColour);
        gx::vertexTexCoord2f(uv[k][0], uv[k][1]);
    }
    gx::endVertices();
}

void BGXGraphics::drawRotatedBillboard(Camera& camera, const Vector3f& centre, int angle, float halfSize) {
    requireTexture();
    stats.facesDrawn += 2;
    const int cornerAngles[4] = {angle - kEighthTurn, angle + kEighthTurn, angle + kThreeEighthsTurn,
                                 angle - kThreeEighthsTurn};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    for (int k = 0; k < 4; ++k) {
        // The mask brings negative or overlarge angles back into one turn: at angle 0 the first
        // corner is -0x2000, which becomes 0xE000. Its sine is about -0.707 and its cosine 0.707,
        // so it lies upper left, and growing angles turn the square clockwise. halfSize is the
        // distance from centre to corner here: 10 puts the corners about 7.07 out on each axis.
        const int index = (cornerAngles[k] & (kFullTurn - 1)) >> kAngleTableShift;
        const Vector3f p = billboardCorner(camera, centre, halfSize * sineTable[index], halfSize * cosineTable[index]);
        sendPosition(p.x, p.y, p.z);
        gx::vertexTexCoord2f(uv[k][0], uv[k][1]);
    }
    gx::endVertices();
}

// The quad lies in the plane z = c.z and is not turned to the camera. `from` belongs to the corner
// at the smaller x and larger y, `to` to the opposite one.
void BGXGraphics::drawTexturedQuad(int /*unused*/, const Vector3f& c, float halfWidth, float halfHeight,
                                   const TexCoord& from, const TexCoord& to) {
    requireTexture();
    stats.facesDrawn += 2;
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    sendRectCorners(c.x - halfWidth, c.y + halfHeight, c.x + halfWidth, c.y - halfHeight, c.z, primaryColour,
                    primaryColour, TexSpan{from.s, from.t, to.s, to.t}, 1);
    gx::endVertices();
}

// Lines and points end their primitive at once, so they are drawn under the state and matrix
// they were given with, not under whatever is current when the next primitive begins.
void BGXGraphics::drawLine(const Vector3f& from, const Vector3f& to) {
    // This unbinds map 0, so textured drawing after a line has to bind its texture again.
    // drawPoints does the same.
    useTexture(nullptr, 0);
    setColourFormat();
    gx::beginVertices(gx::kLines, kFormat0, 2);
    sendPosition(from.x, from.y, from.z);
    sendColour(primaryColour);
    sendPosition(to.x, to.y, to.z);
    sendColour(primaryColour);
    gx::endVertices();
}

void BGXGraphics::drawPoints(const Vector3f* points, int count) {
    useTexture(nullptr, 0);
    setColourFormat();
    // The announced number is cut to 16 bits while the loop sends `count` points, so count must
    // not exceed 65535 for the two to agree.
    gx::beginVertices(gx::kPoints, kFormat0, static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        sendPosition(points[i].x, points[i].y, points[i].z);
        sendColour(primaryColour);
    }
    gx::endVertices();
}

void BGXGraphics::drawTexturedPolygon(const Vector3f* positions, const Vector3f* normals, const TexCoord* texCoords,
                                      int count) {
    // Counted as one face whatever its number of corners.
    stats.facesDrawn += 1;
    if (normals == nullptr) {
        setTexturedFormat();
    } else {
        gx::clearVertexDescriptors();
        setDirectAttributes({kDirectPosition, kDirectNormal, kDirectTexCoord0});
    }
    // A fan shares its first corner among all its triangles: five positions make three triangles.
    // The corners must be in order around a convex outline.
    gx::beginVertices(gx::kTriangleFan, kFormat0, static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        sendPosition(positions[i].x, positions[i].y, positions[i].z);
        if (normals == nullptr) sendColour(primaryColour);
        gx::vertexTexCoord2f(texCoords[i].s, texCoords[i].t);
    }
    gx::endVertices();
}

void BGXGraphics::setPrimaryColour(const Colour& colour, bool alsoSecondary) {
    Graphics::setPrimaryColour(colour, alsoSecondary);
    // The channel's material register follows the colour, so geometry that takes its colour from
    // the register and not from its vertices changes too.
    gx::setChannelMaterialColor(gx::kChannelColor0Alpha0, scaledColour(colour));
}

// A null pointer leaves its register alone. Number 0 is the previous-stage register, so 1 and 2
// are the ones that stages read as colour inputs 0 and 1, for example in setBlendAndDepth.
void BGXGraphics::setTevColours(const Colour* first, const Colour* second) {
    if (first != nullptr) gx::setTevColor(1, packColour(*first));
    if (second != nullptr) gx::setTevColor(2, packColour(*second));
}

void BGXGraphics::setFog(bool on) {
    if (!on) {
        gx::setFog(kFogOff, 0.0f, 0.0f, 0.0f, 0.0f, 0);
        return;
    }
    const Camera& camera = *currentCamera;
    // Fog depth is worked out from the range between the planes, so equal or reversed planes are
    // refused. The negated test also catches values that are not numbers. The earlier fog setting
    // then stays in force.
    if (!(camera.vNear < camera.vFar)) {
        ambrel::os::report("%s:%d Warning: cam->vNear >= cam->vFar\n", kWarningPath, kWarningLine);
        return;
    }
    gx::setFog(kFogPerspectiveLinear, fogStart, fogEnd, camera.vNear, camera.vFar, packColour(fogColour));
}

// The first matching bit decides: flags of 0x8100 give the subtractive mode, not the opaque one.
// With none of the four bits set, the modes already in force remain. The subtractive and
// translucent passes test depth without writing it, so that surfaces behind them can still be
// drawn afterwards.
void BGXGraphics::setDefaultPixelModes(std::uint32_t flags) {
    if ((flags & kPassSubtractive) != 0) {
        gx::setBlendMode(gx::kBlendBlend, gx::kFactorZero, gx::kFactorInverseSourceColor, gx::kLogicClear);
        alwaysPassAlpha();
        gx::setDepthMode(true, gx::kLessEqual, false);
    } else if ((flags & kPassOpaque) != 0) {
        gx::setBlendMode(gx::kBlendNone, gx::kFactorOne, gx::kFactorZero, gx::kLogicCopy);
        alwaysPassAlpha();
        gx::setDepthMode(true, gx::kLessEqual, true);
    } else if ((flags & kPassAlphaTest) != 0) {
        gx::setBlendMode(gx::kBlendNone, gx::kFactorOne, gx::kFactorZero, gx::kLogicCopy);
        gx::setAlphaCompare(gx::kGreaterEqual, kHalfAlpha, gx::kAlphaAnd,
                            static_cast<gx::CompareFunction>(gx::kAlphaXnor), kFullAlpha);
        gx::setDepthMode(true, gx::kLessEqual, true);
    } else if ((flags & kPassTranslucent) != 0) {
        gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicCopy);
        alwaysPassAlpha();
        gx::setDepthMode(true, gx::kLessEqual, false);
    }
}

// The end of a material's texture set-up: the environment stage undone, one stage again.
void BGXGraphics::endMaterialTextures() {
    // drawMatPoly goes back to plain normals once this is null.
    normalScale = nullptr;
    // Stage 1 and its generator are put back only if useMaterial set them up for an environment
    // map.
    if (envTextureSet) {
        gx::setTevStagePreset(1, gx::kTevPassColor);
        gx::setTexCoordGenerator(1, gx::kTexGenMatrix2x4, gx::kTexGenTexCoord1, kIdentityTexRow);
        gx::setTevStageSources(1, gx::kTexCoordNull, gx::kTexMapNull, gx::kChannelNull);
        envTextureSet = false;
    }
    gx::setTevStageCount(1);
    gx::setTexCoordGenerator(0, gx::kTexGenMatrix2x4, gx::kTexGenTexCoord0, kIdentityTexRow);
    // Cache and graphics state go back together, so that setCullMode's comparison stays true.
    cullCache = 0;
    gx::setCullMode(gx::kCullBack);
}

// Null ends material drawing. A plain material gets its modes from its flags, one texture and
// perhaps an environment map; an extended one describes its stages, registers and texture
// generators itself. An extended material must have tevInfo, which is read even when a display
// list does part of the work.
void BGXGraphics::useMaterial(Material* material) {
    if (material == nullptr) {
        endMaterialTextures();
        return;
    }
    ++stats.materialsApplied;
    if (!material->isExtended()) {
        normalScale = nullptr;
        setDefaultPixelModes(material->flags);
        useTexture(material->texture, 0);
        gx::setChannelMaterialColor(gx::kChannelColor0Alpha0, scaledColour(material->colour));
        // With a projected texture active the method stops here, because endMaterialTextures would
        // point generator 0 back at the vertices' own coordinates and undo setTextureProjection.
        if (projectionTexture != 0) return;
        if (material->secondTexture == nullptr) {
            endMaterialTextures();
            return;
        }
        if (!envTextureSet) {
            // Binding comes before the stage set-up below, since useTexture reduces the stages to
            // one and rewrites stage 0.
            useTexture(material->secondTexture, 1);
            const bool textured = material->texture != nullptr;
            gx::setTevStageCount(textured ? 2 : 1);
            // The environment map is looked up by the vertex normal, through the texture matrix
            // that belongs to the current position matrix.
            gx::setTexCoordGenerator(1, gx::kTexGenMatrix2x4, gx::kTexGenNormal,
                                     static_cast<std::uint32_t>(currentMatrixRow + kFirstTextureMatrixRow));
            gx::setTevStageSources(1, 1, 1, gx::kChannelNull);
            if (textured) {
                gx::setTevStagePreset(0, gx::kTevModulate);
                gx::setTevStageSources(0, 0, 0, gx::kChannelColor0Alpha0);
            }
            // The map brightens without overflowing: the result is previous + texture * (1 -
            // previous), so 0.5 and 0.5 give 0.75. Alpha is simply multiplied.
            gx::setTevColorInputs(1, gx::kColorInPrevious, gx::kColorInOne, gx::kColorInTexture, gx::kColorInZero);
            gx::setTevAlphaInputs(1, gx::kAlphaInZero, gx::kAlphaInPrevious, gx::kAlphaInTexture, gx::kAlphaInZero);
            defaultStageOperations(1);
            envTextureSet = true;
        }
        // Set last, because useTexture clears it each time.
        envMapOn = 1;
        return;
    }

    const TevInfo* const tev = material->tevInfo;
    // A ready display list stands in for the pixel modes, constant colours, stage operations and
    // lighting. compileMaterial empties the list of an extended material, which then takes the
    // other branch. What follows the branch is applied in both cases.
    if (material->displayListSize != 0 && material->displayList != nullptr) {
        gx::callDisplayList(material->displayList, static_cast<std::uint32_t>(material->displayListSize));
    } else {
        if ((material->pixelMode & Material::kPixelModeOverride) != 0) {
            // Four bits each from the bottom: mode, source factor, destination factor, logic
            // operation. 0x0541 is mode 1, source 4, destination 5, operation 0.
            const std::uint32_t b = material->blendMode;
            gx::setBlendMode(static_cast<gx::BlendMode>(b & 15), static_cast<gx::BlendFactor>((b >> 4) & 15),
                             static_cast<gx::BlendFactor>((b >> 8) & 15), static_cast<gx::LogicOp>((b >> 12) & 15));
            // Two comparisons joined by an operation. 0xFF300806 reads as compare 6 with reference
            // 0x80, operation 0, compare 3 with reference 0xFF. Bits 12 to 15 are unused.
            const std::uint32_t a = material->alphaCompare;
            gx::setAlphaCompare(static_cast<gx::CompareFunction>(a & 15), static_cast<std::uint8_t>((a >> 4) & 0xFF),
                                static_cast<gx::AlphaOp>((a >> 16) & 15),
                                static_cast<gx::CompareFunction>((a >> 20) & 15),
                                static_cast<std::uint8_t>((a >> 24) & 0xFF));
            // Bit 0 is the depth test, bit 1 the depth write and the second byte the compare
            // function: 0x303 has both on with function 3.
            const std::uint32_t d = material->depthMode;
            gx::setDepthMode((d & 1) != 0, static_cast<gx::CompareFunction>((d >> 8) & 0xFF), ((d >> 1) & 1) != 0);
        } else {
            setDefaultPixelModes(material->flags);
        }
        for (int i = 0; i < TevInfo::kConstColours; ++i) {
            gx::setTevKonstColor(static_cast<std::uint32_t>(i), packColour(tev->constColours[i]));
        }
        for (int i = 0; i < tev->stages.count; ++i) {
            const std::uint8_t* s = tev->stages[i].bytes;
            const auto stage = static_cast<std::uint32_t>(i);
            const int ci = TevStage::kColourInputs;
            const int co = TevStage::kColourOperation;
            const int ai = TevStage::kAlphaInputs;
            const int ao = TevStage::kAlphaOperation;
            gx::setTevColorInputs(stage, static_cast<gx::TevColorInput>(s[ci]),
                                  static_cast<gx::TevColorInput>(s[ci + 1]), static_cast<gx::TevColorInput>(s[ci + 2]),
                                  static_cast<gx::TevColorInput>(s[ci + 3]));
            gx::setTevColorOperation(stage, static_cast<gx::TevOp>(s[co]), static_cast<gx::TevBias>(s[co + 1]),
                                     static_cast<gx::TevScale>(s[co + 2]), s[co + 3] != 0,
                                     static_cast<gx::TevRegister>(s[co + 4]));
            gx::setTevAlphaInputs(stage, static_cast<gx::TevAlphaInput>(s[ai]),
                                  static_cast<gx::TevAlphaInput>(s[ai + 1]), static_cast<gx::TevAlphaInput>(s[ai + 2]),
                                  static_cast<gx::TevAlphaInput>(s[ai + 3]));
            gx::setTevAlphaOperation(stage, static_cast<gx::TevOp>(s[ao]), static_cast<gx::TevBias>(s[ao + 1]),
                                     static_cast<gx::TevScale>(s[ao + 2]), s[ao + 3] != 0,
                                     static_cast<gx::TevRegister>(s[ao + 4]));
        }
        ++stats.extendedMaterialSetups;
        setLighting((material->lighting & 1) != 0, &material->lighting);
    }

    // Textures are bound here and not through useTexture, which would replace the material's
    // stages with its single one. currentTextures is updated all the same, so a later useTexture
    // knows what is bound. Textures beyond kTextureMaps are ignored.
    for (int j = 0; j < material->textures.count && j < kTextureMaps; ++j) {
        Texture* const texture = material->textures[j].texture;
        if (texture == currentTextures[j]) continue;
        currentTextures[j] = texture;
        if (texture == nullptr) continue;
        texture->makeResident();
        texture->uploadIfNeeded();
        gx::loadTextureObject(texture->rendererTexture, static_cast<std::uint32_t>(j));
    }
    for (int k = 0; k < TevInfo::kColourRegisters; ++k) {
        const std::int16_t* c = tev->registers[k].initial;
        // Register 0 holds the previous stage's result, so the material's registers start at 1.
        // The values are signed 16-bit numbers and may lie outside 0 to 255.
        gx::setTevColorSigned(static_cast<std::uint32_t>(k + 1), c[0], c[1], c[2], c[3]);
    }
    gx::setTevStageCount(static_cast<std::uint8_t>(tev->stages.count));
    for (int j = 0; j < tev->stages.count; ++j) {
        const std::uint8_t* s = tev->stages[j].bytes;
        const auto stage = static_cast<std::uint32_t>(j);
        gx::setTevStageSources(stage, s[TevStage::kTexCoord], s[TevStage::kTexMap],
                               static_cast<gx::ChannelId>(s[TevStage::kColourChannel]));
        gx::setTevKonstColorSelect(stage, s[TevStage::kConstColourSelector]);
        gx::setTevKonstAlphaSelect(stage, s[TevStage::kConstAlphaSelector]);
    }
    gx::setChannelMaterialColor(gx::kChannelColor0Alpha0, scaledColour(material->colour));
    // The pointer leads into the material, which must stay alive until the next useMaterial call
    // replaces it. drawMatPoly uses it to choose the normal format.
    normalScale = material->bumpSwitch != 0 ? &material->bumpVector : nullptr;
    envMapOn = material->projectedTexCount != 0 ? 1 : 0;

    int row = kFirstTextureMatrixRow;
    int texIndex = 0;  // each generator through a texture matrix takes the next material texture's matrix
    for (const MatTexGen& gen : material->texGens) {
        const std::uint32_t matrix =
            gen.matrix == kMaterialIdentityMatrix ? kIdentityTexRow : static_cast<std::uint32_t>(row);
        gx::setTexCoordGenerator(gen.destination, static_cast<gx::TexGenType>(gen.type),
                                 static_cast<gx::TexGenSource>(gen.source), matrix);
        if (gen.type == gx::kTexGenMatrix2x4) {
            // Generators of this type pair with textures by order, and texIndex moves on even if a
            // texture has no matrix of its own. If texture 0 has none, the second such generator
            // still takes texture 1. Generators beyond the last texture load nothing.
            if (texIndex < material->textures.count) {
                const MatTexture& t = material->textures[texIndex];
                if (t.matrixSlot != MatTexture::kNoMatrix) {
                    const std::uint32_t textureRow =
                        t.matrixSlot == kMaterialIdentityMatrix ? kIdentityTexRow : static_cast<std::uint32_t>(row);
                    gx::loadTextureMatrix(t.textureMatrix, textureRow, gx::kTexGenMatrix2x4);
                }
            }
            ++texIndex;
        }
        // The row moves on only now, so the generator and the matrix loaded for it use the same
        // one.
        advanceTexGenRow(*material, gen, row);
    }
}

// Binds one texture with a single stage that multiplies it by the vertex or material colour; null
// gives the colour alone.
void BGXGraphics::useTexture(Texture* texture, int map) {
    envMapOn = 0;
    if (texture != nullptr) {
        // Even a bound texture is touched, so that the cache keeps it as recently used.
        texture->makeResident();
        // The same texture is not enough for the shortcut, since a material may have changed the
        // stages while it stayed bound. Returning then would draw with that material's stages.
        if (texture == currentTextures[map] && textureStageStands()) return;
        texture->uploadIfNeeded();
        gx::loadTextureObject(texture->rendererTexture, static_cast<std::uint32_t>(map));
        gx::setTevStageCount(1);
        gx::setTevStageSources(0, 0, 0, gx::kChannelColor0Alpha0);
        gx::setTevStagePreset(0, gx::kTevModulate);
    } else {
        gx::setTevStageCount(1);
        gx::setTevStageSources(0, gx::kTexCoordNull, gx::kTexMapNull, gx::kChannelColor0Alpha0);
        gx::setTevStagePreset(0, gx::kTevPassColor);
    }
    currentTextures[map] = texture;
}

// `t` is in texels and is scaled by the bound texture's inverse size: texel 32 of a 64-texel width
// becomes 0.5. A texture must be bound to map 0, as its size is read here. `offset` may be null
// and then counts as zero.
void BGXGraphics::drawTexturedRect(const RectArea& r, const RectArea& t, const Vector3f* offset) {
    requireTexture();
    setTexturedFormat();
    gx::setTevStagePreset(0, gx::kTevModulate);
    gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    const float rw = currentTextures[0]->inverseWidth;
    const float rh = currentTextures[0]->inverseHeight;
    const float dx = offset != nullptr ? offset->x : 0.0f;
    const float dy = offset != nullptr ? offset->y : 0.0f;
    const float z = offset != nullptr ? offset->z : 0.0f;
    const auto f = [](int value) { return static_cast<float>(value); };
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    sendRectCorners(f(r.x1) + dx, f(r.y1) + dy, f(r.x2) + dx, f(r.y2) + dy, z, primaryColour, secondaryColour,
                    TexSpan{f(t.x1) * rw, f(t.y1) * rh, f(t.x2) * rw, f(t.y2) * rh}, 1);
    gx::endVertices();
}

void BGXGraphics::fillRect(const RectArea& r) {
    setColourFormat();
    useTexture(nullptr, 0);
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    // The primary colour is at the top and the secondary at the bottom, so unequal colours make a
    // vertical gradient.
    sendRectCorners(r, primaryColour, secondaryColour);
    gx::endVertices();
}

void BGXGraphics::drawRectTwoSets(const RectArea& r, int /*unused1*/, int /*unused2*/) {
    requireTexture();
    gx::clearVertexDescriptors();
    setDirectAttributes({kDirectPosition, kDirectColour, kDirectTexCoord0, kDirectTexCoord1});
    constexpr int kBothSets = 2;
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    // Both coordinate sets run over the full texture, so two stages can each sample a texture
    // across the same rectangle.
    sendRectCorners(r, primaryColour, secondaryColour, kUnitSpan, kBothSets);
    gx::endVertices();
}

void BGXGraphics::drawRectOutline(const RectArea& r) {
    setColourFormat();
    useTexture(nullptr, 0);
    gx::beginVertices(gx::kLineStrip, kFormat0, 5);  // the four corners and the first again
    sendRectCorners(r, primaryColour, secondaryColour);
    sendPosition(static_cast<float>(r.x1), static_cast<float>(r.y1), 0.0f);
    sendColour(primaryColour);
    gx::endVertices();
}

// Draws with the texture and stages already in force, in one colour throughout, and does not check
// that a texture is bound.
void BGXGraphics::drawRectUnitUV(const RectArea& r) {
    setTexturedFormat();
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    sendRectCorners(r, primaryColour, primaryColour, kUnitSpan, 1);
    gx::endVertices();
}

// Switching off only restores generator 0. Switching on lets the base class run first, then loads
// `projector` as a three-row matrix fed by the vertex position; the third row supplies the divisor
// that makes the texture spread with distance. useMaterial leaves this generator alone for plain
// materials while projectionTexture is set.
void BGXGraphics::setTextureProjection(bool on, Camera& camera) {
    if (!on) {
        gx::setTexCoordGenerator(0, gx::kTexGenMatrix2x4, gx::kTexGenTexCoord0, kIdentityTexRow);
        return;
    }
    Graphics::setTextureProjection(on, camera);
    Matrix4f product = kIdentity;
    projector.multiplyTo(kIdentity, product);
    gx::loadTextureMatrix(product.m, kFirstTextureMatrixRow, gx::kTexGenMatrix3x4);
    gx::setTexCoordGenerator(0, gx::kTexGenMatrix3x4, gx::kTexGenPosition, kFirstTextureMatrixRow);
}

// The text is cut at 255 characters. y is the top edge and grows downwards, as in the 2D set-up.
// The font's texture stays bound to map 0 afterwards, and the blend mode stays at plain alpha
// blending.
void BGXGraphics::print(Font* font, int x, int y, const char* format, ...) {
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    gx::setTevStagePreset(0, gx::kTevModulate);
    gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    useTexture(font->texture, 0);
    gx::setChannelMaterialColor(gx::kChannelColor0Alpha0, packColour(primaryColour));
    setTexturedFormat();
    const float rw = font->texture->inverseWidth;
    const float rh = font->texture->inverseHeight;
    constexpr float kTexelCentre = 0.5f;
    float penX = static_cast<float>(x);
    const float top = static_cast<float>(y);
    for (const char* at = text; *at != '\0';) {
        int length = 1;
        // glyphIndex may raise `length` for a character of several bytes, so the position moves on
        // by what was really consumed.
        const Font::Glyph& g = font->glyph(Font::glyphIndex(at, length));
        at += length;
        // With the pen at 100, an offset of 2, a width of 10 and an advance of 9, the glyph covers
        // 98 to 108 and the pen moves to 109. The offset shifts the drawing but not the pen.
        const float left = penX - static_cast<float>(g.offset);
        const float right = left + static_cast<float>(g.width);
        const float bottom = top + static_cast<float>(g.height);
        // Half a texel is added so that sampling falls on texel centres: texel 16 of a 128-texel
        // width gives 16.5 / 128.
        const float s0 = (static_cast<float>(g.texLeft) + kTexelCentre) * rw;
        const float s1 = (static_cast<float>(g.texRight) + kTexelCentre) * rw;
        const float t0 = (static_cast<float>(g.texTop) + kTexelCentre) * rh;
        const float t1 = (static_cast<float>(g.texBottom) + kTexelCentre) * rh;
        gx::beginVertices(gx::kQuads, kFormat0, 4);
        sendRectCorners(left, top, right, bottom, 0.0f, primaryColour, secondaryColour, TexSpan{s0, t0, s1, t1}, 1);
        gx::endVertices();
        penX += static_cast<float>(g.advance);
    }
}

// Unlike print, this takes the text byte by byte, so it suits single-byte characters from
// kFirstCharacter on. The result is the length of the text after cutting to 255 characters, not
// the pen's final position.
int BGXGraphics::printAt(Font* font, const Vector3f* offset, int x, int y, const char* format, ...) {
    char text[kTextBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    useTexture(font->texture, 0);
    int penX = x;
    for (const char* at = text; *at != '\0'; ++at) {
        const Font::Glyph& g = font->glyph(static_cast<unsigned char>(*at) - Font::kFirstCharacter);
        const int left = penX - g.offset;
        // The glyph's top edge goes to y + height, so the text stands upright where y points up.
        // Each glyph is a drawTexturedRect call, which reads the font texture bound above.
        drawTexturedRect(RectArea{left, y + g.height, left + g.width, y},
                         RectArea{g.texLeft, g.texTop, g.texRight, g.texBottom}, offset);
        penX += g.advance;
    }
    return static_cast<int>(std::strlen(text));
}

// The tube is a row of rings, each turned one segment angle further than the last. Ring i lies at
// from + i * step, so the first is at `from` and the last one step short of `to`.
void BGXGraphics::drawTube(const Vector3f& from, const Vector3f& to, float radius, const Matrix4f& view) {
    useTexture(nullptr, 0);
    const float segments = static_cast<float>(kDebugSegments);
    const Vector3f step = (to - from) / segments;
    for (int ring = 0; ring < kDebugSegments; ++ring) {
        const auto i = static_cast<float>(ring);
        drawDebugRing(view, i * kDebugSegmentAngle, from + i * step, radius, false);
    }
}
