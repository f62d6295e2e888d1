// Installing from zips: reading a zip's directory, and what the texture-pack and HD-model installs
// answer for each kind of zip while their converters are not there.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/content/hd_models.h"
#include "game/content/texture_pack_install.h"
#include "game/content/texture_packs.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/zip_writer.h"

namespace ambrel {
namespace {

using test::ZipEntry;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::writeFile(path, bytes.data(), bytes.size())) << path;
}

class ContentInstallTest : public test::TempDirTest {
protected:
    void TearDown() override {
        hdmodels::modelFiles() = {};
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
    struct Case {
        const char* zip;
        const char* variant;
        const char* message;
    };
    const Case cases[] = {
        {"pack.zip", "hd-8k", "Unknown texture pack variant."},
        {"missing.zip", nullptr, "Not a readable .zip file."},
        {"empty.zip", "", "The zip has no files to install."},
        {"pack.zip", "hd-4k", "Could not finish the texture install."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        char message[texpack::kMessageSize];
        std::memset(message, 0, sizeof message);
        EXPECT_LT(texpack::installFromZip(c.zip, message, c.variant), 1);
        EXPECT_STREQ(message, c.message);
    }
    // The texture folder was left as it was.
    EXPECT_FALSE(platform::directoryExists(texpack::kTextureFolder));
}

TEST_F(ContentInstallTest, HdModelKindsLabelsAndFiles) {
    EXPECT_STREQ(hdmodels::kindLabel(0), "Vellick HD");
    EXPECT_STREQ(hdmodels::kindLabel(3), "Budlet HD (red/yellow/blue)");
    EXPECT_STREQ(hdmodels::kindLabel(5), "Dwarf Grumpet HD");
    EXPECT_EQ(hdmodels::kindLabel(6), nullptr);
    EXPECT_EQ(hdmodels::kindLabel(-1), nullptr);
    // Until the converter names the table's entries, no kind lists a file or counts as installed.
    for (int kind = -1; kind <= hdmodels::kKindCount; ++kind) {
        EXPECT_TRUE(hdmodels::installedFiles(kind).empty()) << kind;
        EXPECT_FALSE(hdmodels::isInstalled(kind)) << kind;
    }
    // With names, the Budlet kind lists its three colours in table order.
    hdmodels::modelFiles()[3] = {"budlet", "blue.mod"};
    hdmodels::modelFiles()[4] = {"budlet", "red.mod"};
    hdmodels::modelFiles()[5] = {"budlet", "yellow.mod"};
    EXPECT_EQ(hdmodels::installedFiles(3),
              (std::vector<std::string>{"budlet/blue.mod", "budlet/red.mod", "budlet/yellow.mod"}));
    EXPECT_EQ(hdModelPath(4), "Load/Models/budlet/red.mod");
    EXPECT_EQ(hdModelPath(15), "");
    ASSERT_TRUE(platform::createDirectories("Load/Models/budlet"));
    for (const char* name : {"blue.mod", "red.mod"}) {
        ASSERT_TRUE(platform::writeFile(std::string("Load/Models/budlet/") + name, "m", 1));
    }
    EXPECT_FALSE(hdmodels::isInstalled(3));  // yellow is missing
    ASSERT_TRUE(platform::writeFile("Load/Models/budlet/yellow.mod", "m", 1));
    EXPECT_TRUE(hdmodels::isInstalled(3));
}

TEST_F(ContentInstallTest, HdModelZipsAreNotKnownYetAndSaySo) {
    writeBytes("model.zip", test::zipArchive({{"model.dae", "x"}}));
    EXPECT_EQ(hdmodels::identifyModelZip("model.zip"), -1);
    EXPECT_EQ(hdmodels::identifyModelZip("missing.zip"), -1);
    char message[hdmodels::kMessageSize] = {};
    EXPECT_EQ(hdmodels::installModelZip("model.zip", 0, message), 0);
    EXPECT_STREQ(message, "Not a known model zip (Vellick, Duffo, Duffo HD, Budlet, Grumpet or Dwarf Grumpet).");
}

// Converting the waiting zips of the models folder leaves every zip it cannot install where it is,
// and an install starts the file counter the pages show again at 0.
TEST_F(ContentInstallTest, WaitingModelZipsThatAreNotKnownModelsStay) {
    ASSERT_TRUE(platform::createDirectories("Load/Models/folder.zip"));
    writeBytes("Load/Models/model.ZIP", test::zipArchive({{"model.dae", "x"}}));
    writeBytes("Load/Models/notes.txt", {'x'});
    testing::internal::CaptureStdout();
    texpack::installProgress() = 9;
    EXPECT_EQ(hdmodels::loadModelZip(), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "[HD Models] model.ZIP: not a known model zip; left as it is\n");
    EXPECT_TRUE(platform::fileExists("Load/Models/model.ZIP"));
    EXPECT_TRUE(platform::directoryExists("Load/Models/folder.zip"));
    char message[texpack::kMessageSize] = {};
    writeBytes("pack.zip", test::zipArchive({{"xqbp/a.png", "x"}}));
    texpack::installFromZip("pack.zip", message, nullptr);
    EXPECT_EQ(texpack::installProgress(), 0u);
}

}  // namespace
}  // namespace ambrel
