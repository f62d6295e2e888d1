#pragma once
// A creature's collision parts: spheres placed on its model's joints, found by their id.
#include "src/sysBrisel/four_char_id.h"
#include "src/sysBrisel/vector3f.h"

class CollPart {
public:
    FourCharId id{"none"};
    Vector3f centre;  // world space, as of the creature's last refresh
    float radius = 0.0f;
};

class CollInfo {
public:
    // The first part with the id, or null.
    CollPart* getSphere(FourCharId id);
    // Part i, or null when there is none.
    CollPart* getPart(int index);
    bool hasParts() const { return partCount > 0 && parts != nullptr; }

    int partCount = 0;
    CollPart* parts = nullptr;
};
