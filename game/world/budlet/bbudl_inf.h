#pragma once
// Buried Budlets that outlive a day: small records of a sprout's position, colour and flower stage,
// kept per course in a manager with an active and a free list (records are children of the two
// list heads). The records live on the application heap's top-down side with the stage list.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class ItemCreature;
class Stream;

class BaseInf : public CoreNode {
public:
    BaseInf() : CoreNode("baseInf") {}

    // The three coordinates, truncated to s16 (the record's first 6 bytes).
    void save(Stream& stream) const;
    void load(Stream& stream);

    Vector3f pos{};
    Vector3f rest{};  // zeroed when a record is loaded
    // Kept from the day end to the next stage start (not in the stored record).
    Vector3f velocity{};
    float facing = 0.0f;
};

class BBudlInf : public BaseInf {
public:
    static constexpr int kStoredSize = 7;  // three s16 coordinates and the packed colour and stage

    // The 7-byte stored record; values out of range are replaced and logged.
    void save(Stream& stream) const;
    void load(Stream& stream);
    // The sprout's colour and flower stage into the record, and back; anything but a sprout is a
    // fatal error.
    void store(const ItemCreature& sprout);
    void restore(ItemCreature& sprout) const;

    std::uint8_t colour = 0;  // 0 blue, 1 red, 2 yellow
    std::uint8_t stage = 0;   // 0 leaf, 1 bud, 2 flower
};

class BBudlInfMgr : public CoreNode {
public:
    BBudlInfMgr() : CoreNode("BBudlInfMgr") {}

    // Empties both lists and appends `count` new records to the free list (on the current heap).
    void init(int count);
    // A new zeroed record (on the current heap).
    BBudlInf* newInf();
    // The first free record moved to the end of the active list; null when none is free.
    BBudlInf* allocInf();
    // The record moved from its list to the end of the free list.
    void releaseInf(BBudlInf* inf);
    // Every active record back to the free list.
    void releaseAll();
    int getFreeCount() const;
    int getActiveCount() const;

    int capacity = 0;
    CoreNode activeList{"activeList"};
    CoreNode freeList{"freeList"};
};

// The record manager the course information and the memory card know; one kind of record exists.
using MonoInfMgr = BBudlInfMgr;
