#pragma once
// Turns the game's vibration requests into the on/off motor commands of the pads. A request is an
// entry that plays one of twenty vibration curves over time, scaled by a strength; per pad the
// strongest entry wins, and a pulse generator turns that level (0..1) into motor pulses frame by
// frame. One manager exists for the whole program. Main thread only.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

// One vibration curve: `count` points of increasing time (seconds, from 0) and level (0..1).
struct RumbleCurve {
    int count;
    const float* times;
    const float* levels;
};

class RumbleMgr {
public:
    static constexpr int kPorts = 4;
    static constexpr int kChannelPorts = 2;  // ports 0 and 1 have a channel table
    static constexpr int kEntries = 32;
    static constexpr int kCurveCount = 20;
    static constexpr float kNaviRange = 1000.0f;  // captains farther than this get strength 0

    // The motor commands of the pad emulation.
    enum MotorCommand : int { kMotorStop = 0, kMotorRumble = 1, kMotorStopHard = 2 };

    struct Entry {
        float time = 0.0f;
        float value = 0.0f;
        float strength = 1.0f;
        std::int32_t kind = -1;
        const RumbleCurve* curve = nullptr;  // none while free
    };
    struct ChannelTable {
        float level = 0.0f;
        Entry entries[kEntries];
    };
    struct PadChannel {
        float level = 0.0f;
        float accumulator = 0.0f;
        std::int32_t port = 0;
    };

    RumbleMgr();

    // Level and boost 0, every entry free, every pad's motor stopped hard, not paused.
    void reset();
    // Once per frame, only while the manager is on and not paused.
    void update();

    // A request of curve `kind` on the pad of `player` with strength 1.
    void startForPlayer(int kind, int player);
    // A request for every captain, with strength 1 - distance / 1000 (0 at 1000 units or more).
    void startForNavis(int kind, const Vector3f& position);
    // The first free entry of the port's table takes the curve; nothing when rumble is off or
    // paused, the port has no table, the kind is no curve or no entry is free.
    void start(int kind, int port, float strength);
    // Stops every running entry of every channel (the motors stop at the next reset or update).
    void stopAll();
    // Stops the running entries of curve `kind` on the pad of `player`; the others play on.
    void stopForPlayer(int kind, int player);

    static const RumbleCurve& curve(int kind);

    // Where the captains stand; installed by the captain code. Answers false for a player without
    // a captain.
    using CaptainPosition = bool (*)(int player, Vector3f& position);
    static CaptainPosition captainPosition;

    float level = 0.0f;
    float boostTime = 0.0f;
    bool on = true;
    bool paused = false;
    PadChannel* pads[kPorts] = {};
    ChannelTable* channels[kPorts] = {};

private:
    PadChannel padStore_[kChannelPorts];
    ChannelTable channelStore_[kChannelPorts];
};
