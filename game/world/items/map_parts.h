#pragma once
// The stage's moving parts in the least form the map-part generators need until the items' own
// code lands: a slider that keeps its route and its five settings and starts at the route's start,
// and an entity that stands where it is placed. Both are moving collision shapes of the map
// manager, which updates and collides them; pushes add to their velocity, which nothing spends yet.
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
    virtual void start() {}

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

    // Starts at the route's start.
    void start() override;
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
};

class MapEntity final : public MapParts {
public:
    explicit MapEntity(BaseShape* shape) : MapParts(shape, "mapEntity") {}
};
