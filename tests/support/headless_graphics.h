#pragma once
// A renderer without any output for the game-logic tests: the state, the per-frame resources and
// every matrix the drawing would load are those of the real renderer, but nothing reaches the
// graphics layer. The matrices each load would give the graphics layer are recorded by matrix row.
#include <vector>

#include "src/sysBrisel/render/graphics.h"

namespace ambrel::test {

class HeadlessGraphics : public Graphics {
public:
    static constexpr int kDefaultMatrixCapacity = 4096;  // main-pool matrices for the tests' shapes
    static constexpr int kMatrixRows = 64;               // rows of the graphics layer's matrix memory

    struct RowRecord {
        bool loaded = false;
        Matrix34f matrix{};
    };

    explicit HeadlessGraphics(int capacity = kDefaultMatrixCapacity);

    // The frame reset and the renderer state the real frame start puts back.
    void beginFrame() override;
    void loadMatrix(const Matrix4f& matrix, int index) override;
    void setTextureProjection(bool on, Camera& camera) override;

    RowRecord positionRows[kMatrixRows];
    RowRecord normalRows[kMatrixRows];
    RowRecord textureRows[kMatrixRows];
    int matrixLoads = 0;

private:
    std::vector<Matrix4f> pool_;
};

}  // namespace ambrel::test
