#pragma once
// The cut-scene player record that the game flow holds: its three lists of movie records and the
// playing flag. The player's own operations come with the movie code.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class MovieInfo : public CoreNode {
public:
    MovieInfo() : CoreNode("<MovieInfo>") {}
};

class MoviePlayer : public CoreNode {
public:
    static constexpr int kFreeMovies = 10;  // free records every section starts with

    MoviePlayer() : CoreNode("<MoviePlayer>") {}

    // Names and empties the three lists, puts kFreeMovies new records (from the current game
    // heap) into "movieList" and clears the playing flag.
    void reset();
    int freeMovieCount() const;

    // Starts cut scene `index` (none plays while no cut-scene data is loaded: the request is kept).
    void startMovie(int index, void* creature, const float* position, const float* rotation, int flags, bool sound) {
        (void)creature;
        (void)position;
        (void)rotation;
        (void)flags;
        (void)sound;
        lastStarted = index;
        ++startRequests;
    }
    // Skips the cut scene that plays (mode 2: at once).
    void skipMovie(int mode) {
        (void)mode;
        playing = 0;
        ++skipRequests;
    }

    // Ends every playing movie at once: each slot goes back to the pool. Nothing else would clear
    // the playing flag afterwards, so it is cleared here: no movie stays marked playing.
    void endAllMovies();

    CoreNode playList{"playList"};
    CoreNode movieList{"movieList"};
    CoreNode stackList{"stackList"};
    // Makes the cut scene's camera current when one plays (there is none while no cut-scene data
    // is loaded): answers whether it did.
    bool applyCamera() { return false; }

    // The game camera as the last frame before a cut scene left it.
    struct CameraSnapshot {
        std::uint8_t valid = 0;
        float fov = 60.0f;
        Vector3f eye;
        Vector3f target;
    };

    int playing = 0;
    CameraSnapshot snapshot;
    float returnTimer = 0.0f;  // seconds of the way back from the cut scene's field of view
    float lastMovieFov = 60.0f;
    int lastStarted = -1;
    int startRequests = 0;
    int skipRequests = 0;
};
