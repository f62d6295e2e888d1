/*
 * Moves the map's lights toward their targets, bakes the change into vertex colours and draws the
 * map with them. step() takes a moving light's old share out of its vertices, works out the new
 * strength and adds the new share, then rewrites the colours of the vertices it touched.
 * updateMapLights() runs that step before drawing the map shape, so the shape is drawn with this
 * tick's colours, and then draws the moving shapes and the simulator's bodies.
 */
#include "game/world/core/map_lights.h"

#include <cmath>

#include "game/port/two_pass_tick.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/dyn_simulator.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"

MapLightList* currentMapLights = nullptr;

namespace {

constexpr float kFastRate = 2.0f;
constexpr float kSlowRate = 0.5f;
constexpr float kArrived = 0.95f;  // a sine above this jumps the level to its target
constexpr int kWeightShift = 8;
constexpr int kMaxColour = 255;
constexpr std::int32_t kMapPasses = 0x300;  // the opaque and the alpha-tested material passes

// Fixed point with 256 as a weight of one: weight 128 and strength 200 give 25600 >> 8 = 100.
int contribution(std::int16_t weight, std::uint8_t strength) { return (int(weight) * int(strength)) >> kWeightShift; }

// The map shape in the map passes, posed in the current camera's view.
void drawMapShape(MapMgr& map, Graphics& gfx) {
    auto* shape = dynamic_cast<Shape*>(map.mapShape);
    if (shape == nullptr || gfx.currentCamera == nullptr) return;
    // The material animations are state: they advance once per tick.
    if (ambrel::det::isFirstDrawPass()) map.materialInstance.animate(nullptr);
    gfx.mapDrawing = true;
    Matrix4f identity;
    identity.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{0.0f, 0.0f, 0.0f}, Vector3f{0.0f, 0.0f, 0.0f});
    Matrix4f modelView;
    gfx.calcModelView(identity, modelView);
    gfx.setLighting(true);
    gfx.passMask = kMapPasses;
    shape->updateAnim(gfx, modelView, &map);
    gfx.useIdentityMatrix();
    shape->drawJointsSorted(gfx, *gfx.currentCamera, &map.materialInstance);
    // The pass mask and the map flag are put back, since the same Graphics object goes on to draw
    // the moving shapes and bodies.
    gfx.passMask = Graphics::kAllPasses;
    gfx.mapDrawing = false;
}

}  // namespace

void MapLightList::step(float dt) {
    if (lights == nullptr) return;
    ++frame;
    MapLightVertex* touched = nullptr;
    for (int i = 0; i < count; ++i) {
        MapLight& light = lights[i];
        if (light.level == light.target) continue;
        // The step is a share of what remains, so the level slows as it nears the target: with dt
        // at 1/30 a fast light covers a fifteenth of the gap and a slow one a sixtieth.
        light.level += (light.fast != 0 ? kFastRate : kSlowRate) * dt * (light.target - light.level);
        // The old share is recomputed from the weight and the strength still in scaled, so exactly
        // what was added comes out again and rounding does not pile up. This has to happen before
        // scaled is overwritten; a fresh light has added nothing yet and skips it.
        if (light.fresh == 0) {
            for (int v = 0; v < light.vertexCount; ++v) {
                light.vertices[v]->accumulator =
                    std::int16_t(light.vertices[v]->accumulator - contribution(light.weights[v], light.scaled[0]));
            }
        }
        light.fresh = 0;
        const float d = std::sin(light.level);
        // Reaching the target exactly is what ends the work: the test at the top of the loop skips
        // the light until its target changes. The strength below still uses the sine taken before
        // the jump.
        if (d > kArrived) light.level = light.target;
        for (int c = 0; c < 3; ++c) light.scaled[c] = static_cast<std::uint8_t>(int(float(light.base[c]) * d));
        light.scaled[3] = kMaxColour;
        for (int v = 0; v < light.vertexCount; ++v) {
            MapLightVertex* vertex = light.vertices[v];
            // Several lights can share a vertex; the stamp links it into the touched list just
            // once per step. frame is raised before the loop, so a new vertex with stamp 0 does
            // not pass for touched in the first step.
            if (vertex->stamp != frame) {
                vertex->stamp = frame;
                vertex->nextTouched = touched;
                touched = vertex;
            }
            vertex->accumulator = std::int16_t(vertex->accumulator + contribution(light.weights[v], light.scaled[0]));
        }
    }
    for (MapLightVertex* vertex = touched; vertex != nullptr; vertex = vertex->nextTouched) {
        // The limit applies to the written colour and not to the accumulator. Two lights giving
        // 200 each leave 400 stored and 255 shown, and when one goes out the other's 200 is still
        // right.
        const int value = vertex->accumulator > kMaxColour ? kMaxColour : vertex->accumulator;
        if (vertex->colour == nullptr) continue;
        for (int c = 0; c < 4; ++c) vertex->colour[c] = static_cast<std::uint8_t>(value);
    }
}

void updateMapLights(MapMgr& map, Graphics& gfx) {
    gfx.resetBlendState();
    // The light levels are state: they move once per tick, never in the presentation pass.
    if (currentMapLights != nullptr && ambrel::det::isFirstDrawPass()) {
        currentMapLights->step(gsys != nullptr ? gsys->frameDt : 0.0f);
    }
    if (map.mapShape == nullptr) return;
    drawMapShape(map, gfx);
    // The moving collision shapes, each under its own transform in the view.
    for (CoreNode* n = map.dynShapes.child; n != nullptr; n = n->next) {
        auto& moving = *static_cast<DynCollShape*>(n);
        gfx.calcModelView(moving.transform, moving.viewMatrix);
        gfx.useMatrix(moving.viewMatrix, 0);
        gfx.mapDrawing = true;
        gfx.setLighting(true);
        moving.drawShape(gfx);
        gfx.mapDrawing = false;
    }
    // The bodies of the map's dynamics simulator.
    if (map.simulator != nullptr) {
        for (CoreNode* body = map.simulator->child; body != nullptr; body = body->next) {
            static_cast<Node*>(body)->draw(gfx);
        }
    }
}
