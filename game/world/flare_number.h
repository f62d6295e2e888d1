#pragma once
// A number drawn as flares of the digit texture (11 cells across: 0 to 9, then the separator),
// one flare per digit, centred on the point (view space), each `width` x `height`.
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"

class LFlareGroup;

constexpr int kFlareDigitCells = 11;
constexpr int kFlareSeparatorCell = 10;

// Queues one flare of digit cell `cell` on the group; false when the frame's flare pool is full.
bool queueFlareCell(LFlareGroup& group, int cell, const Colour& colour, const Vector3f& point, float width,
                    float height);
// Queues the digits of a non-negative number (a negative one as 0), centred on the point, 1.5 widths
// apart, the lowest digit first.
void drawFlareNumber(LFlareGroup& group, int number, const Vector3f& point, float width, float height,
                     const Colour& colour);
