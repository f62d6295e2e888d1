// Reading model packages and texture zips: the zip reader's limits and errors, name lookups in zip
// and folder sources, and which of the six HD model kinds a package is.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "game/content/hd_models.h"
#include "game/content/model_zip_kinds.h"
#include "game/content/texture_pack_install.h"
#include "game/content/texture_packs.h"
#include "game/content/zip_source.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "tests/support/environment_skip.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/zip_writer.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ambrel {
namespace {

using hdmodels::Error;
using hdmodels::ZipSource;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::writeFile(path, bytes.data(), bytes.size())) << path;
}

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ContentSourcesTest : public test::TempDirTest {};

TEST_F(ContentSourcesTest, ZipOpensByItsEndRecordWithinTheReadersLimits) {
    writeBytes("empty.zip", test::zipArchive({}));  // the 22-byte end record alone
    std::vector<std::uint8_t> short21 = test::zipArchive({});
    short21.pop_back();
    writeBytes("short.zip", short21);
    writeBytes("far.zip", test::zipArchive({{"a.png", "x"}}, std::string(60000, 'c')));
    std::vector<std::uint8_t> tooFar = test::zipArchive({{"a.png", "x"}});
    tooFar.insert(tooFar.end(), 70001, 'c');  // the record now lies beyond the searched tail
    writeBytes("toofar.zip", tooFar);
    std::vector<std::uint8_t> pastComment = test::zipArchive({{"a.png", "x"}});
    pastComment.insert(pastComment.end(), 70000, 'c');  // beyond the largest comment, inside the search
    writeBytes("pastcomment.zip", pastComment);
    // The end record's own fields, 22 bytes from the end of an archive without comment.
    const auto withEndRecord = [](std::vector<std::uint8_t> zip, std::size_t field, std::uint32_t value,
                                  std::size_t width) {
        for (std::size_t i = 0; i < width; ++i)
            zip[zip.size() - 22 + field + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return zip;
    };
    const std::vector<std::uint8_t> two = test::zipArchive({{"a.png", "x"}, {"b.png", "y"}});
    const std::vector<std::uint8_t> three = test::zipArchive({{"a.png", "x"}, {"b.png", "y"}, {"c.png", "z"}});
    writeBytes("claims3.zip", withEndRecord(two, 10, 3, 2));
    writeBytes("claims2.zip", withEndRecord(three, 10, 2, 2));
    const std::uint32_t directoryAt = two[two.size() - 6] | (two[two.size() - 5] << 8);
    writeBytes("pastend.zip", withEndRecord(two, 12, static_cast<std::uint32_t>(two.size() - directoryAt + 1), 4));
    writeBytes("shortdir.zip", withEndRecord(two, 12, 45, 4));
    writeBytes("namepast.zip", withEndRecord(two, 12, 46 + 5 + 46 + 4, 4));  // the second name ends outside
    struct Case {
        const char* zip;
        bool opens;
        std::size_t entries;
    };
    const Case cases[] = {{"empty.zip", true, 0},       {"short.zip", false, 0},   {"far.zip", true, 1},
                          {"pastcomment.zip", true, 1}, {"toofar.zip", false, 0},  {"claims3.zip", false, 0},
                          {"claims2.zip", true, 2},     {"pastend.zip", false, 0}, {"shortdir.zip", false, 0},
                          {"namepast.zip", false, 0},   {"missing.zip", false, 0}};
    for (const Case& c : cases) {
        ZipSource zip;
        EXPECT_EQ(zip.open(c.zip), c.opens) << c.zip;
        if (c.opens) {
            EXPECT_EQ(zip.entries().size(), c.entries) << c.zip;
        }
    }
}

TEST_F(ContentSourcesTest, ZipNamesKeysAndEntryErrors) {
    std::vector<std::uint8_t> bytes = test::zipArchive({{"Dir\\File.PNG", "png"},
                                                        {"packed.bin", test::deflateStoredBlock("inflated bytes")},
                                                        {"junk.bin", "\x07\xff\xff"},
                                                        {"odd.bin", "x"},
                                                        {"secret.bin", "stored but encrypted"},
                                                        {"crc.bin", "checked"}});
    test::setDeflatedEntry(bytes, "packed.bin", "inflated bytes");
    test::setEntryMethod(bytes, "junk.bin", 8);
    test::setEntryMethod(bytes, "odd.bin", 12);
    test::setEntryFlags(bytes, "secret.bin", 1);
    const std::string stored = "checked";
    const auto data = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    ASSERT_NE(data, bytes.end());
    *data ^= 1;  // the CRC-32 no longer matches
    writeBytes("a.zip", bytes);
    ZipSource zip;
    ASSERT_TRUE(zip.open("a.zip"));
    ASSERT_EQ(zip.entries().size(), 6u);
    EXPECT_EQ(zip.entries()[0].name, "Dir/File.PNG");
    EXPECT_EQ(zip.entries()[0].key, "dir/file.png");
    EXPECT_EQ(text(zip.read("file.png")), "png");
    EXPECT_EQ(text(zip.read("PACKED.BIN")), "inflated bytes");
    const std::pair<const char*, const char*> failures[] = {
        {"junk.bin", "Could not inflate junk.bin."},          {"odd.bin", "Unsupported zip compression for odd.bin."},
        {"secret.bin", "Encrypted zip entry secret.bin."},    {"crc.bin", "Corrupt zip entry crc.bin."},
        {"Absent.dae", "The archive is missing Absent.dae."},
    };
    for (const auto& [name, message] : failures) {
        try {
            zip.read(name);
            ADD_FAILURE() << name;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
    // A damaged local header fails that entry alone.
    bytes[0] = 'X';
    writeBytes("b.zip", bytes);
    ZipSource damaged;
    ASSERT_TRUE(damaged.open("b.zip"));
    EXPECT_THROW(damaged.read("file.png"), Error);
    EXPECT_EQ(text(damaged.read("packed.bin")), "inflated bytes");
}

// The zips made at build time by Python's zipfile and Info-ZIP, beside the test program.
std::string madeZip(const std::string& name) {
    const std::string folder = std::filesystem::path(platform::executablePath()).parent_path().string();
    return platform::joinPath(platform::joinPath(folder, AMBREL_CONTENT_ZIPS_DIR), name);
}

// Every level of both tools, with data descriptors and comments, reads byte for byte the same
// through the model sources and through a texture-pack install.
TEST_F(ContentSourcesTest, ZipsOfOrdinaryToolsReadByteIdenticalThroughBothPaths) {
    const auto list = platform::readTextFile(madeZip("zips.txt"));
    if (!list)
        AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "the test zips were not made: python3 was missing at configure time";
    const auto names = platform::listFilesBelow(madeZip("files"));
    ASSERT_TRUE(names && names->size() == 5u);
    std::istringstream zips(*list);
    int read = 0;
    for (std::string zipName; std::getline(zips, zipName);) {
        SCOPED_TRACE(zipName);
        std::string failure;
        const auto source = hdmodels::openSource(madeZip(zipName), &failure);
        ASSERT_NE(source, nullptr) << failure;
        char message[texpack::kMessageSize] = {};
        ASSERT_EQ(texpack::installFromZip(madeZip(zipName), message, texpack::kVariant4k), 5) << message;
        for (const std::string& name : *names) {
            const auto expected = platform::readFile(platform::joinPath(madeZip("files"), name));
            ASSERT_TRUE(expected) << name;
            EXPECT_EQ(source->read(name), *expected) << name;
            EXPECT_EQ(platform::readFile(std::string(texpack::kTextureFolder) + "/hd-4k/" + name), *expected) << name;
        }
        ASSERT_TRUE(platform::removeTree(std::string(texpack::kTextureFolder) + "/hd-4k"));
        ++read;
    }
    EXPECT_GE(read, 21);  // Python's zips at least
    if (platform::fileExists(madeZip("zip64.zip"))) {
        std::string failure;
        EXPECT_EQ(hdmodels::openSource(madeZip("zip64.zip"), &failure), nullptr);
        EXPECT_EQ(failure, "Not a readable .zip file.");
        char message[texpack::kMessageSize] = {};
        EXPECT_EQ(texpack::installFromZip(madeZip("zip64.zip"), message, nullptr), 0);
        EXPECT_STREQ(message, "Not a readable .zip file.");
        // The reason is kept apart from the text the user and the launcher read.
        hdmodels::ZipSource zip;
        EXPECT_FALSE(zip.open(madeZip("zip64.zip")));
        EXPECT_EQ(zip.failure(), "Not a readable .zip file.");
        EXPECT_EQ(zip.reason(), "zip64 archives are not supported.");
    }
}

TEST_F(ContentSourcesTest, LookupsIgnoreCaseAndFoldersAboveButNotPartsOfNames) {
    writeBytes("m.zip", test::zipArchive(
                            {{"Model/PLAYERE.DAE", "e"}, {"xplayerD.dae", "d"}, {"A/x.dae", "1"}, {"B/X.DAE", "2"}}));
    ZipSource zip;
    ASSERT_TRUE(zip.open("m.zip"));
    EXPECT_TRUE(zip.has("playerE.dae"));
    EXPECT_FALSE(zip.has("playerD.dae"));
    EXPECT_EQ(text(zip.read("x.dae")), "1");  // the first in the directory
    EXPECT_EQ(zip.label(), "m.zip");

    ASSERT_TRUE(platform::createDirectories("Pack/red grumpet/deep"));
    ASSERT_TRUE(platform::writeFile("Pack/red grumpet/Model.DAE", "g", 1));
    std::string failure;
    const auto folder = hdmodels::openSource("Pack", &failure);
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->has("red grumpet/model.dae"));
    EXPECT_FALSE(folder->has("grumpet/model.dae"));
    EXPECT_EQ(folder->label(), "Pack/");
    try {
        folder->read("Thumb.png");
        ADD_FAILURE();
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "The folder is missing Thumb.png.");
    }
    // The listing is fixed when the source opens: a file removed since is named by its full path.
    ASSERT_TRUE(platform::removeFile("Pack/red grumpet/Model.DAE"));
    try {
        folder->read("model.dae");
        ADD_FAILURE();
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), "Could not read " + platform::joinPath("Pack", "red grumpet/Model.DAE") + ".");
    }

    ASSERT_TRUE(platform::createDirectories("Empty/only/folders"));
    EXPECT_EQ(hdmodels::openSource("Empty", &failure), nullptr);
    EXPECT_EQ(failure, "The folder is empty.");
    EXPECT_EQ(hdmodels::openSource("missing.zip", &failure), nullptr);
    EXPECT_EQ(failure, "Not a readable .zip file.");
}

// Converted models are judged against the newest COLLADA file of a folder, in any letter case; a
// folder without one, like a zip without a readable time, judges every output up to date.
TEST_F(ContentSourcesTest, FolderSourcesAreAsNewAsTheirNewestModelFile) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(platform::createDirectories("Models/deep"));
    ASSERT_TRUE(platform::createDirectories("Pictures"));
    for (const char* file : {"Models/a.dae", "Models/deep/B.DAE", "Models/c.png", "Pictures/d.png"})
        ASSERT_TRUE(platform::writeFile(file, "x", 1));
    const fs::file_time_type now = fs::file_time_type::clock::now();
    fs::last_write_time("Models/a.dae", now - std::chrono::hours(2));
    fs::last_write_time("Models/deep/B.DAE", now - std::chrono::hours(1));
    fs::last_write_time("Models/c.png", now);  // newer, but no model
    const auto models = hdmodels::openSource("Models");
    const auto pictures = hdmodels::openSource("Pictures");
    ASSERT_NE(models, nullptr);
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(models->newestTime(), hdmodels::modificationTime("Models/deep/B.DAE"));
    EXPECT_LT(hdmodels::modificationTime("Models/a.dae"), models->newestTime());
    EXPECT_EQ(pictures->newestTime(), hdmodels::kOldestTime);
    writeBytes("m.zip", test::zipArchive({{"a.dae", "x"}}));
    ZipSource zip;
    ASSERT_TRUE(zip.open("m.zip"));
    EXPECT_EQ(zip.newestTime(), hdmodels::modificationTime("m.zip"));
#if !defined(_WIN32)  // an open file stays on Windows
    ASSERT_TRUE(platform::removeFile("m.zip"));
    EXPECT_EQ(zip.newestTime(), hdmodels::kOldestTime);
#endif
}

#if !defined(_WIN32)
// A link to a file is a file of the folder, found by its own name wherever it points; a link to a
// folder is not entered.
// A folder the walk cannot read stops it; the files it met before stay in the source. Which files
// come before the folder is the folder listing's own order.
TEST_F(ContentSourcesTest, AFolderSourceKeepsTheFilesFoundBeforeAnUnreadableFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
    ASSERT_TRUE(platform::createDirectories("Pack/locked"));
    ASSERT_TRUE(platform::writeFile("Pack/locked/hidden.dae", "h", 1));
    for (char c = 'a'; c <= 'h'; ++c) {
        const std::string name = std::string("Pack/") + c + ".dae";
        ASSERT_TRUE(platform::writeFile(name, "m", 1));
    }
    std::vector<std::string> before;
    for (const auto& item : std::filesystem::directory_iterator("Pack")) {
        if (item.path().filename() == "locked") break;
        before.push_back(item.path().filename().string());
    }
    ASSERT_EQ(::chmod("Pack/locked", 0), 0);
    const auto source = hdmodels::openSource("Pack");
    ASSERT_EQ(::chmod("Pack/locked", 0755), 0);
    if (before.empty()) {
        EXPECT_EQ(source, nullptr) << "nothing was found before the folder";
        return;
    }
    ASSERT_NE(source, nullptr);
    for (const std::string& name : before) EXPECT_TRUE(source->has(name)) << name;
    EXPECT_FALSE(source->has("hidden.dae"));
}

TEST_F(ContentSourcesTest, FolderSourcesTakeLinkedFilesByTheirNameButNotLinkedFolders) {
    ASSERT_TRUE(platform::createDirectories("outside/models"));
    ASSERT_TRUE(platform::writeFile("outside/real.dae", "linked", 6));
    ASSERT_TRUE(platform::writeFile("outside/models/grumpling.dae", "g", 1));
    ASSERT_TRUE(platform::createDirectories("Pack"));
    ASSERT_EQ(::symlink("../outside/real.dae", "Pack/playerE.dae"), 0);
    ASSERT_EQ(::symlink("../outside/models", "Pack/models"), 0);
    const auto source = hdmodels::openSource("Pack");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->has("PLAYERE.DAE"));
    EXPECT_EQ(text(source->read("playerE.dae")), "linked");
    EXPECT_FALSE(source->has("real.dae"));
    EXPECT_FALSE(source->has("grumpling.dae"));
}
#endif

TEST_F(ContentSourcesTest, PackagesAreIdentifiedByTheFirstSignatureTheyHold) {
    const std::pair<std::vector<test::ZipEntry>, int> zips[] = {
        {{{"Models/Tarpo_565.PNG", "p"}}, 1},
        {{{"budl_b3_red.dae", "b"}, {"playerE.dae", "e"}}, 0},
        {{{"x/y/Red Grumpet/model.dae", "g"}}, 4},
        {{{"model.dae", "m"}}, -1},
        {{{"playerD.dae", "d"}}, 2},
    };
    int n = 0;
    for (const auto& [entries, kind] : zips) {
        const std::string name = "z" + std::to_string(n++) + ".zip";
        writeBytes(name, test::zipArchive(entries));
        EXPECT_EQ(hdmodels::identifyModelZip(name), kind) << name;
    }
    ASSERT_TRUE(platform::createDirectories("Dwarf"));
    ASSERT_TRUE(platform::writeFile("Dwarf/grumpling.dae", "d", 1));
    EXPECT_EQ(hdmodels::identifyModelZip("Dwarf"), 5);
    writeBytes("notes.txt", {'n', 'o'});
    EXPECT_EQ(hdmodels::identifyModelZip("notes.txt"), -1);
    EXPECT_EQ(hdmodels::identifyModelZip("missing"), -1);

    EXPECT_EQ(hdmodels::kindFiles(5), std::vector<std::string>{"GrumpetHD/grumpet_dwarf.ahm"});
    const std::vector<std::string> budlet = hdmodels::kindFiles(3);
    ASSERT_EQ(budlet.size(), 6u);
    EXPECT_EQ(budlet.front(), "BudletHD/budl_red.ahm");
    EXPECT_EQ(budlet.back(), "BudletHD/happa_flower.ahm");
    EXPECT_TRUE(hdmodels::kindFiles(6).empty());
    EXPECT_TRUE(hdmodels::kindFiles(-1).empty());
}

// Installing checks the package's kind against the slot before anything is converted; a package
// whose model cannot be read reports the reader's error and writes nothing.
TEST_F(ContentSourcesTest, ModelInstallChecksTheKindAndWritesNothingItCannotConvert) {
    writeBytes("duffo.zip", test::zipArchive({{"playerD.dae", "d"}}));
    struct Case {
        const char* path;
        int expected;
        const char* message;
    };
    const Case cases[] = {
        {"duffo.zip", 0, "This zip is the Duffo HD model, not Vellick."},
        {"duffo.zip", -1, "Malformed XML."},
        {"missing.zip", 2, "Not a readable .zip file."},
    };
    for (const Case& c : cases) {
        char message[hdmodels::kMessageSize] = {};
        EXPECT_EQ(hdmodels::installModelZip(c.path, c.expected, message), 0) << c.message;
        EXPECT_STREQ(message, c.message);
    }
    EXPECT_EQ(hdmodels::installModelZip("duffo.zip", 6, nullptr), 0);  // no message buffer
    EXPECT_FALSE(platform::directoryExists("Load/Models/DuffoHD"));
}

// The scan of the models folder converts every kind a package holds whose files are missing; a
// file named like a zip that is none is reported, a package without signatures is passed over.
TEST_F(ContentSourcesTest, WaitingPackagesAreConvertedKindByKind) {
    ASSERT_TRUE(platform::createDirectories("Load/Models/Loose"));
    ASSERT_TRUE(platform::writeFile("Load/Models/Loose/grumpling.dae", "g", 1));
    writeBytes("Load/Models/both.zip", test::zipArchive({{"playerE.dae", "e"}, {"playerD.dae", "d"}}));
    writeBytes("Load/Models/notes.ZIP", {'n'});
    writeBytes("Load/Models/plain.zip", test::zipArchive({{"model.dae", "m"}}));
    testing::internal::CaptureStdout();
    hdmodels::loadModelZip();
    const std::string no = ": Malformed XML.\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[HD Models] converting Loose/ -> GrumpetHD\n[HD Models] Loose/" + no +
                  "[HD Models] converting both.zip -> VellickHD\n[HD Models] both.zip" + no +
                  "[HD Models] converting both.zip -> DuffoHD\n[HD Models] both.zip" + no +
                  "[HD Models] notes.ZIP: not a readable zip\n");
}

}  // namespace
}  // namespace ambrel
