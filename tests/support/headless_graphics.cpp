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
    const LoadedMatrices loaded = computeLoadedMatrices(matrix, index);
    const int row = index * 3;
    if (row < 0 || row >= kMatrixRows) return;
    positionRows[row] = {true, loaded.position};
    normalRows[row] = {true, loaded.normal};
    if (loaded.textureKind != LoadedMatrices::kNoTexture && loaded.textureRow < kMatrixRows) {
        textureRows[loaded.textureRow] = {true, loaded.texture};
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
