#pragma once
// The end of a day: a forced end that freezes the world at once, the clean-up that records the
// day, saves the stage into the generator cache and removes what does not live through the night,
// and the early exit that puts every Budlet into its Onion. The mode states and the movie
// interface call them; the operations on the section are GameCoreSection members.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

// Where a free Budlet outlives the night: the Onions of the three colours and the ship's goal
// point; a null entry does not exist.
struct NightShelters {
    const Vector3f* onions[3] = {nullptr, nullptr, nullptr};
    const Vector3f* shipGoal = nullptr;
};

// Which shelter takes a Budlet at (x, z): the Onions of colours 0, 1, 2 in turn, each followed by
// the ship, within `radius` by the quick distance (a point exactly at the radius is inside).
enum class Shelter { None, Onion, Ship };
Shelter nightShelter(float x, float z, const NightShelters& shelters, float radius);

// The shelters of the current day (the item manager's Onions and ship).
NightShelters dayShelters();

// Ends the day at once: no more day-time signals, the Budlets that cannot live on are removed
// and the free ones that can reach home go in.
void forceDayEnd();
// How many forced day ends this run has seen.
int forcedDayEnds();

// The day end's removal of the Budlets that cannot live on: the mushroom forms, the dying,
// swallowed, hanged, poisoned and drowning ones and every one not alive.
void purgeBudletsAtDayEnd();

// The day written into the player state's 30-day records; false (logged) outside 1..30.
bool dayIndexesRecords(int day);
