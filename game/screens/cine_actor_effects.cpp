// The effect events of a cinematic actor's animation: each kind starts the effects of the
// cut scenes at a point, following one of the actor's anchors, or in one of its effect slots.
#include <initializer_list>

#include "game/screens/cine_player.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_hooks.h"
#include "game/screens/particle_generator.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/animator.h"

namespace zen {

namespace {

constexpr int kEventType = 1;  // animation key events of this type are effect events
// Anchors are parked here before a generator is attached, so that the effect starts out of sight
// and not at whatever place the anchor held from earlier use.
const Vector3f kFarAway{-25000.0f, -25000.0f, -25000.0f};

// Puts a point on the floor below or above it by replacing only the height. Without a map manager
// the point keeps its own height.
Vector3f onGround(const Vector3f& p) {
    Vector3f q = p;
    if (mapMgr != nullptr) q.y = mapMgr->getMinY(p.x, p.z);
    return q;
}

}  // namespace

// Walks all the event keys of the current animation on each call and fires those whose frame lies
// in the given window. The caller should pass one call's `current` as the next call's `previous`,
// so that no key is missed or fired twice.
void ActorInstance::startEffects(float previous, float current, const Vector3f& position) {
    if (animator == nullptr || animator->current == nullptr) return;
    EffectMgr* effects = EffectMgr::instance();
    const AnimInfo& info = *animator->current;
    // An effect at a point; following an anchor; stored in a slot (-1 none). A cut scene's effects
    // are presentation: they run on the screen manager and never shift the simulation's draws.
    const auto at = [&](int id, const Vector3f& p) {
        if (effects != nullptr) effects->createForScreen(id, p);
    };
    // Returns null when there is no effect manager or no generator could be made, so callers test
    // the result before touching it. With a manager present the slot is written even then, which
    // leaves null in it.
    const auto follow = [&](int id, int anchor, int slot) -> particleGenerator* {
        if (effects == nullptr) return nullptr;
        particleGenerator* g = effects->createForScreen(id, anchors[anchor]);
        // The generator holds a pointer into this actor's anchor array, so it sees later changes
        // to the anchor. The actor must therefore stay at its address while the generator lives.
        if (g != nullptr) g->followed = &anchors[anchor];
        // The former pointer is overwritten without being finished; a kind that reuses occupied
        // slots calls finishEffects first.
        if (slot >= 0) this->effects[slot] = g;
        return g;
    };
    for (int k = 0; k < info.eventKeyCount; ++k) {
        const AnimEventKey& key = info.eventKeys[k];
        // The window includes its start and excludes its end: from 10 to 12, keys at frames 10 and
        // 11 fire and a key at 12 waits for the next call.
        if (key.type != kEventType || !(previous <= float(key.frame) && float(key.frame) < current)) continue;
        const int kind = key.value;
        cinePlayerPrint("cine effect (frame %d) %d at %f, %f, %f\n", key.frame, kind, position.x, position.y,
                        position.z);
        switch (kind) {
            case 0:
                at(68, onGround(position));
                break;
            case 1:
                at(67, onGround(position));
                break;
            case 2:
                at(325, Vector3f{});
                break;
            case 3:
                for (int id : {277, 276, 275, 274, 273}) at(id, position);
                break;
            case 4:
                // Effects 270, 271 and 272 follow anchor 1 in slots 0 to 2; the next kind puts the
                // same three on anchor 2 in slots 3 to 5.
                for (int i = 0; i < 3; ++i) follow(270 + i, 1, i);
                break;
            case 5:
                for (int i = 0; i < 3; ++i) follow(270 + i, 2, 3 + i);
                break;
            case 6:
                // Covers the six slots that kinds 4 and 5 fill.
                finishEffects(0, 5);
                if (movieHooks().stopShipJets != nullptr) movieHooks().stopShipJets();
                break;
            case 7:
                for (int id : {278, 279, 280, 281}) at(id, Vector3f{64.0f, 44.0f, 1913.0f});
                break;
            case 8:
                for (int id : {234, 235}) at(id, Vector3f{53.0f, 1164.0f, 848.0f});
                break;
            case 9: {
                onionMode = false;
                // The two ranges hold all the slots kind 19 uses: 9 to 22 here, 1 and 2 below.
                // They have to be finished before the loop stores seven new generators in slots 0
                // to 6.
                finishEffects(9, 24);
                finishEffects(0, 6);
                const int ids[] = {248, 247, 246, 245, 244, 243, 242};
                for (int i = 0; i < 7; ++i) follow(ids[i], 0, i);
                coneMode = true;
                break;
            }
            case 10:
                for (int id : {249, 250, 251}) follow(id, 1, 0);
                break;
            case 11:
            case 13:
            case 16:
                // Kinds 10 to 18 belong to anchors 1 to 9 in order, anchor = kind - 9, so 11, 13
                // and 16 give 2, 4 and 7. This group differs from the next one only in its
                // effects.
                for (int id : {252, 253, 254}) follow(id, kind == 11 ? 2 : kind == 13 ? 4 : 7, 0);
                break;
            case 12:
            case 14:
            case 15:
            case 17:
            case 18: {
                const int anchor = kind == 12 ? 3 : kind == 14 ? 5 : kind == 15 ? 6 : kind == 17 ? 8 : 9;
                for (int id : {255, 256, 257}) follow(id, anchor, 0);
                break;
            }
            case 19: {
                // Must come before the calls to follow, which create each generator at the
                // anchor's present position.
                for (int i = 1; i <= 5; ++i) anchors[i] = kFarAway;
                follow(284, 1, 1);
                if (particleGenerator* g = follow(283, 1, 2)) g->initialOrientation = Vector3f{1.0f, 0.0f, 0.0f};
                // One pair of slots for each of the anchors 2 to 5; anchor 3, for example, takes
                // slots 13 and 14.
                const int slots[4][2] = {{9, 10}, {13, 14}, {17, 18}, {21, 22}};
                for (int a = 2; a <= 5; ++a) {
                    follow(324, a, slots[a - 2][0]);
                    if (particleGenerator* g = follow(322, a, slots[a - 2][1])) {
                        g->initialOrientation = Vector3f{0.0f, 1.0f, 0.0f};
                    }
                }
                onionMode = true;
                break;
            }
            case 20:
                follow(231, 0, 0);
                follow(232, 0, 1);
                break;
            case 29:
                for (int i = 10; i <= 13; ++i) {
                    anchors[i] = kFarAway;
                    // Slot -1 keeps no pointer to these generators, so finishEffects cannot reach
                    // them through a slot.
                    follow(230, i, -1);
                }
                columnMode = true;
                break;
            case 30:
                // Uses the anchor's position at this moment only; the effect does not follow it
                // afterwards.
                at(228, anchors[0]);
                break;
            case 31:
                for (int id : {277, 276, 275, 274, 273}) at(id, anchors[1]);
                break;
            default:
                // Kinds 21 to 28 stand for anchors 1 to 8, so kind 24 starts its effect at anchor
                // 4.
                if (kind >= 21 && kind <= 28) at(258, anchors[kind - 20]);
                break;  // kinds above 31 do nothing
        }
    }
}

}  // namespace zen
