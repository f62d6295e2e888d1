#pragma once
// The work gauges: a pool of records that show a current value over a maximum as two numbers over
// a pellet being carried or a rock being pushed, growing in when attached and fading out once the
// owner lets go. The carrying code attaches and refreshes a gauge every frame through its handle.
#include <cstdint>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class Graphics;
class GaugeInfo;
class LFlareGroup;

// What an owner embeds: the position its gauge follows and the gauge it holds (none when detached).
struct GaugeHandle {
    Vector3f position;
    std::int32_t ownerWords[2] = {0, 0};
    float current = 0.0f;
    GaugeInfo* gauge = nullptr;
};

class GaugeInfo : public CoreNode {
public:
    enum State : std::int32_t { kGrowing = 0, kShown = 1, kFading = 2 };
    static constexpr float kFullLift = 30.0f;
    static constexpr float kFullAlpha = 255.0f;
    static constexpr float kFullDigit = 8.0f;

    GaugeInfo() : CoreNode("") {}

    // Attaches or refreshes the gauge of `handle` from the current pool.
    static void init(GaugeHandle& handle, const Vector3f& position, int current, int maximum, int colourKind);
    // The owner lets go: its words read -1 and 0, and its gauge (if any) fades out and is detached.
    static void release(GaugeHandle& handle);

    // The colour of the numbers and the scales of the current and the maximum number.
    Colour colour() const;
    Colour maximumColour() const;
    float currentScale() const { return current < maximum ? 0.75f : 1.0f; }
    float maximumScale() const { return current < maximum ? 1.0f : 0.75f; }

    GaugeHandle* owner = nullptr;
    std::int32_t state = kGrowing;
    std::int32_t current = 0;
    std::int32_t maximum = 0;
    std::int32_t done = 0;
    Vector3f position;
    float phase = 0.0f;
    float lift = 0.0f;
    float alpha = 0.0f;
    float digitWidth = 0.0f;
    float digitHeight = 0.0f;
    std::int32_t colourKind = 0;  // 0 blue, 2 yellow, other red; negative: the maximum in blue
};

// The day's pool of 66 work gauges (built by the main game, published as the current pool).
class GaugePool : public CoreNode {
public:
    static constexpr int kGauges = 66;

    GaugePool();

    // Moves every active gauge one frame, frees the faded ones, and queues the numbers of the
    // others (none while a cut scene plays). Runs in every world view.
    void update(float dt);
    void updateAndDraw(Graphics& gfx);
    // Queues the numbers of every active gauge as seen through the camera's view matrix.
    void draw(const Matrix4f& view);
    int activeCount() const;
    int freeCount() const;

    static constexpr float kLineStep = 10.0f;  // view-space units between the two numbers and the separator

    GaugeInfo gauges[kGauges];
    CoreNode freeList{"free"};
    LFlareGroup* group = nullptr;  // "lfgroup" of the digit texture, into which the numbers are queued

    static GaugePool* current;
};
