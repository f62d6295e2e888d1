// The texture-pack catalogue: which folders are packs, their order, names and sizes, finding a
// pack by name, and the activation the launcher leaves behind.
#include "game/content/texture_packs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ambrel::texpack {
namespace {

// The text is written byte for byte. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void writeText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(platform::writeFile(path, text.data(), text.size())) << path;
}

// The host and the cached pack details outlive a single test, so both are reset around each one.
class TexturePacksTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setHost({});
        ASSERT_TRUE(platform::createDirectories(kTextureFolder));
    }
    void TearDown() override {
        setHost({});
        advanceCatalogueGeneration();  // no cached details of this folder outlive the test
        TempDirTest::TearDown();
    }
    // The file goes into a subfolder, so its bytes count only if the size walk descends. A second
    // call with another file name adds to the same pack.
    static void makePack(const std::string& id, const std::string& file, const std::string& contents) {
        const std::string folder = std::string(kTextureFolder) + "/" + id;
        ASSERT_TRUE(platform::createDirectories(folder + "/sub"));
        writeText(folder + "/sub/" + file, contents);
    }
    // Keeps the order of the packs, so comparing the result checks the sorting as well.
    static std::vector<std::string> ids(const std::vector<PackEntry>& packs) {
        std::vector<std::string> out;
        for (const PackEntry& pack : packs) out.push_back(pack.name);
        return out;
    }
};

TEST(TexturePackNames, GameIdFoldersIgnoreCaseAndNothingElseCounts) {
    // Apart from "all", the accepted names are xqb, optionally followed by e, p or j, and after
    // that letter optionally by 7k.
    for (const char* name : {"xqb", "XQBE", "xqbp", "xqbJ", "xqbe7k", "xqbp7k", "XQBJ7K", "all", "All"}) {
        EXPECT_TRUE(isGameIdFolder(name)) << name;
    }
    // Near misses: half a suffix, a letter too many, a leading space. hd-4k is a pack too, but as
    // a variant and not as a game id.
    for (const char* name : {"", "xq", "xqbx", "xqbe7", "xqbe7kk", "alls", "..", "hd-4k", " xqb"}) {
        EXPECT_FALSE(isGameIdFolder(name)) << name;
    }
}

TEST_F(TexturePacksTest, ScanListsVariantsFirstThenGameIdsByNameAndSkipsTheRest) {
    makePack("xqbp", "a.png", "12345");
    makePack("hd-4k", "b.png", "12");
    makePack("all", "c.png", "1");
    makePack("hd-1080p", "d.png", "1234");
    makePack("custom", "e.png", "123");  // not a pack name
    // The name is a valid game id, but a plain file is no pack.
    writeText(std::string(kTextureFolder) + "/xqbe", "a file, not a folder");
    const auto packs = scanPacks(kTextureFolder, true);
    EXPECT_EQ(ids(packs), (std::vector<std::string>{"hd-1080p", "hd-4k", "all", "xqbp"}));
    ASSERT_EQ(packs.size(), 4u);
    EXPECT_EQ(packs[0].label, "HD 1080p");
    EXPECT_EQ(packs[1].label, "HD 4K");
    EXPECT_EQ(packs[2].label, "Custom (all)");
    EXPECT_EQ(packs[3].totalBytes, 5u);
    EXPECT_TRUE(packs[3].fullyScanned);
    EXPECT_EQ(packs[3].folder, platform::absolutePath(std::string(kTextureFolder) + "/xqbp"));
    // With false as the second argument the sizes are not walked, so the pack cannot count as
    // fully scanned.
    EXPECT_FALSE(scanPacks(kTextureFolder, false)[3].fullyScanned);
    EXPECT_EQ(listPacks(), ids(packs));
    // A missing folder is an empty catalogue and not an error.
    EXPECT_TRUE(scanPacks("no-such-folder", true).empty());
}

TEST_F(TexturePacksTest, AnOlderInstallersMarkerNamesTheVariant) {
    makePack("xqbe", "a.png", "1");
    makePack("xqbp", "a.png", "1");
    makePack("xqbj", "a.png", "1");
    // The marker's first line is searched for 1080p or 4k in any case and with any text around it.
    // In the third marker 4k stands on the second line and is ignored.
    writeText(std::string(kTextureFolder) + "/xqbe/.ambrel-pack", "HD-1080P pack\n");
    writeText(std::string(kTextureFolder) + "/xqbp/.ambrel-pack", "made for 4K screens");
    writeText(std::string(kTextureFolder) + "/xqbj/.ambrel-pack", "something else\n4k on line two");
    const auto packs = scanPacks(kTextureFolder, false);
    ASSERT_EQ(packs.size(), 3u);
    // The packs come sorted by id, so xqbj, written last, is at index 1.
    EXPECT_EQ(packs[0].label, "HD 1080p (legacy)");
    EXPECT_EQ(packs[1].label, "Custom (xqbj)");
    EXPECT_EQ(packs[2].label, "HD 4K (legacy)");
}

TEST_F(TexturePacksTest, FindingAndDescribingAPack) {
    makePack("xqbp", "a.png", "123");
    // The search ignores case and returns the folder's own spelling, or an empty string when there
    // is no such pack.
    EXPECT_EQ(findPack(kTextureFolder, "XQBP"), "xqbp");
    EXPECT_EQ(findPack(kTextureFolder, "xqbe"), "");
    EXPECT_EQ(packDetails(kTextureFolder, "xqbp"), "Custom (xqbp) (3 B)");
    // An id that is not found comes back unchanged as the text.
    EXPECT_EQ(packDetails(kTextureFolder, "XQBP"), "XQBP");  // details take the exact id

    Host host;
    host.byteSizeText = [](std::uint64_t bytes) { return std::to_string(bytes) + " bytes"; };
    setHost(host);
    // The details are cached until the catalogue moves on.
    makePack("xqbp", "b.png", "4567");
    // The old size appears in the new host's wording: the size is cached, while the text is formed
    // on each call.
    EXPECT_EQ(packDetails(kTextureFolder, "xqbp"), "Custom (xqbp) (3 bytes)");
    advanceCatalogueGeneration();
    // The new generation forces a fresh walk, which counts 3 + 4 bytes.
    EXPECT_EQ(packDetails(kTextureFolder, "xqbp"), "Custom (xqbp) (7 bytes)");
}

TEST_F(TexturePacksTest, DetailListHoldsBothVariantsEvenWhenMissing) {
    makePack("hd-4k", "a.png", "1");
    makePack("xqb", "a.png", "12");
    const auto list = detailList(kTextureFolder);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"hd-1080p", "hd-4k", "xqb"}));
    ASSERT_EQ(list.size(), 3u);
    // hd-1080p was never made. Its entry is there all the same, with its label, and only this flag
    // tells it from an installed pack.
    EXPECT_FALSE(list[0].installed);
    EXPECT_EQ(list[0].label, "HD 1080p");
    EXPECT_TRUE(list[1].installed);
    EXPECT_EQ(list[2].totalBytes, 2u);
}

// The settings as the catalogue's host sees them, kept here.
struct FakeSettings {
    std::string pack;
    bool on = false;
    int saves = 0;
};
// The host's callbacks capture nothing and work on this one object, so a test must set it before
// calling the catalogue.
FakeSettings fake;

Host fakeHost() {
    Host host;
    host.configuredPack = [] { return fake.pack; };
    host.packSwitchOn = [] { return fake.on; };
    host.configurePack = [](const std::string& name, bool on) {
        fake.pack = name;
        fake.on = on;
        // Counting the calls shows whether an unchanged choice was saved again needlessly.
        ++fake.saves;
    };
    return host;
}

TEST_F(TexturePacksTest, PendingActivationIsTakenUpAndTheConfiguredPackMustBeInstalled) {
    struct Case {
        const char* name;
        const char* activation;  // null: no activation file
        std::string pack;
        bool on;
        std::string packAfter;
        bool onAfter;
        int saves;
    };
    // The activation text is trimmed and matched in any case, so "XQBP \r\n" selects xqbp with one
    // save. Naming a pack that is not installed changes nothing, while a configured pack that is
    // gone is cleared and switched off.
    const Case cases[] = {
        {"ActivationByAnyCase", "XQBP \r\n", "", false, "xqbp", true, 1},
        {"ActivationOfAMissingPackKeepsTheChoice", "xqbe", "xqbp", true, "xqbp", true, 0},
        {"ConfiguredNameTakesThePacksOwnCase", nullptr, "XqBp", true, "xqbp", true, 1},
        {"ConfiguredPackGoneSwitchesOff", nullptr, "xqbj", true, "", false, 1},
        {"NothingToDo", nullptr, "", false, "", false, 0},
    };
    makePack("xqbp", "a.png", "1");
    setHost(fakeHost());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake = {c.pack, c.on, 0};
        const std::string activation = std::string(kTextureFolder) + "/.activate";
        if (c.activation) writeText(activation, c.activation);
        applyPendingActivation();
        EXPECT_EQ(fake.pack, c.packAfter);
        EXPECT_EQ(fake.on, c.onAfter);
        EXPECT_EQ(fake.saves, c.saves);
        // The request is used up in each case, even when its pack is missing, so it cannot take
        // effect on a later start.
        EXPECT_FALSE(platform::fileExists(activation));
    }
}

#if !defined(_WIN32)
TEST_F(TexturePacksTest, AFolderReachedThroughALinkIsNeitherScannedNorChanged) {
    ASSERT_TRUE(platform::createDirectories("real/xqbp"));
    writeText("real/.activate", "xqbp");
    // SetUp made the texture folder as a real directory, which has to go before a link can take
    // its place.
    ASSERT_TRUE(platform::removeTree("Load"));
    ASSERT_TRUE(platform::createDirectories("Load"));
    // A relative link target is resolved from the folder holding the link, so ../real leads from
    // Load to the real folder beside it.
    ASSERT_EQ(::symlink("../real", kTextureFolder), 0);
    setHost(fakeHost());
    fake = {};
    EXPECT_TRUE(scanPacks(kTextureFolder, false).empty());
    applyPendingActivation();
    EXPECT_EQ(fake.saves, 0);
    // The request behind the link is not used up either.
    EXPECT_TRUE(platform::fileExists("real/.activate"));
}

// A subfolder that cannot be listed is no empty folder: the pack's size stays unknown, so it is
// neither shown with a size nor offered for deletion. Root lists every folder, so the scan runs in
// a child process as an ordinary user when the tests run as root.
TEST_F(TexturePacksTest, ASubfolderThatCannotBeListedLeavesThePackNotFullyScanned) {
    makePack("xqbp", "a.png", "12345");
    const std::string locked = std::string(kTextureFolder) + "/xqbp/zz";  // walked after "sub"
    ASSERT_TRUE(platform::createDirectories(locked));
    writeText(locked + "/b.png", "1");
    // The child may run as another user, who must be able to enter each folder down to the pack.
    // Only the locked one is to stop it.
    for (const std::string& folder :
         {path(""), path("Load"), path(kTextureFolder), path("Load/Textures/xqbp"), path("Load/Textures/xqbp/sub")})
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0) << folder;
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code and must leave by _exit; returning would run the
    // rest of the test program a second time.
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group is changed first, because after setuid the process no longer has the right to
        // change it.
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
        const auto packs = scanPacks(kTextureFolder, true);
        if (packs.size() != 1) ::_exit(4);
        ::_exit(packs[0].fullyScanned ? 1 : packs[0].totalBytes == 5 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The mode is restored before the result is checked, so that a failed check does not leave
    // behind a folder that cannot be emptied.
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: fully scanned; 2: other bytes counted; 3: no ordinary user";
}

TEST_F(TexturePacksTest, ALinkIsNeitherAPackNorAMarker) {
    makePack("xqbp", "a.png", "1");
    makePack("xqbe", "a.png", "1");
    makePack("xqbj", "a.png", "1");
    writeText("marker.txt", "1080p\n");
    ASSERT_EQ(::symlink("xqbp", (std::string(kTextureFolder) + "/all").c_str()), 0);
    // The target climbs three levels from the pack folder back to marker.txt. If the link were
    // followed, the label would be HD 1080p (legacy).
    ASSERT_EQ(::symlink("../../../marker.txt", (std::string(kTextureFolder) + "/xqbe/.ambrel-pack").c_str()), 0);
    // A directory in the marker's place is not read as a marker either.
    ASSERT_TRUE(platform::createDirectories(std::string(kTextureFolder) + "/xqbj/.ambrel-pack"));
    const auto packs = scanPacks(kTextureFolder, false);
    EXPECT_EQ(ids(packs), (std::vector<std::string>{"xqbe", "xqbj", "xqbp"}));
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0].label, "Custom (xqbe)");
    EXPECT_EQ(packs[1].label, "Custom (xqbj)");
    EXPECT_GE(catalogueGeneration(), 1u);
}

// Upper-case ids sort before lower-case ones; a link below a pack stops its size walk, which keeps
// what it counted before the link but makes the size unknown.
TEST_F(TexturePacksTest, ByteOrderOfIdsAndASizeWalkStoppedByALink) {
    makePack("xqb", "a.png", "1");
    makePack("all", "a.png", "1");
    makePack("hd-4k", "a.png", "1");
    const std::string pack = std::string(kTextureFolder) + "/XQBE7K";
    ASSERT_TRUE(platform::createDirectories(pack));
    writeText(pack + "/a.png", "12345");
    // The link sorts between the two files, so the walk counts the 5 bytes of a.png and stops
    // before the 3 of c.png.
    ASSERT_EQ(::symlink("a.png", (pack + "/b.png").c_str()), 0);
    writeText(pack + "/c.png", "123");
    const auto packs = scanPacks(kTextureFolder, true);
    // Variants still come first. Among the game ids, X (0x58) is a smaller byte than a (0x61).
    EXPECT_EQ(ids(packs), (std::vector<std::string>{"hd-4k", "XQBE7K", "all", "xqb"}));
    ASSERT_EQ(packs.size(), 4u);
    EXPECT_FALSE(packs[1].fullyScanned);
    EXPECT_EQ(packs[1].totalBytes, 5u);
    EXPECT_TRUE(packLess(packs[1], packs[2]));
    EXPECT_FALSE(packLess(packs[2], packs[1]));
    EXPECT_EQ(packDetails(kTextureFolder, "XQBE7K"), "Custom (XQBE7K) (size unavailable)");
    makePack("hd-1080p", "a.png", "1");
    // The new pack is listed at once, without a call to advanceCatalogueGeneration.
    EXPECT_EQ(listPacks().front(), "hd-1080p");
}
#endif

}  // namespace
}  // namespace ambrel::texpack
