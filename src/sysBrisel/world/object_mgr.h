#pragma once
// The managers every world object lives in. Pooled managers create all their objects up front
// and recycle pool entries: a killed object stays in its entry, dying, until nothing counts into
// it any more. The game core drives every manager each frame in fixed passes (update,
// postUpdate, stickUpdate, refresh, drawShadows) and asks them for neighbour searches and
// nearest-object queries.
#include <cstdint>
#include <new>
#include <type_traits>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/world/iterator.h"

class Creature;
class Graphics;
class MonoObjectMgr;

class ObjectMgr : public Traversable, public Node {
public:
    static constexpr float kNeighbourRange = 300.0f;  // pairs farther apart share no search buffer
    static constexpr float kClosestLimit = 12800.0f;  // nearest-object queries look no farther

    ObjectMgr() = default;
    ObjectMgr(const ObjectMgr&) = delete;
    ObjectMgr& operator=(const ObjectMgr&) = delete;
    virtual ~ObjectMgr() = default;

    // The update pass; pooled managers also free dying entries nothing counts into.
    void update() override;
    virtual void postUpdate();
    virtual void stickUpdate();
    virtual void refresh(Graphics& gfx);
    // The second drawing pass: ground shadows of the objects on screen (all of them in
    // deterministic mode).
    virtual void drawShadows(Graphics& gfx);
    virtual int getSize();  // live objects
    virtual int getMax();   // capacity
    // The nearest accepted object not farther than the radius, or null; ties keep the first.
    virtual Creature* findClosestInRange(Vector3f& position, float radius, Condition* condition);
    virtual Creature* findClosest(Vector3f& position, Condition* condition);
    // Offers every pair closer than kNeighbourRange to the two creatures' search buffers.
    virtual void searchNeighbours(ObjectMgr& other);
    // While one lives, a pool's search of another manager reads that manager's searching creatures
    // once and keeps them for the later searches: the collision pass searches many pairs of
    // managers, and nothing a search does moves a creature or changes what it reads of one. Open
    // one only around searches with nothing else between them.
    class NeighbourSearches {
    public:
        NeighbourSearches();
        ~NeighbourSearches();
        NeighbourSearches(const NeighbourSearches&) = delete;
        NeighbourSearches& operator=(const NeighbourSearches&) = delete;
    };
    // Kills every live object; an object that survives its kill stops the game.
    virtual void killAll();
    virtual Creature* birth() { return nullptr; }
    virtual void kill(Creature* /*object*/) {}
    virtual Creature* createObject() { return nullptr; }
    virtual void readParameters() {}
    // The manager as a pool, or null: the walks that run every frame read a pool's entries
    // directly, in its Traversable order.
    virtual MonoObjectMgr* asPool() { return nullptr; }

protected:
    // Tests one pair and inserts each into the other's buffer where asked.
    static void testPair(Creature& a, Creature& b, bool intoA, bool intoB);
    // The search behind findClosest and findClosestInRange, over the Traversable walk; a pool
    // walks its live entries directly, in the same order.
    virtual Creature* closest(Vector3f& position, float radius, bool limited, Condition* condition);
};

// A pool of objects of one class.
class MonoObjectMgr : public ObjectMgr {
public:
    enum Status : std::int32_t { kLive = 0, kFree = -1, kDying = -2 };

    Creature* getObject(int index) override {
        if (index < 0 || index >= maxObjects || status[index] != kLive) return nullptr;
        return objects[index];
    }
    int getFirst() override { return nextLive(0); }
    int getNext(int index) override { return nextLive(index + 1); }
    bool isDone(int index) override { return index >= maxObjects; }

    void update() override;
    // Whether a live object runs its update this frame; a pool may hold some back.
    virtual bool updatesNow(const Creature& /*object*/) const { return true; }
    void postUpdate() override;
    void stickUpdate() override;
    void refresh(Graphics& gfx) override;
    void drawShadows(Graphics& gfx) override;
    int getSize() override { return numObjects; }
    int getMax() override { return maxObjects; }
    void searchNeighbours(ObjectMgr& other) override;
    MonoObjectMgr* asPool() override { return this; }
    // The first free entry's object, or null (with a log) when none is free.
    Creature* birth() override;
    // Dying while something counts into the object, else free; nothing for an object that is
    // not in the pool or whose entry is free already.
    void kill(Creature* object) override;

    // Calls visit(object) for every live entry in entry order: the Traversable walk without its
    // virtual steps, for the searches that run every frame.
    template <class Visit>
    void forEachLive(Visit&& visit) {
        // The arrays stay put while the pool lives (only create makes them): read once, not after
        // every visit.
        Creature* const* const entries = objects;
        const std::int32_t* const states = status;
        // The end is read afresh: a visit may give birth in this pool, past it.
        for (int i = 0; i < liveEnd; ++i) {
            if (states[i] == kLive && entries[i] != nullptr) visit(*entries[i]);
        }
    }
    // The first object of that walk that passes the test, or null: for the searches that end at
    // their first find.
    template <class Test>
    Creature* firstLive(Test&& test) {
        Creature* const* const entries = objects;
        const std::int32_t* const states = status;
        for (int i = 0; i < liveEnd; ++i) {
            if (states[i] == kLive && entries[i] != nullptr && test(*entries[i])) return entries[i];
        }
        return nullptr;
    }

    Creature** objects = nullptr;
    std::int32_t maxObjects = 0;
    std::int32_t numObjects = 0;
    std::int32_t* status = nullptr;
    // One past the last entry a birth ever made live: the entries from there on are free, so the
    // walks stop there (a day's pools are sized for far more than they hold).
    std::int32_t liveEnd = 0;

protected:
    // The pool: `count` entries made by createObject, all free. Called by the subclass's constructor.
    void create(int count);
    void allocPool(int count) { create(count); }
    Creature* closest(Vector3f& position, float radius, bool limited, Condition* condition) override;

private:
    // Inline: every walk of a pool steps through it.
    int nextLive(int from) {
        for (int i = from > 0 ? from : 0; i < liveEnd; ++i) {
            if (status[i] == kLive) return i;
        }
        return maxObjects;
    }
};

// A pool of records holding objects of several registered classes; a birth constructs an object
// of the class in a free record from the class's template object.
class PolyObjectMgr : public ObjectMgr {
public:
    // Constructs the class's object at `place` from its template; returns it.
    using MakeFromTemplate = Creature* (*)(void* place, Creature& templateObject);
    struct ClassEntry {
        Creature* templateObject;
        std::int32_t size;  // bytes of one object of the class
        std::int32_t id;
        MakeFromTemplate make;
    };
    static constexpr std::int32_t kFree = -1;
    static constexpr std::int32_t kDying = -2;

    Creature* getObject(int index) override;
    int getFirst() override { return nextLive(0); }
    int getNext(int index) override { return nextLive(index + 1); }
    bool isDone(int index) override { return index >= maxObjects; }

    void update() override;
    void postUpdate() override;
    void stickUpdate() override;
    void refresh(Graphics& gfx) override;
    void drawShadows(Graphics& gfx) override;
    int getSize() override { return numObjects; }
    int getMax() override { return maxObjects; }
    void searchNeighbours(ObjectMgr& other) override;
    // A new object of the registered class, or null.
    virtual Creature* birth(int id);
    void kill(Creature* object) override;

    std::int32_t recordSize = 0;
    std::int32_t maxObjects = 0;
    std::int32_t numObjects = 0;
    std::uint8_t* records = nullptr;
    std::int32_t* ids = nullptr;
    std::int32_t classCount = 0;
    std::int32_t classCapacity = 0;
    ClassEntry* classes = nullptr;

protected:
    // `count` free records of at least `bytes` each and room for `classes` class entries.
    void create(int count, int bytes, int classes);
    // A class the subclass offers; its template must fit a record.
    void registerClass(Creature* templateObject, int size, int id, MakeFromTemplate make);
    // The same for a class T that is made from its template by its constructor T(T& templateObject).
    template <typename T>
    void registerClass(T* templateObject, int id) {
        static_assert(std::is_base_of_v<Creature, T>, "only creatures live in the pool");
        registerClass(templateObject, int(sizeof(T)), id,
                      [](void* place, Creature& templ) -> Creature* { return new (place) T(static_cast<T&>(templ)); });
    }

private:
    Creature* record(int index) { return reinterpret_cast<Creature*>(records + std::intptr_t(index) * recordSize); }
    int indexOf(const Creature* object) const;
    int nextLive(int from);
};

// A list entry of a creature-node manager.
class CreatureNode : public CoreNode {
public:
    explicit CreatureNode(Creature* creature) : CoreNode("CreatureNode"), creature(creature) {}

    Creature* creature;
};

// A manager whose objects are a list of creature nodes; births and kills are the subclass's.
class CreatureNodeMgr : public ObjectMgr {
public:
    static constexpr int kMaxNodes = 65536;

    Creature* getObject(int index) override;
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int index) override { return index >= length_; }
    int getSize() override { return length_; }
    int getMax() override { return kMaxNodes; }

    int listLength() const { return length_; }
    // The list's only changes: a node for the creature appended (made on the current game heap),
    // or the creature's node unlinked (false when it has none).
    void addCreature(Creature* creature);
    bool removeCreature(Creature& creature);
    // The CreatureNode children, in order.
    CoreNode* firstNode() const { return list.child; }

private:
    CoreNode list{"creatureNodes"};
    int length_ = 0;
    // The node of the last index looked up: a walk by rising index goes on from it instead of
    // from the head. Forgotten when a node goes.
    int cursorIndex_ = 0;
    CoreNode* cursor_ = nullptr;
};
