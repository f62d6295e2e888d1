/*
 * Holds the scene mute and the event value, and fades both channels together with the music
 * players.
 */
#include "game/audio/scene_mute.h"

#include "game/audio/music_players.h"

namespace vaudio {

SceneMuteState& sceneMute() {
    static SceneMuteState state;
    return state;
}

void fadeChannelsDown(float fraction, int updates) {
    for (VolumeChannel& c : sceneMute().channels) {
        // Restore before fading again: a second fade by 0.5 would remember 0.5 instead of 1.0.
        c.remembered = c.level;
        c.level = c.remembered * fraction;
        c.fadeTime = updates;
    }
    scaleMusicVolume(fraction, updates);
}

void restoreChannels(int updates) {
    for (VolumeChannel& c : sceneMute().channels) {
        c.level = c.remembered;
        c.fadeTime = updates;
    }
    restoreMusicVolume(updates);
}

std::int32_t& eventValue() {
    static std::int32_t value = 0;
    return value;
}

void resetEventValue() { eventValue() = 0; }

}  // namespace vaudio
