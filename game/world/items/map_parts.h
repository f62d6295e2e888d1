#pragma once
// The stage's moving parts: a slider that carries its riders between the two ends of its route
// once enough of them stand on it and comes back by itself, and an entity that drifts with a damped
// velocity when pushed. Both are moving collision shapes of the map manager, which updates them
// once a frame and carries what stands on them.
#include <cstdint>

#include "src/sysBrisel/collision/dyn_coll_shape.h"

class MapParts : public DynCollShape {
public:
    explicit MapParts(BaseShape* shape, const char* name) : DynCollShape(shape, name) {
        if (shape != nullptr) initVertices();
    }

    // Adds to the velocity.
    virtual void push(const Vector3f& amount) { velocity = velocity + amount; }
    // Run once after creation.
    virtual void init() {}

    struct Route {
        Vector3f start;
        Vector3f end;
    };

    Vector3f velocity;
    bool hasRoute = false;
    Route route;
};

class MapSlider final : public MapParts {
public:
    explicit MapSlider(BaseShape* shape) : MapParts(shape, "mapSlider") {}

    enum Motion : std::int32_t { kToEnd = 0, kToStart = 1, kWaiting = 2, kArrived = 3 };
    enum Direction : std::int32_t { kTowardsEnd = 0, kTowardsStart = 1 };

    // Remembers the placement and, with a route, waits at the route's start.
    void init() override;
    // One frame of travel or waiting, then the transform is rebuilt.
    void update() override;
    // The riders still needed: the first setting less the creatures standing on it, at least 0.
    int ridersToGo() const;
    // "%d to go!" 20 above the slider, then the shape with its joints' visibility.
    void drawShape(Graphics& gfx) override;

    // The slider's settings: its two integer settings, the waits at the route's two ends and its
    // speed.
    std::int32_t settings[2] = {};
    float waitAtStart = 0.0f;
    float waitAtEnd = 0.0f;
    float speed = 0.0f;
    // 0: leaves the end by itself after its wait; 1: waits for riders there too.
    std::int32_t returnMode = 0;

    Vector3f placement;
    float spin = 0.0f;
    std::int32_t motion = kWaiting;
    std::int32_t direction = kTowardsStart;
    float waitTimer = 0.0f;
};

class MapEntity final : public MapParts {
public:
    explicit MapEntity(BaseShape* shape) : MapParts(shape, "mapEntity") {}

    // Drifts by its velocity, which loses a tenth each frame.
    void update() override;
};
