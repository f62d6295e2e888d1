// The system object: start-up, file opening through the custom-map seam, archives.
#include "src/sysBrisel/system/system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "src/sysBrisel/console/retrace_watcher.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/archive_writer.h"
#include "tests/support/be_writer.h"
#include "tests/support/console_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/texture_writer.h"
#include "tests/sysBrisel/system_fixtures.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace {

using ambrel::test::archiveIndex;
using ambrel::test::ArchiveIndexEntry;
using ambrel::test::BeWriter;
using ambrel::test::Bytes;
using ::testing::HasSubstr;

// ---- opening files ----

std::vector<std::string> gAsked;
// There is no terminating zero, so sizeof gives 4, the full length a fresh stream reports as
// pending.
std::uint8_t gArenaFile[4] = {'v', 's', 'a', 'r'};
RamStream* gServed = nullptr;  // the last stream handed out; the System frees it

// Records the path before deciding, so declined paths show up in gAsked too. Only an exact match
// is served, with a new stream each time; null means declined, and the opening then goes on to the
// disc.
RamStream* serveArena(const char* path) {
    gAsked.emplace_back(path);
    if (std::strcmp(path, "stages/vsarena.ini") != 0) return nullptr;
    gServed = new RamStream(gArenaFile, sizeof gArenaFile);
    return gServed;
}

// Installs serveArena around each test, so whether a path was offered can be read from gAsked and
// whether it was served from gServed.
class OpenFileSeam : public ambrel::test::SystemTest {
protected:
    // The base set-up runs first because it constructs the test system on which the source is then
    // installed.
    void SetUp() override {
        SystemTest::SetUp();
        gAsked.clear();
        gsys->setVirtualFileSource(&serveArena);
    }
    void TearDown() override {
        // The source is removed while the test system still exists; the base tear-down destroys
        // it.
        gsys->setVirtualFileSource(nullptr);
        SystemTest::TearDown();
    }
};

// The arena path also exists on disc, outside dataDir/, so the row without the prefix can open a
// real file while the row with it gets the served stream. plain.bin exists only under dataDir/, so
// finding it shows that the prefix was added for the disc, while the path offered to the source
// stays without it.
TEST_F(OpenFileSeam, OnlyPrefixedPathsAreOfferedToTheCustomMapCode) {
    writeDiscFile("dataDir/plain.bin", {1, 2});
    writeDiscFile("stages/vsarena.ini", {9});
    const struct {
        const char* path;
        bool withPrefix;
        bool served;    // the custom-map stream came back
        bool asked;     // the path was offered
        bool fromDisc;  // a disc file came back
    } cases[] = {
        {"stages/vsarena.ini", true, true, true, false},
        {"stages/vsarena.ini", false, false, false, true},
        {"plain.bin", true, false, true, true},
        {"absent.bin", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.withPrefix ? " with prefix" : " without"));
        gAsked.clear();
        // Cleared for each row, so a stream served in an earlier row can't be taken for this row's
        // result.
        gServed = nullptr;
        const int opened = gsys->openedFileCount;
        Stream* stream = gsys->openFile(c.path, c.withPrefix, false);
        // The null test matters for absent.bin: there both pointers are null and would compare
        // equal although nothing was served.
        EXPECT_EQ(stream != nullptr && stream == gServed, c.served);
        EXPECT_EQ(gAsked == std::vector<std::string>{c.path}, c.asked);
        // The count goes up by one for each attempt that reaches the disc, even when absent.bin is
        // not found; a served stream leaves it alone.
        EXPECT_EQ(gsys->openedFileCount, opened + (c.served ? 0 : 1));
        EXPECT_EQ(stream != nullptr && !c.served, c.fromDisc);
        if (stream != nullptr && !c.served) stream->close();
    }
}

// Callers never free what openFile gives: a served stream is the System's until the next opening.
TEST_F(OpenFileSeam, EveryOpeningServesAFreshStreamAndTheSystemFreesTheOneBefore) {
    // One byte is read on purpose: if the same stream came back at the second opening, it would
    // have 3 bytes pending instead of 4. Comparing the two addresses would prove nothing, since a
    // freed stream's memory can be used again for the next one.
    Stream* first = gsys->openFile("stages/vsarena.ini", true, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->readByte(), 'v');
    first->close();
    Stream* second = gsys->openFile("stages/vsarena.ini", true, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getPending(), int(sizeof gArenaFile)) << "a new stream starts at the beginning";
    second->close();
}

// ---- archives ----

class ArchiveTest : public ambrel::test::SystemTest {
protected:
    // Gives loadArchive what it works with: transfer blocks, an empty archive region whose cursor
    // stands at its base, and a directory of the fixture's own to receive the entries. The base
    // set-up must come first, as all three are set on the system object.
    void SetUp() override {
        SystemTest::SetUp();
        gsys->makeTransferBlocks();
        gsys->archiveRegion =
            AramRegion{System::kArchiveRegionBase, System::kArchiveRegionBase, System::kArchiveRegionSize};
        gsys->currentDirectoryNode = &directory;
    }
    void TearDown() override {
        // The entries the loads made (with their names) belong to the directory, which goes here.
        for (CoreNode* n = directory.child; n != nullptr;) {
            // The link is read before the entry that holds it is deleted.
            CoreNode* const next = n->next;
            // The cast picks out the entries that loads allocated. A plain CoreNode fails it and
            // is left alone, since a test may have put one there from its stack.
            if (auto* entry = dynamic_cast<DirEntry*>(n)) {
                delete[] entry->name;
                delete entry;
            }
            n = next;
        }
        // The entries are gone by now, so the directory must not keep a pointer to the first of
        // them.
        directory.child = nullptr;
        SystemTest::TearDown();
    }

    // The word before the count is skipped by the reader: any value will do.
    static Bytes index(int count, const std::vector<ArchiveIndexEntry>& entries) {
        // The count is passed apart from the entries, so a test can declare more entries than it
        // writes, as the truncated index does.
        return archiveIndex(entries, count, 0x12345678);
    }

    // The cast is unchecked, so this is only for tests whose directory holds nothing but loaded
    // entries. A test that adds a plain node has to walk the children itself.
    std::vector<const DirEntry*> entries() const {
        std::vector<const DirEntry*> out;
        for (const CoreNode* n = directory.child; n != nullptr; n = n->next)
            out.push_back(static_cast<const DirEntry*>(n));
        return out;
    }

    CoreNode directory{"archives"};
};

TEST_F(ArchiveTest, WholeArchiveIsBookedAndTheIndexBecomesEntries) {
    // A child that is already there shows that loaded entries go behind existing ones and don't
    // replace them.
    CoreNode earlier("earlier");
    directory.add(&earlier);
    writeDiscFile("arc.bin", Bytes(100, 0x5A));
    // The second entry starts at 64, the next multiple of 32 after the first one's 60 bytes, and
    // ends at 64 + 36 = 100, the length of the archive.
    const Bytes indexFile = index(2, {{0, 60, "first.dat"}, {64, 36, "second.dat"}});
    writeDiscFile("dataDir/arc.idx", indexFile);
    const int bytesRead = gsys->bytesRead;

    gsys->loadArchive("arc.idx", "arc.bin");

    EXPECT_EQ(gsys->archiveRegion.cursor, System::kArchiveRegionBase + 128);  // 100 rounded up to 32
    // The index is also counted in whole blocks of 32 bytes: a file of 33 bytes would count as (33
    // + 31) & ~31 = 64.
    const int indexRead = static_cast<int>((indexFile.size() + 31) & ~std::size_t(31));
    EXPECT_EQ(gsys->bytesRead, bytesRead + 128 + indexRead);  // the archive, then the index
    std::vector<const CoreNode*> children;
    for (const CoreNode* n = directory.child; n != nullptr; n = n->next) children.push_back(n);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], &earlier);
    const auto* first = static_cast<const DirEntry*>(children[1]);
    const auto* second = static_cast<const DirEntry*>(children[2]);
    EXPECT_STREQ(first->name, "first.dat");
    EXPECT_EQ(first->size, 60u);
    // An entry's address is its offset in the index plus the place where the archive was booked,
    // here the region's base.
    EXPECT_EQ(first->address, System::kArchiveRegionBase);
    EXPECT_STREQ(second->name, "second.dat");
    EXPECT_EQ(second->address, System::kArchiveRegionBase + 64);
    EXPECT_EQ(second->parent, &directory);
    // The node lives on this function's stack and must leave the list before it goes out of scope,
    // or TearDown would walk through a dead node.
    earlier.remove();
}

TEST_F(ArchiveTest, LargeArchivePassesInChunksAndMissingIndexLeavesNoEntries) {
    // Two full chunks and 5 bytes more. The tail is rounded up to 32, so 0x80005 bytes are booked
    // and counted as 0x80020.
    constexpr std::uint32_t kLength = 0x40000 * 2 + 5;
    writeDiscFile("big.arc", Bytes(kLength, 1));
    const int bytesRead = gsys->bytesRead;
    gsys->loadArchive("big.idx", "big.arc");
    EXPECT_EQ(gsys->archiveRegion.cursor, System::kArchiveRegionBase + 0x40000 * 2 + 32);
    EXPECT_EQ(gsys->bytesRead, bytesRead + 0x40000 * 2 + 32);
    // Unlike a missing archive, a missing index is not fatal: the data is booked, but no names
    // lead to it.
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(gsys->transferComplete, 1);
}

TEST_F(ArchiveTest, TruncatedIndexKeepsTheEntriesThatAreThere) {
    writeDiscFile("t.arc", Bytes(32, 0));
    // The index declares 3 entries and holds 1. The load must stop at the end of the data, keep
    // what it has read and report both numbers.
    writeDiscFile("dataDir/t.idx", index(3, {{0, 8, "only.dat"}}));
    ambrel::test::CapturedLog log;
    gsys->loadArchive("t.idx", "t.arc");
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_STREQ(entries()[0]->name, "only.dat");
    EXPECT_THAT(log.take(), HasSubstr("archive index t.idx is truncated: 1 of 3 entries"));
}

TEST_F(ArchiveTest, MissingOrOversizedArchiveIsFatal) {
    // While the catcher is in scope, a fatal error arrives as a Panic exception, so the test can
    // read its text and carry on.
    ambrel::test::PanicCatcher catcher;
    try {
        gsys->loadArchive("nope.idx", "nope.arc");
        // Reached only if the load returns; FAIL then leaves the test at once.
        FAIL() << "not fatal";
    } catch (const ambrel::test::Panic& panic) {
        EXPECT_THAT(panic.what(), HasSubstr("The installed game data is incomplete.\n\nMissing archive: nope.arc\n"
                                            "Archive index: nope.idx\n"));
    }

    writeDiscFile("wide.arc", Bytes(100, 0));
    // Leaves 64 bytes free, while the 100-byte archive needs 128 after rounding.
    gsys->archiveRegion.cursor = System::kArchiveRegionBase + System::kArchiveRegionSize - 64;
    try {
        gsys->loadArchive("wide.idx", "wide.arc");
        FAIL() << "not fatal";
    } catch (const ambrel::test::Panic& panic) {
        EXPECT_THAT(panic.what(), HasSubstr("Cannot fit data into aram!"));
    }
    // A refused archive must not move the cursor, so the room is checked before it is booked.
    EXPECT_EQ(gsys->archiveRegion.cursor, System::kArchiveRegionBase + System::kArchiveRegionSize - 64);
}

// ---- start-up ----

std::atomic<int> gSoundStops{0};

// What start-up left behind, copied before startUp puts the shared state back. The numbers begin
// at -1 where 0 or 1 is a meaningful result, so a field that was never filled can't pass for one.
struct StartUp {
    std::string output;
    int result = -1;
    Heap heap;
    int currentHeap = -1;
    bool logStreamMade = false;
    void* soundWorkArea = nullptr;
    std::uint32_t soundAuxBytes = 0;
    // The loading screen's and auxiliary memory's state as start-up left it.
    int loaderRunning = -1;
    int loadingScreenEnded = -1;
    AramRegion region;
    CoreNode* directoryNode = nullptr;
    int freeBlocks = 0;
};
// Lets the sound hook, which captures nothing, reach the snapshot being filled. Set only while
// startUp's first call runs.
StartUp* gStartUp = nullptr;

// Runs System::initialise once per process, in a folder holding the synthetic assets, and puts
// back what other tests rely on: the current heap, heap 0, the log stream and the resource list.
const StartUp& startUp() {
    // The initialiser runs on the first call only; later callers get the same snapshot, whatever
    // folder their own test has made.
    static StartUp result = [] {
        StartUp s;
        gStartUp = &s;
        const Heap savedHeap = gsys->heaps[0];
        const int savedCurrent = gsys->currentHeap;
        LogStream* const savedLog = ambrel::gLogStream;
        GfxobjInfo* const savedFirst = gsys->resourceList.next;
        GfxobjInfo* const savedLast = gsys->resourceList.prev;

        // The hooks have to be in place before initialise calls them. Three of them print, so
        // their position among the system's own lines shows when each was called.
        SystemHooks hooks;
        hooks.cardInit = [] { std::printf("card init\n"); };
        hooks.padInit = [] { std::printf("pad init\n"); };
        hooks.startSoundSystem = [](void* area, std::uint32_t aux) {
            std::printf("sound start\n");
            gStartUp->soundWorkArea = area;
            gStartUp->soundAuxBytes = aux;
        };
        // Counted instead of printed, because it is called later, while frames are being handled;
        // the counter is atomic for that reason.
        hooks.stopSoundSequences = [] { ++gSoundStops; };
        gsys->setHooks(hooks);

        ambrel::test::StdoutCapture capture;
        s.result = gsys->initialise();
        s.output = capture.take();
        // This and the copies after it must come before the restoring below, which overwrites
        // several of the same fields.
        s.heap = gsys->heaps[0];
        s.currentHeap = gsys->currentHeap;
        s.logStreamMade = ambrel::gLogStream != nullptr && ambrel::gLogStream != savedLog;
        s.loaderRunning = gsys->loaderRunning.load();
        s.loadingScreenEnded = gsys->loadingScreenEnded;
        s.region = gsys->archiveRegion;
        s.directoryNode = gsys->currentDirectoryNode;
        // The list is circular and its head is no block itself, so the walk ends on coming back to
        // the head.
        for (const AramTransferBlock* b = gsys->transfersFree.next; b != &gsys->transfersFree; b = b->next) {
            ++s.freeBlocks;
        }

        gsys->heaps[0] = savedHeap;
        gsys->currentHeap = savedCurrent;
        ambrel::gLogStream = savedLog;
        // Only the head's links are put back. The entries start-up made are not freed here: the
        // font check still reads the name of one through its texture.
        gsys->resourceList.next = savedFirst;
        gsys->resourceList.prev = savedLast;
        // The snapshot is a local that is about to be returned, so its address must not be kept.
        gStartUp = nullptr;
        return s;
    }();
    return result;
}

class StartUpTest : public ambrel::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The assets must be on disc before startUp is called, since initialise opens the console
        // font from them.
        ASSERT_TRUE(ambrel::test::writeAssetProfile(ambrel::test::AssetProfile::Boot, path("assets")));
    }
};

TEST_F(StartUpTest, InitialiseStartsTheServicesInOrder) {
    const StartUp& s = startUp();
    EXPECT_EQ(s.result, 1);  // the loading screen's thread was joined

    const std::vector<std::string> order = {
        "[PC Port] OSInit() - System initialized\n",
        "card init\n",
        "[PC Port] DVDInit() - DVD subsystem initialized\n",
        "[PC Port] GXInit() - OpenGL 3.3 backend initialized\n",
        "[PC Port] VIInit() - Video stub initialized\n",
        "sound start\n",
        "pad init\n",
        "[PC Port] DVDOpen(\"dataDir/consFont.bti\") -> OK",
    };
    // Each search starts where the last match ended, so the lines must appear in this order,
    // though others may stand between them.
    std::size_t at = 0;
    for (const std::string& line : order) {
        const std::size_t found = s.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin:\n" << s.output;
        at = found + line.size();
    }
    EXPECT_EQ(s.output.find("bigFont"), std::string::npos);  // built in, never opened

    const auto arenaLo = reinterpret_cast<std::uintptr_t>(ambrel::os::getArenaLo());
    const auto arenaHi = reinterpret_cast<std::uintptr_t>(ambrel::os::getArenaHi());
    EXPECT_STREQ(s.heap.name, "sys");
    EXPECT_EQ(s.heap.type, Heap::TopDown);
    EXPECT_EQ(s.heap.flags, 256);
    // The heap is the arena trimmed inwards to multiples of 32: a low end of 0x1001 becomes
    // 0x1020, a high end of 0x2FFF becomes 0x2FE0.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.heap.base), (arenaLo + 31) & ~std::uintptr_t(31));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.heap.end), arenaHi & ~std::uintptr_t(31));
    EXPECT_EQ(s.heap.size, gsys->arenaSize);
    EXPECT_EQ(s.currentHeap, 0);
    EXPECT_TRUE(s.logStreamMade);

    // From here on, objects that startUp did not put back are read from the live system; s is used
    // for what was restored or could have changed since.
    ASSERT_NE(gsys->renderer, nullptr);
    EXPECT_EQ(gsys->gfx, gsys->renderer);
    EXPECT_EQ(gsys->matrixPoolSize, 81920);
    EXPECT_EQ(gsys->renderer->matrices, gsys->matrixPool);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(gsys->matrixPool) % 32, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(gsys->renderer->displayList) % 32, 0u);
    EXPECT_EQ(ambrel::vi::postRetraceCallback(), &System::retraceCallback);

    ASSERT_NE(gsys->bigFont, nullptr);
    const Texture* big = gsys->bigFont->texture;
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->width, 504);
    EXPECT_EQ(big->height, 1008);
    EXPECT_EQ(big->type, Texture::kIA4);
    // One byte for each texel: 504 * 1008 = 508032.
    EXPECT_EQ(big->byteSize, 508032);
    EXPECT_EQ(big->wrapFlags, 257);
    EXPECT_EQ(big->uploadState, Texture::kUploaded);
    EXPECT_STREQ(big->resourceEntry->name, "bigFont.bti");
    EXPECT_EQ(gsys->bigFont->rows, 42);

    ASSERT_NE(gsys->consoleFont, nullptr);
    EXPECT_EQ(gsys->consoleFont->cellWidth, ambrel::test::kConsoleFontWidth / Font::kColumns);
    EXPECT_EQ(gsys->consoleFont->texture->uploadState, Texture::kUploaded);
    EXPECT_EQ(gsys->consoleFont->glyphs[5].width, 7);  // the bar and the clear column left of it

    EXPECT_EQ(s.loaderRunning, 0);
    EXPECT_EQ(s.loadingScreenEnded, 1);
    // The region covers 0x800000 up to 0x1000000, and the cursor at its base means that nothing is
    // booked yet.
    EXPECT_EQ(s.region.base, 0x800000u);
    EXPECT_EQ(s.region.cursor, 0x800000u);
    EXPECT_EQ(s.region.size, 0x800000u);
    EXPECT_EQ(s.directoryNode, &gsys->directoryRoot);
    EXPECT_EQ(s.soundAuxBytes, 0x800000u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.soundWorkArea) % 32, 0u);
    ASSERT_NE(gsys->spareRecord, nullptr);
    EXPECT_EQ(gsys->spareRecord[0], 0u);
    EXPECT_EQ(gsys->spareRecord[1], 0xFFFFFFFFu);
    // Every block is back in the free list, so no transfer was left open.
    EXPECT_EQ(s.freeBlocks, System::kTransferBlockCount);
}

// Frames reach the watcher through its one-message queue. A blocking send returns once the
// previous frame was taken, and the watcher takes a frame only after handling the one before:
// after sending n + 2 frames, the first n have been handled.
void sendFrames(int count) {
    constexpr ambrel::os::OSMessage kNewFrame = fourCharId("NEWF");
    for (int i = 0; i < count; ++i) ambrel::os::queueSendMessage(&gsys->retraceQueue, kNewFrame, true);
}

TEST_F(StartUpTest, HeldResetCombinationEndsTheRunOnceNoCardWriteRuns) {
    startUp();
    // If the test is repeated in one process, the request has already been made and the check for
    // false below could not hold.
    if (ambrel::resetExitRequested()) GTEST_SKIP() << "the reset was already requested in this process";
    gSoundStops = 0;
    // A card write in progress must hold back the exit, but not the stopping of the sound.
    gsys->memoryCardBusy = 1;
    // The buttons count as held for every frame until they are published again.
    ambrel::pad::publishButtons(0, ambrel::ResetCombination::kButtons);
    // The 2 extra frames make sure that the full holding time has been handled when this returns.
    sendFrames(ambrel::ResetCombination::kHeldFrames + 2);
    EXPECT_EQ(gSoundStops.load(), 1);
    EXPECT_FALSE(ambrel::resetExitRequested());

    gsys->memoryCardBusy = 0;
    // Three frames guarantee that at least one was handled after the card became free. The exit
    // follows without the sound being stopped a second time.
    sendFrames(3);
    EXPECT_TRUE(ambrel::resetExitRequested());
    EXPECT_EQ(gSoundStops.load(), 1);
    // Releases the buttons, so that frames sent later don't see the combination.
    ambrel::pad::publishButtons(0, 0);
}

}  // namespace
