#pragma once
// Movement of creatures over time, independent of the update rate. The game logic was tuned for
// 30 updates per second and looked at how far a creature moved in one update; at up to 120
// updates per second these records give the same answers:
// - trailRecord: a creature's horizontal speed over its last 1/30 s of updates (the captain and
//   Budl updates pick their walking and running motions from it);
// - trailSample: a drawn object's smoothed velocity and two damped springs driven by its
//   acceleration, by which the drawing leans the model (nothing in deterministic mode, so that
//   drawing there changes no state).
// Both keep one entry per object address, made on first use and dropped when the memory of the
// object is discarded (a heap reset). Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ambrel {

struct TrailSample {
    float x = 0.0f;  // position at the start of the update
    float z = 0.0f;
    float duration = 0.0f;  // seconds
};

// The samples newest first, in a ring that only grows: a captain's walk records one every update
// and drops the old ones, so the ring stops allocating once it holds the longest window met.
struct TrailHistory {
    std::vector<TrailSample> ring;
    std::size_t head = 0;     // the newest sample
    std::size_t count = 0;    // samples held
    float referenceX = 0.0f;  // the last current position given
    float referenceZ = 0.0f;

    void pushFront(const TrailSample& sample);
    const TrailSample& at(std::size_t i) const { return ring[(head + i) % ring.size()]; }  // 0 is the newest
};

struct LeanState {
    float lastX = 0.0f;
    float lastZ = 0.0f;
    float velocityX = 0.0f;  // smoothed, units per second
    float velocityZ = 0.0f;
    bool initialised = false;
    std::int32_t frame = 0;  // of the last update
    float leanX = 0.0f;      // first spring: the model's tilt, its length at most kMaxLean
    float leanZ = 0.0f;
    float leanRateX = 0.0f;
    float leanRateZ = 0.0f;
    float swayX = 0.0f;  // second spring: a further part's tilt, its length at most kMaxSway
    float swayZ = 0.0f;
    float swayRateX = 0.0f;
    float swayRateZ = 0.0f;

    static constexpr float kMaxLean = 0.12f;
    static constexpr float kMaxSway = 0.45f;

    // At rest at (x, z).
    void reset(float x, float z);
};

// The creature's horizontal speed (units per second) over its most recent updates that together
// last at least 1/30 s; 0 while its history holds no time.
float trailRecord(const void* creature, float previousX, float previousZ, float currentX, float currentZ,
                  float duration);

// The object's lean state after this frame, or null in deterministic mode and for a frame time
// of 0 or less or above 0.1 s.
LeanState* trailSample(const void* object, float x, float z, float duration, std::int32_t frame);

// Forgets every entry (for tests and tools that run several sessions in one process).
void resetMotionRecords();
// Forgets the entries of objects at addresses in [begin, end): that memory is being discarded, and
// a new object made there later must not inherit the old one's history.
void forgetMotionRecordsIn(const void* begin, const void* end);

}  // namespace ambrel
