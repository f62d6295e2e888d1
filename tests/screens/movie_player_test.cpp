// The movie player's lists: a reset gives ten free slots; forcing every movie to end returns the
// playing slots to the pool and leaves no movie marked playing.
#include "game/screens/movie_player.h"

#include <gtest/gtest.h>

#include "src/sysBrisel/system/heap_new.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/scoped_heap.h"

namespace ambrel::test {
namespace {

TEST_F(ScreenTest, EndingAllMoviesReturnsTheirSlotsAndClearsPlaying) {
    ScopedGameHeap heap;
    MoviePlayer player;
    player.reset();
    EXPECT_EQ(player.freeMovieCount(), MoviePlayer::kFreeMovies);
    for (int i = 0; i < 2; ++i) {
        CoreNode* slot = player.movieList.child;
        slot->remove();
        player.playList.add(slot);
    }
    player.playing = 1;
    player.endAllMovies();
    EXPECT_EQ(player.playList.child, nullptr);
    EXPECT_EQ(player.freeMovieCount(), MoviePlayer::kFreeMovies);
    EXPECT_EQ(player.playing, 0);
}

}  // namespace
}  // namespace ambrel::test
