#pragma once
// The cut-scene player record that the game flow holds: its three lists of movie records and the
// playing flag. The player's own operations come with the movie code.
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

    CoreNode playList{"playList"};
    CoreNode movieList{"movieList"};
    CoreNode stackList{"stackList"};
    int playing = 0;
};
