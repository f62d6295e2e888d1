/*
 * Loads the particle data and up to two textures of each built-in screen effect once, then starts
 * generators from those entries by index. init has to run first, since the entries are null until
 * then. Each draw aims the camera again for the current width, then draws the visible active
 * generators, and the loose particles after them.
 */
#include "game/screens/screen_particle_mgr.h"

#include <string>

#include "game/gx/frame/view_mapping.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/port/random_streams.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/particle_draw.h"
#include "game/screens/particle_setup.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"

namespace zen {

namespace {

Texture* loadScreenTexture(const char* name) {
    if (name == nullptr) return nullptr;
    const std::string path = std::string(kTextureFolder) + name + kTextureExtension;
    return gsys->loadTexture(path.c_str());
}

}  // namespace

void ScreenParticleMgr::init(std::uint32_t generators, std::uint32_t particles, std::uint32_t children) {
    // Presentation effects draw from the screen stream, so that they never shift the simulation.
    manager.randomSource = &ambrel::det::randUi;
    manager.init(generators, particles, children, kFrameFactor);
    for (std::size_t i = 0; i < kScreenEffectCount; ++i) {
        const EffectTableRow& row = kScreenEffectTable[i];
        const std::string pcr = std::string(kPcrFolder) + row.pcr + kPcrExtension;
        entries[i].pcr = loader.load(pcr.c_str());
        entries[i].texture = loadScreenTexture(row.texture);
        entries[i].secondTexture = loadScreenTexture(row.secondTexture);
    }
    centred = 0;
    // Only a starting aim; placeCamera aims again on every draw.
    camera.lookAt(Vector3f{kCentreX, kCentreY, kEyeDistance}, Vector3f{kCentreX, kCentreY, 0.0f});
}

particleGenerator* ScreenParticleMgr::createGenerator(int index, const Vector3f& position) {
    // A null pcr counts as no effect, so callers must be ready for a null generator.
    if (index < 0 || index >= int(kScreenEffectCount) || entries[index].pcr == nullptr) return nullptr;
    const Entry& entry = entries[index];
    return zen::createGenerator(manager, entry.pcr, entry.texture, entry.secondTexture, position, nullptr, nullptr);
}

void ScreenParticleMgr::placeCamera(float width) {
    // Half the width keeps x = 0 on the left edge: a width of 854 shows x from 0 to 854. With
    // centred set, the middle stays at 320 and the same width shows -107 to 747.
    const float x = centred != 0 ? kCentreX : width / 2.0f;
    camera.lookAt(Vector3f{x, kCentreY, kEyeDistance}, Vector3f{x, kCentreY, 0.0f});
    camera.update(width / kVirtualHeight, kFov, kNear, kFar);
}

void ScreenParticleMgr::draw(Graphics& gfx) {
    const bool wide = ambrel::view::isHudWide();
    const int width = wide ? int(ambrel::view::hudVirtualWidth()) : gfx.screenWidth;
    placeCamera(float(width));
    gfx.setCamera(&camera);
    // Suppression skips only the projection and scissor calls; the camera, the trace and the walk
    // over the generators still run.
    const bool suppressed = ambrel::det::glSuppressed();
    if (!suppressed) gfx.setPerspective(camera.projection, kFov, camera.aspect, kNear, kFar, 1.0f);
    ambrel::gl::traceFileSelectCamera(camera.aspect, gfx.screenWidth, gfx.screenHeight);
    if (!suppressed) gfx.setScissor(RectArea{0, 0, width, gfx.screenHeight});
    ambrel::view::clipToMenuArea();
    gfx.useMatrix(camera.view, 0);
    // The list is circular and active is its head, so an empty list ends the loop at once.
    for (zenList* node = manager.active.next; node != &manager.active; node = node->next) {
        auto& generator = *static_cast<particleGenerator*>(node);
        if (generator.visible()) generator.draw(gfx);
    }
    drawLooseParticles(manager, gfx);
}

}  // namespace zen
