// The maintenance command line and the settings document it prints: run in-process for each
// option, and the real game program run once for the launcher's main requests.
#include "game/shell/maintenance_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "game/shell/settings/settings_document.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tests/shell/overlay_test_support.h"
#include "tests/support/character_item_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/zip_writer.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

namespace s = ambrel::settings;
namespace platform = ambrel::platform;
using Json = nlohmann::ordered_json;

// One wording covers several refusals: names with path parts, a folder that is no acceptable pack,
// a pack that is not installed and a pack holding a link. The text can't tell them apart, so the
// tests that expect it also look at the folders on disk.
constexpr const char* kRefusedPack = "Refusing to delete an unsafe or unknown texture pack.";

// The last line of a run's output, without the carriage return a Windows console adds.
std::string lastLine(const std::string& output) {
    // Trailing line ends go first. Otherwise the search below would find the newline that closes
    // the output and return an empty line. "log\n{}\r\n" gives "{}", and output without a newline
    // inside it is returned whole.
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const auto start = text.find_last_of('\n');
    std::string line = start == std::string::npos ? text : text.substr(start + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The program's standard error (the allocator's report at exit) is captured with its output: the
// document is the last line that is one.
std::string documentLine(const std::string& output) {
    // `end` is the exclusive end of the line under test and moves backwards. For
    // "{\"groups\":...}\nreport\n" the first piece is the empty one after the final newline, the
    // next is "report", and the third is the document.
    std::size_t end = output.size();
    while (end > 0) {
        const std::size_t start = output.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string line = lastLine(output.substr(from, end - from));
        // A search that may match at position 0 alone is a starts-with test. It relies on "groups"
        // being the first key the program prints, so changing the key order of the document breaks
        // this search.
        if (line.rfind("{\"groups\":", 0) == 0) return line;
        if (start == std::string::npos) break;
        end = start;
    }
    // Empty text is no JSON, so Json::parse throws on it and a run that printed no document fails
    // its test.
    return {};
}

// The keys come back in printed order because Json is the ordered variant; the default nlohmann
// type sorts them. Comparing with a vector therefore checks the order as well as the names.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// The row object of a group whose label is `label`; null when absent.
Json rowLabelled(const Json& document, int group, const std::string& label) {
    // The document is const here, so indexing can't add what is missing: `group` must be an
    // existing position. The first row with the label wins.
    for (const Json& row : document["groups"][static_cast<std::size_t>(group)]["rows"]) {
        if (row["label"] == label) return row;
    }
    return nullptr;
}

// A failed ASSERT leaves this helper alone, not the test that called it. The test is marked as
// failed but runs on, so later failures may just follow from this one.
void writeFile(const std::string& path, const std::string& text) {
    ASSERT_TRUE(platform::writeFile(path, text.data(), text.size())) << path;
}

// Runs the command line inside the test process, so the test can read the settings globals after a
// run as well as the document and the files. document() and message() describe the latest run(),
// which has to come first. Several runs in one test share those globals and the same folder.
class MaintenanceCliTest : public ambrel::test::OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // SDL's dummy video driver opens no window, so the runs also work on a machine without a
        // display.
        env_.set("SDL_VIDEODRIVER", "dummy");
        // The flag is a global that an earlier test in the same process may have left set. Without
        // clearing it, the tests could not tell whether their own run set it.
        s::headless = false;  // the run sets it itself
    }

    // Runs the command line in-process; returns its result and keeps what it printed.
    int run(std::vector<std::string> args) {
        // The program name has to be in place before the pointers are taken below, because
        // inserting into the vector moves its strings. `args` is a copy, owns the text and
        // outlives the call.
        args.insert(args.begin(), "ambrel");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        // A closing null pointer, as main() receives it. It isn't counted in the argc passed
        // below.
        argv.push_back(nullptr);
        ambrel::test::StdoutCapture out;
        const int result = ambrel::cli::runMaintenance(static_cast<int>(args.size()), argv.data());
        output_ = out.take();
        return result;
    }
    // Parses afresh on each call and throws when the last line is no valid JSON. Lines printed
    // before the document are skipped.
    Json document() const { return Json::parse(lastLine(output_)); }
    std::string message() const { return document()["message"].get<std::string>(); }

    // The pack consists of one file, so the length of `contents` is the size the messages report:
    // "12345" makes a pack of 5 B.
    static void makePack(const std::string& id, const std::string& contents) {
        ASSERT_TRUE(platform::createDirectories("Load/Textures/" + id + "/tex"));
        writeFile("Load/Textures/" + id + "/tex/a.png", contents);
    }

    // Raw output of the latest run, replaced by the next one.
    std::string output_;
};

// -1 says that no maintenance option was found, as distinct from 0 for a run that worked and 1 for
// one that was refused or failed. In that case nothing may be printed and the headless flag has to
// stay as it was.
TEST_F(MaintenanceCliTest, WithoutAMaintenanceOptionNothingHappens) {
    EXPECT_EQ(run({}), -1);
    EXPECT_EQ(run({"--vs-map", "arena"}), -1);
    EXPECT_EQ(output_, "");
    EXPECT_FALSE(s::headless);
}

TEST_F(MaintenanceCliTest, DumpPrintsTheWholeDocumentAsTheLastLineAndWritesNothing) {
    ASSERT_EQ(run({"--settings-dump"}), 0);
    // Checked on the raw output, since lastLine() strips the line end.
    EXPECT_EQ(output_.back(), '\n');
    const Json doc = document();
    EXPECT_EQ(keysOf(doc), (std::vector<std::string>{"groups", "texturePacks", "hdModels", "budletModels", "message",
                                                     "messageError"}));
    const std::vector<std::string> names = {"Display", "Graphics", "Controls", "Camera", "Gameplay", "Cheats"};
    ASSERT_EQ(doc["groups"].size(), names.size());
    for (std::size_t g = 0; g < names.size(); ++g) {
        const Json& group = doc["groups"][g];
        EXPECT_EQ(keysOf(group), (std::vector<std::string>{"id", "name", "rows"}));
        // The group's id equals its position and is the first number of a --settings-set triple.
        EXPECT_EQ(group["id"], g);
        EXPECT_EQ(group["name"], names[g]);
        for (std::size_t r = 0; r < group["rows"].size(); ++r) {
            const Json& row = group["rows"][r];
            EXPECT_EQ(keysOf(row), (std::vector<std::string>{"row", "label", "help", "section", "enabled", "action",
                                                             "picker", "value", "current", "options"}));
            // Rows are numbered by their place among the shown ones, without gaps for hidden rows.
            // This is the second number of a --settings-set triple, so it shifts when a setting
            // shows or hides rows.
            EXPECT_EQ(row["row"], r);
        }
        // The first shown row carries the page's first heading.
        EXPECT_TRUE(group["rows"][0]["section"].is_string()) << names[g];
    }
    // With the defaults: gyro, mouse, aim and charge rows hidden, the colour sliders too.
    EXPECT_EQ(doc["groups"][2]["rows"].size(), 21u);
    EXPECT_EQ(doc["groups"][1]["rows"].size(), 14u);
    // A null section means that the row stays under the heading of a row above it.
    EXPECT_EQ(doc["groups"][0]["rows"][1]["section"], nullptr);

    // No controller in a maintenance run: its rows are locked, with the reason as help.
    const Json aim = rowLabelled(doc, 2, "Right Stick Aim");
    EXPECT_FALSE(aim["enabled"].get<bool>());
    EXPECT_EQ(aim["help"], "Connect a controller first.");
    // A locked row offers no options, so no index can be current and -1 stands in. Its value text
    // is still filled in.
    EXPECT_EQ(aim["current"], -1);
    EXPECT_TRUE(aim["options"].empty());
    EXPECT_EQ(aim["value"], "Off");

    const Json mode = rowLabelled(doc, 0, "Display Mode");
    EXPECT_EQ(mode["options"], Json::parse(R"(["Windowed","Fullscreen","Borderless"])"));
    EXPECT_EQ(mode["current"], 0);
    EXPECT_EQ(rowLabelled(doc, 1, "Texture Packs")["picker"], 101);

    EXPECT_EQ(doc["texturePacks"]["installed"], Json::array());
    // Both built-in packs are listed in the details even when nothing is installed. Other packs
    // follow them, which is why a custom pack turns up at index 2 in the deletion test.
    ASSERT_EQ(doc["texturePacks"]["details"].size(), 2u);
    EXPECT_EQ(doc["texturePacks"]["details"][0]["id"], "hd-1080p");
    EXPECT_EQ(doc["texturePacks"]["details"][1]["name"], "HD 4K");
    EXPECT_EQ(doc["texturePacks"]["details"][1]["size"], "Size unavailable");
    EXPECT_FALSE(doc["texturePacks"]["details"][1]["installed"].get<bool>());
    ASSERT_EQ(doc["hdModels"].size(), 6u);
    EXPECT_EQ(doc["hdModels"][3]["name"], "Budlet HD (red/yellow/blue)");
    ASSERT_EQ(doc["budletModels"].size(), 3u);
    EXPECT_EQ(doc["budletModels"][0]["color"], "red");
    EXPECT_EQ(doc["budletModels"][2]["options"], Json::parse(R"([{"id":"","name":"Game"}])"));
    EXPECT_EQ(doc["message"], "");
    EXPECT_FALSE(doc["messageError"].get<bool>());
    EXPECT_TRUE(s::headless);
    // A plain dump must not leave a settings file behind, not even one with the defaults.
    EXPECT_FALSE(platform::fileExists(s::kFileName));
}

TEST_F(MaintenanceCliTest, SettingsSetChangesRowsInOrderAndSaves) {
    // Display Mode to Fullscreen; Cheats' Budlet Limit to option 2 of 100, 150, 200, ...; a trailing pair is ignored.
    ASSERT_EQ(run({"--settings-set", "0", "0", "1", "5", "3", "2", "5", "3"}), 0);
    const Json doc = document();
    EXPECT_EQ(rowLabelled(doc, 0, "Display Mode")["value"], "Fullscreen");
    EXPECT_EQ(rowLabelled(doc, 5, "Budlet Limit")["value"], "200");
    const std::string file = settingsFile();
    // Display Mode is stored as its option number, but the limit as the value itself: 200, not 2.
    EXPECT_NE(file.find("displayMode = 1\n"), std::string::npos);
    EXPECT_NE(file.find("budlLimit = 200\n"), std::string::npos);

    // Control Scheme (shown row 5) to Mouse Cursor makes Mouse Sensitivity row 6; the second triple
    // then sets it to option 2 of 0.10, 0.20, ...
    ASSERT_EQ(run({"--settings-set", "2", "5", "1", "2", "6", "2"}), 0);
    EXPECT_EQ(s::current.controlMode, 1);
    const Json sensitivity = rowLabelled(document(), 2, "Mouse Sensitivity");
    EXPECT_EQ(sensitivity["row"], 6);
    EXPECT_EQ(sensitivity["value"], "0.30");
}

// A triple that names no row, or a value that is no number or no option of its row, refuses the
// run with the reason and saves nothing (the earlier triples included).
TEST_F(MaintenanceCliTest, SettingsSetRefusesUnknownRowsAndValues) {
    // Each case needs at least one full triple, because the trace below reads args[1] to args[3].
    // "1x" checks that the whole text must be a number, not just its start. The last case opens
    // with a valid triple and fails on the second, as Display Mode has three options and 7 is none
    // of them.
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--settings-set", "nosuch", "row", "1"}, "must be numbers: nosuch row 1"},
        {{"--settings-set", "0", "0", "1x"}, "must be numbers"},
        {{"--settings-set", "99", "0", "1"}, "no settings row 0 in group 99"},
        {{"--settings-set", "0", "99", "1"}, "no settings row 99 in group 0"},
        {{"--settings-set", "0", "0", "99"}, "out of range"},
        {{"--settings-set", "0", "0", "-1"}, "out of range"},
        {{"--settings-set", "5", "3", "2", "0", "0", "7"}, "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2] + " " + c.args[3]);
        // The cases share one folder, so a file left from before would make the check for "nothing
        // saved" fail for the wrong reason.
        platform::removeFile(s::kFileName);
        EXPECT_EQ(run(c.args), 1);
        // The table holds just a part of each message, hence the search instead of a comparison.
        EXPECT_NE(message().find(c.reason), std::string::npos) << message();
        EXPECT_TRUE(document()["messageError"].get<bool>());
        EXPECT_FALSE(platform::fileExists(s::kFileName));
        // Shows that a refused value was not applied in memory either: "1x" read as 1 would have
        // given Fullscreen.
        EXPECT_EQ(rowLabelled(document(), 0, "Display Mode")["value"], "Windowed");
    }
}

// Two numbers make no triple, so no row changes, yet the run succeeds and writes the file. The
// options in MissingArgumentsOnlyPrintTheDocument differ: without their arguments they write
// nothing.
TEST_F(MaintenanceCliTest, SettingsSetWithoutACompleteTripleStillSaves) {
    ASSERT_EQ(run({"--settings-set", "0", "0"}), 0);
    EXPECT_TRUE(platform::fileExists(s::kFileName));
}

TEST_F(MaintenanceCliTest, ResetWritesTheDefaults) {
    // Both values differ from the defaults, so finding 100 and 1 afterwards proves that the reset
    // rewrote them.
    writeSettingsFile("budlLimit = 500\nfog = 0\n");
    ASSERT_EQ(run({"--settings-reset"}), 0);
    const std::string file = settingsFile();
    EXPECT_NE(file.find("budlLimit = 100\n"), std::string::npos);
    EXPECT_NE(file.find("fog = 1\n"), std::string::npos);
    // The "(original)" mark belongs to the displayed text; the file holds the bare number.
    EXPECT_EQ(rowLabelled(document(), 5, "Budlet Limit")["value"], "100 (original)");
}

// The launcher reads an option without its arguments as a dump: the document with an empty
// message, result 0, and nothing written.
TEST_F(MaintenanceCliTest, MissingArgumentsOnlyPrintTheDocument) {
    // Options that take two arguments are given one here: "--hdmodel-install 3" has a kind but no
    // zip, "--budlet-model red" a colour but no model.
    const std::vector<std::vector<std::string>> cases = {
        {"--texpack-install"},      {"--texpack-activate"}, {"--texpack-delete"},      {"--hdmodel-identify"},
        {"--hdmodel-install", "3"}, {"--hdmodel-delete"},   {"--hdmodel-enable", "1"}, {"--budlet-model", "red"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        EXPECT_EQ(run(args), 0);
        EXPECT_EQ(message(), "");
        EXPECT_FALSE(document()["messageError"].get<bool>());
        // The detection keys belong to an identify run that was given a file; the bare option
        // leaves them out.
        EXPECT_FALSE(document().contains("hdModelDetected"));
    }
    EXPECT_FALSE(platform::fileExists(s::kFileName));
}

TEST_F(MaintenanceCliTest, OnlyTheFirstOptionIsCarriedOut) {
    // An unrelated argument in front is skipped and the dump is the first maintenance option. A
    // reset would have written the settings file, so its absence shows that the later option was
    // not carried out.
    ASSERT_EQ(run({"--fullscreen", "--settings-dump", "--settings-reset"}), 0);
    EXPECT_FALSE(platform::fileExists(s::kFileName));
}

TEST_F(MaintenanceCliTest, TexpackDeleteRefusesUnsafeAndUnknownNames) {
    makePack("hd-4k", "abc");
    // This folder exists, so its refusal below comes from the name and not from a missing folder.
    ASSERT_TRUE(platform::createDirectories("Load/Textures/custom"));
    // "hd-4k/.." starts with an installed pack but leads to the folder that holds all packs. The
    // empty name is an argument that was given, so it is refused with 1, unlike a bare
    // --texpack-delete, which returns 0.
    for (const char* name : {"..", "../Load", "custom", "hd-4k/..", "xqbe/../../x", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run({"--texpack-delete", name}), 1);
        EXPECT_EQ(message(), kRefusedPack);
        EXPECT_TRUE(document()["messageError"].get<bool>());
    }
    EXPECT_EQ(run({"--texpack-delete", "xqb"}), 1);  // acceptable, but not installed
    EXPECT_EQ(message(), kRefusedPack);
    EXPECT_TRUE(platform::directoryExists("Load/Textures/hd-4k/tex"));
}

TEST_F(MaintenanceCliTest, DeletingTheActivePackSwitchesToOff) {
    makePack("hd-4k", "12345");
    makePack("xqbe", "12");
    writeSettingsFile("texturePack = hd-4k\ntexturePackEnabled = 1\n");
    // Deleting the active pack has to change the settings too, or they would still select a folder
    // that is gone. The message gives the 5 bytes freed, the switch to Off and the absolute path.
    ASSERT_EQ(run({"--texpack-delete", "hd-4k"}), 0);
    EXPECT_EQ(message(),
              "Deleted HD 4K (5 B freed). Switched to Off. From " + platform::absolutePath("Load/Textures/hd-4k"));
    EXPECT_FALSE(platform::directoryExists("Load/Textures/hd-4k"));
    EXPECT_NE(settingsFile().find("texturePackEnabled = 0\n"), std::string::npos);
    const Json packs = document()["texturePacks"];
    EXPECT_EQ(packs["installed"], Json::parse(R"(["xqbe"])"));
    // Index 2 is the first place after the two built-in packs. A pack without a built-in name is
    // shown as "Custom" with its folder name.
    EXPECT_EQ(packs["details"][2]["name"], "Custom (xqbe)");
    EXPECT_EQ(packs["details"][2]["size"], "2 B");
    EXPECT_TRUE(packs["details"][2]["removable"].get<bool>());
    EXPECT_EQ(packs["active"], "");
}

#if !defined(_WIN32)
TEST_F(MaintenanceCliTest, APackHoldingALinkIsNeitherRemovableNorDeleted) {
    makePack("hd-1080p", "abc");
    ASSERT_TRUE(platform::createDirectories("outside"));
    writeFile("outside/keep.txt", "keep");
    // The link sits inside the pack and points to a folder outside it. A recursive delete that
    // followed it would remove keep.txt.
    ASSERT_EQ(::symlink(path("outside").c_str(), "Load/Textures/hd-1080p/tex/link"), 0);
    EXPECT_EQ(run({"--texpack-delete", "hd-1080p"}), 1);
    EXPECT_EQ(message(), kRefusedPack);
    EXPECT_FALSE(document()["texturePacks"]["details"][0]["removable"].get<bool>());
    EXPECT_TRUE(platform::fileExists("outside/keep.txt"));
    // The pack's own file is still there too: the refusal comes before anything is deleted, so no
    // half-removed pack remains.
    EXPECT_TRUE(platform::fileExists("Load/Textures/hd-1080p/tex/a.png"));
}

TEST_F(MaintenanceCliTest, ControlCharactersInPathsAreWrittenAsUnicodeEscapes) {
    const std::string odd = path("tab\there");
    ASSERT_TRUE(platform::createDirectories(odd));
    // The document prints absolute paths, so moving into the odd folder is enough to get its name
    // into the output.
    ASSERT_TRUE(platform::setCurrentDirectory(odd));
    ASSERT_EQ(run({"--settings-dump"}), 0);
    // The raw line is searched here because parsing turns the escape back into a tab. The last
    // check does parse, to show that the path survives the round trip.
    EXPECT_NE(lastLine(output_).find("tab\\u0009here"), std::string::npos);
    EXPECT_EQ(lastLine(output_).find("\\t"), std::string::npos);
    EXPECT_NE(document()["texturePacks"]["details"][0]["path"].get<std::string>().find("tab\there"), std::string::npos);
}

TEST_F(MaintenanceCliTest, NamesThatAreNotUtf8StillGiveValidJson) {
    // The literal is split because a hex escape takes in all hex digits that follow. Joined, the
    // "f" of "folder" would become part of \xfe.
    const std::string odd = path(
        "bad\xff\xfe"
        "folder");
    ASSERT_TRUE(platform::createDirectories(odd));
    ASSERT_TRUE(platform::setCurrentDirectory(odd));
    makePack("hd-4k", "x");
    // The success message contains the absolute path, so this run puts the invalid bytes into the
    // message as well as into the pack details.
    ASSERT_EQ(run({"--texpack-delete", "hd-4k"}), 0);
    const Json doc = document();  // a strict parser: throws on invalid UTF-8
    EXPECT_NE(doc["message"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);  // U+FFFD
    EXPECT_NE(doc["texturePacks"]["details"][0]["path"].get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
}
#endif

TEST_F(MaintenanceCliTest, TexpackActivateMatchesCaseAndSwitchesOff) {
    makePack("hd-4k", "abc");
    // The name is matched without regard to case, but the setting takes the folder's own spelling,
    // "hd-4k".
    ASSERT_EQ(run({"--texpack-activate", "HD-4K"}), 0);
    EXPECT_EQ(message(), "Selected HD 4K (3 B). Applies next time the game starts.");
    EXPECT_EQ(s::current.texturePack, "hd-4k");
    EXPECT_EQ(document()["texturePacks"]["active"], "hd-4k");

    // An empty name is a valid choice here and means Off, whereas --texpack-delete refuses it.
    ASSERT_EQ(run({"--texpack-activate", ""}), 0);
    EXPECT_EQ(message(), "Selected Off. Applies next time the game starts.");
    EXPECT_EQ(s::current.texturePackEnabled, 0);

    EXPECT_EQ(run({"--texpack-activate", "xqbj"}), 1);
    EXPECT_EQ(message(), "That texture pack is not installed.");
}

TEST_F(MaintenanceCliTest, APendingActivationIsTakenUpAndRemoved) {
    makePack("xqbp", "abc");
    // The request file may have other letter case, a trailing space and a Windows line end; the
    // name still has to match the folder xqbp.
    writeFile("Load/Textures/.activate", "XQBP \r\n");
    ASSERT_EQ(run({"--settings-dump"}), 0);
    EXPECT_EQ(document()["texturePacks"]["active"], "xqbp");
    // Here even a dump writes the settings, because the choice has to be kept once the request
    // file is removed.
    EXPECT_NE(settingsFile().find("texturePack = xqbp\n"), std::string::npos);
    EXPECT_FALSE(platform::fileExists("Load/Textures/.activate"));
}

TEST_F(MaintenanceCliTest, TexpackInstallReportsTheInstallersMessage) {
    writeFile("plain.txt", "not a zip");
    EXPECT_EQ(run({"--texpack-install", "plain.txt"}), 1);
    EXPECT_EQ(message(), "Not a readable .zip file.");
    const std::vector<std::uint8_t> zip = ambrel::test::zipArchive({{"XQB/tex1_a.png", "a"}});
    // Built from the byte range, not from a C string, because zip data contains zero bytes that
    // would cut the text short.
    writeFile("pack.zip", std::string(zip.begin(), zip.end()));
    // The archive is readable, so this failure comes from the variant name alone. The next run
    // installs the same file under a known variant.
    EXPECT_EQ(run({"--texpack-install", "pack.zip", "hd-8k"}), 1);
    EXPECT_EQ(message(), "Unknown texture pack variant.");
    EXPECT_EQ(run({"--texpack-install", "pack.zip", "hd-4k"}), 0);
    EXPECT_EQ(message(), "Texture pack installed (1 files). Activate it in the list.");
}

TEST_F(MaintenanceCliTest, HdModelIdentifyAddsBothResults) {
    writeFile("plain.txt", "not a zip");
    ASSERT_EQ(run({"--hdmodel-identify", "plain.txt"}), 0);
    const Json doc = document();
    EXPECT_EQ(keysOf(doc), (std::vector<std::string>{"groups", "texturePacks", "hdModels", "hdModelDetected",
                                                     "hdModelInstalled", "budletModels", "message", "messageError"}));
    // -1 means that no kind was recognised. A file that is no zip is a valid answer for identify,
    // which returns 0, but an error for install.
    EXPECT_EQ(doc["hdModelDetected"], -1);
    EXPECT_EQ(doc["hdModelInstalled"], -1);
    EXPECT_EQ(run({"--hdmodel-install", "0", "plain.txt"}), 1);
    EXPECT_EQ(message(), "Not a readable .zip file.");
    // One name has a folder and mixed case, the other is a plain file name, and the archive is
    // still identified as kind 5.
    const std::vector<std::uint8_t> zip = ambrel::test::zipArchive({{"Model/grumpling.DAE", "g"}, {"model.dae", "m"}});
    writeFile("dwarf.zip", std::string(zip.begin(), zip.end()));
    ASSERT_EQ(run({"--hdmodel-identify", "dwarf.zip"}), 0);
    EXPECT_EQ(document()["hdModelDetected"], 5);
    // Install compares the kind asked for with the one detected, so asking for 4 with a zip of
    // kind 5 is refused by name.
    EXPECT_EQ(run({"--hdmodel-install", "4", "dwarf.zip"}), 1);
    EXPECT_EQ(message(), "This zip is the Dwarf Grumpet model, not Grumpet.");
}

TEST_F(MaintenanceCliTest, HdModelEnableSetsTheKindsBit) {
    // The setting is a mask of disabled kinds with one bit per kind: disabling kind 2 sets 1 << 2
    // = 4, and enabling it clears that bit again.
    ASSERT_EQ(run({"--hdmodel-enable", "2", "0"}), 0);
    EXPECT_EQ(s::current.hdModelsDisabled, 4);
    EXPECT_FALSE(document()["hdModels"][2]["enabled"].get<bool>());
    // Six kinds exist, 0 to 5. Numbers on either side leave the mask alone and still return 0,
    // while --hdmodel-delete reports an unknown kind as an error.
    ASSERT_EQ(run({"--hdmodel-enable", "6", "0"}), 0);
    ASSERT_EQ(run({"--hdmodel-enable", "-1", "0"}), 0);
    EXPECT_EQ(s::current.hdModelsDisabled, 4);
    ASSERT_EQ(run({"--hdmodel-enable", "2", "1"}), 0);
    EXPECT_EQ(s::current.hdModelsDisabled, 0);
}

TEST_F(MaintenanceCliTest, HdModelDelete) {
    EXPECT_EQ(run({"--hdmodel-delete", "7"}), 1);
    EXPECT_EQ(message(), "That HD model does not exist.");
    EXPECT_EQ(run({"--hdmodel-delete", "0"}), 1);
    EXPECT_EQ(message(), "Vellick HD is not installed.");

    ASSERT_TRUE(platform::createDirectories("Load/Models/VellickHD"));
    writeFile("Load/Models/VellickHD/vellick_hd.ahm", "1234");
    // Value 1 is bit 0, the bit of kind 0. Uninstalling has to clear it along with the files, as
    // the last check shows.
    writeSettingsFile("hdModelsDisabled = 1\n");
    ASSERT_EQ(run({"--settings-dump"}), 0);
    EXPECT_TRUE(document()["hdModels"][0]["installed"].get<bool>());
    EXPECT_EQ(document()["hdModels"][0]["bytes"], 4);
    EXPECT_EQ(document()["hdModels"][0]["path"], platform::absolutePath("Load/Models/VellickHD"));

    ASSERT_EQ(run({"--hdmodel-delete", "0"}), 0);
    EXPECT_EQ(message(),
              "Uninstalled Vellick HD (4 B freed) from " + platform::absolutePath("Load/Models/VellickHD") + ".");
    EXPECT_FALSE(platform::directoryExists("Load/Models/VellickHD"));
    EXPECT_EQ(s::current.hdModelsDisabled, 0);
}

#if !defined(_WIN32)
TEST_F(MaintenanceCliTest, HdModelDeleteLeavesWhatLiesBehindALink) {
    ASSERT_TRUE(platform::createDirectories("elsewhere"));
    writeFile("elsewhere/vellick_hd.ahm", "1234");
    ASSERT_TRUE(platform::createDirectories("Load/Models"));
    // Here the model folder itself is the link. The result is a failed uninstall, not a refusal,
    // and the file in the target folder has to survive.
    ASSERT_EQ(::symlink(path("elsewhere").c_str(), "Load/Models/VellickHD"), 0);
    EXPECT_EQ(run({"--hdmodel-delete", "0"}), 1);
    EXPECT_EQ(message(), "Could not uninstall every file of Vellick HD in " +
                             platform::absolutePath("Load/Models/VellickHD") + ".");
    EXPECT_TRUE(platform::fileExists("elsewhere/vellick_hd.ahm"));
}
#endif

TEST_F(MaintenanceCliTest, BudletModelChoice) {
    ambrel::test::writeCharacterItem("Load/Budlet", "leafy", "Leafy", "budlet_red");
    ambrel::test::writeCharacterItem("Load/Budlet", "all", "Everyone", "budlet_all");
    // The colour has to be written exactly: "Red" fails with the same model that "red" accepts
    // below. Texture pack names, by contrast, ignore case.
    EXPECT_EQ(run({"--budlet-model", "Red", "leafy"}), 1);
    EXPECT_EQ(message(), "That Budlet model is not installed for that colour.");
    // The model was written for red alone, so blue can't take it even though it is installed.
    EXPECT_EQ(run({"--budlet-model", "blue", "leafy"}), 1);

    ASSERT_EQ(run({"--budlet-model", "red", "leafy"}), 0);
    const Json doc = document();
    EXPECT_EQ(doc["budletModels"][0]["selected"], "leafy");
    // Red has three choices: the game's own model, the one made for red and the one for all
    // colours.
    EXPECT_EQ(doc["budletModels"][0]["options"].size(), 3u);
    EXPECT_EQ(doc["budletModels"][2]["options"][1]["name"], "Everyone");  // blue may use the all-colour model
    EXPECT_NE(settingsFile().find("budletModelRed = leafy\n"), std::string::npos);

    // An empty id goes back to the game's own model by emptying the stored choice.
    ASSERT_EQ(run({"--budlet-model", "red", ""}), 0);
    EXPECT_EQ(s::current.budletModelRed, "");
}

TEST_F(MaintenanceCliTest, ASettingsFileThatCannotBeWrittenFailsTheRun) {
    // A folder of that name can't be opened as a file for writing, whatever rights the user
    // running the tests has.
    ASSERT_TRUE(platform::createDirectories(s::kFileName));  // a folder where the file should be
    EXPECT_EQ(run({"--settings-reset"}), 1);
    // The document is still printed when saving fails, so the launcher gets the reason along with
    // the result 1.
    EXPECT_EQ(message(), std::string("Could not save ") + s::kFileName + ".");
    EXPECT_TRUE(document()["messageError"].get<bool>());
}

TEST(JsonEscape, EscapesQuotesBackslashesAndControlBytesOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"line\nfeed", R"("line\nfeed")"},
        {"tab\tcr\r\x01\x1f", R"("tab\u0009cr\u000d\u0001\u001f")"},
        {"\x7f\xc3\xa9\xff", "\"\x7f\xc3\xa9\xff\""},  // copied byte for byte
        {nullptr, R"("")"},
    };
    for (const auto& [text, expected] : cases) {
        // The text already in the string shows that jsonEscape appends and does not overwrite.
        std::string out = "x";
        ambrel::cli::jsonEscape(out, text);
        EXPECT_EQ(out, std::string("x") + expected);
    }
}

// The real program, as the launcher runs it: in the game folder, output captured.
class GameProgramTest : public ambrel::test::TempDirTest {
protected:
    ambrel::platform::ProcessResult runGame(const std::vector<std::string>& args) {
        platform::ProcessOptions options;
        // The game reads and writes its files relative to this folder, which keeps the settings
        // file inside the test's own directory.
        options.workingDirectory = dir();
        options.captureOutput = true;
        // The game program is expected beside the test program, so its path is derived from the
        // running executable.
        const std::string folder = std::filesystem::path(platform::executablePath()).parent_path().string();
        return ambrel::test::runPrintingProgram(platform::joinPath(folder, AMBREL_GAME_EXE), args, options);
    }
    static Json documentOf(const platform::ProcessResult& result) { return Json::parse(documentLine(result.output)); }
};

TEST_F(GameProgramTest, AnswersTheLaunchersRequests) {
    const auto dump = runGame({"--settings-dump"});
    // A program that did not start leaves no document to parse, so the test stops here.
    ASSERT_TRUE(dump.started);
    EXPECT_EQ(dump.exitCode, 0) << dump.output;
    const Json doc = documentOf(dump);
    EXPECT_EQ(keysOf(doc), (std::vector<std::string>{"groups", "texturePacks", "hdModels", "budletModels", "message",
                                                     "messageError"}));
    EXPECT_EQ(doc["groups"][0]["name"], "Display");
    EXPECT_EQ(doc["groups"][5]["name"], "Cheats");

    const auto set = runGame({"--settings-set", "5", "3", "2"});
    EXPECT_EQ(set.exitCode, 0) << set.output;
    EXPECT_EQ(rowLabelled(documentOf(set), 5, "Budlet Limit")["value"], "200");
    const auto file = platform::readTextFile(path(s::kFileName));
    ASSERT_TRUE(file.has_value());
    EXPECT_NE(file->find("budlLimit = 200"), std::string::npos);

    // The file still holds 200 from the run before, so finding 100 shows that the reset replaced a
    // saved value.
    const auto reset = runGame({"--settings-reset"});
    EXPECT_EQ(reset.exitCode, 0) << reset.output;
    EXPECT_EQ(rowLabelled(documentOf(reset), 5, "Budlet Limit")["value"], "100 (original)");
    EXPECT_NE(platform::readTextFile(path(s::kFileName)).value_or("").find("budlLimit = 100"), std::string::npos);

    // The result of the refused run has to arrive as the process exit code, together with a
    // complete document that gives the reason.
    const auto refused = runGame({"--texpack-delete", ".."});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_EQ(documentOf(refused)["message"], kRefusedPack);
    EXPECT_TRUE(documentOf(refused)["messageError"].get<bool>());

    const auto bare = runGame({"--texpack-install"});
    EXPECT_EQ(bare.exitCode, 0) << bare.output;
    EXPECT_EQ(documentOf(bare)["message"], "");
    EXPECT_FALSE(documentOf(bare)["messageError"].get<bool>());
}

}  // namespace
