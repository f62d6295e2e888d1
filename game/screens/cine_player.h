#pragma once
// A cinematic as its file describes it (files of the "cinemas" folder): the scenes it names, the
// models that act in it and its cuts, each a frame range of one scene with its actors and timed
// events. The reader builds the cinematic from the file; the scene update runs its clock.
#include <cstdint>
#include <string>
#include <vector>

namespace zen {

struct CutEvent {
    std::int32_t frame = 0;
    std::uint16_t kind = 0;  // 0 a message to the game's movie interface, 1 an item event
    std::uint8_t second = 0;
    std::uint8_t first = 0;
};

struct CineActor {
    std::string name;
    std::int32_t shape = -1;  // index of the shape object of the same name, -1 none
    std::uint32_t flags = 2;
    std::int32_t anim[4] = {0, 1, -1, 0};
};

struct SceneCut {
    std::uint32_t flags = 3;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t sceneNumber = 0;
    std::int32_t scene = -1;  // index into the scene list, -1 when the list is shorter
    std::vector<CineActor> actors;
    std::vector<CutEvent> events;

    std::int32_t length() const { return end > start ? end - start : start - end; }
};

struct CineShapeObject {
    std::string name;
    std::string anims;   // empty when absent
    std::string bundle;  // empty when absent
};

class CinePlayer {
public:
    static constexpr float kFrameRate = 30.0f;

    // Reads the cinematic file at `path` (none: an empty cinematic); a file that cannot be opened
    // leaves the cinematic empty.
    void loadScene(const char* path);
    // Advances the cinematic's clock by `framesPerSecond` x the frame time, up to its end.
    void update(float framesPerSecond);
    bool ended() const { return static_cast<std::int32_t>(framesPlayed) >= totalFrames; }

    std::uint32_t flags = 0;
    std::int32_t type = 0;
    std::vector<std::string> scenes;  // the scene files, in file order
    std::int32_t currentScene = -1;
    std::vector<CineShapeObject> shapes;
    std::vector<SceneCut> cuts;
    float frameRate = kFrameRate;
    float speed = 1.0f;
    float framesPlayed = 0.0f;
    std::int32_t totalFrames = 0;
};

}  // namespace zen
