// Installing from zips: reading a zip's directory, the texture-pack install into the texture
// folder, and the HD model file table.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "game/content/hd_models.h"
#include "game/content/model_zip_kinds.h"
#include "game/content/texture_pack_install.h"
#include "game/content/texture_packs.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/zip_writer.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace ambrel {
namespace {

using test::ZipEntry;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::writeFile(path, bytes.data(), bytes.size())) << path;
}

class ContentInstallTest : public test::TempDirTest {
protected:
    void TearDown() override {
        hdmodels::modelFiles() = hdmodels::defaultModelFiles();
        TempDirTest::TearDown();
    }
};

TEST_F(ContentInstallTest, ZipEntryCountReadsTheEndRecordAndRefusesTheRest) {
    writeBytes("three.zip", test::zipArchive({{"a.png", "x"}, {"b/", ""}, {"b/c.png", "yz"}}));
    writeBytes("commented.zip", test::zipArchive({{"a.png", "x"}}, std::string(300, 'c')));
    writeBytes("empty.zip", test::zipArchive({}));
    writeBytes("short.zip", {'P', 'K', 5, 6});
    const std::string text = "not a zip at all, just some text that is long enough";
    writeBytes("text.zip", std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(texpack::zipEntryCount("three.zip"), 3u);
    EXPECT_EQ(texpack::zipEntryCount("commented.zip"), 1u);
    EXPECT_EQ(texpack::zipEntryCount("empty.zip"), 0u);
    EXPECT_EQ(texpack::zipEntryCount("short.zip"), std::nullopt);
    EXPECT_EQ(texpack::zipEntryCount("text.zip"), std::nullopt);
    EXPECT_EQ(texpack::zipEntryCount("missing.zip"), std::nullopt);
}

TEST_F(ContentInstallTest, TexturePackInstallAnswersEveryZipWithItsMessage) {
    writeBytes("pack.zip", test::zipArchive({{"xqbp/a.png", "x"}}));
    writeBytes("empty.zip", test::zipArchive({}));
    writeBytes("folders.zip", test::zipArchive({{"XQBE7K/", ""}, {"XQBE7K/readme.txt", "r"}}));
    writeBytes("onlydirs.zip", test::zipArchive({{"a/", ""}, {"a/b/", ""}}));
    struct Case {
        const char* zip;
        const char* variant;
        const char* message;
    };
    const Case cases[] = {
        {"pack.zip", "hd-8k", "Unknown texture pack variant."},
        {"pack.zip", "HD-4K", "Unknown texture pack variant."},
        {"missing.zip", nullptr, "Not a readable .zip file."},
        {"empty.zip", "", "The zip has no files to install."},
        {"empty.zip", "hd-4k", "The zip contains no replacement textures."},
        {"pack.zip", "hd-4k", "The zip contains no replacement textures."},
        {"folders.zip", "hd-4k", "The zip contains no replacement textures."},
        {"onlydirs.zip", nullptr, "The zip has no files to install."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zip) + " " + (c.variant ? c.variant : "(none)"));
        char message[texpack::kMessageSize];
        std::memset(message, 0, sizeof message);
        EXPECT_LT(texpack::installFromZip(c.zip, message, c.variant), 1);
        EXPECT_STREQ(message, c.message);
    }
    // Nothing of a refused variant remains, not even its staging folder.
    EXPECT_EQ(platform::listDirectory(texpack::kTextureFolder), std::vector<std::string>{});
}

// Where the files of a zip land: the load/textures/ layout keeps only what lies below it, loose
// files of a variant go into the plain region folder, and a plain install goes under the zip's name.
TEST_F(ContentInstallTest, TexturePackInstallPlacesFilesAndCountsThem) {
    writeBytes("layout.zip", test::zipArchive({{"Mod/Load/Textures/XQBE7K/tex1_a.png", "a"}, {"readme.txt", "r"}}));
    writeBytes("loose.zip", test::zipArchive({{"tex1_a.png", "a"}, {"notes.txt", "n"}}));
    writeBytes("Pack.zip", test::zipArchive({{"XQBE7K/tex1_a.png", "a"}}));
    struct Case {
        const char* zip;
        const char* variant;
        int files;
        std::vector<std::string> written;
    };
    const std::string t = texpack::kTextureFolder;
    const Case cases[] = {
        {"layout.zip", "hd-1080p", 1, {t + "/hd-1080p/XQBE7K/tex1_a.png", t + "/hd-1080p/.ambrel-pack"}},
        {"loose.zip", "hd-4k", 2, {t + "/hd-4k/XQB/tex1_a.png", t + "/hd-4k/XQB/notes.txt"}},
        {"Pack.zip", nullptr, 1, {t + "/Pack/XQBE7K/tex1_a.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip);
        const std::uint32_t generation = texpack::catalogueGeneration();
        char message[texpack::kMessageSize] = {};
        EXPECT_EQ(texpack::installFromZip(c.zip, message, c.variant), c.files);
        EXPECT_EQ(std::string(message),
                  "Texture pack installed (" + std::to_string(c.files) + " files). Activate it in the list.");
        EXPECT_EQ(texpack::installProgress(), static_cast<std::uint32_t>(c.files));
        EXPECT_NE(texpack::catalogueGeneration(), generation);
        for (const std::string& path : c.written) EXPECT_TRUE(platform::fileExists(path)) << path;
    }
    EXPECT_EQ(platform::readTextFile(t + "/hd-1080p/.ambrel-pack"), "1080p" + std::string(platform::kTextLineEnd));
    EXPECT_FALSE(platform::fileExists(t + "/hd-1080p/readme.txt"));
    EXPECT_FALSE(platform::directoryExists(t + "/.install-hd-1080p"));

    // A variant already there, or a staging folder left behind, is refused and left alone.
    char message[texpack::kMessageSize] = {};
    EXPECT_EQ(texpack::installFromZip("loose.zip", message, "hd-4k"), 0);
    EXPECT_STREQ(message, "That pack is already installed. Delete it before replacing it.");
    ASSERT_TRUE(platform::createDirectories(t + "/.install-hd-1080p/old"));
    ASSERT_TRUE(platform::removeTree(t + "/hd-1080p"));
    EXPECT_EQ(texpack::installFromZip("layout.zip", message, "hd-1080p"), 0);
    EXPECT_STREQ(message, "Another install is pending; leave its folder untouched.");
    EXPECT_TRUE(platform::directoryExists(t + "/.install-hd-1080p/old"));
}

TEST_F(ContentInstallTest, TexturePackInstallStopsAtUnsafeNames) {
    // Devices, and names Windows would shorten, land elsewhere than they say.
    const std::string names[] = {"../x/tex1_a.png",
                                 "Load/Textures/../tex1_a.png",
                                 "C:/tex1_a.png",
                                 "a:b.png",
                                 "Load/Textures//abs/tex1_a.png",
                                 "con.png",
                                 "XQB/NUL.png",
                                 "com1.png",
                                 "sub/lpt9.png",
                                 "Load/Textures/XQB/aux",
                                 "tex1_a.png.",
                                 "tex1_a.png ",
                                 "dir./tex1_a.png",
                                 std::string("tex1_a.png\0x.png", 16),
                                 "bad\xff.png",
                                 "q?.png"};
    int n = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string zip = "bad" + std::to_string(n++) + ".zip";
        writeBytes(zip, test::zipArchive({{"XQB/tex1_ok.png", "o"}, {name, "x"}}));
        for (const char* variant : {static_cast<const char*>(nullptr), "hd-4k"}) {
            char message[texpack::kMessageSize] = {};
            EXPECT_EQ(texpack::installFromZip(zip, message, variant), 0);
            EXPECT_STREQ(message, "Unsafe path in texture zip; installation stopped.");
        }
        // Not even the good entry written before the bad one remains.
        EXPECT_EQ(platform::listFilesBelow(texpack::kTextureFolder), std::vector<std::string>{});
        EXPECT_EQ(platform::listDirectory(texpack::kTextureFolder), std::vector<std::string>{});
    }
    EXPECT_FALSE(platform::pathExists("x"));
    EXPECT_FALSE(platform::pathExists("Load/tex1_a.png"));
}

// A destination in one of the texture folder's own staging names would be written into a staging
// folder and removed with it: refused like any name that does not land where it says.
TEST_F(ContentInstallTest, TexturePackInstallRefusesEntriesInItsStagingNames) {
    writeBytes("layout.zip", test::zipArchive({{"Load/Textures/XQB/tex1_a.png", "a"},
                                               {"Load/Textures/.install-files-1/tex1_b.png", "b"}}));
    writeBytes("variant.zip", test::zipArchive({{"Load/Textures/.install-hd-4k/XQB/tex1_a.png", "a"}}));
    writeBytes(".install-files-1.zip", test::zipArchive({{"XQB/tex1_a.png", "a"}}));
    for (const char* zip : {"layout.zip", "variant.zip", ".install-files-1.zip"}) {
        SCOPED_TRACE(zip);
        char message[texpack::kMessageSize] = {};
        EXPECT_EQ(texpack::installFromZip(zip, message, nullptr), 0);
        EXPECT_STREQ(message, "Unsafe path in texture zip; installation stopped.");
        EXPECT_EQ(platform::listDirectory(texpack::kTextureFolder), std::vector<std::string>{});
    }
}

// Installs that run at once each own their staging folder: one install's refusal never removes the
// other's files, and a pack reported installed holds its own files, all of them.
TEST_F(ContentInstallTest, TexturePackInstallsRunningAtOnceNeverShareAStagingFolder) {
    constexpr int kFiles = 20;
    std::vector<ZipEntry> good, notes, other;
    for (int i = 0; i < kFiles; ++i) {
        good.push_back({"XQB/tex1_" + std::to_string(i) + ".png", "good"});
        notes.push_back({"XQB/note" + std::to_string(i) + ".txt", "note"});
        other.push_back({"XQB/tex1_o" + std::to_string(i) + ".png", "other"});
    }
    writeBytes("good.zip", test::zipArchive(good));
    writeBytes("notes.zip", test::zipArchive(notes));  // no replacement image: refused with a variant
    writeBytes("other.zip", test::zipArchive(other));
    const std::string t = texpack::kTextureFolder;
    const auto atOnce = [](const char* first, const char* second, const char* variant, std::string(&said)[2]) {
        std::atomic<int> ready{0};
        int results[2] = {};
        const auto install = [&](int i, const char* zip) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            char message[texpack::kMessageSize] = {};
            results[i] = texpack::installFromZip(zip, message, variant);
            said[i] = message;
        };
        std::thread a(install, 0, first), b(install, 1, second);
        a.join();
        b.join();
        return std::pair<int, int>{results[0], results[1]};
    };
    const std::string installed =
        "Texture pack installed (" + std::to_string(kFiles) + " files). Activate it in the list.";
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(platform::removeTree("Load"));
        std::string said[2];
        const auto [good4k, notes4k] = atOnce("good.zip", "notes.zip", "hd-4k", said);
        EXPECT_EQ(notes4k, 0) << said[1];
        if (good4k > 0) {
            EXPECT_EQ(said[0], installed);
            EXPECT_EQ(platform::listFilesBelow(t + "/hd-4k").value_or(std::vector<std::string>{}).size(),
                      static_cast<std::size_t>(kFiles) + 1);
            EXPECT_TRUE(platform::fileExists(t + "/hd-4k/XQB/tex1_0.png"));
            EXPECT_FALSE(platform::fileExists(t + "/hd-4k/XQB/note0.txt"));
        } else {
            EXPECT_EQ(said[0], "Another install is pending; leave its folder untouched.");
        }
        const std::string notesSaid[] = {"The zip contains no replacement textures.",
                                         "Another install is pending; leave its folder untouched.",
                                         "That pack is already installed. Delete it before replacing it."};
        EXPECT_NE(std::find(std::begin(notesSaid), std::end(notesSaid), said[1]), std::end(notesSaid)) << said[1];

        ASSERT_TRUE(platform::removeTree("Load"));
        const auto [goodLoose, otherLoose] = atOnce("good.zip", "other.zip", nullptr, said);
        EXPECT_EQ(goodLoose, kFiles) << said[0];
        EXPECT_EQ(otherLoose, kFiles) << said[1];
        EXPECT_EQ(platform::listFilesBelow(t + "/good").value_or(std::vector<std::string>{}).size(),
                  static_cast<std::size_t>(kFiles));
        EXPECT_EQ(platform::listFilesBelow(t + "/other").value_or(std::vector<std::string>{}).size(),
                  static_cast<std::size_t>(kFiles));
        EXPECT_EQ(platform::listDirectory(t), (std::vector<std::string>{"good", "other"}));  // no staging left
        if (HasFailure()) break;
    }
}

// Each entry is checked while it is written: its CRC-32, its declared size as the bound of what is
// unpacked, and entries sharing bytes refused; a refused install leaves none of its files.
TEST_F(ContentInstallTest, TexturePackInstallChecksEveryEntryAndLeavesNothingWhenRefused) {
    const std::vector<ZipEntry> good{{"XQB/tex1_a.png", "first"}, {"XQB/tex1_b.png", "second"}};
    std::vector<std::uint8_t> crc = test::zipArchive(good);
    crc[30 + 14] ^= 1;  // a byte of the first entry's data
    std::vector<std::uint8_t> longer = test::zipArchive(
        {{"XQB/tex1_a.png", "a"}, {"XQB/tex1_b.png", test::deflateStoredBlock(std::string(1000, 'b'))}});
    test::setDeflatedEntry(longer, "XQB/tex1_b.png", std::string(10, 'b'));  // declares 10 of 1000 bytes
    // Two directory entries over one local header: one stream unpacked twice.
    std::vector<std::uint8_t> overlap = test::zipArchive(good);
    const std::size_t secondHeader = overlap.size() - 22 - (46 + 14);
    for (int i = 0; i < 4; ++i) overlap[secondHeader + 42 + i] = 0;
    writeBytes("crc.zip", crc);
    writeBytes("longer.zip", longer);
    writeBytes("overlap.zip", overlap);
    struct Case {
        const char* zip;
        const char* message;
    };
    const Case cases[] = {
        {"crc.zip", "Corrupt zip entry XQB/tex1_a.png."},
        {"longer.zip", "Could not inflate XQB/tex1_b.png."},
        {"overlap.zip", "Not a readable .zip file."},
    };
    for (const Case& c : cases) {
        for (const char* variant : {static_cast<const char*>(nullptr), "hd-1080p"}) {
            SCOPED_TRACE(std::string(c.zip) + " " + (variant ? variant : "(none)"));
            char message[texpack::kMessageSize] = {};
            EXPECT_EQ(texpack::installFromZip(c.zip, message, variant), 0);
            EXPECT_STREQ(message, c.message);
            EXPECT_EQ(platform::listDirectory(texpack::kTextureFolder), std::vector<std::string>{});
        }
    }
    // An install over files already there replaces them only once every entry is good.
    writeBytes("good.zip", test::zipArchive({{"Load/Textures/XQB/tex1_a.png", "new"}}));
    ASSERT_EQ(texpack::installFromZip("good.zip", nullptr, nullptr), 1);
    EXPECT_EQ(platform::readTextFile(std::string(texpack::kTextureFolder) + "/XQB/tex1_a.png"), "new");
    EXPECT_EQ(platform::listDirectory(texpack::kTextureFolder), std::vector<std::string>{"XQB"});
}

// Before anything is written: the texture folder must be a real folder, and the volume must hold
// 110 % of what the zip unpacks to. While writing, no file goes through a link.
TEST_F(ContentInstallTest, TexturePackInstallRefusesAFolderItCannotTrustAndTooLittleSpace) {
    writeBytes("layout.zip", test::zipArchive({{"Load/Textures/XQBE7K/tex1_a.png", "a"}}));
    writeBytes("plain.zip", test::zipArchive({{"tex1_a.png", "a"}}));
    // Entries that declare 512 MiB each: some terabytes together, more than any test volume holds.
    std::vector<ZipEntry> many;
    for (int i = 0; i < 16000; ++i) many.push_back({"XQB/tex1_" + std::to_string(i) + ".png", "x"});
    std::vector<std::uint8_t> huge = test::zipArchive(many);
    const std::size_t directoryAt = huge[huge.size() - 6] | (huge[huge.size() - 5] << 8) |
                                    (huge[huge.size() - 4] << 16) | (huge[huge.size() - 3] << 24);
    for (std::size_t at = directoryAt; at + 46 <= huge.size() - 22;) {
        const std::uint8_t largest[4] = {0, 0, 0, 0x20};  // 0x20000000, the largest entry the reader takes
        std::copy(largest, largest + 4, huge.begin() + static_cast<std::ptrdiff_t>(at + 24));
        at += 46 + (huge[at + 28] | (huge[at + 29] << 8));
    }
    writeBytes("huge.zip", huge);
    const std::string t = texpack::kTextureFolder;
    const auto refused = [](const char* zip, const char* variant, const char* expected) {
        SCOPED_TRACE(std::string(zip) + " " + (variant ? variant : "(none)"));
        char message[texpack::kMessageSize] = {};
        EXPECT_EQ(texpack::installFromZip(zip, message, variant), 0);
        EXPECT_STREQ(message, expected);
    };
    for (const char* variant : {static_cast<const char*>(nullptr), "hd-4k"}) {
        refused("huge.zip", variant,
                "Not enough space to extract this ZIP (including 10% headroom). No pack was installed.");
        EXPECT_EQ(platform::listDirectory(t), std::vector<std::string>{});
    }
    ASSERT_TRUE(platform::removeTree("Load"));
    writeBytes("Load", {'f'});  // no texture folder can be made below a file
    refused("plain.zip", nullptr, "Unsafe texture folder.");
    ASSERT_TRUE(platform::removeFile("Load"));
#if !defined(_WIN32)
    ASSERT_TRUE(platform::createDirectories("Load"));
    ASSERT_TRUE(platform::createDirectories("elsewhere/XQBE7K"));
    ASSERT_EQ(::symlink("../elsewhere", t.c_str()), 0);
    refused("plain.zip", "hd-4k", "Unsafe texture folder.");
    ASSERT_TRUE(platform::removeFile(t));
    ASSERT_TRUE(platform::createDirectories(t + "/XQB"));
    ASSERT_EQ(::symlink("../../elsewhere/XQBE7K", (t + "/XQBE7K").c_str()), 0);
    refused("layout.zip", nullptr, "Symlink in texture destination.");
    ASSERT_TRUE(platform::writeFile("elsewhere/outside.png", "old", 3));
    ASSERT_EQ(::symlink("../../../elsewhere/outside.png", (t + "/XQB/tex1_a.png").c_str()), 0);
    writeBytes("file.zip", test::zipArchive({{"Load/Textures/XQB/tex1_a.png", "new"}}));
    refused("file.zip", nullptr, "Symlink in texture destination.");
    EXPECT_EQ(platform::listDirectory("elsewhere/XQBE7K"), std::vector<std::string>{});
    EXPECT_EQ(platform::readTextFile("elsewhere/outside.png"), "old");
    EXPECT_EQ(platform::listDirectory(t), (std::vector<std::string>{"XQB", "XQBE7K"}));  // no staging left
    // A variant is linked like any other name: it is there already.
    ASSERT_EQ(::symlink("nowhere", (t + "/hd-4k").c_str()), 0);
    refused("plain.zip", "hd-4k", "That pack is already installed. Delete it before replacing it.");
#endif
}

TEST_F(ContentInstallTest, HdModelKindsLabelsAndFiles) {
    EXPECT_STREQ(hdmodels::kindLabel(0), "Vellick HD");
    EXPECT_STREQ(hdmodels::kindLabel(3), "Budlet HD (red/yellow/blue)");
    EXPECT_STREQ(hdmodels::kindLabel(5), "Dwarf Grumpet HD");
    EXPECT_EQ(hdmodels::kindLabel(6), nullptr);
    EXPECT_EQ(hdmodels::kindLabel(-1), nullptr);
    // A slot's files are its package kind's outputs: the Budlet slot also owns leaf, bud and flower.
    EXPECT_EQ(hdmodels::installedFiles(3), hdmodels::kindFiles(3));
    EXPECT_EQ(hdmodels::installedFiles(4), std::vector<std::string>{"GrumpetHD/grumpet.ahm"});
    EXPECT_TRUE(hdmodels::installedFiles(6).empty());
    EXPECT_EQ(hdModelPath(14), "Load/Models/Budlet2/sprigling.ahm");
    EXPECT_EQ(hdModelPath(15), "");
    for (int kind = -1; kind <= hdmodels::kKindCount; ++kind) EXPECT_FALSE(hdmodels::isInstalled(kind)) << kind;
    // The Budlet slot counts as installed only when all three colour models exist.
    ASSERT_TRUE(platform::createDirectories("Load/Models/BudletHD"));
    for (const char* name : {"budl_blue.ahm", "budl_red.ahm"}) {
        ASSERT_TRUE(platform::writeFile(std::string("Load/Models/BudletHD/") + name, "m", 1));
    }
    EXPECT_FALSE(hdmodels::isInstalled(3));  // yellow is missing
    ASSERT_TRUE(platform::writeFile("Load/Models/BudletHD/budl_yellow.ahm", "m", 1));
    EXPECT_TRUE(hdmodels::isInstalled(3));
    // The model file table can be pointed elsewhere.
    hdmodels::modelFiles()[4] = {"budlet", "red.mod"};
    EXPECT_EQ(hdModelPath(4), "Load/Models/budlet/red.mod");
    EXPECT_FALSE(hdmodels::isInstalled(3));
}

TEST_F(ContentInstallTest, HdModelZipsAreNotKnownYetAndSaySo) {
    writeBytes("model.zip", test::zipArchive({{"model.dae", "x"}}));
    EXPECT_EQ(hdmodels::identifyModelZip("model.zip"), -1);
    EXPECT_EQ(hdmodels::identifyModelZip("missing.zip"), -1);
    char message[hdmodels::kMessageSize] = {};
    EXPECT_EQ(hdmodels::installModelZip("model.zip", 0, message), 0);
    EXPECT_STREQ(message, "Not a known model zip (Vellick, Duffo, Duffo HD, Budlet, Grumpet or Dwarf Grumpet).");
}

// Converting the waiting zips of the models folder leaves every zip where it is (a zip without a
// known model is passed over silently), and an install starts the file counter again at 0.
TEST_F(ContentInstallTest, WaitingModelZipsThatAreNotKnownModelsStay) {
    ASSERT_TRUE(platform::createDirectories("Load/Models/folder.zip"));
    writeBytes("Load/Models/model.ZIP", test::zipArchive({{"model.dae", "x"}}));
    writeBytes("Load/Models/notes.txt", {'x'});
    testing::internal::CaptureStdout();
    texpack::installProgress() = 9;
    hdmodels::loadModelZip();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "");
    EXPECT_TRUE(platform::fileExists("Load/Models/model.ZIP"));
    EXPECT_TRUE(platform::directoryExists("Load/Models/folder.zip"));
    char message[texpack::kMessageSize] = {};
    writeBytes("pack.zip", test::zipArchive({{"xqbp/a.png", "x"}}));
    texpack::installFromZip("pack.zip", message, nullptr);
    EXPECT_EQ(texpack::installProgress(), 1u);  // started again at 0, then the one file
}

}  // namespace
}  // namespace ambrel
