#include "game/screens/movie_player.h"

#include "src/sysBrisel/system/heap_new.h"

void MoviePlayer::reset() {
    // The records of the lists lived on the heap the section change has just freed.
    playList = CoreNode("playList");
    movieList = CoreNode("movieList");
    stackList = CoreNode("stackList");
    for (int i = 0; i < kFreeMovies; ++i) movieList.add(ambrel::heapObject<MovieInfo>());
    playing = 0;
}

int MoviePlayer::freeMovieCount() const {
    int count = 0;
    for (const CoreNode* node = movieList.child; node != nullptr; node = node->next) ++count;
    return count;
}

void MoviePlayer::endAllMovies() {
    while (CoreNode* slot = playList.child) {
        slot->remove();
        movieList.add(slot);
    }
    playing = 0;
}
