#pragma once
// A Budl on its own: free roaming (ActFree with its select of idle acts), the party's idling
// (ActBoreSelect) and the small acts both choose from: watching, talking, a one-shot motion,
// resting; and the random wander of ActRandomBoid.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/world/creature.h"  // CreatureRef::get is defined with the creature

class ActWatch : public Action {
public:
    explicit ActWatch(Budl* budl) : Action(budl, "watch") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;
    void getInfo(char* buffer, int size) override;

    CreatureRef target;
    std::int32_t frames = 0;
};

class ActBoreTalk : public Action {
public:
    explicit ActBoreTalk(Budl* budl) : Action(budl, "talk") {}
    int init(Creature* arg) override;
    int exec() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    // A new partner (the talker of a talk message): turns to it again.
    void takePartner(Creature* talker);

    CreatureRef partner;
    bool talking = false;
    float timer = 0.0f;
    bool done = false;
};

class ActBoreOneshot : public Action {
public:
    explicit ActBoreOneshot(Budl* budl) : Action(budl, "oneshot") {}
    int init(Creature* arg) override;
    int exec() override { return done ? kDone : kContinue; }
    void procAnimMsg(Budl& owner, Msg& msg) override;

    bool done = false;
};

class ActBoreRest : public Action {
public:
    explicit ActBoreRest(Budl* budl) : Action(budl, "rest") {}
    int init(Creature* arg) override;
    int exec() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;

    std::int32_t stage = 1;  // 0 up, 1 sitting, 3 sleeping
    bool stopRequest = false;
    bool finishing = false;
    bool finished = false;
    float timer = 0.0f;
};

// Chooses idle acts for a free Budl: waits, then one of watch, talk, one-shot and rest.
class ActFreeSelect : public Action {
public:
    enum Act : std::int32_t { kWatch = 0, kTalk = 1, kOneshot = 2, kRest = 3, kNoAct = -1 };

    ActFreeSelect(Budl* budl, const char* name = "freebore");
    int init(Creature* arg) override;
    int exec() override;
    void cleanup() override;
    void procHandOverMsg(Budl& owner, Msg& msg) override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    // Stops the current act because the Budl has something better to do.
    void interrupt();
    // What a watch looks at: the nearest boss, else the fastest of the nearest enemy, item and
    // captain; null when nothing is worth it.
    Creature* somethingToWatch();

    bool waiting = false;
    std::int32_t act = kNoAct;
    float waitTimer = 0.0f;
    bool interrupted = false;
    bool stopNow = false;
    float lookOffset = 0.0f;
    ActWatch watch;
    ActBoreTalk talk;
    ActBoreOneshot oneshot;
    ActBoreRest rest;

protected:
    // The act table's thresholds of talk, one-shot and rest.
    float talkFrom = 0.2f, oneshotFrom = 0.3f, restFrom = 0.6f;
    bool bore = false;
    Action* actAt(int index);
    void startAct(int index, Creature* arg);
};

// The party's idling: the same choice with other odds, ended when the captain moves again.
class ActBoreSelect : public ActFreeSelect {
public:
    explicit ActBoreSelect(Budl* budl);
};

class ActFree : public Action {
public:
    explicit ActFree(Budl* budl) : Action(budl, "free"), select(budl) {}
    int init(Creature* captain) override;
    int exec() override;
    void cleanup() override;
    bool resumable() override { return true; }
    void procCollideMsg(Budl& owner, Msg& msg) override;
    void procHandOverMsg(Budl& owner, Msg& msg) override { select.procHandOverMsg(owner, msg); }
    void procAnimMsg(Budl& owner, Msg& msg) override { select.procAnimMsg(owner, msg); }
    // The split command's walk to a group point.
    void walkTo(const Vector3f& point, float radius, float seconds);

    bool toPoint = false;
    Vector3f point;
    float groupRadius = 0.0f;
    float noJoinTimer = 0.0f;
    float walkTime = 0.0f;
    bool joining = false;
    // The colour this Budl is counted under in the free statistics; -1 not counted.
    std::int32_t countedColour = -1;
    ActFreeSelect select;

    // Creatures in this action by colour (blue, red, yellow), for the idle counter on the screen.
    static std::int32_t idleCounts[3];
    // The colour this Budl is counted under in `idleCounts`; -1 not counted.
    std::int32_t idleColour = -1;

private:
    void startLight();
};

class ActRandomBoid : public Action {
public:
    explicit ActRandomBoid(Budl* budl) : Action(budl, "randomBoid") {}
    int init(Creature* arg) override;
    int exec() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    void getInfo(char* buffer, int size) override;

    std::int32_t state = 1;
    std::int32_t timer = 0;
    bool finishing = false;
};
