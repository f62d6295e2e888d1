/*
 * Tests build on a chain of fixtures here: the context comes first, then the GL functions, the
 * shader and a 64 x 48 target, and for picture tests a temporary folder. A test calls begin(),
 * draws through shader_, ends the frame and then reads the target with pixel() or centre(). Both
 * matrices of begin() are the identity, so positions are given directly in clip space, from -1 to
 * 1. Without a context the set-up stops early and the tear-down has nothing to release.
 */
#pragma once
// The 3D view's renderer on llvmpipe: its shader and a small target, read back pixel by pixel; and
// a temporary folder for picture files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tools/devodizo/preview/gl_functions.h"
#include "tools/devodizo/preview/preview.h"

namespace am::test {

inline constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr float kBlack[4] = {0, 0, 0, 1};
inline constexpr float kWhite[4] = {1, 1, 1, 1};
inline constexpr int kWidth = 64;
inline constexpr int kHeight = 48;

// The shade of a surface facing (0, 0, -1), toward the identity view: 0.5 + 0.6 |n . l|.
inline std::uint8_t litFront() {
    // The light's length is sqrt(1.0025), so l is about 0.3995 and the shade 0.5 + 0.2397 =
    // 0.7397, which makes 189 of 255. The absolute value makes a normal of (0, 0, 1) come out the
    // same.
    const float l = 0.4f / std::sqrt(0.45f * 0.45f + 0.8f * 0.8f + 0.4f * 0.4f);
    return static_cast<std::uint8_t>(std::lround(255.0f * (0.5f + 0.6f * l)));
}

class PreviewRender : public ambrel::test::GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (gl_ == nullptr) return;
        ASSERT_TRUE(loadGl());
        std::string error;
        ASSERT_TRUE(createPreviewShader(shader_, error)) << error;
        target_.ensure(kWidth, kHeight);
    }
    void TearDown() override {
        if (gl_ != nullptr) target_.release();
    }
    void begin() { shader_.beginFrame(target_, kIdentity, kIdentity, kBlack); }
    ambrel::test::Rgba pixel(int x, int y) {
        // The target is bound just for the read and framebuffer 0 put back, so a read between two
        // frames leaves no binding behind.
        gl().glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
        const ambrel::test::Rgba c = gl_->readPixel(x, y);
        gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return c;
    }
    ambrel::test::Rgba centre() { return pixel(kWidth / 2, kHeight / 2); }
    // A quad over the whole view at depth z.
    static std::vector<Vec3> screen(float z) {
        return {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, -1, z}, {1, 1, z}, {-1, 1, z}};
    }
    PreviewShader shader_;
    RenderTarget target_;
};

class PreviewTextureFiles : public PreviewRender {
protected:
    void SetUp() override {
        PreviewRender::SetUp();
        folder_ = std::make_unique<ambrel::test::TempFolder>();
    }
    std::string writePng(const std::string& name, std::uint32_t width, std::uint32_t height) {
        const std::vector<std::uint8_t> png =
            ambrel::test::pngImage(width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height, 200));
        const std::string file = folder_->dir() + "/" + name;
        EXPECT_TRUE(ambrel::platform::writeFile(file, png.data(), png.size()));
        return file;
    }
    std::unique_ptr<ambrel::test::TempFolder> folder_;
};

}  // namespace am::test
