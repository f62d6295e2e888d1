#pragma once
// The enemy manager: the pool of enemies and, per enemy kind, its parameter set (read at
// construction from "tekipara/<name>.bin"), and the strategy and sound table a stage start builds
// for the kinds the stage uses.
#include <cstdint>

#include "game/enemies/teki_parameters.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

class AnimContext;
class AnimMgr;
class BTeki;
class Shape;
class TekiStrategy;
struct BaniMotionTable;

// The sound-effect numbers a kind's enemies play by table index.
struct TekiSoundTable {
    int count = 0;
    const int* sounds = nullptr;
};

// A kind's model: its shape, the animation context every joint of it follows and the kind's
// animations, read from "tekikeys/<name>.key".
struct TekiModel {
    Shape* shape = nullptr;
    AnimContext* context = nullptr;
    AnimMgr* animMgr = nullptr;
};

class TekiMgr;

// Reads the animation lists of every kind's model, kinds 0 to 34 in order (each must have one).
class TekiAnimationManager : public Node {
public:
    explicit TekiAnimationManager(TekiMgr& mgr) : Node("TekiAnimationManager"), mgr(mgr) {}
    void read(Stream& stream) override;
    TekiMgr& mgr;
};

class TekiMgr : public MonoObjectMgr {
public:
    static constexpr int kKindCount = 35;
    static constexpr int kPoolSize = 80;  // the enemies of a day
    static constexpr int kShell = 10, kPearl = 13, kRocpe = 14, kSwallow = 4;
    static constexpr int kMotionCount = 15;  // DEAD to TYPE_5

    // A pool of `count` enemies and the parameter set of every kind that has one, read from its file.
    explicit TekiMgr(int count);
    // Made on a game heap: its reset ends the day and the manager is no longer published.
    ~TekiMgr() override;

    Creature* createObject() override;
    // A free enemy of the kind, taken from the pool with its parameter set (the caller resets and
    // starts it); null when the pool is full or the kind has no parameter set.
    BTeki* newTeki(int kind);
    TekiParameters* getTekiParameters(int kind) const;
    bool hasType(int kind) const { return getTekiParameters(kind) != nullptr; }
    TekiStrategy* getStrategy(int kind) const { return validKind(kind) ? strategies[kind] : nullptr; }
    const TekiSoundTable* getSoundTable(int kind) const { return validKind(kind) ? soundTables[kind] : nullptr; }
    TekiModel* getModel(int kind) const { return validKind(kind) ? models[kind] : nullptr; }
    // Motion n plays animation n.
    static const BaniMotionTable* motionTable();
    // Whether the kind has a model of its own (the mizigen, the dorvels and the trevik have none).
    static bool kindHasModel(int kind);
    static const char* getKindName(int kind);
    static FourCharId getCorpsePelletId(int kind);
    static bool validKind(int kind) { return kind >= 0 && kind < kKindCount; }

    // The stage start: strategies and sound tables of the kinds in use (pearls come with shells),
    // then a reset of every enemy the manager holds.
    void startStage();
    void makeStrategies();
    // Refreshes every live enemy whose kind is drawable.
    void refresh(Graphics& gfx) override;

    // The enemies' component of the state hash: each enemy's kind, creature block, health and
    // current state in pool order; 0 without a captain or an enemy manager.
    static std::uint64_t stateHash();

    CreatureProp tekiProps;
    std::uint8_t usingType[kKindCount] = {};
    std::uint8_t drawable[kKindCount] = {};
    // One switch per kind, read by the enemies' code; every one is set to 1 when a cut scene ends.
    std::uint8_t kindSwitches[kKindCount] = {};
    TekiParameters* parameters[kKindCount] = {};
    TekiStrategy* strategies[kKindCount] = {};
    const TekiSoundTable* soundTables[kKindCount] = {};
    TekiModel* models[kKindCount] = {};
    TekiAnimationManager* animationManager = nullptr;

private:
    // The kind's strategy and sound table (the strategies of the kinds come with their own code;
    // until then a kind runs the plain strategy).
    void makeKind(int kind);
    // The model "tekis/<name>/<name>.mod" and its animations "tekikeys/<name>.key", with the
    // memory they took in the log.
    void loadModel(int kind);
};

// The stage's enemy manager; null while none exists.
extern TekiMgr* tekiMgr;
