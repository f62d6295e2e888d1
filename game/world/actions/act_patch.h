#pragma once
// Clearing a patch: a Budl pulls the weeds of a grass patch or breaks the stones of a pebble
// patch, one entry after another chosen at random, until none is left. Now and then a pulled
// weed or a broken stone lets a drop fall.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/world/creature.h"

class PatchItem;
struct PatchEntry;

class ActPatch : public Action {
public:
    enum Step : std::int16_t { kWalk = 0, kCloseIn = 1, kWork = 2 };
    static constexpr int kMaxWorkers = 4;  // a patch counts no worker beyond the fifth
    static constexpr float kDropChance = 0.92f;
    static constexpr float kKeylessWork = 0.5f;  // a work motion the Budl cannot play works this often
    static constexpr float kKeyWait = 1.0f;      // a played motion that sends no keys ends its work then
    static constexpr int kDropType = 6;          // "fall water"

    int init(Creature* target) override;
    void cleanup() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;

    // The (n+1)-th live entry in array order, n drawn over the live count; null when none is left.
    static PatchEntry* choose(PatchItem& patch, bool pebbles, float draw);
    // A drop falls from the point: born, lifted and thrown up and a little aside.
    static void drop(const Vector3f& at);

    PatchItem* generator = nullptr;
    PatchEntry* entry = nullptr;
    std::int16_t step = kWalk;
    bool motionEnded = false;
    bool struck = false;  // the hit key of the work motion came
    float keyless = 0.0f;

protected:
    ActPatch(Budl* budl, const char* name, int objectType, bool pebbles)
        : Action(budl, name), objectType(objectType), pebbles(pebbles) {}
    bool entryAlive() const;
    void chooseEntry();
    // Walks at the ratio towards the entry; true once within `reach` of it.
    bool approach(float reach, float ratio);
    void standStill();
    // Works the entry at the hit key of the motion.
    virtual void workEntry() = 0;
    // In the work step: a motion the Budl cannot play counts its hit and its end every half second,
    // one that sends no keys after a second.
    void countKeyless(int motion);

    int objectType;
    bool pebbles;
};

class ActWeed final : public ActPatch {
public:
    static constexpr int kMode = 20;   // WEED_MODE
    static constexpr int kMotion = 5;  // NUKU
    static constexpr int kSePull = 178;
    static constexpr int kEffects[3] = {202, 201, 200};

    explicit ActWeed(Budl* budl);
    int exec() override;

private:
    void workEntry() override;
};

class ActStone final : public ActPatch {
public:
    static constexpr int kMode = 21;    // PEBBLE_MODE
    static constexpr int kMotion = 19;  // JOB2
    static constexpr int kSeHit = 176;
    static constexpr int kSeBreak = 177;
    static constexpr int kHitEffect = 12;  // game effect table entries
    static constexpr int kBreakEffect = 10;
    static constexpr std::uint32_t kWorkingFlags = Creature::kStandStill | Creature::kAnchorTaken;

    explicit ActStone(Budl* budl);
    int exec() override;
    void cleanup() override;

private:
    void workEntry() override;
    void startBlow();
};
