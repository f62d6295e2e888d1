// The character's portrait: the working model as placed, from a fixed three-quarter view, as the
// bytes of a PNG file. Encoded in memory, so two model makers never share a picture on disk.
#include <algorithm>
#include <cmath>

#include "maplib/image/image_ops.h"
#include "tools/devodizo/camera.h"
#include "tools/rozodevoda/app/app.h"

namespace mm {
namespace {

constexpr int kPortraitSize = 256;

}  // namespace

bool App::renderPortrait(std::vector<std::uint8_t>& out) {
    out.clear();
    if (!previewBuilt()) return false;  // a window-less run has no renderer to draw with
    GpuMesh mesh;
    buildModelMesh(mesh, nullptr, false, false);
    OrbitCamera camera;
    for (int k = 0; k < 3; ++k) camera.target[k] = 0.5f * (fit.boundsMin[k] + fit.boundsMax[k]);
    camera.yaw = 0.35f;
    camera.pitch = 0.1f;
    camera.fov = 0.6f;
    const float size = std::max({fit.boundsMax[2] - fit.boundsMin[2], fit.boundsMax[0] - fit.boundsMin[0],
                                 fit.boundsMax[1] - fit.boundsMin[1]});
    camera.distance = size * (0.55f / std::tan(0.3f) + 0.2f);
    const Mat4f viewProj = am::mat4Mul(orbitProjection(camera, 1.0f), orbitView(camera));
    RgbaImage picture;
    if (preview.renderToImage(kPortraitSize, kPortraitSize, viewProj, mesh, picture)) out = encodePng(picture);
    mesh.release();
    return !out.empty();
}

}  // namespace mm
