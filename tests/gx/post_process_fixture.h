#pragma once
// Fixture of the post-processing tests: a cleared scene target, default (all off) settings, and
// helpers that paint rectangles of the scene and read pixels of any framebuffer.
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/state/gx_context.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/environment_skip.h"

namespace ambrel::gl::test {

using ambrel::test::Rgba;

class PostProcessTest : public gx::test::GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!capabilities().sceneTargetActive) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no scene target";
        settingsState().postProcess = {};
        gx::context().postProjInfo = {1.0f, 1.0f, kNear, kFar};
        dofFocus() = 0;
        glDisable(GL_BLEND);
    }
    void TearDown() override {
        if (gl_) {
            settingsState().postProcess = {};
            dofFocus() = 0;
            fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
            glDisable(GL_SCISSOR_TEST);
        }
        GxGlTest::TearDown();
    }

    static constexpr float kNear = 1.0f, kFar = 1000.0f;

    // Fills target pixels x0..x1-1, y0..y1-1 of the scene (GL's y up).
    static void paint(int x0, int y0, int x1, int y1, Rgba c) {
        fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
    }
    static void paintAll(Rgba c) { paint(0, 0, sceneTarget().width, sceneTarget().height, c); }
    // The depth of target pixels x0..x1-1, y0..y1-1 at `distance` view units from the eye.
    static void depthIn(int x0, int y0, int x1, int y1, float distance) {
        const float ndc = (kNear - kNear * kFar / distance) / (kFar - kNear);
        fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
        glDepthMask(GL_TRUE);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClearDepth((ndc + 1.0f) * 0.5f);
        glClear(GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
        glDisable(GL_SCISSOR_TEST);
    }
    static void depthAt(float distance) { depthIn(0, 0, sceneTarget().width, sceneTarget().height, distance); }
    Rgba read(std::uint32_t framebuffer, int x, int y) const {
        fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        const Rgba c = gl_->readPixel(x, y);
        fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
        return c;
    }
};

}  // namespace ambrel::gl::test
