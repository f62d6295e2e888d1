// Reading cinematic files: scenes, shapes, cuts with their actors and timed events, the total frame
// count and where the clock starts.
#include "game/screens/cine_player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/files.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/mod_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Loads short cinematic texts and checks what the reader makes of them, without drawing anything.
// `load` writes the text as test.cin under the temporary data folder and returns the player built
// from it, while `model` first puts a real model file where the text expects one. The test system
// is created after the temporary folder and destroyed before it, so it never outlives the files it
// reads.
class CinePlayerTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace();
    }
    void TearDown() override {
        system_.reset();
        TempDirTest::TearDown();
    }
    // A small model at `name` under the data folder.
    void model(const std::string& name) {
        const std::string file = path("assets/dataDir/" + name);
        // Cuts the path at its last slash: "objects/navi.mod" needs an objects folder, while
        // "other.mod" needs just the data folder itself.
        platform::createDirectories(file.substr(0, file.rfind('/')));
        const std::vector<std::uint8_t> bytes = sampleModel().build();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything reads it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    zen::CinePlayer load(const std::string& text) {
        platform::createDirectories(path("assets/dataDir/cinemas"));
        std::ofstream(path("assets/dataDir/cinemas/test.cin"), std::ios::binary) << text;
        StdoutCapture quiet;
        zen::CinePlayer cine;
        cine.loadScene("cinemas/test.cin");
        return cine;
    }

    std::optional<ScopedTestSystem> system_;
};

TEST_F(CinePlayerTest, OnlyTypeAndFlagsMakeAnEmptyCinematic) {
    const zen::CinePlayer cine = load("type 2\nflags 0x10 // a comment\n");
    EXPECT_EQ(cine.type, 2);
    EXPECT_TRUE(cine.scenes.empty());
    EXPECT_TRUE(cine.cuts.empty());
    EXPECT_EQ(cine.totalFrames, 0);
    // With no cuts the clock starts at -1 instead of 0.
    EXPECT_FLOAT_EQ(cine.framesPlayed, -1.0f);
    EXPECT_EQ(cine.currentScene, -1);
}

TEST_F(CinePlayerTest, CutsActorsAndKeysAreReadInFileOrder) {
    model("objects/navi.mod");
    model("other.mod");
    // The two models exist on disk, but the scenes, the animation list and the bundle don't. Their
    // entries must still be recorded, because cuts and actors refer to them by position or name.
    const zen::CinePlayer cine = load(
        "addScene { scene cinemas/a.sce scene cinemas/b.sce }\n"
        "addActor { shape objects/navi.mod anims objects/navi.lst bundle objects/navi.bun shape other.mod }\n"
        "addCut {\n"
        "  cut 1 0 120 flags 5 actor objects/navi.mod acflags 0x21 anim 3 4\n"
        "  actor OBJECTS/NAVI.MOD\n"
        "  keys 2 { 0 5 3 60 1 300 1 90 }\n"
        "  cut 2 200 80\n"
        "}\n");
    ASSERT_EQ(cine.scenes.size(), 2u);
    EXPECT_EQ(cine.currentScene, 1);  // the last scene
    ASSERT_EQ(cine.shapes.size(), 2u);
    EXPECT_EQ(cine.shapes[0].anims, "objects/navi.lst");
    EXPECT_EQ(cine.shapes[0].bundle, "objects/navi.bun");
    ASSERT_EQ(cine.cuts.size(), 2u);
    const zen::SceneCut& first = cine.cuts[0];
    EXPECT_EQ(first.scene, 1);
    EXPECT_EQ(first.flags, 5u);
    ASSERT_EQ(first.actors.size(), 2u);
    EXPECT_EQ(first.actors[0].shape, 0);
    EXPECT_EQ(first.actors[0].flags, 0u);  // "%d" stops at the "x"
    // Reading goes on after the odd flag value. The two numbers after "anim" land in entries 1 and
    // 2, not 0 and 1.
    EXPECT_EQ(first.actors[0].anim[1], 3);
    EXPECT_EQ(first.actors[0].anim[2], 4);
    EXPECT_EQ(first.actors[1].shape, -1);  // names match byte for byte
    // The keys block holds four numbers per event: kind, first, second and frame. So "0 5 3 60" is
    // the first event and "1 300 1 90" the second.
    ASSERT_EQ(first.events.size(), 2u);
    EXPECT_EQ(first.events[0].kind, 0);
    EXPECT_EQ(first.events[0].first, 5);
    EXPECT_EQ(first.events[0].second, 3);
    EXPECT_EQ(first.events[0].frame, 60);
    // 300 - 256 = 44.
    EXPECT_EQ(first.events[1].first, 44);  // 300 wraps in eight bits
    // Two scenes give the valid numbers 0 and 1, so 2 becomes -1.
    EXPECT_EQ(cine.cuts[1].scene, -1);     // beyond the scene list
    // This cut has no flags word, so 3 is the default.
    EXPECT_EQ(cine.cuts[1].flags, 3u);
    // The second cut runs from 200 down to 80, which counts as 120 and not -120.
    EXPECT_EQ(cine.totalFrames, 120 + 120);  // a backward cut counts its length
    EXPECT_FLOAT_EQ(cine.framesPlayed, 0.0f);
}

TEST_F(CinePlayerTest, AMissingFileLeavesTheCinematicEmpty) {
    StdoutCapture quiet;
    zen::CinePlayer cine;
    cine.loadScene("cinemas/none.cin");
    EXPECT_TRUE(cine.cuts.empty());
    EXPECT_FLOAT_EQ(cine.framesPlayed, -1.0f);
    // A failed load doesn't count as an ended cinematic; the end is noticed by the next update.
    EXPECT_FALSE(cine.ended());
    // The frame time belongs to the shared system, so it is put back after the one update that
    // needs it.
    const float savedDt = gsys->frameDt;
    gsys->frameDt = 1.0f / 60.0f;
    cine.update();  // half a frame on: it has ended
    gsys->frameDt = savedDt;
    EXPECT_TRUE(cine.ended());
}

}  // namespace
}  // namespace ambrel::test
