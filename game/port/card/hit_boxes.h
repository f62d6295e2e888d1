#pragma once
// The pointer's hit boxes of the file-select screen: the screens register a box per slot while
// they draw, and the pick finds the slot under the pointer, widened so that the gaps between
// neighbouring slots belong to the nearer one and the highlighted slot keeps a margin.
#include <cstdint>

namespace ambrel::input {

constexpr int kMaxHitBoxes = 32;
constexpr int kKeepMargin = 16;  // units around the current box that keep it

struct HitBox {
    int id;
    int x0, y0, x1, y1;  // menu coordinates
};

// Opens the current frame's list: count 0, registration on.
void beginHitBoxes();
// Registers a box while registration is on; boxes with one id merge into one covering both.
void addHitBox(const HitBox& box);
// The id of the box under the point among the frame's boxes; false when none.
bool pickHitBox(int x, int y, int currentId, int* outId);
// The same over a given list (at most 32 distinct ids are kept).
bool pickHitBoxIn(const HitBox* boxes, int count, int x, int y, int currentId, int* outId);

bool pointerUsedThisFrame();
bool hitBoxHit();

}  // namespace ambrel::input
