#pragma once
// A give-up timer for a creature that moves by itself towards a goal: it adds up the distance
// covered and, at the end of each period, says to give up when less than the minimum was covered.
// Owners arm it by writing all four fields.
#include "src/sysBrisel/maths/vector3f.h"

struct OdoMeter {
    static constexpr float kTripCap = 100.0f;  // the trip stops growing here

    // One check per tick with the owner's position now and at the previous check: true to go on.
    bool moving(const Vector3f& now, const Vector3f& before);

    float trip = 0.0f;
    float timer = 0.0f;  // seconds left in the period
    float minimumTrip = 0.0f;
    float period = 0.0f;
};
