#pragma once
// Wave scenes in audio memory: a scene's wave archive is read into audio memory when the scene
// loads, its waves get their addresses there, and unloading frees the block again. Wave systems
// are named by their id (the music id of their music).
#include <cstdint>

namespace vaudio {

// The scene count of wave system `id`, 0 when it is not registered.
int waveSceneCount(int id);
// Loads scene k of wave system `id` into audio memory; 1, or 0 when it cannot be loaded.
int loadScene(int id, int scene, bool makeCurrent);
// Frees scene k's audio memory; with dependants the scenes it depends on go too.
void unloadScene(int id, int scene, bool withDependants);
bool sceneLoaded(int id, int scene);
// Reads a wave archive below "/Banks/" into audio memory (the whole file when offset and size
// are 0); `status` gets the bytes read or -1. The block's address is 0 on failure.
struct AudioBlock;
void loadWaveArchive(const char* archive, std::uint32_t offset, std::uint32_t size, std::int32_t* status,
                     AudioBlock& block);
// Moves every block down to close the gaps, moving the wave addresses with them.
void compactAudioRam();
// Start-up: forgets every loaded scene and sets the block area up again.
void resetWaveScenes(std::uint32_t audioRamSize);

}  // namespace vaudio
