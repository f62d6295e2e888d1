// Sound data files: region reads below the sound data root, the chunked reader, and audio-memory
// block placement with its best-fit fallback.
#include "game/audio/sound_file_loader.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/audio/audio_memory_heap.h"
#include "game/audio/sound_path_cache.h"
#include "tests/support/be_writer.h"
#include "tests/support/temp_dir_test.h"

namespace vaudio {
namespace {

// Holds a start value that no test passes in, so a changed value proves that the callback ran and
// shows what it received.
int gLastCallback = 12345;
void rememberCallback(int value) { gLastCallback = value; }

class SoundFileLoaderTest : public ambrel::test::TempDirTest {
protected:
    // The base SetUp comes first because the test files are written below the directory it makes.
    // The root and the path cache outlive a test, so both are put into a known state here, and the
    // callback value goes back to its start value.
    void SetUp() override {
        TempDirTest::SetUp();
        setSoundDataRoot("/dataDir/SndData/");
        clearPathCache();
        gLastCallback = 12345;
    }
    // Undoes the loader's global settings before the base class ends the temporary directory, so
    // no later test sees this root or these cached paths.
    void TearDown() override {
        setSoundDataRoot("");
        clearPathCache();
        TempDirTest::TearDown();
    }
    // Byte i holds the low 8 bits of i * 7, so a byte read back shows which offset it came from:
    // offset 10 gives 70, offset 40 gives 280 - 256 = 24. The pattern repeats every 256 bytes.
    void writeSoundFile(const std::string& name, std::size_t size) {
        ambrel::test::BeWriter w;
        for (std::size_t i = 0; i < size; ++i) w.u8(static_cast<std::uint8_t>(i * 7));
        ASSERT_TRUE(w.saveTo(path("assets/dataDir/SndData/" + name)));
    }
};

TEST_F(SoundFileLoaderTest, RegionReadsTheRangeBelowTheRootAndReportsThroughTheCallback) {
    writeSoundFile("Seqs/x.arc", 100);
    EXPECT_EQ(soundDataPath("/Seqs/x.arc"), "/dataDir/SndData/Seqs/x.arc");
    std::vector<std::uint8_t> buffer(100, 0xEE);
    std::int32_t count = 0;
    // The 7 is the value handed to the callback on success; 10 is the offset and 5 the length.
    EXPECT_EQ(loadFileRegion(7, "/Seqs/x.arc", buffer.data(), 10, 5, &count, rememberCallback), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(gLastCallback, 7);
    EXPECT_EQ(buffer[0], static_cast<std::uint8_t>(70));
    // The first byte after the five requested ones still has its fill value, so the read did not
    // run over its length.
    EXPECT_EQ(buffer[5], 0xEE);
    // Length 0 means the rest of the file: 100 - 40 = 60 bytes. The callback may be null.
    EXPECT_EQ(loadFileRegion(8, "Seqs/x.arc", buffer.data(), 40, 0, &count, nullptr), 0);
    EXPECT_EQ(count, 60);
}

TEST_F(SoundFileLoaderTest, RegionFailuresSetMinusOneAndCallBackWithMinusOne) {
    writeSoundFile("a.bin", 64);
    std::vector<std::uint8_t> buffer(128);
    std::int32_t count = 0;
    // 60 + 5 = 65 is one byte more than the file has. The whole read fails; it is not shortened to
    // the 4 bytes that remain.
    EXPECT_EQ(loadFileRegion(1, "a.bin", buffer.data(), 60, 5, &count, rememberCallback), -1);  // past the end
    EXPECT_EQ(count, -1);
    EXPECT_EQ(gLastCallback, -1);
    EXPECT_EQ(loadFileRegion(1, "missing.bin", buffer.data(), 0, 0, &count, nullptr), -1);
    EXPECT_EQ(loadFileRegion(1, "a.bin", nullptr, 0, 0, &count, nullptr), -1);
    // Offset 65 lies behind the end and fails, unlike offset 64 below, which is exactly the end.
    EXPECT_EQ(loadFileRegion(1, "a.bin", buffer.data(), 65, 0, &count, nullptr), -1);
    // At the very end with length 0: nothing to read, still a success.
    EXPECT_EQ(loadFileRegion(2, "a.bin", buffer.data(), 64, 0, &count, rememberCallback), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(gLastCallback, 2);
}

TEST_F(SoundFileLoaderTest, CachedPathOpensByEntryNumberAndTheCacheHoldsThirtyTwo) {
    writeSoundFile("b.bin", 8);
    EXPECT_GE(registerPath("/dataDir/SndData/b.bin"), 0);
    std::vector<std::uint8_t> buffer(8);
    // The count pointer may be null as well as the callback.
    EXPECT_EQ(loadFileRegion(3, "/b.bin", buffer.data(), 0, 0, nullptr, nullptr), 0);
    // One path is already registered, so these 40 are more than the cache takes. The surplus calls
    // are refused, and so is the new path after them.
    for (int i = 0; i < 40; ++i) registerPath(("/dataDir/SndData/n" + std::to_string(i)).c_str());
    EXPECT_EQ(registerPath("/dataDir/SndData/never-listed"), -1);
}

TEST_F(SoundFileLoaderTest, ChunkedReaderPullsAFileThroughThreeBuffers) {
    // The size is 3 * 0x80000 + 1, which makes three full chunks and a fourth of a single byte.
    writeSoundFile("big.bin", 0x180001);
    beginChunkedRead("big.bin", 0x180001);
    loadChunkStart();
    ChunkReader& r = chunkReader();
    EXPECT_EQ(r.chunk, 3u);  // three buffers filled at once; the fourth waits for a free one
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.state[0], ChunkReader::kFilled);
    // A descriptor has the chunk's byte count in its upper 32 bits and the chunk index from bit 19
    // up. As 1 << 19 is 0x80000, the lower half also equals the chunk's offset in the file.
    EXPECT_EQ(r.descriptor[1], (std::uint64_t{0x80000} << 32) | (std::uint64_t{1} << 19));
    EXPECT_EQ(r.buffers[1][0], static_cast<std::uint8_t>(0x80000 * 7));
    // The test plays the consumer and releases buffer 0. The next call then reads chunk 3 into it,
    // and its descriptor shows 1 byte at 3 << 19 = 0x180000.
    r.state[0] = ChunkReader::kFree;
    loadChunkStart();
    EXPECT_EQ(r.chunk, 4u);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.descriptor[0], (std::uint64_t{1} << 32) | (std::uint64_t{3} << 19));
    EXPECT_EQ(r.inFlight, 0);
}

TEST(AudioMemoryHeapTest, PlacesInTheBumpAreaThenBestFitsIntoGaps) {
    AudioHeap heap;
    heap.base = 0x10000;
    // Sizes round up to multiples of 32, so 64 + 64 + 32 fills these 160 bytes exactly and later
    // requests must find a gap.
    heap.limit = 160;
    AudioBlock a, b, c, d, e;
    ASSERT_EQ(allocAudioBlock(heap, a, 40), 1);  // 40 bytes reserve 64
    EXPECT_EQ(a.size, 64u);
    EXPECT_EQ(a.address, 0x10000u);
    ASSERT_EQ(allocAudioBlock(heap, b, 64), 1);
    ASSERT_EQ(allocAudioBlock(heap, c, 32), 1);
    EXPECT_EQ(heap.used, 160u);
    EXPECT_EQ(allocAudioBlock(heap, a, 32), 0);  // already placed
    freeAudioBlock(b);                           // blocks at [0, 64) and [128, 160): a 64-byte gap
    EXPECT_EQ(heap.count, 2u);
    // 96 bytes fit neither the full bump area nor the 64-byte gap.
    EXPECT_EQ(allocAudioBlock(heap, e, 96), 0);
    ASSERT_EQ(allocAudioBlock(heap, d, 32), 1);
    EXPECT_EQ(d.address, 0x10000u + 64);
    // With c gone the last block is d at [64, 96), so used falls from 160 to 96.
    freeAudioBlock(c);  // the last block: the bump area shrinks to the end of the new last one
    EXPECT_EQ(heap.used, 96u);
    freeAudioBlock(a);
    freeAudioBlock(d);
    EXPECT_EQ(heap.used, 0u);
    EXPECT_EQ(heap.head, nullptr);
    EXPECT_EQ(heap.count, 0u);
}

TEST(AudioMemoryHeapTest, FreeingABlockFreesItsSubBlocks) {
    AudioHeap heap;
    heap.base = 0x10000;
    heap.limit = 0x1000;
    AudioBlock parent, child;
    ASSERT_EQ(allocAudioBlock(heap, parent, 64), 1);
    ASSERT_EQ(allocAudioBlock(heap, child, 64), 1);
    // The link makes the child go with its parent: one free call clears the child's address and
    // brings the count from 2 to 0.
    attachAudioBlock(parent, child, 1);
    freeAudioBlock(parent);
    EXPECT_EQ(child.address, 0u);
    EXPECT_EQ(heap.count, 0u);
    // A heap that was given no base or limit refuses the request. The parent was freed above, so
    // its earlier placement is not the cause.
    AudioHeap none;
    EXPECT_EQ(allocAudioBlock(none, parent, 32), 0);
}

}  // namespace
}  // namespace vaudio
