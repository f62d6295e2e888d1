#pragma once
// The behaviour tree every Budl carries beside its state machine: the action base with its child
// entries, the sequence, and the root that runs one child at a time and decides, when that child
// has finished, whether the Budl rejoins its captain or looks for work.
#include <cstdint>

#include "game/world/budlet/state_machine.h"

class Budl;
class Creature;
class Graphics;

class Action : public Receiver<Budl> {
public:
    // The status of exec.
    enum Status : std::int32_t { kContinue = 0, kFailed = 1, kDone = 2 };

    // Fills parameters into a child just after its init.
    class Initialiser {
    public:
        virtual ~Initialiser() = default;
        virtual void initialise(Action& /*action*/) {}
    };

    struct Child {
        Action* action = nullptr;
        Initialiser* initialiser = nullptr;
        // Starts the entry: no emotion, the action state "go free", the action's init, then its
        // initialiser (or its defaults).
        int initialise(Creature* arg);
    };

    Action(Budl* budl, const char* name = "no name") : budl(budl), name(name) {}
    virtual ~Action();

    // Gives the action its children once, at creation (the array is owned from here on).
    void setChildren(int n, const Child* entries);

    virtual void setDefaults() {}
    virtual void dump() {}
    virtual void draw(Graphics& /*gfx*/) {}
    virtual int init(Creature* /*arg*/) {
        current = 0;
        return 0;
    }
    virtual int exec() { return kDone; }
    // Cleans up every child entry, in order, started or not.
    virtual void cleanup();
    virtual void resume() {}
    virtual void restart() {}
    virtual bool resumable() { return false; }
    virtual void getInfo(char* buffer, int size);

    Action* child(int index) const {
        return index >= 0 && index < count && children != nullptr ? children[index].action : nullptr;
    }
    Action* currentChild() const { return child(current); }

    Child* children = nullptr;
    std::int16_t current = 0;
    std::int16_t count = 0;
    Budl* budl;
    const char* name;
};

// A sequence: each child in turn, all started with the argument the sequence was started with.
class AndAction : public Action {
public:
    using Action::Action;
    int init(Creature* arg) override;
    int exec() override;
    // The debug drawing of the running child.
    void draw(Graphics& gfx) override;

    Creature* arg = nullptr;
};

// A child the tree keeps for work built elsewhere: it says so once and gives up.
class ActIdle : public Action {
public:
    using Action::Action;
    int init(Creature* arg) override;
    int exec() override { return kFailed; }
};

// The root of the tree.
class TopAction : public Action {
public:
    // The child table.
    enum Index : std::int32_t {
        kRandomBoid = 0,
        kWatch = 1,
        kEscape = 2,
        kChase = 3,
        kGoto = 4,
        kPickCreature = 5,
        kPutItem = 6,
        kFormation = 7,
        kAttack = 8,
        kShoot = 9,
        kGuard = 10,
        kPullout = 11,
        kPickItem = 12,
        kDecoy = 13,
        kCrowd = 14,
        kFree = 15,
        kRope = 16,
        kEnter = 17,
        kExit = 18,
        kBreakWall = 19,
        kMine = 20,
        kTransport = 21,
        kKinoko = 22,
        kBridge = 23,
        kPush = 24,
        kPutBomb = 25,
        kRescue = 26,
        kWeed = 27,
        kStone = 28,
        kBoMake = 29,
        kBou = 30,
        kChildCount = 31,
    };

    explicit TopAction(Budl* budl) : Action(budl, "top action") {}

    // The whole tree of a Budl, on the current heap.
    static TopAction* build(Budl& budl);

    int init(Creature* arg) override;
    int exec() override;
    void resume() override;
    void restart() override;
    bool resumable() override;
    void getInfo(char* buffer, int size) override;
    // The debug drawing of the running child.
    void draw(Graphics& gfx) override;
    // Ends the current child; the caller starts the next one.
    int abandonCurrent();
    // Abandons the current child and starts child `index` with `arg`.
    void start(int index, Creature* arg);
    // Hands a message down the tree: this action, then its current child, and so on.
    void sendMsg(Msg& msg);

    // The statistics logs, each switched on by its environment variable ("1"), read once.
    static bool actionStatsOn();
    static bool emotionStatsOn();

    bool suspended = false;

private:
    // A Budl that is not a flower, on its way into a formation, picks up water lying near it.
    void pickUpWaterOnTheWay();
};
