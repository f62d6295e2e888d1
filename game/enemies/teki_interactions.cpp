// How an enemy takes what other creatures do to it, and the flicks it deals to what clings to it
// or stands at its feet.
#include <cmath>
#include <cstdint>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_strategy.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

constexpr int kHitSparkEffect = 69;
constexpr int kHitSparkKinoko = 9;
constexpr int kHitSparkBeatle = 17;
constexpr int kSoundMushFlip = 68;
constexpr int kSoundKabutoFlip = 95;
const ambrel::ModuleLog kLog{"teki"};

// Keeps the low 32 bits of the pointer, to match the eight hex digits of the log line.
unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace

// The interaction's general check comes first and can refuse everything. Attacks, bombs and hit
// effects then go through interact as keys, a press becomes an event, and the rest is left to the
// interaction's own receiveTeki.
bool BTeki::acceptInteraction(Interaction& interaction) {
    if (!interaction.receiveAny(*this)) return false;
    switch (interaction.kind) {
        case Interaction::Attack: {
            TekiInteractionKey key{TekiInteractionKey::kAttack, &interaction};
            return interact(key);
        }
        case Interaction::Bomb: {
            const auto& bomb = static_cast<InteractBomb&>(interaction);
            // A bomb is taken as an ordinary attack with its damage scaled by the enemy's rate:
            // 100 at rate 0.5 arrives as 50. Both the attack and its key live on the stack, so
            // interact must not keep pointers to them.
            InteractAttack attack(bomb.sender, bomb.damage * getParameterF(TekiParameters::kBombDamageRate), nullptr,
                                  0);
            TekiInteractionKey key{TekiInteractionKey::kAttack, &attack};
            return interact(key);
        }
        case Interaction::HitEffect: {
            TekiInteractionKey key{TekiInteractionKey::kHitEffect, &interaction};
            return interact(key);
        }
        case Interaction::Press: {
            TekiEvent pressed(TekiEvent::kPressed, this, interaction.sender);
            eventPerformed(pressed);
            // A press counts as accepted whatever the event led to.
            return true;
        }
        default:
            return interaction.receiveTeki(*this);
    }
}

// True means an attack was taken; a hit effect is played but still answers false, as does any
// other key.
bool BTeki::interactDefault(TekiInteractionKey& key) {
    if (key.keyType == TekiInteractionKey::kAttack) {
        // Refused before anything is written, so an invincible enemy gains no damage, no hit count
        // and no new assailant.
        if ((options & kInvincible) != 0) return false;
        const auto& attack = static_cast<InteractAttack&>(*key.interaction);
        hitPartIndex = attack.getHitPartIndex();
        // Damage is summed here and not taken from life: hits of 10 and 5 leave 15 more waiting.
        damage += attack.damage;
        if ((options & kCountHits) != 0) damageCount += 1.0f;
        references[kAssailant].set(attack.sender);
        return true;
    }
    if (key.keyType == TekiInteractionKey::kHitEffect) {
        // The spark only shows, so it takes the draw-only effects; the flip sounds are the enemy's.
        const auto& hit = static_cast<InteractHitEffect&>(*key.interaction);
        if (EffectMgr* effects = EffectMgr::instance()) effects->createDrawOnly(kHitSparkEffect, hit.point);
        // Only the top byte of the part's code is compared, so every part whose code begins with
        // 'b' counts as the back.
        const bool onBack = hit.part != nullptr && (hit.part->code().value >> 24) == 'b';
        if (onBack && tekiType == kHitSparkBeatle) playSound(kSoundKabutoFlip);
        if (onBack && tekiType == kHitSparkKinoko) playSound(kSoundMushFlip);
        return false;
    }
    return false;
}

// Picks the nearest living captain by horizontal distance, passing over the one excepted. Neither
// height nor angle of view is asked. At equal distance the earlier one stays, and null means none
// was in range.
Creature* BTeki::nearestVisibleNavi(Creature* except) {
    if (naviMgr == nullptr) return nullptr;
    const float range = getParameterF(TekiParameters::kVisibleRange);
    Creature* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < naviMgr->numNavis(); ++i) {
        Creature* navi = naviMgr->getNavi(i);
        if (navi == nullptr || navi == except || !navi->isAlive()) continue;
        const float distance = horizontalDistance(*navi);
        if (distance > range) continue;
        if (best == nullptr || distance < bestDistance) {
            best = navi;
            bestDistance = distance;
        }
    }
    return best;
}

// Replaces a referenced captain only when it is dead and another is in range. Otherwise the
// reference stays as it was, so the caller can get null or a dead captain back.
Creature* BTeki::handOverCaptain(int reference) {
    Creature* held = references[reference].get();
    if (held != nullptr && held->objType == ObjectKind::Navi && !held->isAlive()) {
        if (Creature* next = nearestVisibleNavi(held); next != nullptr) references[reference].set(next);
    }
    return references[reference].get();
}

void BTeki::flickUpper(InteractFlick& flick) {
    const float probability = getParameterF(TekiParameters::kFlickProbability);
    for (Creature* sticker = stickers; sticker != nullptr;) {
        // The flicked one may leave the list.
        Creature* next = sticker->nextSticker;
        // Each sticker gets its own draw: at probability 0.3 a draw of 0.2 flicks it and a draw of
        // 0.3 does not.
        if (probability > teki::randomFraction()) sticker->acceptInteraction(flick);
        sticker = next;
    }
}

// Clingers come first, then those at the feet, because the lower flick skips whatever is still
// sticking when it runs. Clearing the hit count at the end starts the next count from zero.
void BTeki::flickAll() {
    InteractFlick upper(this, getParameterF(TekiParameters::kUpperFlickPower), 0.0f, InteractFlick::kOwnFacing);
    flickUpper(upper);
    flickLower(getParameterF(TekiParameters::kLowerFlickPower), getParameterF(TekiParameters::kLowerAttackPower));
    damageCount = 0.0f;
}

void BTeki::flickLower(float power, float damage) {
    const float range = sizeFactor() * getParameterF(TekiParameters::kLowerRange);
    // Sticking to anything excludes a creature here, not just sticking to this enemy.
    TekiStickingCondition sticking;
    TekiDistanceCondition near(this, range);
    auto reaches = [&](Creature& creature) {
        return !sticking.satisfy(creature) && TekiRecognitionCondition::recognised(creature) && near.satisfy(creature);
    };
    if (naviMgr != nullptr) {
        for (int i = naviMgr->getFirst(); !naviMgr->isDone(i); i = naviMgr->getNext(i)) {
            Creature* navi = naviMgr->getObject(i);
            if (navi == nullptr || !reaches(*navi)) continue;
            // Captains take the damage as well as the push; Budlets below get the same power with
            // damage 0.
            InteractFlick lower(this, power, damage, InteractFlick::kOwnFacing);
            navi->acceptInteraction(lower);
        }
    }
    if (budlMgr != nullptr) {
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            Creature* budl = budlMgr->getObject(i);
            if (budl == nullptr) {
                // A hole in the manager's list: told, and the others still get theirs.
                kLog.print("?interactBudl:%08x:creature==null\n", address(this));
                continue;
            }
            if (!reaches(*budl)) continue;
            InteractFlick lower(this, power, 0.0f, InteractFlick::kOwnFacing);
            budl->acceptInteraction(lower);
        }
    }
}
