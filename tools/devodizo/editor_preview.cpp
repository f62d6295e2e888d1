// The editor's side of the background compile: taking each finished result and handing the
// compiler the document again when it changed.
#include <utility>

#include "maplib/gameformats/model_pose.h"
#include "maplib/levelcompiler/compile_state.h"
#include "platform/file_tree.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/element_models.h"
#include "tools/devodizo/preview/gpu_model.h"

namespace am {

namespace {

// At most one compile request per this many seconds: a long drag compiles its newest state
// whenever the previous compile ends, not once per frame.
constexpr double kCompileInterval = 0.16;
// The water surface is drawn a little above the compiled water so the two never fight for depth.
constexpr float kWaterLift = 1.0f;
constexpr float kWaterTint[4] = {0.25f, 0.55f, 0.95f, 0.5f};

// The collision overlay stands above the water surface for the same reason.
constexpr float kCollisionLift = 2.0f;

std::vector<Vec3> waterSurfaceOf(const ambrel::Model& model) {
    std::vector<Vec3> out;
    for (const ambrel::PosedTriangle& triangle : ambrel::posedTriangles(model)) {
        if (triangle.material != ambrel::kWaterLayers[0].material) continue;
        for (const ambrel::Vec3& p : triangle.positions) out.push_back({p.x, p.y + kWaterLift, p.z});
    }
    return out;
}

std::vector<Vec3> collisionOf(const ambrel::Model& model) {
    std::vector<Vec3> out;
    for (const ambrel::PosedTriangle& triangle : ambrel::posedTriangles(model)) {
        for (const ambrel::Vec3& p : triangle.positions) out.push_back({p.x, p.y + kCollisionLift, p.z});
    }
    return out;
}

}  // namespace

ambrel::MapDoc App::docForCompile() const {
    ambrel::MapDoc copy = doc.doc;
    // "map:" assets resolve against the folder of the map's file; a map never saved has none.
    copy.folder = doc.path.empty() ? std::string() : ambrel::platform::parentDirectory(doc.path);
    return copy;
}

void App::updatePreview() {
    PreviewResult result;
    if (preview.takeResult(result)) {
        // Without the shader (no GL entry points) there is no view to draw the stage in.
        if (result.built) {
            if (previewShader.program != 0) previewGpu = makeGpuModel(previewShader, result.viewModel);
            waterTris = waterSurfaceOf(result.viewModel);
            collisionTriangles = collisionOf(result.fullModel);
        }
        previewResult = std::move(result);
        // Ground props are walked on as compiled; without them (or a build) no such ground.
        if (!previewOk() || !hasGroundProps(doc.doc) || !propHeightGrid.build(compiledModel())) propHeightGrid.reset();
    }
    const double now = clockSeconds();
    if (doc.changeCount != lastCompileCounter && !preview.busy() && now - lastCompileTime > kCompileInterval) {
        lastCompileCounter = doc.changeCount;
        lastCompileTime = now;
        preview.request(docForCompile(), static_cast<std::uint32_t>(doc.changeCount));
    }
}

void App::drawWaterSurface() {
    if (!waterTris.empty()) previewShader.drawTriangles(waterTris, kWaterTint, false);
}

}  // namespace am
