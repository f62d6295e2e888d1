#pragma once
// What a carried pellet's goal offers it, the Onion's way or the ship's: where carriers bring it
// (the suck point and radius), where it is drawn up to (the top point), the start of the suck and
// the arrival. The ship's points are parts of its collision model; a ship without them answers
// its own position.
#include "src/sysBrisel/maths/vector3f.h"

class Creature;
class Pellet;

class Suckable {
public:
    static constexpr float kOnionRadius = 75.0f;
    static constexpr float kOnionTopHeight = 74.0f;

    static bool isShip(const Creature& goal);
    // The Onion's position; the ship's goal part "gol1".
    static Vector3f getSuckPoint(Creature& goal);
    // 75 for an Onion; the radius of the ship's goal part.
    static float getSuckRadius(Creature& goal);
    // The Onion's position 74 higher; the ship's suction part: "suc1" once a part is in or in
    // challenge mode, else "suc0" on the first course and "suc1" elsewhere.
    static Vector3f getTopPoint(Creature& goal);
    // The Onion takes the pellet in (its sprouts); the ship starts its suck motion and sound.
    static void suckIn(Creature& goal, Pellet& pellet, float weight);
    // A ship part has arrived at the ship.
    static void receivePart(Creature& goal, Pellet& pellet, float weight);
};
