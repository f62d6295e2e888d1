/*
 * Sends a Budl from entry to entry of a patch, clearing each one, with the walking, random choice
 * and key handling shared by weeds and stones. The step goes from walking to closing in to
 * working, then back to walking with a newly chosen entry. The work itself is done in workEntry,
 * called either by the motion's hit key or by the keyless clock when that key fails to come.
 * Several Budls may hold the same entry, so its live byte is tested again before every use. When
 * no entry is left the weeding ends as failed, the stone breaking as done.
 */
#include "game/world/actions/act_patch.h"

#include <cmath>

#include "game/audio/se_system.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/particle_generator.h"
#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/weeds.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr float kTurn = 6.2831855f;
// Keeps a draw of exactly 1 from running past the last live entry.
constexpr float kBelowOne = 0.99999f;
constexpr float kNear = 20.0f;
constexpr float kWalkRatio = 0.7f;
constexpr float kCloseRatio = 0.5f;
constexpr float kWeedReach = 4.0f;
constexpr float kStoneReach = 8.0f;
constexpr float kFacingStep = 5.0f;  // the stone's blow lands this far before the Budl

void play(PatchItem& patch, int se) {
    if (patch.seContext != nullptr) patch.seContext->playSe(se);
}

// The two patch kinds keep life in different bytes: stones count hit points, weeds hold a plain
// flag.
bool alive(const PatchEntry& e, bool pebbles) {
    return pebbles ? e.bytes[RockGen::kHitPoints] != 0 : e.bytes[GrassGen::kAlive] != 0;
}

}  // namespace

PatchEntry* ActPatch::choose(PatchItem& patch, bool pebbles, float draw) {
    if (patch.aliveCount == 0 || patch.entries == nullptr) return nullptr;
    // With 5 live entries a draw of 0.5 gives n = 2, the third live one, and a draw of 1 gives
    // 4.99995, cut to 4, the last one. Dead entries are skipped without using up n.
    int n = static_cast<int>(draw * float(patch.aliveCount) * kBelowOne);
    for (int i = 0; i < patch.totalCount; ++i) {
        if (!alive(patch.entries[i], pebbles)) continue;
        if (n-- == 0) return &patch.entries[i];
    }
    // Reached only when aliveCount is higher than the number of entries whose byte says alive.
    return nullptr;
}

void ActPatch::drop(const Vector3f& at) {
    if (itemMgr == nullptr) return;
    ItemCreature* item = itemMgr->birth(kDropType);
    if (item == nullptr) return;
    Vector3f place = at + Vector3f{0.0f, 10.0f, 0.0f};
    item->init(place);
    const float t = kTurn * ai::rand();
    // Thrown 400 up and 30 sideways in a random direction.
    item->velocity = Vector3f{30.0f * std::sin(t), 400.0f, 30.0f * std::cos(t)};
    item->startAI(0);
}

int ActPatch::init(Creature* target) {
    entry = nullptr;
    if (target != nullptr && target->objType == objectType) {
        generator = static_cast<PatchItem*>(target);
        if (generator->workers <= kMaxWorkers) ++generator->workers;
    }
    step = kWalk;
    keyless = 0.0f;
    chooseEntry();
    budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk, false, false);
    return 0;
}

void ActPatch::cleanup() {
    if (generator != nullptr && generator->workers > 0) --generator->workers;
}

void ActPatch::chooseEntry() { entry = generator != nullptr ? choose(*generator, pebbles, ai::rand()) : nullptr; }

bool ActPatch::entryAlive() const { return entry != nullptr && alive(*entry, pebbles); }

// The entry must not be null; both exec methods test that first. The distance is flat, so a slope
// does not keep the Budl from arriving.
bool ActPatch::approach(float reach, float ratio) {
    if (ai::flatDistance(budl->position, entry->position) < reach) return true;
    budl->setSpeed(ratio, ai::directionTo(budl->position, entry->position));
    return false;
}

void ActPatch::standStill() {
    budl->targetVelocity = Vector3f{};
    // The vertical part is kept, so a Budl in the air goes on falling.
    budl->velocity.x = budl->velocity.z = 0.0f;
}

void ActPatch::countKeyless(int motion) {
    // Counted over restarts of the motion: a motion that ends at once without its keys still works.
    keyless += gsys->frameDt;
    const bool playable = budl->lowerAnimator.hasMotion(motion);
    // The shorter wait is for a motion the Budl does not have, where no key can come. A stone with
    // 3 hit points then breaks after about 1.5 seconds of work.
    if (keyless < (playable ? kKeyWait : kKeylessWork)) return;
    keyless = 0.0f;
    // After a real hit key only the end of the motion is missing, so the entry is not worked a
    // second time.
    if (!struck) workEntry();
    motionEnded = true;
}

void ActPatch::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    // Keys of the walking motion arrive here too and must not work the entry.
    if (step != kWork) return;
    if (msg.value == BaniKeyEvent::kFinished) {
        motionEnded = true;
    } else if (msg.value == BaniKeyEvent::kFirstCue) {
        struck = true;
        // Starts the wait afresh, now for the end of the motion rather than for its hit.
        keyless = 0.0f;
        budl->finishMotions();
        workEntry();
    }
}

// --- weeds

ActWeed::ActWeed(Budl* budl) : ActPatch(budl, "Weed", GrassGen::kObjectType, false) {}

int ActWeed::exec() {
    if (step == kWalk || step == kCloseIn) {
        // Covers both a patch that was empty from the start and one whose last weed is gone, since
        // chooseEntry leaves null in either case.
        if (entry == nullptr) {
            budl->emotion = 1;
            return kFailed;
        }
        if (!entryAlive()) {
            // Another Budl pulled it first.
            chooseEntry();
            step = kWalk;
            budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk, false, false);
            return kContinue;
        }
        if (step == kWalk) {
            if (approach(kNear, kWalkRatio)) step = kCloseIn;
            return kContinue;
        }
        if (approach(kWeedReach, kCloseRatio)) {
            step = kWork;
            budl->startMotion(kMotion, kMotion);
            motionEnded = false;
            struck = false;
            keyless = 0.0f;
            standStill();
        }
        return kContinue;
    }
    countKeyless(kMotion);
    if (motionEnded) {
        // Chosen anew even if the old weed still stands, so one work motion is spent on each
        // choice.
        chooseEntry();
        step = kWalk;
        budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk, false, false);
    } else {
        standStill();
    }
    return kContinue;
}

void ActWeed::workEntry() {
    if (!entryAlive() || generator == nullptr) return;
    // Cleared first, so that any other Budl heading for this weed finds it gone and chooses again.
    entry->bytes[GrassGen::kAlive] = 0;
    play(*generator, kSePull);
    if (EffectMgr* effects = EffectMgr::instance(); effects != nullptr) {
        for (const int id : kEffects) {
            zen::particleGenerator* g = effects->createDrawOnly(id, entry->position);
            // Only the last of the three effects is pointed straight up.
            if (id == kEffects[2] && g != nullptr) g->emitDirection = Vector3f{0.0f, 1.0f, 0.0f};
        }
    }
    generator->entryCleared();
    // About 8 weeds in 100 let a drop fall.
    if (ai::rand() > kDropChance) drop(entry->position);
}

// --- stones

ActStone::ActStone(Budl* budl) : ActPatch(budl, "Stone", RockGen::kObjectType, true) {}

void ActStone::startBlow() {
    budl->startMotion(kMotion, kMotion);
    motionEnded = false;
    struck = false;
    // Has to be cleared again before the Budl walks on, which exec does after the stone breaks and
    // cleanup does if the action ends earlier.
    budl->flags |= Creature::kStandStill;
}

int ActStone::exec() {
    if (entry == nullptr) return kDone;
    if (step == kWalk || step == kCloseIn) {
        // Unlike the weeding, a stone that another Budl breaks during the walk ends the action
        // instead of leading to a new choice.
        if (!entryAlive()) {
            budl->emotion = 1;
            return kFailed;
        }
        if (step == kWalk) {
            if (approach(kNear, kWalkRatio)) step = kCloseIn;
            return kContinue;
        }
        if (approach(kStoneReach, kCloseRatio)) {
            step = kWork;
            keyless = 0.0f;
            startBlow();
            standStill();
        }
        return kContinue;
    }
    if (entryAlive()) {
        standStill();
        countKeyless(kMotion);
        // Tested again because countKeyless may just have broken the stone; the next exec then
        // moves on. Keyless is not reset by a new blow, so motions that end at once still add up
        // to a hit.
        if (motionEnded && entryAlive()) startBlow();
        return kContinue;
    }
    budl->flags &= ~kWorkingFlags;
    chooseEntry();
    step = kWalk;
    budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk, false, false);
    return kContinue;
}

void ActStone::cleanup() {
    ActPatch::cleanup();
    budl->flags &= ~kWorkingFlags;
}

void ActStone::workEntry() {
    if (!entryAlive() || generator == nullptr) return;
    std::uint8_t& hits = entry->bytes[RockGen::kHitPoints];
    // The live test above keeps this byte from wrapping from 0 to 255.
    --hits;
    const float a = budl->faceDirection;
    // Effects and drop use this point in front of the Budl, not the stone's own position.
    const Vector3f at = budl->position + Vector3f{kFacingStep * std::sin(a), 0.0f, kFacingStep * std::cos(a)};
    GameEffectTable* table = GameCoreSection::effectTable;
    if (table != nullptr) table->start(kHitEffect, at);
    if (hits != 0) {
        play(*generator, kSeHit);
        return;
    }
    if (table != nullptr) table->start(kBreakEffect, at);
    generator->entryCleared();
    play(*generator, kSeBreak);
    if (ai::rand() > kDropChance) drop(at);
}
