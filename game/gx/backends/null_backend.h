#pragma once
// The backend that draws nothing: it counts what it is given (frames, vertex lists, texture binds,
// presents, skipped draws and GL calls) and touches no GL. Settings it is given go on to the
// OpenGL backend, which applies them when it draws again. Main thread only.
#include "game/gx/backends/backend.h"

namespace ambrel::gx {

class NullBackend final : public Backend {
public:
    void beginFrame() override;
    void submitBatch(ImmediateInput& vertices) override;
    void flushBatch() override;
    void bindTexture(unsigned textureKey, std::uint32_t map) override;
    void invalidateRegion(const void* address, std::size_t length) override;
    void setPostProcessing(const settings::GraphicsParams& params) override;
    void setAnisotropy(int anisotropy) override;
    void present() override;
    void presentWindow(void (*swap)(void* window), void* window) override;
    BackendCounters counters() const override { return counts_; }

    bool issuesGl() const override { return false; }
    bool skipsDraw() override;
    bool skipsGlCall() override;
    void noteGlCall() override;

    void countSkippedDraw() { ++counts_.skippedDraws; }
    void countSuppressedGlCall() { ++counts_.suppressedGlCalls; }
    void resetCounters() { counts_ = {}; }

private:
    BackendCounters counts_;
};

}  // namespace ambrel::gx
