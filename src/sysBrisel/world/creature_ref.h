#pragma once
// Counted references to world objects. A killed creature keeps its pool entry while anything
// still counts itself into it; the count is what lets its manager reuse the entry.
#include <cstdint>

class Creature;

// The counted base of every world object: the virtual table and the reference count.
class RefCountable {
public:
    virtual void addCntHook() {}
    virtual void subCntHook() {}

    void addCnt();
    // Never below 0.
    void subCnt();
    // Forces the count to 0 (a new life, or a dying object nobody let go of). References taken
    // before no longer count, so they must not lower the count of whoever uses the object next.
    void resetCnt();

    std::int32_t refCount = 0;
    std::uint32_t generation = 0;  // advanced by every resetCnt

protected:
    RefCountable() = default;
    RefCountable(const RefCountable&) = default;
    RefCountable& operator=(const RefCountable&) = default;
    ~RefCountable() = default;
};

// A handle that counts itself into the creature it points at. It is never released by a
// destructor: it lives inside a structure that is reset or discarded with its heap.
class CreatureRef {
public:
    CreatureRef() = default;
    CreatureRef(const CreatureRef&) = delete;  // a copy would hold the creature without counting
    CreatureRef& operator=(const CreatureRef&) = delete;

    // Releases the current creature (its count minus 1, not below 0), then holds the target and
    // counts 1 into it. A held creature whose count was forced to 0 since (stale) is let go
    // without touching its count.
    void set(Creature* target);
    void reset() { set(nullptr); }
    // Takes over another handle's creature and count; the other becomes empty.
    void moveFrom(CreatureRef& other);

    // The creature, or null when empty or stale. Inline (defined in creature.h, where the
    // creature's class is complete): the collision pass asks it for every pair.
    inline Creature* get() const;
    operator Creature*() const { return get(); }  // NOLINT(google-explicit-constructor): reads as the pointer
    Creature* operator->() const { return get(); }
    inline bool isStale() const;

private:
    Creature* target_ = nullptr;
    std::uint32_t generation_ = 0;
};
