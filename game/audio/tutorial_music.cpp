/*
 * Holds the music back while a window is open and gives it back afterwards, with gHeld remembering
 * whether a loud or a plain window took it. Taking hold sets the music state, pauses two tracks
 * and fades the stream; release undoes this only if the matching flag is set.
 */
#include "game/audio/tutorial_music.h"

#include "game/audio/movie_sound.h"
#include "game/audio/music_players.h"
#include "game/audio/seq_track.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_system.h"
#include "game/audio/system_sounds.h"

namespace vaudio {
namespace {

TutorialMusic gHeld;

constexpr int kWindowSound = 30;  // system sound of a loud window
constexpr int kLowerSteps = 15;
constexpr float kLowerFactor = 0.1f;
constexpr int kFadeSteps = 30;
constexpr float kFadeFactor = 0.5f;
constexpr int kRestoreSteps = 70;
constexpr int kFadeToFactor = 1;  // setStreamFade mode: target x factor, the old target saved

// A cinematic's sound owns the music while it plays.
bool specialTrackPlays() { return musicStateValue() == kMusicStateMovie; }

void pauseHeldTracks() {
    pauseTrack(findTrack(kObjectSoundTrackId));
    pauseTrack(findTrack(kJingleTrack));
}

void resumeHeldTracks() {
    resumeTrack(findTrack(kObjectSoundTrackId));
    resumeTrack(findTrack(kJingleTrack));
}

}  // namespace

const TutorialMusic& tutorialMusic() { return gHeld; }
void resetTutorialMusic() { gHeld = TutorialMusic{}; }

void holdMusicForWindow(bool loud) {
    if (loud) {
        if (!gHeld.lowered) {
            setMusicStateValue(kMusicStateHeld);
            pauseHeldTracks();
            setStickInput(0, 0);
            setStreamFade(kFadeToFactor, kLowerSteps, kLowerFactor);
            gHeld.lowered = true;
        }
        // The sound plays for each loud window, even when the music is already lowered.
        playSystemSe(kWindowSound);
        return;
    }
    // A plain window leaves an existing hold alone, and a cinematic's too, whose state value the
    // next line would overwrite.
    if (gHeld.faded || gHeld.lowered || specialTrackPlays()) return;
    setMusicStateValue(kMusicStateHeld);
    pauseHeldTracks();
    setStreamFade(kFadeToFactor, kFadeSteps, kFadeFactor);
    gHeld.faded = true;
}

void releaseMusicAfterWindow(bool loud) {
    if (loud && gHeld.lowered) {
        setMusicStateValue(kMusicStateRestored);
        restoreMusicVolume(kRestoreSteps);
        resumeHeldTracks();
        gHeld.lowered = false;
        return;
    }
    // A loud release that finds nothing lowered also comes here and can end a plain hold.
    if (!gHeld.faded || specialTrackPlays() || gHeld.lowered) return;
    setMusicStateValue(kMusicStateRestored);
    resumeHeldTracks();
    restoreMusicVolume(kRestoreSteps);
    gHeld.faded = false;
}

}  // namespace vaudio
