/*
 * Turns a creature into a pellet that can be carried: it takes one without a model from the pellet
 * manager, links it and this view to each other, places it on the ground and starts its AI. A view
 * has one pellet at a time; another is refused until viewPellet is null again.
 */
#include "game/world/budlet/pellet_view.h"

#include <cmath>

#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"pel"};

}  // namespace

Pellet* PelletView::becomePellet(FourCharId id, const Vector3f& position, float facing) {
    if (viewPellet != nullptr) {
        kLog.print("becomePellet twice **\n");
        return nullptr;
    }
    if (pelletMgr == nullptr) return nullptr;
    Pellet* pellet = pelletMgr->newViewPellet(id);
    if (pellet == nullptr) return nullptr;
    pellet->view = this;
    pellet->motionFlags = 1;
    pellet->scale = viewGetScale();
    Vector3f at = position;
    if (mapMgr != nullptr) {
        // The ground nearer the given height: the plain ground, or with the moving shapes on it.
        const float plain = mapMgr->getMinY(at.x, at.z, false);
        const float shapes = mapMgr->getMinY(at.x, at.z, true);
        // For a given height of 50, plain ground at 0 and shapes at 40, the pellet goes to 40; a
        // tie takes the plain ground.
        at.y = std::fabs(plain - position.y) <= std::fabs(shapes - position.y) ? plain : shapes;
    }
    pellet->init(at);
    pellet->faceDirection = facing;
    pellet->rotation = Vector3f{0.0f, facing, 0.0f};
    pellet->velocity = Vector3f{};
    pellet->angularVelocity = Vector3f{};
    pellet->startAI(0);
    if (pellet->isDynamic()) {
        // A tumbling kind starts rolling from the creature's own turn.
        pellet->rigidDisabled = 0;
        pellet->orientation.fromEuler(pellet->rotation);
    } else {
        pellet->angularMomentum = pellet->spin = Vector3f{};
        pellet->rigidDisabled = 1;
        pellet->rigidOn = 0;
    }
    // Set last, so a failed attempt leaves the view free to try again.
    viewPellet = pellet;
    return pellet;
}
