/*
 * Points the camera, derives the aspect from the frame and loads the camera's projection and view
 * into the graphics state.
 */
#include "game/world/flow/bench_camera.h"

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"

namespace {

constexpr float kFieldOfView = 60.0f;
constexpr float kNear = 1.0f;
constexpr float kFar = 5000.0f;

}  // namespace

void setBenchCamera(Graphics& gfx, Camera& camera, const Vector3f* eye) {
    if (eye != nullptr) camera.lookAt(*eye, Vector3f{0.0f, 0.0f, 0.0f});
    // A frame without height gets aspect 1 instead of a division by zero; 640 by 480 gives about
    // 1.33.
    const float aspect = gfx.screenHeight > 0 ? float(gfx.screenWidth) / float(gfx.screenHeight) : 1.0f;
    camera.update(aspect, kFieldOfView, kNear, kFar);
    gfx.setCamera(&camera);
    gfx.setPerspective(camera.projection, kFieldOfView, aspect, kNear, kFar, 1.0f);
    gfx.useMatrix(camera.view, 0);
    gfx.setLighting(false);
    gfx.useTexture(nullptr, 0);
}
