#pragma once
// Puts the scene target back to the size and aspect it had, for tests that run frame begins
// (which fit the target to the test window) and present.
#include "game/gx/frame/frame_begin.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"

namespace ambrel::gl::test {

class SceneTargetGuard {
public:
    SceneTargetGuard() : width_(sceneTarget().width), height_(sceneTarget().height), aspect_(sceneTarget().aspect) {}
    SceneTargetGuard(const SceneTargetGuard&) = delete;
    SceneTargetGuard& operator=(const SceneTargetGuard&) = delete;
    ~SceneTargetGuard() {
        if (capabilities().sceneTargetActive && (sceneTarget().width != width_ || sceneTarget().height != height_)) {
            resizeSceneTarget(width_, height_, aspect_);
            fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
        }
        sceneTarget().aspect = aspect_;
    }

private:
    int width_, height_;
    float aspect_;
};

}  // namespace ambrel::gl::test
