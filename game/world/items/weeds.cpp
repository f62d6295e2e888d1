/*
 * Builds, draws and saves patches whose entries are plain records in one array instead of items of
 * their own. Starting either kind calls scatter, which sizes the arrays, places the entries at
 * random, relaxes their spacing and enters the patch in the grids. Afterwards each entry's own
 * byte decides whether it is drawn, while aliveCount decides whether the patch as a whole is
 * alive. The two are kept separately, so code that clears an entry must change both.
 */
#include "game/world/items/weeds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/port/random_streams.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

const ambrel::ModuleLog kLog{"weeds"};

constexpr float kTurn = 6.2831855f;
constexpr float kSteps = 255.0f;
constexpr float kBelowOne = 0.99999f;  // keeps a draw of 1 inside the last step
constexpr float kShift = 15.0f;
constexpr float kCullReach = 4.0f;  // the patch is culled by its centre, this many radii out

float draw() { return static_cast<float>(ambrel::det::rand()) / static_cast<float>(ambrel::det::randMax()); }

// Without a map the caller's own height is kept, so entries stay level with where they were.
float groundAt(float x, float z, float otherwise) { return mapMgr != nullptr ? mapMgr->getMinY(x, z) : otherwise; }

}  // namespace

void PatchItem::relax(PatchEntry* list, int count, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 1; i < count; ++i) {
            // Starting at i while a is i - 1 visits each pair once per pass: three entries give
            // (0,1), (0,2) and (1,2). Moves take effect at once, so later pairs measure from the
            // new places.
            for (int j = i; j < count; ++j) {
                PatchEntry& a = list[i - 1];
                PatchEntry& b = list[j];
                const float dx = a.position.x - b.position.x;
                const float dz = a.position.z - b.position.z;
                if (std::sqrt(dx * dx + dz * dz) >= kNearest) continue;
                Vector3f u = a.position - b.position;
                u.normalise();
                a.position = a.position - u * kShift;
                b.position = b.position + u * kShift;
                // The step changed x and z, so the height is read again to keep both entries on
                // the ground.
                a.position.y = groundAt(a.position.x, a.position.z, a.position.y);
                b.position.y = groundAt(b.position.x, b.position.z, b.position.y);
            }
        }
    }
}

void PatchItem::scatter(bool pebbles) {
    // The generator's spread and count, kept in the item's shared fields.
    radius = floatSetting;
    totalCount = static_cast<std::uint16_t>(pair[1]);
    const int n = totalCount;
    // Both arrays grow together because refresh uses one index for both. A later scatter that fits
    // the capacity reuses them, and since the loop below writes every field of an entry, nothing
    // old shows through.
    if (n > capacity) {
        // On the game heap, which the day's end clears with the item records.
        entries = static_cast<PatchEntry*>(gsys->alloc(sizeof(PatchEntry) * static_cast<std::size_t>(n)));
        entryViews = static_cast<Matrix4f*>(gsys->alloc(sizeof(Matrix4f) * static_cast<std::size_t>(n)));
        capacity = n;
    }
    const Vector3f centre = position;
    for (int k = 0; k < n; ++k) {
        PatchEntry& e = entries[k];
        // The draws come from a shared generator, so their number and order fix the layout for a
        // given sequence; adding or swapping one changes all that follow.
        const float t1 = draw();
        const float t2 = draw();
        const float a = draw() * kTurn;
        // The distance lies between t1 and 1 times the radius, which makes entries denser towards
        // the rim. With t1 0.5, t2 0.4 and radius 100 it is (0.4 * 0.5 + 0.5) * 100 = 70.
        const float d = (t2 * (1.0f - t1) + t1) * radius;
        e.position.x = centre.x + d * std::sin(a);
        e.position.z = centre.z + d * std::cos(a);
        e.position.y = groundAt(e.position.x, e.position.z, centre.y);
        e.pad = 0;
        if (pebbles) {
            e.bytes[RockGen::kRotation] = static_cast<std::uint8_t>(static_cast<int>(draw() * kSteps * kBelowOne));
            // Gives 0, 1 or 2: a draw of 1 makes 2.99997, cut to 2. Hit points follow the variant
            // as 2, 4 or 6, so none starts at 0, which would mean broken.
            const int v = static_cast<int>(draw() * 3.0f * kBelowOne);
            e.bytes[RockGen::kVariant] = static_cast<std::uint8_t>(v);
            e.bytes[RockGen::kHitPoints] = static_cast<std::uint8_t>(2 * v + 2);
        } else {
            e.bytes[GrassGen::kAlive] = 1;
            e.bytes[GrassGen::kVariant] = 0;
            e.bytes[GrassGen::kRotation] = static_cast<std::uint8_t>(static_cast<int>(draw() * kSteps * kBelowOne));
        }
    }
    aliveCount = totalCount = static_cast<std::uint16_t>(n);
    relax(entries, n);
    // Done last, once the patch has its radius and live count, which its bounding radius and
    // isAlive report.
    grid.updateCell(position);
    grid.updateAICell(position, isCountedInAIGrid());
}

void PatchItem::entryCleared() {
    // The count is unsigned, so going below zero would wrap to 65535 and bring the patch back to
    // life.
    if (aliveCount == 0) return;
    --aliveCount;
    std::printf("[PC Port] %s: %d of %d left\n", objType == RockGen::kObjectType ? "pebbles" : "grass", int(aliveCount),
                int(totalCount));
}

bool PatchItem::entryAlive(const PatchEntry& entry) const {
    // The two kinds keep their life mark in different bytes: byte 2 for a pebble, byte 0 for a
    // tuft, whose byte 2 is its rotation and may well be 0.
    return objType == RockGen::kObjectType ? entry.bytes[RockGen::kHitPoints] != 0 : entry.bytes[GrassGen::kAlive] != 0;
}

void PatchItem::refresh(Graphics& gfx) {
    if (itemMgr == nullptr || gfx.currentCamera == nullptr || entries == nullptr) return;
    if (!gfx.currentCamera->isVisible(position, kCullReach * radius)) return;
    const bool pebbles = objType == RockGen::kObjectType;
    for (int i = 0; i < totalCount; ++i) {
        const PatchEntry& e = entries[i];
        if (!entryAlive(e)) continue;
        // Both kinds hold the variant in byte 1, so one read serves; the cap at 2 keeps the model
        // within the three stones.
        const int variant = std::min<int>(e.bytes[RockGen::kVariant], 2);
        Shape* model =
            itemMgr->staticModel(pebbles ? ItemMgr::StaticModel(ItemMgr::kStone1 + variant) : ItemMgr::kWeed1);
        if (model == nullptr) continue;
        const int turn = pebbles ? e.bytes[RockGen::kRotation] : e.bytes[GrassGen::kRotation];
        Matrix4f world;
        world.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{0.0f, float(turn) / kSteps * kTurn, 0.0f}, e.position);
        // Each entry has its own matrix slot, because one shared slot would be overwritten by the
        // next entry while the renderer still points to it.
        gfx.calcModelView(world, entryViews[i]);
        gfx.useMatrix(entryViews[i], 0);
        model->updateAnim(gfx, entryViews[i], this);
        gfx.useIdentityMatrix();
        model->draw(gfx, *gfx.currentCamera);
    }
}

void PatchItem::update() {
    // Takes the place of the creature's update without calling it, so a patch only keeps its sound
    // going here.
    if (seContext != nullptr && worldHooks().updateSound != nullptr) worldHooks().updateSound(*seContext);
}

void RockGen::startAI(int /*mode*/) {
    scatter(true);
    kLog.print("++++++++ CREATE ROCK GEN +++++++\n");
}

// Only the number of survivors is saved, not which ones or where they stood.
void RockGen::doSave(Stream& stream) { stream.writeByte(static_cast<std::uint8_t>(aliveCount)); }

void RockGen::doLoad(Stream& stream) {
    // A count above the patch's own (another file's save) keeps every entry.
    const int k = std::min<int>(stream.readByte(), totalCount);
    aliveCount = static_cast<std::uint16_t>(k);
    for (int i = k; i < totalCount; ++i) entries[i].bytes[kHitPoints] = 0;
}

void GrassGen::startAI(int /*mode*/) {
    scatter(false);
    kLog.print("++++++++ CREATE GRASS GEN +++++++\n");
}
