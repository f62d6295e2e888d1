#pragma once
// What the game's scenes set of the sound around them: the scene mute (its flag, the fade mode and
// the two volume channels that fade down for a scene and back after it) and the event value that
// the last captain's fall resets. The ship's scenes drive the mute; the channel fades reach the
// music players.
#include <cstdint>

namespace vaudio {

struct VolumeChannel {
    float level = 1.0f;         // the current level
    float remembered = 1.0f;    // the level before the scene
    std::int32_t fadeTime = 0;  // updates of the running fade
};

struct SceneMuteState {
    static constexpr int kChannels = 2;  // 0 the music, 1 the sound effects

    bool active = false;  // the ship-menu flag: a ship's scene holds the sound
    std::int32_t fadeMode = 3;
    VolumeChannel channels[kChannels];
};

SceneMuteState& sceneMute();
// Both channels remember their level and fade to `fraction` of it over `updates`; the music
// players follow the music channel.
void fadeChannelsDown(float fraction, int updates);
// Both channels fade back to their remembered levels.
void restoreChannels(int updates);

// The sound system's event value.
std::int32_t& eventValue();
void resetEventValue();

}  // namespace vaudio
