// The sound files written for the game's start-up: the bank container loads, the wave archive
// holds its wave's samples, and boot sequence 0 registers the object-sound track with 16 children.
#include "tests/support/sound_startup_files.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/audio/sound_file_loader.h"
#include "tests/audio/sound_fixture.h"
#include "tests/support/temp_dir_test.h"

namespace vaudio::test {
namespace {

// Plays sequences out of files that were really written to disk, so writer, loader and sequencer
// are tested together. A test writes the start-up files into the folder's directory, takes byte
// regions of them with read, passes a sequence to the fixture's start and runs eight frames before
// it looks for tracks by id. The data root is set in SetUp because the paths given to read are
// relative to it.
class SoundStartupFilesTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        folder.SetUpFolder();
        setSoundDataRoot("/dataDir/SndData/");
    }
    void TearDown() override {
        setSoundDataRoot("");
        folder.TearDownFolder();
    }
    // Held as a member because the test class already derives from SoundFixture. The empty
    // TestBody makes the type instantiable, and the two wrappers open the protected SetUp and
    // TearDown to the outer class.
    struct Folder : ambrel::test::TempDirTest {
        void SetUpFolder() { SetUp(); }
        void TearDownFolder() { TearDown(); }
        void TestBody() override {}
        using TempDirTest::dir;
    } folder;

    // Reads into a 0x40000-byte buffer and cuts it to the reported count. A failed read comes back
    // as an empty vector, so callers notice it through the size.
    std::vector<std::uint8_t> read(const char* path, std::uint32_t offset = 0, std::uint32_t length = 0) {
        std::vector<std::uint8_t> bytes(0x40000);
        std::int32_t count = 0;
        if (loadFileRegion(0, path, bytes.data(), offset, length, &count, nullptr) != 0) return {};
        bytes.resize(static_cast<std::size_t>(count));
        return bytes;
    }
};

TEST_F(SoundStartupFilesTest, FilesLoadAndTheBootSequenceOpensTheObjectSoundTrack) {
    ASSERT_TRUE(ambrel::test::writeSoundStartupFiles(folder.dir()));
    const std::vector<std::uint8_t> bx = read("Banks/budlbank.bx");
    ASSERT_FALSE(bx.empty());
    loadBanks(bx);
    ASSERT_NE(registry->wbct[0], nullptr);
    EXPECT_STREQ(registry->winf[0]->archives[0]->fileName, "budl_0.aw");
    const WaveRecord* wave = registry->winf[0]->archives[0]->waves[0];
    // The sizes agree only if the archive holds this wave's samples and nothing else, with no
    // header before them.
    EXPECT_EQ(read("Banks/budl_0.aw").size(), wave->dataSize);
    ASSERT_NE(registry->bankById(0), nullptr);

    const auto layout = ambrel::test::soundStartupSequenceLayout();
    ASSERT_EQ(layout.size(), 22u);
    EXPECT_STREQ(layout[2].name, "dummy");
    EXPECT_EQ(layout[2].alias, 0);
    const std::vector<std::uint8_t> seq0 = read("/Seqs/budlseq.arc", layout[0].offset, layout[0].size);
    ASSERT_EQ(seq0.size(), layout[0].size);
    for (int resident : {1, 11, 13, 16}) {
        EXPECT_EQ(read("/Seqs/budlseq.arc", layout[resident].offset, layout[resident].size).size(),
                  layout[resident].size);
    }
    start(seq0);
    frames(8);
    SeqTrack* root = findTrack(0x20000);
    ASSERT_NE(root, nullptr);
    // A null slot ends the test here, before the status is read through it.
    for (SeqTrack* child : root->children) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->status, SeqTrack::kRunning);
    }
}

// The system-sound sequence opens the tracks the game writes to, the captain's footsteps among them.
TEST_F(SoundStartupFilesTest, TheSystemSoundSequenceOpensTheFootstepTrack) {
    ASSERT_TRUE(ambrel::test::writeSoundStartupFiles(folder.dir()));
    const auto layout = ambrel::test::soundStartupSequenceLayout();
    start(read("/Seqs/budlseq.arc", layout[1].offset, layout[1].size));
    frames(8);
    for (const std::uint32_t id : {0x10003u, 0x10007u, 0x10008u, 0x10009u, 0x1000Au, 0x1000Fu}) {
        EXPECT_NE(findTrack(id), nullptr) << std::hex << id;
    }
}

}  // namespace
}  // namespace vaudio::test
