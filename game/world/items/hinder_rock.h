#pragma once
// A rock that blocks a route until enough Budlets push it to its goal. With too few pushers it
// stays; with enough it slides toward the goal in one-second steps with short rests between
// them, shows its pushers against the number needed in a work gauge and, on arrival, opens the
// way point it was blocking. Its state byte is saved: a rock that arrived is put back at its goal.
#include <cstdint>

#include "game/world/core/gauge_pool.h"
#include "game/world/items/work_object.h"

class DynCollShape;
struct WayPoint;
namespace zen {
class particleGenerator;
}  // namespace zen

class HinderRock final : public WorkObject {
public:
    enum State : std::uint8_t { kWaiting = 0, kResting = 1, kAtGoal = 2 };
    static constexpr int kCorners = 4;  // the collision parts 'vtx0' .. 'vtx3'
    static constexpr int kCollParts = 20;

    struct Plane {
        Vector3f normal;
        float distance = 0.0f;
        bool outside(const Vector3f& p) const { return dot(normal, p) - distance > 0.0f; }
    };

    explicit HinderRock(CreatureProp* props) : WorkObject(props) {}

    void setModel(Shape* model);
    // The corners of the rock's base (the centres of its corner parts): the side planes, the
    // lengths and the dust anchors follow from them.
    void setCorners(const Vector3f (&corners)[kCorners]);

    bool isPositionClear(Vector3f& point) override;
    void startAI(int mode) override;
    void doSave(Stream& stream) override;
    void doLoad(Stream& stream) override;
    float getBoundingRadius() override { return width; }
    bool acceptInteraction(Interaction& interaction) override;
    void update() override;
    void refresh(Graphics& gfx) override;
    bool isHinderRock() override { return true; }
    bool isCompleted() override { return state == kAtGoal; }
    bool isWorkable(const Vector3f& point) override;
    void releaseFromMgr() override { GaugeInfo::release(gauge); }

    // 4 outside plane C, else 1 outside plane A; plus 2 outside B and 8 outside D.
    int getSideMask(const Vector3f& point) const;
    Vector3f getLengthDirection() const;
    Vector3f getWidthDirection() const;

    std::uint16_t pushers = 0;
    Plane planes[4];  // A, B, C, D
    Vector3f goal;
    std::int32_t pushersNeeded = 10;
    float speedFactor = 30.0f;
    WayPoint* wayPoint = nullptr;
    float sideLength = 0.0f;
    float width = 0.0f;
    DynCollShape* buildShape = nullptr;
    Shape* shape = nullptr;
    std::uint8_t state = kWaiting;
    std::uint8_t idleCount = 0;
    float stepTimer = 0.0f;
    std::uint8_t moving = 0;
    std::uint8_t soundStarted = 0;
    Vector3f corners[kCorners];
    bool hasCorners = false;
    // A model without corner parts gives the rock a square base across its path, moved with it.
    bool squareBase = false;
    static constexpr float kSquareHalf = 20.0f;
    Vector3f dustAnchor;
    GaugeHandle gauge;
    // The dust at the rock's back edge and the sparks at its two front corners while it moves.
    static constexpr int kEffects = 3;
    zen::particleGenerator* effects[kEffects] = {};

private:
    void cornersFromParts();
    void useSquareBase();
    void arrive();
    // Un-pauses the running effects or starts the missing ones.
    void runEffects();
    void pauseEffects();
    void finishEffects();
    void placeEffects();
};
