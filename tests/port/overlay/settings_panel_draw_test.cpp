// The settings panel drawn for real on the offscreen context, at 640 x 480 over a cleared frame:
// the window's rectangle and the tab row, probed pixel by pixel.
#include "game/shell/overlay/settings_panel_draw.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/port/ui/menu_kit.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/settings/settings.h"
#include "platform/files.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/be_writer.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/console_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

namespace gl = ambrel::gl;
namespace overlay = ambrel::overlay;
namespace ui = ambrel::ui;

constexpr int kWidth = 640, kHeight = 480;

BGXGraphics& panelRenderer() {
    static BGXGraphics* renderer = [] {
        constexpr std::size_t kHeapBytes = std::size_t(16) << 20;
        new ScopedTestSystem(kHeapBytes);
        StdoutCapture quiet;
        return new BGXGraphics(*gsys);
    }();
    return *renderer;
}

class SettingsPanelDrawTest : public ambrel::gx::test::GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer_ = &panelRenderer();
        GxGlTest::SetUp();
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = platform::joinPath(platform::temporaryDirectory(),
                                  "ambrel-panel-draw-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        ASSERT_TRUE(platform::createDirectories(dir_));
        previous_ = platform::currentDirectory();
        ASSERT_TRUE(platform::setCurrentDirectory(dir_));
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        BeWriter font;
        const std::vector<std::uint8_t> bytes = consoleFontBti();
        font.bytes(bytes.data(), bytes.size());
        ASSERT_TRUE(font.saveTo("assets/dataDir/consFont.bti"));
        system_.emplace(std::size_t(8) << 20);
        gsys->renderer = renderer_;
        ui::resetMenuKitForTests();
        overlay::settingsPanel = {};
        settings::current = settings::Settings{};
        settings::setDefaults();
        settings::edited = settings::current;
    }
    void TearDown() override {
        overlay::settingsPanel = {};
        ui::resetMenuKitForTests();
        gl::sceneTarget() = {};
        gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        system_.reset();
        GxGlTest::TearDown();
        if (!previous_.empty()) platform::setCurrentDirectory(previous_);
        if (!dir_.empty()) platform::removeTree(dir_);
    }

    // A cleared 640 x 480 frame the renderer draws into (made once; the context lives as long).
    void clearedFrame() {
        static GLuint colour = 0, target = 0;
        if (target == 0) {
            glGenTextures(1, &colour);
            glBindTexture(GL_TEXTURE_2D, colour);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            gl::fns().glGenFramebuffers(1, &target);
            gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, target);
            gl::fns().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        }
        target_ = target;
        gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, target_);
        gl::sceneTarget().framebuffer = target_;
        gl::sceneTarget().width = kWidth;
        gl::sceneTarget().height = kHeight;
        gl::drawableWidth() = kWidth;
        gl::drawableHeight() = kHeight;
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The pixel at (x, y) of the 640 x 480 layer, y down.
    Rgba pixel(int x, int y) const {
        gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, target_);
        return gl_->readPixel(x, kHeight - 1 - y);
    }

    BGXGraphics* renderer_ = nullptr;
    std::optional<ScopedTestSystem> system_;
    std::string dir_, previous_;
    GLuint target_ = 0;
};

// The colour of a vertical gradient at row y: its top mixed towards its bottom by the row's share
// of the height, in bands of two rows (the boxes are nearly opaque, so what lies below barely shows).
Rgba gradientAt(Rgba top, Rgba bottom, int y0, int h, int y) {
    const int band = (y - y0) / 2 * 2;
    const float t = static_cast<float>(band) / static_cast<float>(h);
    const auto mix = [t](int a, int b) {
        return static_cast<std::uint8_t>(static_cast<float>(a) + static_cast<float>(b - a) * t + 0.5f);
    };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255};
}

TEST_F(SettingsPanelDrawTest, ThePanelsRectangleAndTitleRowHaveTheirColours) {
    clearedFrame();
    overlay::openSettingsPanel();
    ASSERT_TRUE(overlay::settingsPanelOpen());
    {
        StdoutCapture quiet;
        overlay::drawSettingsPanel();
    }
    glFinish();
    constexpr int kTolerance = 12;
    const auto near = [&](int x, int y, Rgba want) {
        const Rgba got = pixel(x, y);
        EXPECT_TRUE(nearColor(Rgba{got.r, got.g, got.b, 255}, want, kTolerance))
            << "at (" << x << ", " << y << "): " << got << ", want " << want;
    };
    // Outside the window the cleared frame stays black.
    near(20, 240, Rgba{0, 0, 0, 255});
    near(620, 240, Rgba{0, 0, 0, 255});
    near(320, 20, Rgba{0, 0, 0, 255});
    near(320, 465, Rgba{0, 0, 0, 255});
    // The window (36, 34, 568, 418): its light rim at the left edge and its blue body inside.
    near(37, 240, gradientAt({225, 232, 242, 245}, {54, 58, 66, 255}, 34, 418, 240));
    near(360, 30 + 60, gradientAt({41, 49, 83, 248}, {12, 17, 35, 252}, 44, 398, 90));
    // The title row: the current tab's box (56, 47, 59, 24) in the selected amber style, the other
    // tabs on the window's body.
    near(100, 49, gradientAt({58, 51, 31, 235}, {7, 7, 8, 245}, 47, 24, 49));
    near(160, 69, gradientAt({41, 49, 83, 248}, {12, 17, 35, 252}, 44, 398, 69));
    // The left column's box (52, 80, 299, 338) in the plain style.
    near(200, 82, gradientAt({24, 30, 52, 235}, {8, 11, 24, 245}, 80, 338, 82));
}

}  // namespace
}  // namespace ambrel::test
