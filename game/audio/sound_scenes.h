#pragma once
// Sound scenes: the game's sections change the scene (boot, titles, file select, map select, in
// game, day end ...) and start courses; each change chooses the music, loads its sequence and its
// wave scene 0 and clears the pause and menu state of the sound interface.
#include <cstdint>

namespace vaudio {

inline constexpr int kGameSoundScene = 5;

// Makes `scene` the current sound scene (index: the course for scene 1, the variant for scene 6).
void sceneSetup(int scene, int index);
// Starts course `index` (scene 5).
void stageSetup(int index);
int getScene();
// 0x10000 + m starts music m on player 0 when m is current; 0x20000.. sets the ready flag; a code
// below 0x10000 clears the loading-pending flag.
void startSceneMusic(std::uint32_t code);
// Stops the cinematic jingle and unloads the wave scene the movie sound recorded.
void stopCinematicJingle();
// The jingle selector the movie sound recorded (0 none).
void recordCinematicJingle(int selector);
bool alternateMode();
// What the tests and the self-test read.
struct SceneMusicState {
    int scene;  // -1 before the first scene
    int currentMusic, loadedMusic;
    bool ready, loadingPending, alternate, firstTime;
    int jingle;
};
const SceneMusicState& sceneMusicState();
// Start-up: no scene, no music.
void resetSoundScenes();

}  // namespace vaudio
