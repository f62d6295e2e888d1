#pragma once
// The movie player: it sequences the game's cinematics. Game code asks it to start a movie by
// number (translated for the stage), the player loads the cinematic file into a CinePlayer and
// plays it at once or stacks it behind the one that plays; every frame it advances the playing
// cinematics, runs their sound events, blends from the game camera, starts stacked movies as
// others end and, after the last, tells the game and frees the movie heap.
#include <cstdint>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class Creature;
class Graphics;
namespace zen {
class CinePlayer;
}

class MovieInfo : public CoreNode {
public:
    static constexpr int kPathLength = 32;

    MovieInfo() : CoreNode("") {}

    char path[kPathLength] = {};
    std::uint32_t number = 0;
    zen::CinePlayer* cine = nullptr;
    bool ownsCine = false;  // made outside the game heaps: deleted when the slot is taken again
    Matrix4f placement{};
    std::uint32_t mask = 0;
};

class MoviePlayer : public CoreNode {
public:
    static constexpr int kFreeMovies = 10;  // free records every section starts with
    static constexpr int kSkipAll = 3;
    static constexpr int kSkipAtOnce = 2;

    // Messages to the game's movie interface.
    static constexpr int kMessageStart = 3;
    static constexpr int kMessageAllEnded = 4;
    static constexpr int kMessageTakeOver = 7;
    static constexpr int kMessageEnded = 8;

    MoviePlayer() : CoreNode("<MoviePlayer>") {}

    // Names and empties the three lists, puts kFreeMovies new records (from the current game
    // heap) into "movieList" and clears the playing flag.
    void reset();
    int freeMovieCount() const;

    // The number movie `n` plays as in stage `stage` (the per-stage forms), and whether a movie
    // number has a cinematic file ("cinemas/demoNN.cin").
    static int translate(int n, int stage);
    static bool known(int n);

    // Starts or stacks movie `index`; creature, position and rotation may be null.
    void startMovie(int index, Creature* creature, const Vector3f* position, const Vector3f* rotation,
                    std::uint32_t mask, bool gameEvents);
    // One frame of every playing movie.
    void update();
    // Mode 2 ends every playing movie, mode 3 drops the stacked ones and moves the playing ones to
    // the end of their cut; the events the skipped frames would have fired are fired first.
    void skipMovie(int mode);
    // Ends every playing movie at once: each slot goes back to the pool. Nothing else would clear
    // the playing flag afterwards, so it is cleared here: no movie stays marked playing.
    void endAllMovies();
    // Makes the first camera of a playing movie's scene current; false when none supplied one.
    bool useCinematicCamera(Graphics& gfx);
    // The take-over of the game by a movie that starts playing.
    void killAllEffects(MovieInfo& slot);

    // What the main game draws of the playing cinematics, and their lights.
    void drawCinematics(Graphics& gfx);
    void addLights(Graphics& gfx);

    CoreNode playList{"playList"};
    CoreNode movieList{"movieList"};
    CoreNode stackList{"stackList"};
    std::uint32_t movieFrame = 0;
    int playing = 0;
    std::uint32_t currentMask = 0;

    // The game camera as the cinematics blend from it (recorded by the main game every frame in
    // which no cinematic camera is used and the return blend is 0), and the last cinematic camera.
    struct CameraPose {
        Vector3f position;
        Vector3f lookAt;
        float fov = 60.0f;
    };
    CameraPose lastCamera;
    CameraPose recordedCamera;
    float blendInTime = 0.0f;
    float returnBlend = 0.0f;  // the main game counts it down and blends its field of view back
    std::uint8_t recorded = 0;

private:
    void startPlaying(MovieInfo& slot);
    void runSoundEvents();
    void replaySkippedEvents(zen::CinePlayer& cine);
    void freeSlot(MovieInfo& slot);
};
