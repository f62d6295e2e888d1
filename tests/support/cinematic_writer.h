#pragma once
// Cinematic files of the "cinemas" folder as text: the flag word, the scenes it names, the shapes
// that act in it and its cuts with their actors and timed events; and the scene files with their
// camera and light key values and track tables.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

struct CinematicActor {
    std::string name;
    std::uint32_t flags = 2;
    int animFirst = 1;
    int animSecond = -1;
};

struct CinematicEvent {
    int kind = 0;
    int first = 0;
    int second = 0;
    int frame = 0;
};

struct CinematicCut {
    int scene = 0;
    int start = 0;
    int end = 0;
    std::int64_t flags = -1;  // -1: no flags statement (the reader's default)
    std::vector<CinematicActor> actors{};
    std::vector<CinematicEvent> events{};
};

struct CinematicShape {
    std::string path;
    std::string anims;   // empty: none
    std::string bundle;  // empty: none
};

struct Cinematic {
    int type = 0;
    std::uint32_t flags = 0;
    std::vector<std::string> scenes;
    std::vector<CinematicShape> shapes;
    std::vector<CinematicCut> cuts;

    std::string text() const;
};

std::string cinematicText(std::uint32_t flags, const std::vector<std::string>& scenes,
                          const std::vector<CinematicCut>& cuts);

// A key track statement: key count, first index in the key values, key layout.
struct SceneTrack {
    int count = 0;
    int index = 0;
    int layout = 0;
};

struct SceneFile {
    int frames = 0;
    std::vector<float> cameraValues;
    std::vector<std::array<SceneTrack, 10>> cameras;  // pos x y z, look-at x y z, twist, fovy, near, far
    std::vector<float> lightValues;
    std::vector<std::array<SceneTrack, 7>> lights;  // pos x y z, r g b, visible
    bool declareSize = true;                        // a "size" before the first value

    std::string text() const;
};

}  // namespace ambrel::test
