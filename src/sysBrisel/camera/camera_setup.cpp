// The System's camera set-up: the renderer's current camera loaded again as projection and view,
// after draws that changed the renderer's matrices or passes.
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"

void System::setupCamera(Graphics& gfx) {
    Camera* camera = gfx.currentCamera;
    if (camera == nullptr) return;
    gfx.setCamera(camera);
    gfx.setPerspective(camera->projection, camera->fov, camera->aspect, camera->vNear, camera->vFar, 1.0f);
}
