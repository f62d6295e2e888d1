/*
 * Runs the rules of a two-player versus match and folds their state into a hash. At the stage
 * start the ship parts are sorted into piece kinds, which stay in file-level state for the later
 * frames. The frame update then works through numbered steps whose order matters: the rocket
 * pointers found in one step feed the Budlet walk, and that walk's counts feed the reinforcements
 * and the rocket damage. The clock, rocket health, winner and banners belong to ambrel::vs, which
 * this code drives and queries.
 */
#include "game/world/core/versus_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/audio/system_sounds.h"
#include "game/custom/map_def.h"
#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "game/port/state_hash.h"
#include "game/port/versus_match.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/spawn_watch.h"
#include "game/world/items/item_mgr.h"
#include "platform/system_info.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kLightKinds = 3;
constexpr int kMiddleKinds = 2;
// Equals kLightKinds + kMiddleKinds, so the light kinds fill 0-2, the middle ones 3-4 and the big
// piece the last slot. Changing one of these counts shifts the others and kVersusPieceKinds.
constexpr int kBigKind = 5;
constexpr int kLightPoints = 1;
constexpr int kMiddlePoints = 2;
constexpr int kBigPoints = 5;
constexpr int kMiddleCarriersLow = 5;
constexpr int kMiddleCarriersHigh = 10;

constexpr float kBigPieceBannerSeconds = 4.0f;
constexpr float kReinforcementBannerSeconds = 4.0f;
constexpr float kEndBannerSeconds = 600.0f;
constexpr float kPelletRespawnDistanceSq = 6400.0f;  // 80 units
constexpr float kPileSeconds = 40.0f;
constexpr float kPileDropHeight = 250.0f;
constexpr float kRocketReachSq = 40000.0f;  // 200 units
constexpr int kRocketAttackMotion = 19;     // the blow at the rocket
constexpr float kReinforceAfterSeconds = 3.0f;
constexpr float kReinforceCooldownSeconds = 20.0f;
constexpr int kReinforcementBudlets = 3;
constexpr int kReinforcementSound = 288;
// Eight attackers together take 8 * 0.125 = 1 point of rocket health per second.
constexpr float kRocketDamagePerBudlet = 0.125f;  // per second
constexpr std::uint32_t kDebugTicks = 150;
constexpr int kWaterItem = 1;
constexpr int kFallWaterItem = 6;
constexpr float kPileWaterReachSq = 22500.0f;  // 150 units

// Written by the stage start's choice. The ids are all 0 before that and after a choice that found
// too few ship parts.
VersusPieceChoice gKinds[kVersusPieceKinds];
// Seconds each player has been without a single Budlet; any Budlet sets it back to 0.
float gReinforceTimer[2] = {0.0f, 0.0f};
// Seconds until each player may be reinforced again. It runs down whether or not the player has
// Budlets.
float gReinforceCooldown[2] = {0.0f, 0.0f};
// The match count for which the two timers above were last cleared.
std::uint32_t gRememberedMatch = 0;

// Distance on the ground plane, height ignored. It stays squared to save the root, so the limits
// it is compared with are squares too: 80 units is 6400.
float distanceSq(float ax, float az, float bx, float bz) {
    const float dx = ax - bx;
    const float dz = az - bz;
    return dx * dx + dz * dz;
}

int gDebugSwitch = -1;  // BUDLET_NETPLAY_DEBUG_VS, read on first use (-1 not yet); game thread only

bool debugLines() {
    // Through the host layer: on Windows the C runtime's copy of the environment misses a switch
    // set after the program started.
    if (gDebugSwitch < 0) gDebugSwitch = ambrel::platform::getEnv("BUDLET_NETPLAY_DEBUG_VS").has_value() ? 1 : 0;
    // Deterministic play is tested before the tick is asked for, and the lines come out on ticks
    // 0, 150, 300 and so on.
    return gDebugSwitch == 1 && ambrel::det::isDeterministic() && ambrel::det::currentTick() % kDebugTicks == 0;
}

// Water or fall water lies within 150 units of (x, z): a bomb pile drops nothing then.
bool waterNear(float x, float z) {
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        const Creature* item = itemMgr->getObject(i);
        if (item == nullptr || (item->objType != kWaterItem && item->objType != kFallWaterItem)) continue;
        if (distanceSq(item->position.x, item->position.z, x, z) < kPileWaterReachSq) return true;
    }
    return false;
}

// The FNV-1a step continued from a given hash.
struct Continue {
    std::uint64_t h;
    void byte(std::uint8_t b) {
        h ^= b;
        h *= ambrel::det::kFnv64Prime;
    }
    void u32(std::uint32_t v) {
        // The bytes go in lowest first by shifting, so the hash does not depend on the machine's
        // byte order: 0x11223344 feeds 44, 33, 22, 11.
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f32(float v) {
        // The float's exact bits are hashed, so even a difference in the last bit shows, and 0.0
        // and -0.0 count as different.
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
};

}  // namespace

// Clears the output first, so a failed choice leaves no piece of an earlier stage behind. With
// minimum carriers 1, 2, 3, 4, 6 and 20, the 20 becomes kind 5, then 1, 2 and 3 become kinds 0-2,
// the 6 becomes kind 3 because it lies in 5-10, and the 4 fills kind 4.
bool chooseVersusPieces(const PelletMgr::Config* configs, int count, VersusPieceChoice (&kinds)[kVersusPieceKinds]) {
    for (VersusPieceChoice& k : kinds) k = VersusPieceChoice{};
    std::vector<const PelletMgr::Config*> parts;
    for (int i = 0; i < count; ++i) {
        if (configs[i].type == PelletMgr::kShipPartType) parts.push_back(&configs[i]);
    }
    // Weight means the minimum carriers, then the maximum. The stable sort leaves equal parts in
    // configuration order, so the same configurations give the same pieces on every machine.
    std::stable_sort(parts.begin(), parts.end(), [](const PelletMgr::Config* a, const PelletMgr::Config* b) {
        if (a->minCarriers != b->minCarriers) return a->minCarriers < b->minCarriers;
        return a->maxCarriers < b->maxCarriers;
    });
    if (parts.size() < kVersusPieceKinds) {
        std::fprintf(stderr, "[VS] only %zu ship parts available\n", parts.size());
        return false;
    }
    std::vector<bool> taken(parts.size(), false);
    // Each choice is told as it is made: the big piece first, then kinds 0 to 4.
    const auto choose = [&](int kind, std::size_t index, int points) {
        taken[index] = true;
        kinds[kind] = VersusPieceChoice{parts[index]->id, points};
        const PelletMgr::Config& part = *parts[index];
        std::fprintf(stderr, "[VS] piece kind %d = %s (carry %d-%d, %d pts)\n", kind, part.name, part.minCarriers,
                     part.maxCarriers, points);
    };
    const std::size_t last = parts.size() - 1;
    // The big piece is taken first, so the passes for the middle kinds find it marked and cannot
    // choose it again. With at least six parts the three light indexes never reach it.
    choose(kBigKind, last, kBigPoints);
    for (int k = 0; k < kLightKinds; ++k) choose(k, static_cast<std::size_t>(k), kLightPoints);
    int kind = kLightKinds;
    for (std::size_t i = 0; i < parts.size() && kind < kLightKinds + kMiddleKinds; ++i) {
        if (!taken[i] && parts[i]->minCarriers >= kMiddleCarriersLow && parts[i]->minCarriers <= kMiddleCarriersHigh) {
            choose(kind++, i, kMiddlePoints);
        }
    }
    // Fills what the 5-10 carrier pass left open, from the lightest unchosen part up. Six parts or
    // more guarantee enough for both middle kinds.
    for (std::size_t i = 0; i < parts.size() && kind < kLightKinds + kMiddleKinds; ++i) {
        if (!taken[i]) choose(kind++, i, kMiddlePoints);
    }
    return true;
}

// Without a pellet manager the configuration list is empty, the choice fails and the too-few-parts
// flag is set. The flag is cleared at the start so that an earlier stage's result does not linger.
void chooseVersusPieceKinds() {
    ambrel::vs::setNoShipParts(false);
    // The rules read the configurations by id, kind and carrier counts; the id's text is the name.
    std::vector<PelletMgr::Config> configs;
    std::vector<std::array<char, 5>> names;
    if (pelletMgr != nullptr) {
        // Sized once before the loop, because each configuration keeps a pointer into its name's
        // characters; growing the vector later would leave those pointers dangling.
        names.resize(static_cast<std::size_t>(pelletMgr->configCount));
        for (int i = 0; i < pelletMgr->configCount; ++i) {
            const PelletConfig& c = pelletMgr->configs[i];
            std::array<char, 5>& name = names[static_cast<std::size_t>(i)];
            // The id's highest byte is its first character, so the shifts run 24, 16, 8, 0.
            for (int b = 0; b < 4; ++b)
                name[static_cast<std::size_t>(b)] = static_cast<char>(c.id.value >> (24 - 8 * b));
            name[4] = '\0';
            configs.push_back(
                PelletMgr::Config{c.id, name.data(), c.kind.value, c.minCarriers.value, c.maxCarriers.value});
        }
    }
    const bool chosen = chooseVersusPieces(configs.data(), static_cast<int>(configs.size()), gKinds);
    if (!chosen) {
        ambrel::vs::setNoShipParts(true);
        return;
    }
    for (const VersusPieceChoice& k : gKinds) ambrel::vs::setPieceValue(k.id.value, k.points);
}

FourCharId versusPieceKind(int kind) { return kind >= 0 && kind < kVersusPieceKinds ? gKinds[kind].id : FourCharId{}; }

void rereadVersusDebugSwitch() { gDebugSwitch = -1; }

// Hands out the one shared list by reference: whoever fills it and the frame update work on the
// same piles, and their timers carry over from frame to frame.
std::vector<BombPile>& bombPiles() {
    static std::vector<BombPile> piles;
    return piles;
}

void updateVersusRules(MapMgr* map) {
    namespace vs = ambrel::vs;
    // Without the system object no time passes: timers stand still and attackers do no damage.
    const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;
    // 1.
    fireSpawnWatches(map);
    // 2. The netplay debug lines.
    if (debugLines()) {
        if (pelletMgr != nullptr) {
            for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
                const auto* pellet = static_cast<const Pellet*>(pelletMgr->getObject(i));
                // Pellets without a piece value are left out, so the lines follow the pieces that
                // score.
                if (pellet == nullptr || pellet->config == nullptr || vs::pieceValue(pellet->config->id.value) == 0) {
                    continue;
                }
                const FourCharId id = pellet->config->id;
                const char name[5] = {id.at(0), id.at(1), id.at(2), id.at(3), '\0'};
                std::fprintf(stderr, "[VS] piece tick %u: %s at %.0f %.0f carriers %d\n", ambrel::det::currentTick(),
                             name, pellet->position.x, pellet->position.z, int(pellet->carriers));
            }
        }
        for (int player = 0; player < 2; ++player) {
            int inGroup = 0;
            int out = 0;
            float sumX = 0.0f;
            float sumZ = 0.0f;
            forEachBudl([&](Budl& b) {
                if (b.player != player || !b.isAlive()) return;
                if (b.mode == BudlMode::kFormation) {
                    ++inGroup;
                } else {
                    ++out;
                    sumX += b.position.x;
                    sumZ += b.position.z;
                }
            });
            std::fprintf(stderr, "[VS] budlet tick %u: P%d %d in the group, %d out (mean %.0f %.0f)\n",
                         ambrel::det::currentTick(), player + 1, inGroup, out, out > 0 ? sumX / out : 0.0f,
                         out > 0 ? sumZ / out : 0.0f);
        }
    }
    // 3.
    const bool wasOver = vs::isMatchOver();
    vs::advanceClock(dt);
    // 4. The big piece in the crater.
    if (vs::takeLargePieceDue()) {
        const ambrel::MapDef& m = ambrel::currentMapDef();
        const float x = m.bigPiece.x, z = m.bigPiece.z;
        newPelletAt(gKinds[kBigKind].id.value, Vector3f{x, ambrel::customGroundHeight(x, z), z});
        vs::showBanner("BIG PIECE IN THE CRATER!", kBigPieceBannerSeconds);
    }
    // 5. Pellet respawn: a map pellet with no pellet near its place is made again.
    if (vs::takePelletDue() && pelletMgr != nullptr) {
        const ambrel::MapDef& m = ambrel::currentMapDef();
        for (int i = 0; i < ambrel::mapDefPelletCount(); ++i) {
            const auto& entry = m.pellets[static_cast<std::size_t>(i)];
            // Any object of the pellet manager holds the place, whatever its kind. Once a pellet
            // has been carried 80 units or more away, its place counts as empty and gets a new
            // one.
            bool near = false;
            for (int j = pelletMgr->getFirst(); !pelletMgr->isDone(j); j = pelletMgr->getNext(j)) {
                const Creature* p = pelletMgr->getObject(j);
                if (p != nullptr &&
                    distanceSq(p->position.x, p->position.z, entry.x, entry.z) < kPelletRespawnDistanceSq) {
                    near = true;
                }
            }
            if (near) continue;
            newPelletAt(entry.pellet, Vector3f{entry.x, groundHeight(map, entry.x, entry.z), entry.z});
        }
    }
    // 6. Bomb piles.
    for (BombPile& pile : bombPiles()) {
        pile.timer -= dt;
        if (pile.timer > 0.0f) continue;
        // Restarted before the water test, so a pile blocked by nearby water waits another full 40
        // seconds instead of trying again next frame.
        pile.timer = kPileSeconds;
        // The item manager is tested first because waterNear walks it without a check of its own.
        if (itemMgr == nullptr || waterNear(pile.x, pile.z)) continue;
        if (Creature* water = itemMgr->birthItem(kFallWaterItem)) {
            // Over ground at height 30 the water starts at 280. It is placed before its AI starts,
            // so the AI begins at the drop point.
            water->position = Vector3f{pile.x, groundHeight(map, pile.x, pile.z) + kPileDropHeight, pile.z};
            water->startAI(0);
        }
    }
    // 7. Rockets: in two-captain play each player's own ship, else the one ship for both.
    const Creature* rockets[2] = {nullptr, nullptr};
    if (itemMgr != nullptr) {
        if (ambrel::coop::isTwoCaptainMode()) {
            for (int p = 0; p < 2; ++p) rockets[p] = itemMgr->findUfoForPlayer(p);
        } else {
            // With one shared ship both entries point to it, so the Budlets of either player find
            // it as their target.
            rockets[0] = rockets[1] = itemMgr->getUfo();
        }
    }
    // 8. The Budlets.
    const bool attacks = vs::rules().rocketWin && !vs::isCountdownRunning();
    int alive[2] = {0, 0};
    int attackers[2] = {0, 0};  // attacking the rocket of player p
    forEachBudl([&](Budl& b) {
        const bool living = b.isAlive();
        // Counted before the attack test, so attacking and held Budlets are included. A Budlet
        // with another player number counts for nobody and has no rocket to attack.
        if (living && (b.player == 0 || b.player == 1)) ++alive[b.player];
        const int opponent = b.player == 0 ? 1 : 0;
        const Creature* rocket = b.player == 0 || b.player == 1 ? rockets[opponent] : nullptr;
        if (attacks && !vs::isMatchOver() && living && rocket != nullptr && b.mode == BudlMode::kFree &&
            b.stateId == BudlStateId::kNormal &&
            distanceSq(b.position.x, b.position.z, rocket->position.x, rocket->position.z) <= kRocketReachSq) {
            // This return comes before the attacker count, so a held Budlet keeps its attack mark
            // but adds no damage this frame.
            if (b.suspended != 0) return;  // held where it is: left as it was
            b.rocketAttack = 1;
            ++attackers[opponent];
            // The x difference comes first, so angle 0 faces +z: a rocket straight towards +x
            // gives a quarter turn.
            b.faceDirection = ambrel::maths::wrapTurn(
                std::atan2(rocket->position.x - b.position.x, rocket->position.z - b.position.z));
            b.velocity = Vector3f{0.0f, 0.0f, 0.0f};
            // A blow already under way goes on; a finishing one starts again.
            if (b.lowerAnimator.motionNumber != kRocketAttackMotion || b.lowerAnimator.finishing != 0) {
                b.startMotion(kRocketAttackMotion, kRocketAttackMotion);
            }
            return;
        }
        // Reached by every Budlet that fails the attack test, so the mark goes once it leaves the
        // reach, changes mode or dies, or when the match ends.
        b.rocketAttack = 0;
    });
    // 9.
    if (vs::matchCount() != gRememberedMatch) {
        // A new match starts with fresh timers. This must come before the reinforcement step,
        // which would otherwise go on with the last match's waiting time or cooldown.
        gRememberedMatch = vs::matchCount();
        gReinforceTimer[0] = gReinforceTimer[1] = 0.0f;
        gReinforceCooldown[0] = gReinforceCooldown[1] = 0.0f;
    }
    // 10. Reinforcements.
    static const char* const kBanners[2] = {"P1: REINFORCEMENTS IN YOUR ONIONS", "P2: REINFORCEMENTS IN YOUR ONIONS"};
    for (int p = 0; p < 2 && !vs::isMatchOver() && !vs::isCountdownRunning(); ++p) {
        if (gReinforceCooldown[p] > 0.0f) gReinforceCooldown[p] -= dt;
        // Budlets, sprouts and the Budlets in the player's Onions all keep the player going.
        const int left = budlMgr != nullptr ? budlMgr->countForPlayer(p) : alive[p];
        if (left != 0) {
            gReinforceTimer[p] = 0.0f;
            continue;
        }
        // The wait goes on during the cooldown. A player who has had nothing for 3 seconds when
        // the cooldown runs out is reinforced in that same frame.
        gReinforceTimer[p] += dt;
        if (gReinforceTimer[p] < kReinforceAfterSeconds || gReinforceCooldown[p] > 0.0f) continue;
        for (int colour = 0; colour < GameStat::kColours; ++colour) {
            ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItemForPlayer(colour, p) : nullptr;
            if (onion == nullptr) continue;
            // Each Onion the player has gets three, so three Onions bring nine Budlets. The day's
            // statistics are raised by the same amount to stay level with the stored counts, and
            // are updated once after all colours.
            onion->stored[0] += kReinforcementBudlets;
            GameStat::containerStages[colour][0] += kReinforcementBudlets;
            GameStat::container.values[colour] += kReinforcementBudlets;
        }
        GameStat::update();
        gReinforceTimer[p] = 0.0f;
        gReinforceCooldown[p] = kReinforceCooldownSeconds;
        playSysSeByIndex(kReinforcementSound);
        vs::showBanner(kBanners[p], kReinforcementBannerSeconds);
    }
    // 11-12.
    vs::damageRockets(kRocketDamagePerBudlet * dt * static_cast<float>(attackers[0]),
                      kRocketDamagePerBudlet * dt * static_cast<float>(attackers[1]));
    // These are the living Budlets counted in step 8, without sprouts or those stored in Onions,
    // so they can be 0 while the reinforcement step still finds the player supplied.
    vs::setAlive(0, alive[0]);
    vs::setAlive(1, alive[1]);
    // 13. The end banner, once.
    if (!wasOver && vs::isMatchOver()) {
        // The earlier reading was taken before the clock advanced, so an end by time or by this
        // frame's rocket damage is caught here, and later frames do not show the banner again.
        // Winner 2 means a draw, 1 the second player. A destroyed rocket decides the text even if
        // time ran out in the same frame.
        const int w = vs::winner();
        const char* text;
        if (vs::rocketHp(0) <= 0.0f || vs::rocketHp(1) <= 0.0f) {
            text = w == 2   ? "BOTH ROCKETS DESTROYED! DRAW"
                   : w == 1 ? "ROCKET DESTROYED! PLAYER 2 WINS"
                            : "ROCKET DESTROYED! PLAYER 1 WINS";
        } else {
            text = w == 2 ? "TIME! DRAW" : w == 1 ? "TIME! PLAYER 2 WINS" : "TIME! PLAYER 1 WINS";
        }
        vs::showBanner(text, kEndBannerSeconds);
    }
}

std::uint64_t versusStateHash() {
    if (!ambrel::coop::isTwoCaptainMode()) return 0;
    // Continues from the match state's own hash instead of starting anew. Each step depends on the
    // one before, so the order of everything below, the Budlet and item walks included, is part of
    // the result.
    Continue h{ambrel::vs::stateHash()};
    for (const VersusPieceChoice& k : gKinds) h.u32(k.id.value);
    // Only whether the timers still await their reset goes in here, not the match count itself.
    h.byte(ambrel::vs::matchCount() == gRememberedMatch ? 1 : 0);
    for (int p = 0; p < 2; ++p) {
        h.f32(gReinforceTimer[p]);
        h.f32(gReinforceCooldown[p]);
    }
    // The length goes in before the entries, so lists of different length differ even where their
    // marks agree.
    h.u32(static_cast<std::uint32_t>(spawnWatches().size()));
    for (const SpawnWatch& w : spawnWatches()) h.byte(w.done);
    if (naviMgr != nullptr) {
        forEachBudl([&](Budl& b) {
            h.u32(static_cast<std::uint32_t>(b.player));
            h.byte(b.rocketAttack);
        });
        // Who owns each Onion, rocket and sprout: a peer that gave one to the other player differs.
        if (itemMgr != nullptr) {
            for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
                const auto* item = static_cast<const ItemCreature*>(itemMgr->getObject(i));
                if (item == nullptr) continue;
                if (item->objType == ItemMgr::kGoal || item->objType == ObjectKind::Ufo ||
                    item->objType == ItemMgr::kSprout) {
                    h.u32(static_cast<std::uint32_t>(item->player));
                }
            }
        }
    }
    return h.h;
}
