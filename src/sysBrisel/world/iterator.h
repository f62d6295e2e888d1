#pragma once
// Walking collections of world objects: anything that hands out creatures by index (the
// managers, a creature's stickers, its search buffer, a formation plate) is a Traversable, and
// an Iterator walks one with an optional filter.
class Creature;
struct FastGrid;

class Traversable {
public:
    virtual Creature* getObject(int index) = 0;  // the object, or null
    virtual int getFirst() = 0;
    virtual int getNext(int index) = 0;
    virtual bool isDone(int index) = 0;

protected:
    Traversable() = default;
    Traversable(const Traversable&) = default;
    Traversable& operator=(const Traversable&) = default;
    ~Traversable() = default;
};

class Condition {
public:
    // A bound a search may test before asking: no creature whose 16-unit cell is out of `range`
    // of `grid` (FastGrid::outOfRange) satisfies the condition. Without a grid there is none.
    struct CellReach {
        const FastGrid* grid = nullptr;
        float range = 0.0f;
    };

    virtual bool satisfy(Creature& creature) = 0;
    virtual CellReach cellReach() { return {}; }

protected:
    ~Condition() = default;
};

// Accepts creatures that can be collided with.
class CndIsAtari : public Condition {
public:
    bool satisfy(Creature& creature) override;
};

class Iterator {
public:
    explicit Iterator(Traversable* owner, Condition* filter = nullptr) : owner(owner), filter(filter) {}

    void first();
    void next();
    // Done at the end, or at an index that gives no object.
    bool isDone();
    Creature* operator*();

    int index = 0;
    Traversable* owner;
    Condition* filter;

private:
    // Moves past the objects the filter refuses.
    void skipRefused();
};
