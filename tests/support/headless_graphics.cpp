/*
 * Each override runs the base renderer's own step first, then notes by matrix row what a matrix
 * load or texture projection would have passed on. The constructor lends the base its own pool as
 * the frame's matrix storage.
 */
#include "tests/support/headless_graphics.h"

namespace ambrel::test {

HeadlessGraphics::HeadlessGraphics(int capacity) : pool_(static_cast<std::size_t>(capacity)) {
    frameMatrices = pool_.data();
    matrixCapacity = capacity;
}

void HeadlessGraphics::beginFrame() {
    Graphics::beginFrame();
    useTexture(nullptr, 0);
    setMaterialHandler(nullptr);
    resetFrameFields();
}

void HeadlessGraphics::loadMatrix(const Matrix4f& matrix, int index) {
    Graphics::loadMatrix(matrix, index);
    ++matrixLoads;
    // An index steps three rows, so index 21 lands on row 63, the last one kept, while index 22
    // gives row 66 and is counted but not recorded.
    const int row = index * 3;
    if (row < 0 || row >= kMatrixRows) return;
    // Straight into the rows: the shapes load thousands of matrices a frame.
    Matrix34f texture;
    std::uint32_t textureRow = 0;
    const LoadedMatrices::TextureKind kind =
        loadMatricesInto(matrix, index, positionRows[row].matrix, normalRows[row].matrix, texture, textureRow);
    positionRows[row].loaded = true;
    normalRows[row].loaded = true;
    if (kind != LoadedMatrices::kNoTexture && textureRow < kMatrixRows) {
        textureRows[textureRow] = {true, texture};
    }
}

void HeadlessGraphics::setTextureProjection(bool on, Camera& camera) {
    Graphics::setTextureProjection(on, camera);
    if (!on) return;
    Matrix4f product = kIdentity;
    projector.multiplyTo(kIdentity, product);
    textureRows[kFirstTextureMatrixRow] = {true, product};
}

}  // namespace ambrel::test
