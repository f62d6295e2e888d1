#pragma once
// Recording fakes for what world objects call of the layers above the engine: the generator's
// death notice, the held bomb's drop, the sound context's update, sound effects and event release,
// and the bound particles. While one is alive its entries are installed and each call is kept.
#include <string>
#include <vector>

#include "src/sysBrisel/world/world_hooks.h"

namespace ambrel::test {

class RecordingWorldHooks {
public:
    struct Call {
        std::string what;     // "informDeath", "dropHeldBomb", "updateSound", "playSound",
                              // "releaseSoundEvent", "finishBoundParticles"
        const void* subject;  // the generator, bomb, sound context or creature
        const void* other;    // the creature told of (informDeath), else null
        int value;            // the sound id (playSound), else 0
    };

    RecordingWorldHooks();
    ~RecordingWorldHooks();
    RecordingWorldHooks(const RecordingWorldHooks&) = delete;
    RecordingWorldHooks& operator=(const RecordingWorldHooks&) = delete;

    int count(const std::string& what) const;
    // The names of the calls in order.
    std::vector<std::string> names() const;

    std::vector<Call> calls;

private:
    WorldHooks saved_;
};

}  // namespace ambrel::test
