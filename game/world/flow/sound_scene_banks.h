#pragma once
// Preparing the sound system for a sound scene without switching to it: the music streams fade
// out and the scene's wave bank, when it has one, is loaded ahead of time. Every section leaves
// through selectTitleSceneBank. Game thread only, after a sound scene has been set.
#include <cstdint>

namespace vaudio {

// Fade lengths, in stream-player update steps, used when the streams are silenced while a given
// scene is current.
extern const std::int32_t kStreamFadeSteps[16];

void selectSceneBank(std::uint32_t scene);
// Nothing while scene 13 is current, else selectSceneBank(13): scene 13 has no bank, so the
// music only fades out.
void selectTitleSceneBank();
// Nothing while scene 3 is current, else selectSceneBank(3), which loads wave bank 12.
void selectGameSceneBank();
// Every mixed block from now on goes through outputLevelTap.
void installOutputTap();

}  // namespace vaudio
