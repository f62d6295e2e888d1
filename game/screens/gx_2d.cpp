/*
 * Small wrappers that return matrices by value and put the graphics layer's vertex format, TEV
 * stage and position matrix into a known state, which stays in force for the draws that follow
 * until something sets it again.
 */
#include "game/screens/gx_2d.h"

#include "game/gx/state/gx_state.h"

namespace gx = ambrel::gx;

namespace q2d {

Matrix4f product(const Matrix4f& a, const Matrix4f& b) {
    Matrix4f out = a;
    out.multiply(b);
    return out;
}

Matrix4f identity() {
    Matrix4f m;
    m.makeIdentity();
    return m;
}

void setDirectFormat(bool colour, bool texCoord) {
    // Clearing first drops attributes that an earlier format had switched on and that the
    // following vertices would not supply.
    gx::clearVertexDescriptors();
    gx::setVertexDescriptor(kAttrPosition, kDirect);
    if (colour) gx::setVertexDescriptor(kAttrColour, kDirect);
    if (texCoord) gx::setVertexDescriptor(kAttrTexCoord0, kDirect);
    gx::setVertexAttributeFormat(kFormat0, kAttrPosition, kPositionXyz, kFloat, 0);
    if (colour) gx::setVertexAttributeFormat(kFormat0, kAttrColour, kColourRgba, kRgba8, 0);
    if (texCoord) gx::setVertexAttributeFormat(kFormat0, kAttrTexCoord0, kTexCoordSt, kFloat, 0);
}

void defaultStageOperations(std::uint32_t stage) {
    gx::setTevColorOperation(stage, kTevAdd, kNoBias, kScale1, true, kPrevRegister);
    gx::setTevAlphaOperation(stage, kTevAdd, kNoBias, kScale1, true, kPrevRegister);
}

void loadPosition(const Matrix4f& matrix) {
    gx::loadPositionMatrix(matrix.m, 0);
    gx::setCurrentMatrix(0);
}

}  // namespace q2d
