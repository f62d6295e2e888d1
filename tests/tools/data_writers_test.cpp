// The data writers the assets profiles are made of, read back where the tree has the reader:
// generator files, archives with their indexes, the stage texts.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/enemies/enemy_generator.h"
#include "game/enemies/teki_personality.h"
#include "game/world/gen_object.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/archive_writer.h"
#include "tests/support/be_writer.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Writes byte buffers with the test support writers and checks them in two ways: against offsets
// and big-endian words worked out by hand, and by handing them to the game's own readers. The
// first two tests walk whole generator files with the size constants here and the text and be32
// helpers. The GenPartReadTest tests run with a test system in place and read through RamStream,
// the generator objects, gsys or the tokenizer. Where a test ends on getPending() being 0, the
// reader has consumed exactly the length the writer produced.
constexpr std::size_t kGenHeaderOld = 4 + 12 + 4;                  // version, start position, count
constexpr std::size_t kGenHeaderNew = 4 + 12 + 4 + 4;              // the start angle before the count
// Adds up to 72 bytes. The label is found at offset 0, a version at 4, the flags at 12 and the
// comment at 16.
constexpr std::size_t kRecordHead = 4 + 4 + 4 + 4 + 32 + 12 + 12;  // up to the object part
constexpr std::size_t kPartHead = 8;                               // id and version
constexpr std::size_t kParmRecord = 8;                             // header and a 4-byte value
// A part ends with these 4 bytes even when it has no parameters, so a part without extra data or
// parameters takes 8 + 4 = 12 bytes.
constexpr std::size_t kBlockEnd = 4;

// Four-character ids lie in the file with their bytes reversed, so callers compare with reversed
// text: "next" is stored as "txen". The caller must keep at + n within the buffer.
std::string text(const Bytes& bytes, std::size_t at, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + at, n);
}

// Each shifted byte is widened to 32 bits first, so a leading byte of 0x80 or more never reaches
// the sign bit of an int. The bytes 42 B4 00 00 give 0x42B40000. The last byte read is at + 3.
std::uint32_t be32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           bytes[at + 3];
}

TEST(GenFileWriterTest, BothHeadersAndTheRecordLayout) {
    GenFileDesc old;
    old.version = kGenVersion00;
    old.start = {1.0f, 2.0f, 3.0f};
    old.startAngle = 45.0f;  // not stored in the old header
    const Bytes oldFile = genFile(old);
    ASSERT_EQ(oldFile.size(), kGenHeaderOld);
    EXPECT_EQ(text(oldFile, 0, 4), "0.0v");
    // Without an angle the count follows the start position directly, at 4 + 12 = 16. In the new
    // header the angle takes offset 16 and the count moves to 20.
    EXPECT_EQ(be32(oldFile, 16), 0u);

    GenFileDesc file;
    file.startAngle = 90.0f;
    GenRecord g;
    g.label = "next";
    g.flags = 0xB;
    g.comment = std::string(40, 'c');  // cut to the field's 32 characters
    g.object = genBudl(1, 2);
    g.area = genPointArea({4.0f, 5.0f, 6.0f});
    g.type = genAtOnceType(7);
    file.generators = {g};
    const Bytes bytes = genFile(file);
    EXPECT_EQ(text(bytes, 0, 4), "1.0v");
    EXPECT_EQ(be32(bytes, 16), 0x42B40000u);  // 90.0f
    EXPECT_EQ(be32(bytes, 20), 1u);
    // From here the offset moves on part by part: 24 for the record, 96 for the object, 124 for
    // the area, 148 for the type, and 184, which must be the file size. A part of the wrong length
    // therefore shows up at the next id or at the end.
    std::size_t at = kGenHeaderNew;
    EXPECT_EQ(text(bytes, at, 4), "txen");
    EXPECT_EQ(text(bytes, at + 4, 4), "0.0v");
    EXPECT_EQ(be32(bytes, at + 12), 0xBu);
    EXPECT_EQ(text(bytes, at + 16, 32), std::string(32, 'c'));
    at += kRecordHead;
    EXPECT_EQ(text(bytes, at, 4), "ldub");
    at += kPartHead + 2 * kParmRecord + kBlockEnd;
    EXPECT_EQ(text(bytes, at, 4), "tnip");
    // The point area has no parameters; its 12 extra bytes are the three floats of its position.
    at += kPartHead + 12 + kBlockEnd;
    EXPECT_EQ(text(bytes, at, 4), "nota");
    at += kPartHead + 3 * kParmRecord + kBlockEnd;
    EXPECT_EQ(at, bytes.size());

    // The header now claims 5 records while the list still holds one, so the count can be made to
    // disagree with the content.
    file.countOverride = 5;
    EXPECT_EQ(be32(genFile(file), 20), 5u);
}

TEST(GenFileWriterTest, EveryRegisteredKindWithItsVersion) {
    const struct {
        GenPart part;
        const char* stored;
        std::uint32_t version;
        std::size_t parms;
    } cases[] = {
        {genBudl(), "ldub", kGenVersion00, 2},
        {genDebug(), "gbed", kGenVersion00, 4},
        {genItem("bomb"), "meti", kGenVersion01, 4},
        {genPellet("p001"), "tlep", kGenVersion00, 0},
        {genWork("bridge", "brd_test"), "krow", kGenVersion03, 4},
        {genPlant(3), "tnlp", kGenVersion00, 0},
        {genMapParts(0, 1, std::make_pair(GenVector{}, GenVector{1, 2, 3})), "rapm", kGenVersion00, 5},
        {genTeki(4), "iket", kTekiPartVersion, 0},
        {genBoss(9, 1, 2, 3, 7), "ssob", kBossPartVersion, 0},
        {genMapObject(2), "jbom", kGenVersion00, 0},
        {genNavi(), "ivan", kGenVersion00, 0},
        {genActor(1), "rtca", kGenVersion00, 0},
        {genPointArea(), "tnip", kGenVersion00, 0},
        {genCircleArea(), "cric", kGenVersion00, 1},
        {genOneType(), "eno1", kGenVersion00, 5},
        {genAtOnceType(), "nota", kGenVersion00, 3},
        {genInitRandType(), "dnri", kGenVersion00, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part.id);
        EXPECT_EQ(c.part.version, c.version);
        EXPECT_EQ(c.part.parms.size(), c.parms);
        // Every part goes into the object slot, area and type parts included. The record's own
        // area and type stay at their defaults and add no bytes, which is why the size below
        // counts a single part.
        GenFileDesc file;
        GenRecord g;
        g.object = c.part;
        file.generators = {g};
        const Bytes bytes = genFile(file);
        EXPECT_EQ(text(bytes, kGenHeaderNew + kRecordHead, 4), c.stored);
        EXPECT_EQ(bytes.size(),
                  kGenHeaderNew + kRecordHead + kPartHead + c.part.extra.size() + c.parms * kParmRecord + kBlockEnd);
    }
    // The boss kind's version 2 stores its settings packed: kind, a, b, c, then d + 1.
    EXPECT_EQ(be32(genBoss(9, 1, 2, 3, 7).extra, 0), 9u | 1u << 4 | 2u << 6 | 3u << 8 | 8u << 12);
    // The defaults pack to a word of 0, so the last field, stored as d + 1, is 0 as well, which is
    // what d = -1 gives. In the case above 7 is stored as 8 from bit 12 up, and the whole word is
    // 0x8399.
    EXPECT_EQ(be32(genBoss(0).extra, 0), 0u);
}

// Gives each test a system that lives strictly inside the base fixture's SetUp and TearDown. The
// optional makes that possible: a plain member would be built before SetUp and destroyed after
// TearDown.
class GenPartReadTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace();
    }
    void TearDown() override {
        system_.reset();
        TempDirTest::TearDown();
    }
    std::optional<ScopedTestSystem> system_;
};

// The enemy kind's data and parameter block as the enemy generator object reads them.
TEST_F(GenPartReadTest, TheEnemyPartReadsBackWithTheEnemyGeneratorObject) {
    GenTekiPersonality personality;
    personality.kind = 3;
    personality.nestKind = 1;
    personality.id = "tk01";
    personality.ints = {1, 2, 3, 4, 5};
    personality.floats = {1.5f, 2.5f, 300.0f, 0.25f, 0.75f};
    const GenPart part = genTeki(12, personality);
    // The extra data comes first and the parameter block after it, the order in which readExtra
    // and read consume them below.
    BeWriter data;
    data.bytes(part.extra.data(), part.extra.size());
    const Bytes block = parameterList(part.parms);
    data.bytes(block.data(), block.size());
    Bytes bytes = data.data();
    RamStream stream(bytes.data(), static_cast<int>(bytes.size()));

    GenObjectTeki teki;
    // The buffer holds no part head, so the version that a file would carry there is copied over
    // by hand before anything is read.
    teki.version = part.version;
    teki.readExtra(stream);
    teki.read(stream);
    EXPECT_EQ(teki.kind, 12);
    EXPECT_EQ(teki.personality->pelletKind, 3);
    EXPECT_EQ(teki.personality->pelletColour, 1);
    EXPECT_EQ(teki.personality->pelletId, FourCharId{"tk01"});
    // Indexes count from 0: getI(4) is the last of the five integers, and getF(2) is the third
    // float, 300.
    EXPECT_EQ(teki.personality->getI(4), 5);
    EXPECT_EQ(teki.personality->getF(2), 300.0f);
    EXPECT_EQ(stream.getPending(), 0);
}

// Every type's block starts with the revival interval and the birth flag, which the type base reads.
TEST_F(GenPartReadTest, TypeBlocksCarryTheTwoCommonParameters) {
    for (const GenPart& part : {genOneType({0, 90, 0}, 3, 1), genAtOnceType(4, 3, 1), genInitRandType(1, 5, 3, 1)}) {
        SCOPED_TRACE(part.id);
        Bytes bytes = parameterList(part.parms);
        RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
        // A plain GenType reads a block written for a particular type. It must also get past the
        // parameters that follow the first two, three more for genOneType, or bytes would stay
        // pending.
        GenType type(FourCharId{fourCharValue(part.id)}, "time type", "");
        type.read(stream);
        EXPECT_EQ(type.b00.value, 3);
        EXPECT_EQ(type.b01.value, 1);
        EXPECT_EQ(stream.getPending(), 0);
    }
}

TEST_F(GenPartReadTest, ArchiveMembersAreBookedWithTheirOffsetsAndSizes) {
    const Archive archive = archiveOf({{"first.bin", Bytes(5, 1)}, {"second/name.bin", Bytes(40, 2)}});
    // 5 bytes are padded to 32 and 40 bytes to 64, so the second member starts at offset 32.
    EXPECT_EQ(archive.archive.size(), 32u + 64u);  // each member starts on a 32-byte boundary
    BeWriter arc, dir;
    ASSERT_TRUE(arc.bytes(archive.archive.data(), archive.archive.size()).saveTo(path("assets/dataDir/a.arc")));
    ASSERT_TRUE(dir.bytes(archive.index.data(), archive.index.size()).saveTo(path("assets/dataDir/a.dir")));

    // The entries are hung under currentDirectoryNode, so the region and the node have to be set
    // before loadArchive runs.
    gsys->makeTransferBlocks();
    gsys->archiveRegion =
        AramRegion{System::kArchiveRegionBase, System::kArchiveRegionBase, System::kArchiveRegionSize};
    CoreNode directory("archive");
    gsys->currentDirectoryNode = &directory;
    // The index is named without its folder and the archive with it, although both files were
    // saved in assets/dataDir.
    gsys->loadArchive("a.dir", "dataDir/a.arc");
    const std::uint32_t base = System::kArchiveRegionBase;
    std::vector<const DirEntry*> entries;
    for (const CoreNode* n = directory.child; n != nullptr; n = n->next) {
        entries.push_back(static_cast<const DirEntry*>(n));
    }
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0]->name, "first.bin");
    // The index books the real size, 5, and not the 32 bytes the member takes up in the archive.
    EXPECT_EQ(entries[0]->size, 5u);
    EXPECT_EQ(entries[0]->address, base);
    EXPECT_STREQ(entries[1]->name, "second/name.bin");
    EXPECT_EQ(entries[1]->size, 40u);
    EXPECT_EQ(entries[1]->address, base + 32);
    gsys->clearArchiveState();  // the entries belong to this test's directory node
    // The node is a local of this test, so gsys must not go on pointing to it once the test
    // returns.
    gsys->currentDirectoryNode = nullptr;
}

TEST_F(GenPartReadTest, StageTextsSplitIntoTheKeysTheirReadersMatch) {
    const auto tokens = [](const std::string& text) {
        Bytes bytes(text.begin(), text.end());
        RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
        TextTokenizer tokenizer(stream);
        std::vector<std::string> out;
        while (!tokenizer.atEnd()) out.emplace_back(tokenizer.readToken());
        return out;
    };
    const std::string list = stageListText(
        {{true, "Impact Site", "stages/practice.ini", 0, 2, {{"extra.gen", 1, 4, 9}}}, {false, "Hidden", "h.ini"}});
    // A name with a space comes back as one token. The second stage gives no numbers, so id 5 and
    // chid 7 are the writer's defaults, and it still gets an empty generator block.
    EXPECT_EQ(tokens(list),
              (std::vector<std::string>{
                  "new_map",   "visible", "{",    "name",      "Impact Site", "file",  "stages/practice.ini",
                  "id",        "0",       "chid", "2",         "generator",   "{",     "genfile",
                  "extra.gen", "1",       "4",    "9",         "}",           "}",     "new_map",
                  "hidden",    "{",       "name", "Hidden",    "file",        "h.ini", "id",
                  "5",         "chid",    "7",    "generator", "{",           "}",     "}"}));
    EXPECT_EQ(tokens(stageSceneText({"courses/a/a.mod", 1.5f})),
              (std::vector<std::string>{"map_file", "courses/a/a.mod", "day_multiply", "1.5"}));
}

}  // namespace
}  // namespace ambrel::test
