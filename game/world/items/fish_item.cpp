/*
 * Steers, moves and draws a small school of fish. startAI allocates the array once and scatters
 * the fish; update then steers and moves them one after another. The centre is taken before any
 * fish moves, but fish are updated in place, so later ones react to the new positions and
 * velocities of earlier ones. Until startAI has run, count is zero and nothing is moved or drawn.
 */
#include "game/world/items/fish_item.h"

#include <cmath>

#include "game/port/random_streams.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/quick_distance.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kSchoolRadius = 40.0f;
constexpr float kSwimHeight = 4.0f;
constexpr float kSpeed = 100.0f;
constexpr float kWanderChance = 0.1f;
constexpr float kDrawHeight = 2.0f;
constexpr float kCross = 2.0f;

float fraction() { return static_cast<float>(ambrel::det::rand()) / static_cast<float>(ambrel::det::randMax()); }

// A zero vector stays zero instead of being divided by its length, so a fish exactly at the centre
// gets no pull.
Vector3f normalised(const Vector3f& v) {
    const float length = v.length();
    return length > 0.0f ? v * (1.0f / length) : Vector3f{};
}

}  // namespace

void FishGenerator::startAI(int /*mode*/) {
    if (fish == nullptr) fish = ambrel::heapNewArray<Fish>(kFishCount);
    count = kFishCount;
    for (int i = 0; i < count; ++i) {
        Fish& f = fish[i];
        // The radius is scaled evenly, not the area, so the fish start denser toward the middle.
        const float radius = fraction() * kSchoolRadius;
        const float angle = fraction() * kTwoPi;
        f.position = Vector3f{position.x + std::sin(angle) * radius, position.y + kSwimHeight,
                              position.z + std::cos(angle) * radius};
        f.velocity = Vector3f{};
        f.heading = fraction() * kTwoPi;
    }
}

void FishGenerator::update() {
    if (count <= 0) return;
    Vector3f sum;
    for (int i = 0; i < count; ++i) sum = sum + fish[i].position;
    centre = sum * (1.0f / static_cast<float>(count));
    for (int i = 0; i < count; ++i) {
        Fish& f = fish[i];
        int neighbours = 0;
        Vector3f flow;
        const Fish* nearest = nullptr;
        // Starting at the reach makes the first neighbour found the nearest, so nearest is set
        // exactly when neighbours is above zero and the division below cannot be by zero.
        float nearestDistance = kNeighbourReach;
        for (int j = 0; j < count; ++j) {
            if (j == i) continue;
            const float d = quickDistance(f.position.x, f.position.z, fish[j].position.x, fish[j].position.z);
            if (d >= kNeighbourReach) continue;
            ++neighbours;
            flow = flow + fish[j].velocity;
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = &fish[j];
            }
        }
        const Vector3f toCentre = normalised(centre - f.position);
        // A random number is drawn here only when there is a neighbour; swapping the two tests
        // would shift the random sequence.
        if (nearest != nullptr && fraction() > kWanderChance) {
            const Vector3f away = nearestDistance < kCrowded ? normalised(f.position - nearest->position) : Vector3f{};
            // flow is a sum, so this adds 0.4 of the neighbours' mean velocity: (100, 0, 0) and
            // (0, 0, 100) give (20, 0, 20).
            f.velocity =
                away * (kSpeed * 0.4f) + toCentre * (kSpeed * 0.2f) + flow * (0.4f / static_cast<float>(neighbours));
        } else {
            // One step turns at most about 0.157 radians either way, so a single wrap is enough.
            f.heading += (fraction() - 0.5f) * kPi * 0.1f;
            if (f.heading < 0.0f) f.heading += kTwoPi;
            if (f.heading >= kTwoPi) f.heading -= kTwoPi;
            f.velocity =
                Vector3f{std::sin(f.heading) * kSpeed * 0.9f + toCentre.x * kSpeed * 0.1f, toCentre.y * kSpeed * 0.1f,
                         std::cos(f.heading) * kSpeed * 0.9f + toCentre.z * kSpeed * 0.1f};
        }
        if (mapMgr != nullptr) {
            TraceMoveInfo move;
            move.position = f.position;
            move.velocity = f.velocity;
            mapMgr->traceMove(this, move, gsys->frameDt);
            f.position = move.position;
            f.velocity = move.velocity;
        } else {
            f.position = f.position + f.velocity * gsys->frameDt;
        }
    }
}

void FishGenerator::refresh(Graphics& gfx) {
    if (gfx.currentCamera == nullptr) return;
    gfx.useMatrix(gfx.currentCamera->view, 0);
    for (int i = 0; i < count; ++i) {
        const Vector3f& p = fish[i].position;
        const float y = p.y + kDrawHeight;
        gfx.drawLine(Vector3f{p.x + kCross, y, p.z + kCross}, Vector3f{p.x - kCross, y, p.z - kCross});
        gfx.drawLine(Vector3f{p.x + kCross, y, p.z - kCross}, Vector3f{p.x - kCross, y, p.z + kCross});
    }
}
