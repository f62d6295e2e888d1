#pragma once
// An axis-aligned box, as joints and shapes bound their geometry, and its debug drawing.
#include "src/sysBrisel/maths/vector3f.h"

class Graphics;

struct BoundBox {
    Vector3f min;
    Vector3f max;

    // The twelve edges in the primary colour, then the four side faces in that colour made
    // translucent (which stays set). Top and bottom are left open.
    void draw(Graphics& graphics) const;
};
