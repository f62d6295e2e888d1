/*
 * Lays out and maintains the slots of a formation plate. The arrange method turns a member count
 * and a stretch into an ellipse and fills it with slot offsets, and place puts the centre of that
 * ellipse relative to an anchor. The two feed each other: place uses the depth and round radius of
 * the last arrange, and arrange turns its offsets by the angle of the last place. Owners and
 * listeners move between slots in swapSlots and releaseSlot, while the offsets stay with the slot
 * index.
 */
#include "src/sysBrisel/world/cplate.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"

namespace {

const ambrel::ModuleLog kLog{"cPlate"};

// A circle with one (2s)^2 square per member would need a factor of 2. At 2.1 the round plate is
// 5% wider than that and, as the area is kept, about 5% shallower.
constexpr float kRoundFactor = 2.1f;  // of the spacing, for the round layout's radius
constexpr float kMinWidth = 1.9f;     // of the spacing, the narrowest column
constexpr float kCentreMarker = 0.25f;
constexpr float kSlotMarker = 0.08f;
const Colour kRoundCentreColour{0x7D, 0xFF, 0x00, 0xFF};
const Colour kCentreColour{0x7D, 0xAF, 0xC8, 0xFF};
const Colour kSlotColour{0x00, 0xFF, 0x0A, 0xFF};

// The debug sphere of a unit radius, scaled.
void drawMarker(Graphics& gfx, const Vector3f& at, float size, const Colour& colour) {
    gfx.setColour(colour);
    gfx.drawSphere(at, size, gfx.currentCamera != nullptr ? gfx.currentCamera->view : Graphics::kIdentity);
}

}  // namespace

bool CPlate::drawDebug = false;

CPlate::CPlate(int limit) : creatureLimit(limit) {
    capacity = limit + kSpareSlots;
    slots = static_cast<Slot*>(gsys->alloc(sizeof(Slot) * capacity));
    // The allocated memory is raw, so each slot is constructed in place to start with no listener.
    for (int i = 0; i < capacity; ++i) new (&slots[i]) Slot;
}

Creature* CPlate::get(int index) {
    if (index < 0 || index >= capacity) return nullptr;
    return slots[index].owner.get();
}

void CPlate::place(Vector3f& anchorPosition, float direction, Vector3f& velocity) {
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
    // Up to the slow speed the plate stays an extra distance away; above it that gap is dropped.
    // With direction 0, depth 10 and distance 30, the centre lies 40 along z from a slow anchor
    // and 10 from a fast one.
    const float keep = speed <= kSlowSpeed ? parms.distance.value : 0.0f;
    anchor = anchorPosition;
    anchorVelocity = velocity;
    angle = direction;
    placed = 0;
    const float sx = std::sin(direction);
    const float sz = std::cos(direction);
    centre = Vector3f{anchor.x + sx * (keep + depth), anchor.y, anchor.z + sz * (keep + depth)};
    roundCentre = Vector3f{anchor.x + sx * roundRadius, anchor.y, anchor.z + sz * roundRadius};
}

void CPlate::arrange(int members, float stretch) {
    // Never more slots than were made.
    const int n = std::clamp(members, 0, capacity);
    memberCount = members;
    // When the plate shrinks, the assigned count falls by the number of slots lost.
    if (n < slotCount) assignedCount -= slotCount - n;
    slotCount = n;

    const float s = parms.spacing.value;
    roundRadius = kRoundFactor * s * std::sqrt(float(n) / ambrel::maths::kPi);
    const float narrowest = kMinWidth * s;
    const float widest = std::max(roundRadius, narrowest);
    // Ten members at spacing 12 give a round radius of 44.96 and a narrowest width of 22.8.
    // Stretch 0 then yields width 44.96 and depth 40.78, stretch 1 width 22.8 and depth 80.4.
    width = widest - stretch * (widest - std::min(roundRadius, narrowest));
    const float area = 4.0f * float(n) * s * s;  // one (2s)^2 square per member
    depth = area / (ambrel::maths::kPi * width);
    const float limit = creatureLimit > kBigLimit ? kBigLimitDepth : parms.maxDepth.value;
    if (depth > limit) {
        depth = limit;
        // The area is kept when the depth is capped: 20 members in a full column would be 160.8
        // deep, so at 150 the width grows from 22.8 to about 24.4.
        width = area / (ambrel::maths::kPi * depth);
    }

    Matrix4f layout;
    layout.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{0.0f, angle, 0.0f}, Vector3f{});
    layoutOrigin = Vector3f{};
    layoutOrigin.transformPoint(layout);

    // Rows 2s apart from the front, filled in serpentine order.
    const float step = 2.0f * s;
    float rowZ = -depth;
    float sign = 1.0f;
    int filled = 0;
    while (filled < n) {
        const float span = depth * depth - rowZ * rowZ;
        const float half = span > 0.0f ? std::sqrt(span) : 0.0f;
        // A row holds 2k + 1 slots, so at least one even past the ellipse's edge, and the loop
        // ends. The ten round members above fill rows of 1, 3, 3 and 3.
        const int k = std::max(int(half * width / depth / step), 0);
        float x = sign * float(k) * step;
        for (int i = 0; i < 2 * k + 1 && filled < n; ++i, ++filled) {
            Slot& slot = slots[filled];
            slot.localOffset = Vector3f{x, 0.0f, rowZ};
            slot.rotatedOffset = slot.localOffset;
            slot.rotatedOffset.transformPoint(layout);
            x -= sign * step;
        }
        rowZ += step;
        sign = -sign;
    }
}

// Both indices must lie within the slots made, as they are not checked here. Offsets are not
// swapped.
void CPlate::swapSlots(int i, int j) {
    Slot& a = slots[i];
    Slot& b = slots[j];
    Creature* owner = a.owner.get();
    a.owner.set(b.owner.get());
    b.owner.set(owner);
    std::swap(a.listener, b.listener);
    if (a.listener != nullptr) a.listener->inform(i);
    if (b.listener != nullptr) b.listener->inform(j);
}

void CPlate::releaseSlot(Creature* budl, int colour, int index) {
    if (index < 0 || index >= capacity) return;
    Creature* owner = slots[index].owner.get();
    if (owner != budl) {
        kLog.print(" %x try to release slot (%d) but owner is %x\n", unsigned(reinterpret_cast<std::uintptr_t>(budl)),
                   index, unsigned(reinterpret_cast<std::uintptr_t>(owner)));
        kLog.print(" sorry ...\n");
    }
    if (colour >= 0 && colour < kColourCount) --colourCount[colour];
    slots[index].owner.reset();
    --slotCount;
    --assignedCount;
    // Closes the gap: with five assigned and index 2 released, the owners and listeners of slots 3
    // and 4 move to 2 and 3, and each listener moved hears its new index.
    for (int j = index; j < assignedCount && j + 1 < capacity; ++j) {
        slots[j].owner.set(slots[j + 1].owner.get());
        slots[j].listener = slots[j + 1].listener;
        if (slots[j].listener != nullptr) slots[j].listener->inform(j);
    }
}

void CPlate::draw(Graphics& gfx) {
    if (!drawDebug) return;
    drawMarker(gfx, roundCentre, kCentreMarker, kRoundCentreColour);
    drawMarker(gfx, centre, kCentreMarker, kCentreColour);
    for (int i = 0; i < assignedCount && i < capacity; ++i) {
        const Vector3f& offset = slots[i].rotatedOffset;
        drawMarker(gfx, centre + offset, kSlotMarker, kSlotColour);
    }
}
