#pragma once
// The music a tutorial window holds: a loud window lowers it to a tenth, a plain one fades it to
// half; closing the window gives it back. The music track and the jingle track stay paused while
// the window is open.
namespace vaudio {

inline constexpr int kMusicStateHeld = 0;      // a window holds the music
inline constexpr int kMusicStateRestored = 3;  // the window gave it back

struct TutorialMusic {
    bool lowered = false;  // by a loud window
    bool faded = false;    // by a plain window
};
const TutorialMusic& tutorialMusic();
// Start-up: nothing held.
void resetTutorialMusic();

void holdMusicForWindow(bool loud);
void releaseMusicAfterWindow(bool loud);

}  // namespace vaudio
