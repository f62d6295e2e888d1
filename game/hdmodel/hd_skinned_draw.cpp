/*
 * Moves each vertex of a model by its bone matrices on the CPU and sends the triangles through gx.
 * drawHdModelSkinned copies the raster and alpha-compare state, lets setStateForModel set up one
 * shared state, then runs drawPart over the parts in two passes and puts the copied state back.
 * drawPart gets its vertices from skinHdVertex and binds the texture records that
 * uploadHdModelTextures creates, so the upload comes before the first draw. The verdict on
 * translucency is kept in the part itself and reused by later draws.
 */
#include "game/hdmodel/hd_skinned_draw.h"

#include <cmath>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/textures/gx_texture.h"
#include "game/gx/textures/texture_cache.h"
#include "src/sysBrisel/render/graphics.h"

namespace ambrel {

namespace {

constexpr int kInfluences = 4;
constexpr float kShortestNormal = 1e-5f;
// A texel whose alpha is below this is not nearly opaque; more than one such texel in
// kTranslucentShare makes the part translucent.
constexpr std::uint8_t kNearlyOpaqueAlpha = 240;
constexpr std::size_t kTranslucentShare = 20;
constexpr std::size_t kTexelBytes = 4;
constexpr std::uint32_t kIdentityTextureRow = 60;  // the texture-matrix row that is always the identity
constexpr std::uint32_t kKonstColour0 = 12;        // the konst selector of konst colour 0
constexpr std::uint32_t kPartRepeats = 1u << 0;
constexpr std::uint32_t kPartDoubleSided = 1u << 1;
constexpr std::uint32_t kPartUntinted = 1u << 2;
constexpr float kByte = 255.0f;

// The setter scales red, green and blue by an active vertex tint itself.
std::uint32_t materialColour(std::uint32_t colour, bool untinted) { return untinted ? 0xFFFFFFFFu : colour; }

// Sets what the parts of one model share; drawPart adds only material colour, texture and cull
// mode. What is changed here outlives the draw unless drawHdModelSkinned puts it back, so an added
// setter may need a matching restore there.
void setStateForModel(std::uint8_t highlight) {
    static constexpr float kIdentity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // The skinned vertices are already in view space.
    gx::loadPositionMatrix(kIdentity, 0);
    gx::loadNormalMatrix(kIdentity, 0);
    gx::setCurrentMatrix(0);
    gx::clearVertexDescriptors();
    gx::setVertexDescriptor(gx::kAttrPosition, gx::kDescDirect);
    gx::setVertexDescriptor(gx::kAttrTexCoord0, gx::kDescDirect);
    gx::setVertexAttributeFormat(0, gx::kAttrPosition, gx::kPositionXyz, gx::kF32, 0);
    gx::setVertexAttributeFormat(0, gx::kAttrTexCoord0, gx::kTexCoordSt, gx::kF32, 0);
    gx::setTexCoordGenerator(0, gx::kTexGenMatrix3x4, gx::kTexGenTexCoord0, kIdentityTextureRow);
    // The alpha comes from the material colour, unlit.
    gx::setChannelControl(gx::kChannelAlpha0, 0, gx::kSourceRegister, gx::kSourceRegister, 0, gx::kDiffuseNone,
                          gx::kAttenuationNone);
    gx::setTevStageSources(0, 0, 0, gx::kChannelColor0Alpha0);
    gx::setTevStagePreset(0, gx::kTevModulate);
    if (highlight == 0) {
        gx::setTevStageCount(1);
    } else {
        // colour = previous x (1 - konst) + konst: the model fades toward white.
        gx::setTevStageCount(2);
        gx::setTevStageSources(1, gx::kTexCoordNull, gx::kTexMapNull, gx::kChannelNull);
        gx::setTevColorInputs(1, gx::kColorInPrevious, gx::kColorInOne, gx::kColorInKonst, gx::kColorInZero);
        gx::setTevAlphaInputs(1, gx::kAlphaInZero, gx::kAlphaInZero, gx::kAlphaInZero, gx::kAlphaInPrevious);
        gx::setTevColorOperation(1, gx::kTevAdd, gx::kTevBiasZero, gx::kTevScale1, true, gx::kTevPrevious);
        gx::setTevAlphaOperation(1, gx::kTevAdd, gx::kTevBiasZero, gx::kTevScale1, true, gx::kTevPrevious);
        gx::setTevKonstColorSelect(1, kKonstColour0);
        // The same byte goes into red, green and blue: highlight 0x40 gives 0xFF404040, and 0xFF
        // gives full white.
        gx::setTevKonstColor(0, std::uint32_t(highlight) * 0x010101u | 0xFF000000u);
    }
    // Both comparisons pass, so no pixel is cut out by its alpha; see-through texels are left to
    // the blending set below.
    gx::setAlphaCompare(gx::kAlways, 0, gx::kAlphaAnd, gx::kAlways, 0);
    gx::setDepthMode(true, gx::kLessEqual, true);
    gx::setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicCopy);
}

void drawPart(HdPart& part, const HdModelKind& row, std::span<const HdMatrix> skin, std::uint32_t colour) {
    // An untinted part takes opaque white, so neither the tint nor the alpha in colour reaches it.
    gx::setChannelMaterialColor(gx::kChannelColor0Alpha0, materialColour(colour, (part.flags & kPartUntinted) != 0));
    gl::bindTexture(part.texture, 0);
    gx::setCullMode((part.flags & kPartDoubleSided) != 0 ? gx::kCullNone : static_cast<gx::CullMode>(row.cullMode));
    gx::beginVertices(gx::kTriangles, 0, static_cast<std::uint16_t>(part.vertices.size()));
    for (const HdVertex& vertex : part.vertices) {
        const HdSkinnedVertex v = skinHdVertex(vertex, skin);
        gx::vertexPosition3f(v.position[0], v.position[1], v.position[2]);
        gx::vertexNormal3f(v.normal[0], v.normal[1], v.normal[2]);
        gx::vertexTexCoord2f(vertex.st[0], vertex.st[1]);
    }
    gx::endVertices();
}

}  // namespace

HdSkinnedVertex skinHdVertex(const HdVertex& vertex, std::span<const HdMatrix> skin) {
    HdSkinnedVertex out{{0, 0, 0}, {vertex.normal[0], vertex.normal[1], vertex.normal[2]}};
    float normal[3] = {0, 0, 0};
    bool moved = false;
    for (int i = 0; i < kInfluences; ++i) {
        const float w = vertex.weights[i];
        if (w == 0.0f || vertex.bones[i] >= skin.size()) continue;
        const HdMatrix& m = skin[vertex.bones[i]];
        const float* p = vertex.position;
        const float* n = vertex.normal;
        for (int r = 0; r < 3; ++r) {
            // Row r begins at float 4r: row 1 is floats 4 to 7, with its translation in float 7.
            const float* row = &m[std::size_t(r) * 4];
            out.position[r] += w * (row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3]);
            normal[r] += w * (row[0] * n[0] + row[1] * n[1] + row[2] * n[2]);
        }
        moved = true;
    }
    // A vertex without influences sits at the view-space origin with its normal as it is.
    if (!moved) return out;
    for (int r = 0; r < 3; ++r) out.normal[r] = normal[r];
    const float length =
        std::sqrt(out.normal[0] * out.normal[0] + out.normal[1] * out.normal[1] + out.normal[2] * out.normal[2]);
    // Opposed influences can cancel out; dividing by a length near zero would blow the normal up,
    // so it then stays as summed.
    if (length > kShortestNormal) {
        for (float& c : out.normal) c /= length;
    }
    return out;
}

bool hdPartTranslucent(const HdPart& part) {
    if (part.texels.size() < kTexelBytes) return false;
    const std::size_t texels = part.texels.size() / kTexelBytes;
    std::size_t seeThrough = 0;
    for (std::size_t t = 0; t < texels; ++t) {
        // Alpha is the fourth byte of a texel: 239 counts as see-through, 240 does not.
        if (part.texels[t * kTexelBytes + 3] < kNearlyOpaqueAlpha) ++seeThrough;
    }
    // Multiplying avoids the rounding of a division. Of 100 texels, 5 see-through give 100 < 100
    // and the part stays opaque; 6 give 100 < 120 and it is translucent.
    return texels < kTranslucentShare * seeThrough;
}

void drawHdModelSkinned(Graphics& gfx, HdModel& model, const HdModelKind& row, std::span<const HdMatrix> skin,
                        std::uint32_t colour, std::uint8_t highlight) {
    // state refers to the live context, so the values must be copied before the setters below
    // change them.
    const gx::State& state = gx::context().state;
    const gx::RasterState savedRaster = state.raster;
    const std::uint32_t savedComp0 = state.alphaComp0, savedComp1 = state.alphaComp1, savedOp = state.alphaOp;
    const float savedRef0 = state.alphaRef0, savedRef1 = state.alphaRef1;
    const bool savedLighting = gfx.setLighting(true);
    setStateForModel(highlight);
    for (HdPart& part : model.parts) {
        // A negative value means not judged yet. The texels are scanned once, so code that changes
        // them later must set it negative again.
        if (part.translucency < 0) part.translucency = hdPartTranslucent(part) ? 1 : 0;
        if (part.translucency == 0) drawPart(part, row, skin, colour);
    }
    // Depth is still tested, so opaque parts hide what lies behind them, but a translucent part
    // cannot block another one drawn after it.
    gx::setDepthMode(true, gx::kLessEqual, false);
    for (HdPart& part : model.parts) {
        if (part.translucency == 1) drawPart(part, row, skin, colour);
    }
    gfx.setLighting(savedLighting);
    gx::setDepthMode(savedRaster.depthEnable != 0, static_cast<gx::CompareFunction>(savedRaster.depthFunction),
                     savedRaster.depthUpdate != 0);
    gx::setBlendMode(
        static_cast<gx::BlendMode>(savedRaster.blendMode), static_cast<gx::BlendFactor>(savedRaster.blendSource),
        static_cast<gx::BlendFactor>(savedRaster.blendDestination), static_cast<gx::LogicOp>(savedRaster.logicOp));
    gx::setCullMode(static_cast<gx::CullMode>(savedRaster.cullMode));
    // The stage count and the preset of stage 0 go to fixed values, one modulating stage, and not
    // to whatever was set before the draw.
    gx::setTevStageCount(1);
    // The state holds references as fractions while the setter takes bytes; rounding keeps 128/255
    // at 128 where truncation could give 127.
    const auto whole255ths = [](float ref) { return static_cast<std::uint8_t>(std::lround(ref * kByte)); };
    gx::setAlphaCompare(static_cast<gx::CompareFunction>(savedComp0), whole255ths(savedRef0),
                        static_cast<gx::AlphaOp>(savedOp), static_cast<gx::CompareFunction>(savedComp1),
                        whole255ths(savedRef1));
    gx::setTevStagePreset(0, gx::kTevModulate);
}

void uploadHdModelTextures(HdModel& model) {
    for (HdPart& part : model.parts) {
        // A repeated upload keeps the part's record, so the new texels go in under the same key.
        if (part.texture == 0) part.texture = gx::newTextureRecord();
        const int wrap = (part.flags & kPartRepeats) != 0 ? gx::kWrapRepeat : gx::kWrapClamp;
        gl::uploadRgbaTexture(part.texture, part.texels.data(), part.width, part.height, wrap, wrap);
    }
}

}  // namespace ambrel
