/*
 * Finds which registered box a pointer position belongs to, after widening the boxes so that near
 * misses still count. beginHitBoxes empties the frame's list and flags, addHitBox fills the list,
 * and pickHitBox searches it through pickHitBoxIn. Boxes added before the first beginHitBoxes are
 * ignored. The list and flags are plain globals that last until the next beginHitBoxes.
 */
#include "game/port/card/hit_boxes.h"

#include <algorithm>

namespace ambrel::input {

namespace {
HitBox g_frame[kMaxHitBoxes];
int g_frameCount = 0;
bool g_registering = false;
bool g_pointerUsed = false;
bool g_hit = false;

int halfUp(int length) { return (length + 1) / 2; }

// Adds or merges `box` into `list`; false when the list is full.
bool merge(HitBox* list, int& count, const HitBox& box) {
    // The search runs before the capacity check, so a known id still grows when the list is full:
    // 0..10 and 8..20 become 0..20.
    for (int i = 0; i < count; ++i) {
        if (list[i].id != box.id) continue;
        list[i].x0 = std::min(list[i].x0, box.x0);
        list[i].y0 = std::min(list[i].y0, box.y0);
        list[i].x1 = std::max(list[i].x1, box.x1);
        list[i].y1 = std::max(list[i].y1, box.y1);
        return true;
    }
    if (count == kMaxHitBoxes) return false;
    list[count++] = box;
    return true;
}

bool inside(const HitBox& box, int x, int y, int margin) {
    return x >= box.x0 - margin && x <= box.x1 + margin && y >= box.y0 - margin && y <= box.y1 + margin;
}
}  // namespace

void beginHitBoxes() {
    g_frameCount = 0;
    g_registering = true;
    g_pointerUsed = false;
    g_hit = false;
}

void addHitBox(const HitBox& box) {
    if (g_registering) merge(g_frame, g_frameCount, box);
}

bool pickHitBoxIn(const HitBox* boxes, int count, int x, int y, int currentId, int* outId) {
    HitBox list[kMaxHitBoxes];
    int distinct = 0;
    for (int i = 0; i < count; ++i) merge(list, distinct, boxes[i]);
    if (distinct == 0) return false;
    std::stable_sort(list, list + distinct, [](const HitBox& a, const HitBox& b) { return a.x0 + a.x1 < b.x0 + b.x1; });
    // Centres are kept doubled (x0 + x1) so that halves stay exact until the final rounding.
    HitBox widened[kMaxHitBoxes];
    // For boxes 0..10 and 30..40 the doubled centres are 10 and 70, so nearest is 60 / 4 = 15,
    // half the distance between the centres. The first box becomes -10..20 and the second 20..50,
    // meeting halfway.
    for (int i = 0; i < distinct; ++i) {
        const HitBox& box = list[i];
        const int centre2 = box.x0 + box.x1;
        int half = halfUp(box.x1 - box.x0);
        int nearest = -1;
        if (i > 0) nearest = (centre2 - (list[i - 1].x0 + list[i - 1].x1)) / 4;
        if (i + 1 < distinct) {
            const int next = ((list[i + 1].x0 + list[i + 1].x1) - centre2) / 4;
            nearest = nearest < 0 ? next : std::min(nearest, next);
        }
        half = std::max(half, nearest);
        const int halfHeight = std::max(halfUp(box.y1 - box.y0), half);
        const int centreY2 = box.y0 + box.y1;
        widened[i].id = box.id;
        widened[i].x0 = i > 0 ? (centre2 + list[i - 1].x0 + list[i - 1].x1) / 4 : centre2 / 2 - half;
        widened[i].x1 = i + 1 < distinct ? (centre2 + list[i + 1].x0 + list[i + 1].x1) / 4 : centre2 / 2 + half;
        widened[i].y0 = centreY2 / 2 - halfHeight;
        widened[i].y1 = centreY2 / 2 + halfHeight;
    }
    int found = -1;
    // The current box is tried first, with its extra margin, so a pointer wavering at a border
    // does not flip the choice. Ids must not be negative, as that reads as a miss.
    for (int i = 0; i < distinct && found < 0; ++i) {
        if (widened[i].id == currentId && inside(widened[i], x, y, kKeepMargin)) found = currentId;
    }
    // Edges are inclusive, so a point on an edge shared by two boxes goes to the left one.
    for (int i = 0; i < distinct && found < 0; ++i) {
        if (inside(widened[i], x, y, 0)) found = widened[i].id;
    }
    if (found < 0) return false;
    *outId = found;
    return true;
}

bool pickHitBox(int x, int y, int currentId, int* outId) {
    // Set before the search, so a miss counts as pointer use too.
    g_pointerUsed = true;
    int id = -1;
    if (!pickHitBoxIn(g_frame, g_frameCount, x, y, currentId, &id)) return false;
    *outId = id;
    g_hit = true;
    return true;
}

bool pointerUsedThisFrame() { return g_pointerUsed; }
bool hitBoxHit() { return g_hit; }

}  // namespace ambrel::input
