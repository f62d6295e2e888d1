// The movie player: a reset gives ten free slots; movie numbers translated by stage; starting,
// stacking and ending movies with the messages to the game; skipping; the cinematic camera;
// forcing every movie to end leaves no movie marked playing.
#include "game/screens/movie_player.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/movie_sound.h"
#include "game/screens/cine_player.h"
#include "game/screens/movie_hooks.h"
#include "src/sysBrisel/system/global_allocator.h"
#include "src/sysBrisel/system/heap_new.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/cinematic_writer.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/mod_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/scoped_heap.h"

namespace ambrel::test {
namespace {

// In a cinematic's flags this bit lets a movie play beside one already running. Without it, a
// movie started during another waits in stackList.
constexpr std::uint32_t kAlongside = 0x100;
constexpr std::uint32_t kAllActors = 0xffffffffu;

// The message hook appends here as (code, value), in the order sent. It outlives the fixture
// object, so SetUp empties it, and tests clear it again before the step whose messages they
// compare.
std::vector<std::pair<int, int>> gMessages;
// The stage hook reads this on each call; at 0, movie 18 is translated to 80.
int gStage = 0;

// Works on the lists by hand, so no cinematic file is needed: two slots move from the free list to
// playList and playing is set as if movies ran.
TEST_F(ScreenTest, EndingAllMoviesReturnsTheirSlotsAndClearsPlaying) {
    ScopedGameHeap heap;
    MoviePlayer player;
    player.reset();
    EXPECT_EQ(player.freeMovieCount(), MoviePlayer::kFreeMovies);
    for (int i = 0; i < 2; ++i) {
        // The head of the free list changes with each removal, so the two passes take different
        // slots. remove() comes before add() so that a slot is not linked into two lists.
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

// An even state stays and leaves the stack alone, as 6 does with 8 stacked. An odd or negative one
// is replaced by the top of the stack, so 5 over 2 gives 2 and an empty stack; with nothing
// stacked it becomes 7.
TEST_F(ScreenTest, EndingAllMoviesKeepsAnEvenMusicStateAndOtherwisePopsOrGivesSeven) {
    ScopedGameHeap heap;
    MoviePlayer player;
    struct Case {
        int state;
        int stacked;  // -2: an empty stack
        int after;
        int depth;
    };
    for (const Case& c :
         {Case{4, -2, 4, 0}, Case{3, -2, 7, 0}, Case{5, 2, 2, 0}, Case{-1, -2, 7, 0}, Case{6, 8, 6, 1}}) {
        SCOPED_TRACE(c.state);
        // The music state and its stack are shared by the whole process, so without this a case
        // would start with what the one before left.
        vaudio::resetMovieSound();
        player.reset();
        // Pushed before the state is set, so that c.state is the current value when the movies
        // end, whatever the push does to it.
        if (c.stacked != -2) vaudio::pushMusicState(c.stacked);
        vaudio::setMusicStateValue(c.state);
        CoreNode* slot = player.movieList.child;
        slot->remove();
        player.playList.add(slot);
        player.endAllMovies();
        EXPECT_EQ(vaudio::musicStateValue(), c.after);
        EXPECT_EQ(vaudio::musicStateDepth(), c.depth);
    }
    // The last case leaves one entry on the stack, which must not reach later tests.
    vaudio::resetMovieSound();
}

TEST(MovieNumbers, StagesTranslateAndOnlyListedNumbersHaveFiles) {
    struct Case {
        int n, stage, expected;
    };
    // The same number can lead to different movies: 18 is 80 in stage 0 and 25 in stage 3. Numbers
    // with nothing to translate come back as they are, such as 27 in stage 2 and 3 in stage 4.
    for (const Case& c : {Case{18, 0, 80}, Case{18, 3, 25}, Case{4, 1, 5}, Case{79, 4, 22}, Case{56, 4, 109},
                          Case{27, 2, 27}, Case{3, 4, 3}}) {
        EXPECT_EQ(MoviePlayer::translate(c.n, c.stage), c.expected) << c.n << " in stage " << c.stage;
    }
    EXPECT_TRUE(MoviePlayer::known(1));
    EXPECT_TRUE(MoviePlayer::known(114));
    // 0 and 115 lie just outside the range and the others are gaps within it. 27 passes through
    // translate unchanged and is still unknown, so a translated number has to be checked as well.
    for (int n : {0, 27, 81, 87, 110, 115}) EXPECT_FALSE(MoviePlayer::known(n)) << n;
}

// Fixture for whole movies: it records the game messages, writes small cinematic files and drives
// the player one update at a time.
class MoviePlayerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        heap_.emplace();
        gMessages.clear();
        gStage = 0;
        zen::MovieHooks hooks;
        hooks.message = [](int code, int value) { gMessages.emplace_back(code, value); };
        hooks.stageNumber = [] { return gStage; };
        // The hooks go in before a test can start a movie, since starting one reads the stage and
        // sends messages at once.
        zen::setMovieHooks(hooks);
        player.reset();
        // One update is a thirtieth of a second, so update counts can be read roughly as movie
        // frames: a 3-frame movie still plays after two updates and is over after four.
        gsys->frameDt = 1.0f / 30.0f;
    }
    void TearDown() override {
        zen::setMovieHooks({});
        // Must come before heap_.reset(), because the destructors need the heap memory to be there
        // still.
        gsys->resetHeap(ScopedGameHeap::kIndex);  // the cinematics' destructors
        heap_.reset();
        ScreenTest::TearDown();
    }
    // demoNN.cin: one cut of `frames` frames, with the flags and events given.
    void movie(int n, int frames, std::uint32_t flags = 0, std::vector<CinematicEvent> events = {}) {
        Cinematic c;
        c.flags = flags;
        CinematicCut cut{0, 0, frames};
        cut.events = std::move(events);
        c.cuts = {cut};
        // Kept in a variable so that the begin and end taken below belong to the same string.
        const std::string text = c.text();
        char path[32];
        // n is the number after translation: start(18) in stage 0 needs the file written by
        // movie(80, ...). Numbers below ten get a leading zero, as in demo01.cin.
        std::snprintf(path, sizeof(path), "cinemas/demo%02d.cin", n);
        writeDataFile(path, {text.begin(), text.end()});
    }
    // Takes the number before translation, as the game would give it; startMovie translates it
    // with the stage from the hook.
    void start(int n) {
        StdoutCapture quiet;
        player.startMovie(n, nullptr, nullptr, nullptr, kAllActors, true);
    }
    void update(int frames = 1) {
        StdoutCapture quiet;
        StderrCapture quieter;
        for (int i = 0; i < frames; ++i) player.update();
    }
    // Lists the numbers from the first child on, so tests can compare order as well as content.
    // The cast requires a list that holds MovieInfo nodes, which the player's own lists do.
    std::vector<int> numbers(const CoreNode& list) const {
        std::vector<int> out;
        for (const CoreNode* n = list.child; n != nullptr; n = n->next) {
            out.push_back(int(static_cast<const MovieInfo*>(n)->number));
        }
        return out;
    }

    // Optional so that SetUp can make it after the base fixture is ready and TearDown can drop it
    // before the base fixture goes.
    std::optional<ScopedGameHeap> heap_;
    MoviePlayer player;
};

TEST_F(MoviePlayerTest, AMovieTakesOverPlaysAndTellsTheGameWhenAllHaveEnded) {
    movie(80, 3, 0x80000 | 0x4);
    start(18);  // stage 0: movie 80
    EXPECT_EQ(player.playing, 1);
    ASSERT_EQ(numbers(player.playList), std::vector<int>{80});
    EXPECT_STREQ(player.playList.child->name, "cinemas/demo80.cin");
    // 3 before the start, 7 with the flags the game reads and the hide-captain bit at the take-over.
    EXPECT_EQ(gMessages, (std::vector<std::pair<int, int>>{{3, 0}, {7, int(0x4 | 0x80000000u)}}));
    gMessages.clear();
    // Two of the three frames pass here, and the second pair of updates carries the movie over its
    // end.
    update(2);
    EXPECT_EQ(player.playing, 1);
    update(2);
    EXPECT_EQ(player.playing, 0);
    // Message 8 carries 80, the translated number, not the 18 that was asked for. Message 4
    // follows it, as no other movie is left.
    EXPECT_EQ(gMessages, (std::vector<std::pair<int, int>>{{8, 80}, {4, 0}}));
    EXPECT_EQ(player.freeMovieCount(), MoviePlayer::kFreeMovies);
}

TEST_F(MoviePlayerTest, UnknownNumbersDoNothingAndTheEleventhStartFindsNoSlot) {
    // An unknown number is dropped before message 3 is sent, unlike a start that merely finds no
    // slot.
    start(27);
    EXPECT_EQ(player.playing, 0);
    EXPECT_TRUE(gMessages.empty());
    movie(1, 100);
    // No update runs between the starts, so no movie ends and gives its slot back.
    for (int i = 0; i < 11; ++i) start(1);
    EXPECT_EQ(player.freeMovieCount(), 0);
    EXPECT_EQ(numbers(player.playList).size() + numbers(player.stackList).size(), 10u);
    // The eleventh start sends message 3 too, although it gets no slot.
    EXPECT_EQ(std::count(gMessages.begin(), gMessages.end(), std::make_pair(3, 0)), 11);
}

TEST_F(MoviePlayerTest, StackedMoviesStartWhenThePlayingOneEndsAlongsideOnesTogether) {
    movie(1, 2);
    movie(2, 50);
    movie(3, 50, kAlongside);
    movie(4, 50, kAlongside);
    movie(5, 50);
    movie(6, 50, kAlongside);
    start(1);
    // Has to come before movie 2: once something waits, even movies with the flag queue behind it,
    // as 3 and 4 do.
    start(6);  // plays alongside: nothing waits without the flag
    for (int n : {2, 3, 4, 5}) start(n);
    EXPECT_EQ(numbers(player.playList), (std::vector<int>{1, 6}));
    EXPECT_EQ(numbers(player.stackList), (std::vector<int>{2, 3, 4, 5}));
    // Movie 6 is still running but does not hold back 2. After 2, the waiting movies with the flag
    // follow until the first one without it, which is 5.
    update(3);  // movie 1 ends: 2 starts, with 3 and 4; 5 waits
    EXPECT_EQ(numbers(player.playList), (std::vector<int>{6, 2, 3, 4}));
    EXPECT_EQ(numbers(player.stackList), (std::vector<int>{5}));
}

TEST_F(MoviePlayerTest, SkippingAllDropsTheStackAndFiresTheSkippedEventsCutByCut) {
    Cinematic c;
    CinematicCut first{0, 0, 100};
    // The last three numbers of an event are message code, message value and frame. The events are
    // listed out of frame order on purpose of the check below, which expects them sorted by frame.
    first.events = {CinematicEvent{0, 9, 2, 80}, CinematicEvent{0, 9, 1, 40}, CinematicEvent{0, 9, 0, 5}};
    CinematicCut second{0, 50, 10};
    second.events = {CinematicEvent{0, 8, 1, 30}, CinematicEvent{1, 2, 1, 10}, CinematicEvent{0, 8, 0, 20}};
    c.cuts = {first, second};
    const std::string text = c.text();
    writeDataFile("cinemas/demo01.cin", {text.begin(), text.end()});
    movie(2, 10);
    movie(3, 10);
    start(1);
    start(2);
    start(3);
    // Frame 10 lies past the event at 5 and before those at 40 and 80, so a skip has one fired
    // event to leave out.
    update(10);  // the event at frame 5 has fired
    gMessages.clear();
    {
        StdoutCapture quiet;
        player.skipMovie(MoviePlayer::kSkipAll);
    }
    EXPECT_TRUE(player.stackList.child == nullptr);
    // Movies 2 and 3 have given their slots back; the skipped movie keeps its own because it is
    // still playing.
    EXPECT_EQ(player.freeMovieCount(), MoviePlayer::kFreeMovies - 1);
    // The rest of both cuts fires in one call, first cut first and by frame within a cut: 40 and
    // 80, then 20 and 30. The event at frame 10 of the second cut, whose first number is 1, sends
    // no message.
    EXPECT_EQ(gMessages, (std::vector<std::pair<int, int>>{{9, 1}, {9, 2}, {8, 0}, {8, 1}}));
    const zen::CinePlayer& cine = *static_cast<MovieInfo*>(player.playList.child)->cine;
    EXPECT_FLOAT_EQ(cine.framesPlayed, 100.0f);  // the end of the first cut
    update();
    EXPECT_EQ(cine.currentCut, 1);  // and on with the next
    EXPECT_EQ(player.playing, 1);
}

TEST_F(MoviePlayerTest, TheFirstCameraOfAPlayingSceneBecomesCurrent) {
    SceneFile scene;
    // The camera's tracks share this array, and the second number of a SceneTrack is the index of
    // its value: track 0 takes 5, track 3 takes 7 and track 7 takes 45. They come back below as
    // position.x, lookAt.x and fov.
    scene.cameraValues = {5.0f, 7.0f, 45.0f};
    std::array<SceneTrack, 10> camera{};
    camera[0] = SceneTrack{1, 0, 0};
    camera[3] = SceneTrack{1, 1, 0};
    camera[7] = SceneTrack{1, 2, 0};
    scene.cameras = {camera};
    const std::string sceneText = scene.text();
    writeDataFile("cinemas/s.sce", {sceneText.begin(), sceneText.end()});
    Cinematic c;
    c.scenes = {"cinemas/s.sce"};
    c.cuts = {CinematicCut{0, 0, 100}};
    const std::string text = c.text();
    writeDataFile("cinemas/demo01.cin", {text.begin(), text.end()});
    HeadlessGraphics gfx;
    // The files exist already, but without a playing movie there is no camera to use.
    EXPECT_FALSE(player.useCinematicCamera(gfx));
    start(1);
    ASSERT_TRUE(player.useCinematicCamera(gfx));
    const zen::CinePlayer& cine = *static_cast<MovieInfo*>(player.playList.child)->cine;
    // The graphics get a pointer into the playing movie's scene, not a copy, so it depends on that
    // scene staying loaded.
    EXPECT_EQ(gfx.currentCamera, &cine.scene()->cameras[0].camera);
    EXPECT_FLOAT_EQ(player.lastCamera.position.x, 5.0f);
    EXPECT_FLOAT_EQ(player.lastCamera.lookAt.x, 7.0f);
    EXPECT_FLOAT_EQ(player.lastCamera.fov, 45.0f);
}

// A cinematic can start in the middle of a day: what its start reads (the cinematic, its scenes
// with their key values and tables, its models) goes on the game heap, so a movie starting and
// playing its first frame takes no general memory.
TEST_F(MoviePlayerTest, AMovieStartsAndPlaysWithoutGeneralMemory) {
    SceneFile scene;
    scene.frames = 60;
    scene.cameraValues = {5.0f, 7.0f, 45.0f};
    std::array<SceneTrack, 10> camera{};
    camera[0] = SceneTrack{1, 0, 0};
    camera[7] = SceneTrack{1, 2, 0};
    scene.cameras = {camera, camera};
    scene.lightValues = {200.0f, 1.0f};
    std::array<SceneTrack, 7> light{};
    light[3] = SceneTrack{1, 0, 0};
    light[6] = SceneTrack{1, 1, 0};
    scene.lights = {light};
    const std::string sceneText = scene.text();
    // Names longer than a string's inline room.
    writeDataFile("cinemas/demo80scene.sce", {sceneText.begin(), sceneText.end()});
    writeDataFile("cinemas/demo80backdrop.mod", sampleModel().build());
    Cinematic c;
    // The same file listed twice still gives two scenes, as the size check below shows.
    c.scenes = {"cinemas/demo80scene.sce", "cinemas/demo80scene.sce"};
    c.shapes = {CinematicShape{"cinemas/demo80backdrop.mod", "", ""}};
    CinematicCut cut{1, 0, 30};
    // No file is written for the second actor's model; the cut still counts two actors.
    cut.actors = {CinematicActor{"cinemas/demo80backdrop.mod"}, CinematicActor{"cinemas/demo80nothing.mod"}};
    cut.events = {CinematicEvent{0, 5, 3, 10}, CinematicEvent{1, 2, 1, 20}};
    c.cuts = {cut, CinematicCut{0, 0, 30}};
    const std::string text = c.text();
    writeDataFile("cinemas/demo80.cin", {text.begin(), text.end()});
    std::uint64_t made = 0;
    {
        StdoutCapture quiet;
        StderrCapture quieter;
        // A day has made long before its first movie what the process makes once: the loader's
        // queues and thread, the sound system, the disc's open-file records and read window. One
        // movie played and ended here makes them; the next start is the one counted.
        player.startMovie(18, nullptr, nullptr, nullptr, kAllActors, true);
        player.update();
        // Ending the first movie and resetting the player lets the counted start begin with
        // nothing playing and the slots free.
        player.endAllMovies();
        player.reset();
        gMessages.clear();
        // The recording vector would otherwise grow during the counted part and add allocations of
        // its own. The counter is read after this for the same reason.
        gMessages.reserve(64);
        const std::uint64_t before = mem::allocatorStats().totalAllocations;
        player.startMovie(18, nullptr, nullptr, nullptr, kAllActors, true);  // stage 0: movie 80
        player.update();
        made = mem::allocatorStats().totalAllocations - before;
    }
    // These checks prove that the movie really loaded and plays; a start that failed early could
    // also show a count of zero.
    ASSERT_EQ(player.playing, 1);
    const zen::CinePlayer& cine = *static_cast<MovieInfo*>(player.playList.child)->cine;
    ASSERT_EQ(cine.scenes.size(), 2u);
    EXPECT_EQ(cine.scenes[1]->cameras.size(), 2u);
    ASSERT_NE(cine.shapes[0].shape, nullptr);
    EXPECT_EQ(cine.cuts[0].actors.size(), 2u);
    EXPECT_EQ(made, 0u);
}

}  // namespace
}  // namespace ambrel::test
