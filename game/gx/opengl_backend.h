#pragma once
// The backend that draws with OpenGL: the draw path, its programs and caches, the post-processing
// chain with the shadow pass, the overlay drawing, the present and the frame replay sit behind it.
// Main thread with the GL context current.
#include "game/gx/backend.h"

namespace ambrel::gx {

class OpenGlBackend final : public Backend {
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
    BackendCounters counters() const override;

    bool issuesGl() const override { return true; }
    bool skipsDraw() override { return false; }
    bool skipsGlCall() override { return false; }
    void noteGlCall() override {}

private:
    std::uint64_t frames_ = 0, batches_ = 0, textureBinds_ = 0, presents_ = 0;
};

}  // namespace ambrel::gx
