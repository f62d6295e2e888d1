// The launcher's release check and self-update package against a loopback server: HTTP for the
// release record, HTTPS with a test authority for the package and its Ed25519 signature.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "launcher/content/settings_client.h"
#include "launcher/content/texture_pack_download.h"
#include "launcher/hub/hd_textures.h"
#include "launcher/hub/remote_image.h"
#include "launcher/services/json_reader.h"
#include "launcher/services/release_check.h"
#include "launcher/services/release_notes.h"
#include "launcher/services/update_package.h"
#include "maplib/pack/zip_archive.h"
#include "platform/files.h"
#include "platform/http_get.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "platform/threads.h"
#include "tests/support/loopback/loopback_servers.h"
#include "tests/support/png_header_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tools/common/download.h"

namespace ambrel::test {
namespace {
namespace fs = std::filesystem;
using namespace budlet::launcher;

// Release notes as the what's-new dialog shows them.
TEST(ReleaseNotes, SplitIntoHeadingsBulletsAndParagraphsAndShowLinksAsText) {
    // Kinds are 1 title, 2 heading, 0 paragraph, 3 bullet. Neighbouring lines of one block join
    // with a space, so "first line" and "second line" become one entry, and "  more" continues the
    // bullet above it. Two leading spaces give a bullet indent 1. A blank line yields an empty
    // paragraph. "### three" and "#x" match neither heading form and stay plain text.
    const auto blocks = splitReleaseNotes(
        "# Title\r\n## Fixes\r\nfirst line\r\nsecond line\r\n\r\nnext\n  - nested\n  more\n* top\n\n### three\n#x");
    struct Want {
        int kind, indent;
        const char* text;
    };
    const Want want[] = {{1, 0, "Title"}, {2, 0, "Fixes"}, {0, 0, "first line second line"},
                         {0, 0, ""},      {0, 0, "next"},  {3, 1, "nested more"},
                         {3, 0, "top"},   {0, 0, ""},      {0, 0, "### three #x"}};
    // Fatal on purpose: the loop below indexes want by the position in blocks, so the counts have
    // to agree first.
    ASSERT_EQ(blocks.size(), std::size(want));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].kind, want[i].kind) << i;
        EXPECT_EQ(blocks[i].indent, want[i].indent) << i;
        EXPECT_EQ(blocks[i].text, want[i].text) << i;
    }
    // A link keeps its text and loses its target, and the bold and code marks go. The second line
    // shows the limit: brackets count as a link only with "(" directly after "]" and a closing
    // ")", so "[b] (c)" and "[d](e" pass through unchanged.
    EXPECT_EQ(noteDisplayText("see [the site](https://x.y/z) and **this** `code`"), "see the site and this code");
    EXPECT_EQ(noteDisplayText("a [b] (c) [d](e"), "a [b] (c) [d](e");
}

// The launcher's JSON reader: what it accepts and refuses, and how it decodes.
TEST(LauncherJson, AcceptsRefusesAndDecodesAsTheLauncherReadsReports) {
    // Parsing starts at depth 0, and the value is handed out even after a failed parse. Text left
    // over after the value is not looked at here.
    const auto read = [](const std::string& text, JsonValue* out = nullptr) {
        JsonValue v;
        JsonReader r{text};
        const bool ok = parseJsonValue(r, v, 0);
        if (out) *out = v;
        return ok;
    };
    struct Case {
        std::string text;
        bool ok;
    };
    // The nesting limit lies between these two: 33 arrays inside one another are read, 34 are
    // refused.
    const std::string deep33 = std::string(33, '[') + std::string(33, ']');
    const std::string deep34 = std::string(34, '[') + std::string(34, ']');
    // The reader stops after one complete value, so "truex" and an object followed by " {" pass at
    // the top level. Inside an array the same "x" stands where a comma or bracket is due, and the
    // text is refused. "+2" and ".5" pass although strict JSON forbids them. The NUL case is built
    // by length because a literal would end at the NUL and merely repeat the empty case.
    const Case cases[] = {
        {"", false},       {" \t\r\n", false},   {"[]", true},
        {"{ }", true},     {"[ ]", true},        {deep33, true},
        {deep34, false},   {"[1,]", false},      {"{\"a\":1,}", false},
        {"{a:1}", false},  {"{\"a\" 1}", false}, {"[1 2]", false},
        {"truex", true},   {"[truex]", false},   {std::string(1, '\0'), false},
        {"-1.5e3", true},  {"+2", true},         {".5", true},
        {"-", false},      {"\"\\u12\"", false}, {"{\"a\":1} {", true},
        {"\"open", false}, {"\"\\", false},      {"\"", false},
    };
    // PrintToString keeps control characters and the NUL byte visible in a failure message.
    for (const Case& c : cases) EXPECT_EQ(read(c.text), c.ok) << testing::PrintToString(c.text);

    JsonValue v;
    ASSERT_TRUE(read("\"\\u00e9\\u20ac\\u12G4\\q\t\xE9\\/\"", &v));
    EXPECT_EQ(v.text, "\xC3\xA9\xE2\x82\xAC\x12q\t\xE9/");  // an escape uses up its four bytes
    ASSERT_TRUE(read("-1.5e3", &v));
    EXPECT_EQ(v.number, -1500);
    // A repeated key reads into the member already there: scalars are replaced, the rest added to.
    ASSERT_TRUE(read(R"({"n":1,"s":"ab","a":[1],"n":true,"s":"cd","a":[2,3]})", &v));
    // The later value decides the kind, so n ends as a boolean and no longer as a number. For s
    // the texts are joined, "ab" + "cd", and a grows from one item to 1 + 2 = 3.
    EXPECT_EQ(v.members["n"].kind, JsonKind::boolean);
    EXPECT_TRUE(v.members["n"].boolean);
    EXPECT_EQ(v.members["s"].text, "abcd");
    EXPECT_EQ(v.members["a"].items.size(), 3u);
    EXPECT_EQ(jsonStringMember(v, "s"), "abcd");
    // A member of another kind reads as an empty string, just like a missing one, so a caller
    // cannot tell the two apart by this function.
    EXPECT_EQ(jsonStringMember(v, "n"), "");
    EXPECT_EQ(jsonStringMember(v, "missing"), "");
}

// The result of the read is not checked here. A file that cannot be read therefore shows only
// through the comparison the caller makes with the returned bytes.
std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::vector<std::uint8_t> out;
    readFileBytes(path, out);
    return out;
}

// One set of servers, one served folder and one release key are shared by the whole suite, while
// each test gets its own temporary directory. Objects written to "www" outlive the test that wrote
// them, so a test has to write the ones it depends on itself, and names such as pack.zip are
// reused.
class LauncherServicesTest : public TempDirTest {
protected:
    static void SetUpTestSuite() {
        servers_ = std::make_unique<LoopbackServers>();
        // If either step fails, servers_ becomes null and whyNot_ keeps the reason. SetUp then
        // skips each test instead of failing it.
        if (!servers_->start(whyNot_) || !servers_->trustAuthority(whyNot_)) {
            servers_.reset();
            return;
        }
        // Has to be set before useReleaseKey, which reads the key file below this folder.
        folder_ = servers_->folder();
        if (!useReleaseKey()) {
            whyNot_ = "no release key in " + (folder_ / "release-keys").string();
            servers_.reset();
        }
    }
    // The launcher under test is built with the script's public key.
    static bool useReleaseKey() {
        std::string hex;
        std::ifstream(folder_ / "release-keys" / "release.pub") >> hex;
        // 32 key bytes are written as 64 hex digits. A missing file leaves hex empty and so ends
        // here as well.
        if (hex.size() != 64) return false;
        std::array<std::uint8_t, 32> key{};
        for (std::size_t i = 0; i < key.size(); ++i) {
            // Two digits make one byte: a text starting "0aff" gives key[0] = 0x0a and key[1] =
            // 0xff.
            key[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
        }
        setUpdatePublicKey(key);
        return true;
    }
    static void TearDownTestSuite() { servers_.reset(); }
    void SetUp() override {
        TempDirTest::SetUp();
        if (!servers_) GTEST_SKIP() << "the loopback servers did not start: " << whyNot_;
        // Redirects the user data folder into the test's own directory, so that downloads and
        // cached pictures neither touch the real one nor carry over into the next test.
        platform::setEnv("XDG_DATA_HOME", path("data"));
    }
    void TearDown() override {
        // Environment variables belong to the process, so a value left here would reach the
        // following tests. GoogleTest runs TearDown for a skipped test too.
        platform::unsetEnv("AMBREL_RELEASE_URL");
        platform::unsetEnv("XDG_DATA_HOME");
        TempDirTest::TearDown();
    }
    static std::string http(const std::string& object) { return servers_->http(object); }
    static std::string https(const std::string& object) { return servers_->https(object); }
    static void serve(const std::string& name, const std::string& text) {
        // Binary mode keeps line ends byte for byte. The temporary stream closes at the end of the
        // statement, so the file is complete before any request for it, and an object of the same
        // name is replaced.
        std::ofstream(folder_ / "www" / name, std::ios::binary) << text;
    }
    static std::string release(const std::string& tag, const std::string& link) {
        // The signature asset comes first, has no link, and its name begins with the package's
        // name. The check therefore has to match the whole name to find the right asset. The \r\n
        // in the raw string is a JSON escape, which reaches the launcher as a real line end.
        return R"({"tag_name": ")" + tag + R"(", "name": "Spring", "body": "Fixes\r\n", "assets": [)" +
               R"({"name": "ambrel-windows.zip.sig"}, {"name": "ambrel-windows.zip", "browser_download_url": ")" +
               link + R"("}]})";
    }
    // A package of the given entries served under `name`, signed (or not) for a release with the
    // release script's key.
    static void servePackage(const std::string& name, const std::vector<ZipEntry>& entries, bool sign,
                             const std::string& version = "release-1.4") {
        std::string error;
        // A failed ASSERT leaves only this helper. The calling test is marked as failed but keeps
        // running.
        ASSERT_TRUE(writeZip((folder_ / "www" / name).string(), entries, error)) << error;
        // Packages reuse their names, so the signature of the previous one has to go. Otherwise
        // the unsigned case would still find a signature file beside its package.
        fs::remove(folder_ / "www" / (name + ".sig"));
        if (sign) {
            ASSERT_TRUE(servers_->sign(name, version, error)) << error;
        }
    }
    static inline std::unique_ptr<LoopbackServers> servers_;
    static inline std::string whyNot_;
    static inline fs::path folder_;
};

TEST_F(LauncherServicesTest, TheReleaseCheckComparesTheTagWithTheLaunchersVersion) {
    platform::setEnv("AMBREL_RELEASE_URL", http("/latest.json"));
    struct Case {
        std::string tag;
        bool newer;
    };
    // The tags surround a launcher version that compares as 1.3. 1.3.1 is newer, 1.3 and v1.3.0
    // are equal because a trailing zero adds nothing, and "beta" holds no number and so offers no
    // update.
    for (const Case& c :
         {Case{"release-1.3.1", true}, Case{"1.3", false}, Case{"v1.3.0", false}, Case{"beta", false}}) {
        serve("latest.json", release(c.tag, https("/ambrel-windows.zip")));
        auto check = std::make_shared<ReleaseCheck>();
        runReleaseCheck(check);
        // The check is called directly, without a thread, so done has to be set by the time it
        // returns.
        ASSERT_TRUE(check->done.load());
        EXPECT_EQ(check->updateAvailable, c.newer) << c.tag;
        EXPECT_EQ(check->info.version, c.tag);
        EXPECT_EQ(check->info.notes, "Fixes\r\n");
        EXPECT_EQ(check->info.packageName, "ambrel-windows.zip");
    }

    ReleaseInfo info;
    std::string error;
    platform::setEnv("AMBREL_RELEASE_URL", http("/nothing-here.json"));
    EXPECT_FALSE(queryLatestRelease(info, error));
    EXPECT_EQ(error, "could not reach GitHub (download failed (HTTP 404))");

    platform::setEnv("AMBREL_RELEASE_URL", http("/latest.json"));
    // Only the capital A differs from the wanted asset name, so this also fixes that names are
    // compared by case. Version and notes are filled in even though the query fails, as the checks
    // below show.
    serve("latest.json", R"({"tag_name": "2.0", "body": "notes", "assets": [{"name": "Ambrel-windows.zip"}]})");
    EXPECT_FALSE(queryLatestRelease(info, error));
    EXPECT_EQ(error, "the latest release has no ambrel-windows.zip");
    EXPECT_EQ(info.version, "2.0");
    EXPECT_EQ(info.notes, "notes");
    serve("latest.json", "<html>");
    EXPECT_FALSE(queryLatestRelease(info, error));
    EXPECT_EQ(error, "GitHub sent an answer that could not be read");
}

// The hub's start-up check and the update flow's query can overlap: each still reads a whole answer.
TEST_F(LauncherServicesTest, ReleaseQueriesThatRunAtOnceEachSucceed) {
    platform::setEnv("AMBREL_RELEASE_URL", http("/latest.json"));
    // A record of some size, so that one writer's download takes long enough for another to meet it.
    std::string record = release("release-1.4", https("/ambrel-windows.zip"));
    // Inserting before the last character, the closing brace, adds the padding as one more
    // top-level member and keeps the record valid JSON. It makes the answer more than 262,144
    // bytes long.
    record.insert(record.size() - 1, ", \"padding\": \"" + std::string(256 * 1024, 'p') + "\"");
    serve("latest.json", record);
    constexpr int kQueries = 4;
    constexpr int kRounds = 6;
    // Each thread appends only to its own slot, and the vector is not resized while they run, so
    // no lock is needed. The slots are read after all threads have been joined.
    std::vector<std::string> failures(kQueries);
    std::vector<std::thread> queries;
    for (int q = 0; q < kQueries; ++q) {
        queries.emplace_back([&failures, q] {
            for (int round = 0; round < kRounds; ++round) {
                ReleaseInfo info;
                std::string error;
                // The "; " is added even when error is empty, so a query that succeeds with the
                // wrong version still leaves a trace in the slot.
                if (!queryLatestRelease(info, error) || info.version != "release-1.4") failures[q] += error + "; ";
            }
        });
    }
    for (std::thread& t : queries) t.join();
    for (int q = 0; q < kQueries; ++q) EXPECT_EQ(failures[q], "") << "query " << q;
}

TEST(LauncherVersions, CompareNumberByNumber) {
    // An empty part between dots is skipped rather than read as zero, and the reading of
    // 1.3.0-beta yields just its three numbers.
    EXPECT_EQ(parseVersionNumbers("1..2"), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(parseVersionNumbers("1.3.0-beta"), (std::vector<std::int32_t>{1, 3, 0}));
    // 10 is greater than 9 as a number, while a comparison as text would put "1.10" before "1.9".
    EXPECT_TRUE(isNewerVersion("1.10", "1.9"));
    EXPECT_TRUE(isNewerVersion("2", "1.3"));
    EXPECT_FALSE(isNewerVersion("release-1.3.0", "1.3"));
    // Units are decimal, and there is no step between bytes and megabytes: 999,999 is still shown
    // in bytes. Megabytes get one decimal, gigabytes two.
    EXPECT_EQ(formatByteSize(999'999), "999999 B");
    EXPECT_EQ(formatByteSize(2'500'000), "2.5 MB");
    EXPECT_EQ(formatByteSize(1'500'000'000), "1.50 GB");
}

TEST_F(LauncherServicesTest, OnlyASignedPackageIsUnpacked) {
    const std::vector<std::uint8_t> program = {'n', 'e', 'w'};
    ReleaseInfo info;
    info.version = "release-1.4";
    info.packageName = "ambrel-windows.zip";
    fs::path folder;
    std::string error;

    // The launcher sits one folder deep in this archive. The folder handed back is the one that
    // holds the launcher, not the root of the unpacked tree, and findPendingUpdate has to arrive
    // at the same one later.
    servePackage("good.zip", {{"Free Ambrel 1.4/ambrel-launcher.exe", program}, {"Free Ambrel 1.4/lib/x", {}}}, true);
    info.packageUrl = https("/good.zip");
    ASSERT_TRUE(downloadUpdatePackage(info, "ambrel-launcher.exe", folder, error)) << error;
    EXPECT_EQ(folder.filename(), "Free Ambrel 1.4");
    fs::path pending;
    ASSERT_TRUE(findPendingUpdate("ambrel-launcher.exe", pending));
    EXPECT_EQ(pending, folder);
    EXPECT_EQ(bytesOf(pending / "ambrel-launcher.exe"), program);

    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        bool sign;
        bool tamper;
        std::string error;
    };
    // Each expected text is compared as a prefix of the real error. The signature covers the
    // release name as well as the bytes, so a package validly signed for 1.3 is refused when
    // offered as 1.4. The parent and drive cases have a valid signature and fail at unpacking. The
    // last one shows that the launcher's file name is matched by case.
    const std::vector<Case> refused = {
        {"unsigned", {{"ambrel-launcher.exe", program}}, false, false, "the package could not be verified"},
        {"tampered", {{"ambrel-launcher.exe", program}}, true, true, "the package could not be verified"},
        {"signed for an older release",
         {{"ambrel-launcher.exe", program}},
         true,
         false,
         "the package could not be verified (the signature does not match this package of release release-1.4)"},
        {"parent", {{"ambrel-launcher.exe", program}, {"../x", program}}, true, false, "could not unpack"},
        {"drive", {{"ambrel-launcher.exe", program}, {"C:/x", program}}, true, false, "could not unpack"},
        {"no launcher", {{"Ambrel-Launcher.exe", program}}, true, false, "the downloaded package has no launcher"},
    };
    for (const Case& c : refused) {
        servePackage("bad.zip", c.entries, c.sign,
                     std::string(c.what) == "signed for an older release" ? "release-1.3" : "release-1.4");
        if (c.tamper) {
            // Opening for both reading and writing keeps the rest of the file. The byte is changed
            // after signing, so the signature no longer fits. A local header takes 30 bytes, so
            // offset 40 falls into the 19-character name after it, where the "n" at index 10
            // becomes "X". The stream closes at the end of this block, before the download.
            std::fstream f(folder_ / "www" / "bad.zip", std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(40);
            f.put('X');
        }
        info.packageUrl = https("/bad.zip");
        EXPECT_FALSE(downloadUpdatePackage(info, "ambrel-launcher.exe", folder, error)) << c.what;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        // In the first round this also shows that a refused download clears away the good package
        // that was pending from above.
        EXPECT_FALSE(findPendingUpdate("ambrel-launcher.exe", pending)) << c.what;
        // is_empty throws for a path that does not exist, so the folder itself has to remain, with
        // nothing in it.
        EXPECT_TRUE(fs::is_empty(updateWorkFolder() / "extracted")) << c.what;
        EXPECT_FALSE(fs::exists(updateWorkFolder() / "ambrel-windows.zip")) << c.what;
    }

    // A package whose link is not HTTPS is refused before it is fetched.
    servePackage("good.zip", {{"ambrel-launcher.exe", program}}, true);
    info.packageUrl = http("/good.zip");
    EXPECT_FALSE(downloadUpdatePackage(info, "ambrel-launcher.exe", folder, error));
    EXPECT_FALSE(findPendingUpdate("ambrel-launcher.exe", pending));

    // A launcher built without the release key says so before it fetches anything.
    forgetUpdatePublicKey();
    info.packageUrl = https("/good.zip");
    EXPECT_FALSE(downloadUpdatePackage(info, "ambrel-launcher.exe", folder, error));
    EXPECT_EQ(error,
              "the package could not be verified (this launcher was built without the release key, so it "
              "cannot update itself)");
    EXPECT_FALSE(fs::exists(updateWorkFolder() / "ambrel-windows.zip"));
    EXPECT_TRUE(useReleaseKey());
}

TEST_F(LauncherServicesTest, ATexturePackIsCheckedBeforeItIsInstalledAndLeavesNoWorkspace) {
    std::string zipError;
    ASSERT_TRUE(writeZip((folder_ / "www" / "pack.zip").string(), {{"xqbe/tex1_a.png", {1, 2}}}, zipError));
    ASSERT_TRUE(writeZip((folder_ / "www" / "escape.zip").string(), {{"../x/tex1_a.png", {1}}}, zipError));
    serve("quota.html", "<html>quota</html>");
    const fs::path game = path("game");
    // Three ways the installer can behave: create the folder and succeed, report failure without
    // an error text, or report success without having created anything. The last two make the
    // caller find its own message.
    enum Install { makesFolder, failsQuietly, makesNothing };
    struct Case {
        const char* name;
        std::string object, variant;
        Install install;
        const char* error;  // empty: success
        bool installCalled;
    } cases[] = {
        {"good", "/pack.zip", "hd-4k", makesFolder, "", true},
        {"second game", "/pack.zip", "XQC", makesFolder, "", true},
        {"html", "/quota.html", "hd-4k", makesFolder,
         "Download failed: the server did not return a ZIP (possibly a download quota).", false},
        {"missing", "/none.zip", "hd-4k", makesFolder, "Download failed: ", false},
        {"escape", "/escape.zip", "hd-4k", makesFolder, "Download failed: the zip cannot be installed (unsafe path",
         false},
        {"quiet failure", "/pack.zip", "hd-4k", failsQuietly, "Install failed: could not extract the ZIP", true},
        {"no folder", "/pack.zip", "hd-4k", makesNothing, "Install failed: the texture folder was not created.", true},
        {"case", "/pack.zip", "HD-4K", makesFolder, "Unknown texture pack variant.", false},
    };
    // In this table the error is again a prefix. An empty one matches any text, so for the
    // successful cases it is the check of ok that counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the pack installed by the previous round would be found, and the download
        // would be refused as already installed.
        fs::remove_all(game);
        bool called = false;
        std::string packName = "?";
        std::vector<std::string> stages;
        // The error parameter is left unnamed and untouched, which is what makes the quiet failure
        // quiet. The archive has to exist while this runs, although the workspace is gone once
        // downloadTexturePack returns.
        const auto install = [&](const fs::path& zip, const std::string& name, std::string&) {
            called = true;
            packName = name;
            EXPECT_TRUE(fs::exists(zip));
            if (c.install == makesFolder) fs::create_directories(game / "Load" / "Textures" / c.variant);
            return c.install != failsQuietly;
        };
        std::string error;
        const bool ok = downloadTexturePack(
            {"4K", https(c.object), 2}, game, c.variant, install, am::downloadToFile,
            [&](const std::string& s) { stages.push_back(s); }, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(called, c.installCalled);
        if (called) {
            // The second game's pack is passed on with an empty name, although its folder is
            // called XQC. The other variants pass their own name.
            EXPECT_EQ(packName, c.variant == "XQC" ? "" : c.variant);
        }
        // The workspace has to disappear after success and after each kind of failure, because one
        // left behind would block the next download of that variant.
        EXPECT_FALSE(fs::exists(game / "Load" / (".download-" + c.variant)));
        if (std::string(c.error) == "Unknown texture pack variant.") {
            // An unknown variant is refused before any folder is created, even the game's own.
            EXPECT_FALSE(fs::exists(game));
        }
        if (ok) {
            EXPECT_EQ(stages, (std::vector<std::string>{"Downloading", "Installing"}));
        }
    }
    // An installed pack and a running download of the same variant are left alone.
    std::string error;
    // It would report success, so a refusal below cannot come from the installer.
    const auto never = [](const fs::path&, const std::string&, std::string&) { return true; };
    fs::create_directories(game / "Load" / "Textures" / "hd-4k");
    EXPECT_FALSE(downloadTexturePack(
        {"4K", https("/pack.zip"), 2}, game, "hd-4k", never, am::downloadToFile, [](const std::string&) {}, error));
    EXPECT_EQ(error, "This pack is already installed or its destination is unreadable.");
    // An existing workspace folder is the sign that a download of this variant is running. It
    // belongs to that download, so the refused call must not remove it, which the last check
    // confirms.
    fs::create_directories(game / "Load" / ".download-hd-1080p");
    EXPECT_FALSE(downloadTexturePack(
        {"1080p", https("/pack.zip"), 2}, game, "hd-1080p", never, am::downloadToFile, [](const std::string&) {},
        error));
    EXPECT_EQ(error, "Another download is pending, or its workspace cannot be created.");
    EXPECT_TRUE(fs::is_directory(game / "Load" / ".download-hd-1080p"));
}

TEST_F(LauncherServicesTest, ThePackJobInstallsThroughTheGameAndReportsTheResult) {
    // A program started from this test inherits the environment. Both variables therefore point
    // into the temporary directory, and the old HOME is kept so it can be put back at the end.
    const auto home = platform::getEnv("HOME");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
        fs::create_directories(path(std::string("env/") + name));
        platform::setEnv(name, path(std::string("env/") + name));
    }
    std::string zipError;
    ASSERT_TRUE(
        writeZip((folder_ / "www" / "game-pack.zip").string(), {{"xqbe/tex1_00ff_0.png", {1, 2, 3}}}, zipError));
    ASSERT_TRUE(writeZip((folder_ / "www" / "no-textures.zip").string(), {{"readme.txt", {1}}}, zipError));
    fs::create_directories(path("game"));
    auto client = std::make_shared<SettingsClient>(AMBREL_GAME_EXE, path("game"));
    const auto run = [&](const std::string& object, const std::string& id) {
        TexturePackInfo pack;
        pack.id = id;
        pack.name = "HD " + id;
        pack.path = path("game/Load/Textures/" + id);
        // The caller has to take the busy flag before starting a job. exchange returns the old
        // value, so this also proves that the previous job had finished.
        EXPECT_FALSE(client->busy.exchange(true));
        installPack(client, pack, {"4K", https(object), 3});
        // Waits for the job to clear the flag, for at most 1200 × 50 ms = 60 seconds, so that a
        // stuck job cannot hang the test forever.
        for (int i = 0; i < 1200 && client->busy.load(); ++i) platform::sleepMilliseconds(50);
        // The job fills these fields from outside this thread, so they are read under the client's
        // lock. The message is copied into the pair before the lock is released.
        std::lock_guard<std::mutex> guard(client->lock);
        EXPECT_TRUE(client->showResult);
        EXPECT_TRUE(client->installingPack.empty());
        return std::make_pair(client->snapshot.message, client->snapshot.messageError);
    };
    auto [message, failed] = run("/game-pack.zip", "hd-4k");
    EXPECT_FALSE(failed) << message;
    EXPECT_EQ(message.rfind("Installed HD hd-4k", 0), 0u) << message;
    EXPECT_NE(message.find(" to " + path("game/Load/Textures/hd-4k")), std::string::npos) << message;
    EXPECT_TRUE(fs::is_regular_file(path("game/Load/Textures/hd-4k/xqbe/tex1_00ff_0.png")));
    std::tie(message, failed) = run("/no-textures.zip", "hd-1080p");
    EXPECT_TRUE(failed);
    // The message is built in layers: the job adds the pack's name in front, and the install
    // step's own reason follows. The archive holds no texture, so neither the pack folder nor the
    // workspace may remain.
    EXPECT_EQ(message.rfind("Could not install HD hd-1080p: Install failed: ", 0), 0u) << message;
    EXPECT_FALSE(fs::exists(path("game/Load/Textures/hd-1080p")));
    EXPECT_FALSE(fs::exists(path("game/Load/.download-hd-1080p")));
    if (home) platform::setEnv("HOME", *home);
    platform::unsetEnv("XDG_CONFIG_HOME");
}

// The hub's side of the HD-textures flow: answers in turn, and every question asked.
struct ScriptedHub : HdTexturesUi {
    int ask(const std::string& title, const std::string& message, const std::string&, const std::string&, bool,
            const std::string&) override {
        asked.push_back(title + ": " + message);
        // When the script runs out, the answer is -1, the same as a cancelled question. A flow
        // that asks too much therefore ends instead of hanging, and the number of questions in
        // asked gives it away.
        if (answers.empty()) return -1;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // Runs the dialog at once on the calling thread and returns its path.
    std::string runDialog(const std::function<std::string()>& dialog, const std::string&) override { return dialog(); }
    void showProgress(unsigned, const std::string&, const std::string& stage) override { stages.insert(stage); }
    std::vector<int> answers;
    std::vector<std::string> asked;
    // A set, because the flow may report the same stage many times.
    std::set<std::string> stages;
};

TEST_F(LauncherServicesTest, TheHdTexturesFlowDownloadsChecksAndOffersAZipOnFailure) {
    std::string zipError;
    ASSERT_TRUE(writeZip((folder_ / "www" / "pack.zip").string(), {{"xqbe/tex1_a.png", {1}}}, zipError));
    const fs::path game = path("game");
    const auto textures = game / "Load" / "Textures";
    std::vector<std::string> installed;
    bool installWorks = true;
    // Records the archive's file name and the pack name as "zip|name", so an install for the
    // second game reads "pack.zip|". It never opens the archive, which lets a later block pass a
    // path that does not exist.
    const PackInstallFunction install = [&](const fs::path& zip, const std::string& name, std::string&) {
        installed.push_back(zip.filename().string() + "|" + name);
        if (installWorks) fs::create_directories(textures / (name.empty() ? "XQC" : name));
        return installWorks;
    };
    // Returns the first line, or an empty string when the file cannot be opened.
    const auto read = [](const fs::path& p) {
        std::string line;
        std::getline(*std::make_unique<std::ifstream>(p), line);
        return line;
    };
    const std::vector<TexturePackDownload> good = {{"4K", https("/pack.zip"), 2}, {"1080p", https("/pack.zip"), 2}};
    const std::vector<TexturePackDownload> gone = {{"4K", https("/none.zip"), 2}, {"1080p", https("/none.zip"), 2}};
    {
        SCOPED_TRACE("cancel");
        ScriptedHub hub;
        hub.answers = {-1};
        runTexturePackDownload(hub, 0, game, good, install);
        EXPECT_EQ(hub.asked.size(), 1u);
        EXPECT_FALSE(fs::exists(game));
    }
    {
        SCOPED_TRACE("second game, 1080p");
        ScriptedHub hub;
        // 1 picks the second entry, 1080p, the first 0 goes ahead, and the last 0 closes the
        // result. That makes three questions, with the result as asked[2].
        hub.answers = {1, 0, 0};
        runTexturePackDownload(hub, 1, game, good, install);
        ASSERT_EQ(hub.asked.size(), 3u);
        EXPECT_EQ(
            hub.asked[2].rfind("HD textures installed: The 1080p pack is active the next time you play Budlet 2.", 0),
            0u)
            << hub.asked[2];
        EXPECT_EQ(installed, std::vector<std::string>{"pack.zip|"});
        // The marker in Textures names the pack folder to switch on, and the one inside that
        // folder records which size it holds.
        EXPECT_EQ(read(textures / ".activate"), "XQC");
        EXPECT_EQ(read(textures / "XQC" / ".ambrel-pack"), "1080p");
        EXPECT_TRUE(hub.stages.count("Downloading / installing HD textures"));
    }
    {
        SCOPED_TRACE("already there");
        ScriptedHub hub;
        // Builds on the XQC folder from the block before. The flow finds it and goes from the
        // choice straight to the result, two questions in all, and the installer is not called
        // again, so its count stays 1.
        hub.answers = {0, 0};
        runTexturePackDownload(hub, 1, game, good, install);
        ASSERT_EQ(hub.asked.size(), 2u);
        EXPECT_EQ(hub.asked[1].rfind("HD textures installed: The 4K pack is already installed.", 0), 0u);
        EXPECT_EQ(installed.size(), 1u);
    }
    fs::remove_all(game);
    installed.clear();
    {
        SCOPED_TRACE("failed download, then a zip the game refuses, then no zip");
        ScriptedHub hub;
        // Picks 4K, goes ahead, chooses the own-zip way at the failure question, and closes the
        // final message. The links lead to a missing object, so the one recorded install comes
        // from the chosen file.
        hub.answers = {0, 0, 1, 0};
        installWorks = false;
        runTexturePackDownload(hub, 0, game, gone, install, [] { return std::string("/some/pack.zip"); });
        ASSERT_EQ(hub.asked.size(), 4u);
        EXPECT_EQ(hub.asked[2].rfind("Download or install failed: Download failed: ", 0), 0u) << hub.asked[2];
        EXPECT_NE(hub.asked[2].find(" Try again, or install a zip you already have."), std::string::npos);
        EXPECT_EQ(hub.asked[3], "Install failed: Could not install that zip.");
        EXPECT_EQ(installed, std::vector<std::string>{"pack.zip|hd-4k"});
        EXPECT_FALSE(fs::exists(game / "Load" / ".download-hd-4k"));
        // Same path up to the failure question, but the file dialog returns an empty path. That
        // counts as no choice: the flow stops without a fourth question. The activation marker is
        // absent after both failures.
        hub.answers = {0, 0, 1};
        hub.asked.clear();
        runTexturePackDownload(hub, 0, game, gone, install, [] { return std::string(); });
        EXPECT_EQ(hub.asked.size(), 3u);
        EXPECT_FALSE(fs::exists(textures / ".activate"));
    }
}

TEST_F(LauncherServicesTest, PicturesComeFromTheFirstSourceThatServesOneAndStayCached) {
    serve("page.html", "<html><body>not a picture</body></html>");
    // Fetches on the calling thread, so the result can be checked as soon as this returns. The
    // sources are tried in the order given.
    const auto fetch = [](std::vector<ImageSource> sources) {
        auto image = std::make_shared<RemoteImage>();
        image->sources = std::move(sources);
        fetchRemoteImage(image);
        return image;
    };
    const fs::path cache = imageCacheFolder();
    // Only the last source serves a usable picture. It is also the only one not marked as a full
    // cover, so fullCover being false tells which source won.
    auto image = fetch({{http("/missing.png"), "a_full.png", true},
                        {http("/page.html"), "a_page.png", true},
                        {http("/huge.png"), "a_huge.png", true},
                        {http("/cover.png"), "a.png", false}});
    ASSERT_TRUE(image->done.load());
    EXPECT_FALSE(image->fullCover);
    EXPECT_EQ(image->bytes, bytesOf(folder_ / "www" / "cover.png"));
    EXPECT_FALSE(fs::exists(cache / "a_page.png"));  // an error page is not kept
    EXPECT_FALSE(fs::exists(cache / "a_huge.png"));  // nor a picture too large to show
    EXPECT_FALSE(fs::exists(cache / "a_full.png"));

    // Offline: the cached copy is used.
    image = fetch({{"http://127.0.0.1:1/a.png", "a.png", false}});
    ASSERT_TRUE(image->done.load());
    EXPECT_EQ(image->bytes, bytesOf(folder_ / "www" / "cover.png"));
    // A cached file that is no picture is dropped and the job fails.
    std::ofstream(cache / "b.png") << "<html>";
    image = fetch({{"http://127.0.0.1:1/b.png", "b.png", false}});
    EXPECT_TRUE(image->failed.load());
    EXPECT_FALSE(fs::exists(cache / "b.png"));
}

TEST(RemotePictures, APngWhoseHeaderFailsItsCrcIsNotShown) {
    // Two pixels by one, four bytes each, make the eight bytes given here, all of value 9.
    const std::vector<std::uint8_t> good = ambrel::test::pngImage(2, 1, std::vector<std::uint8_t>(8, 9));
    const std::vector<std::uint8_t> damaged = ambrel::test::pngWithBadHeaderCrc(good);
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    EXPECT_TRUE(isShowablePicture(good));
    EXPECT_TRUE(decodePicture(good, rgba, width, height));
    // The quick check and the decoder have to agree. If only the decoder refused such a file, it
    // could be accepted as a picture and then fail when shown.
    EXPECT_FALSE(isShowablePicture(damaged));
    EXPECT_FALSE(decodePicture(damaged, rgba, width, height));
}

TEST(CoverSources, FollowTheDiscRegion) {
    // The fourth letter of the disc id gives the region: P selects the European entries here. The
    // full cover comes first, with its own "_full" cache name so that it cannot be mistaken for
    // the plain one. An empty id falls back to a default, which for game 1 is XQCE7K.
    const auto europe = coverSources(0, "XQBP7K");
    ASSERT_EQ(europe.size(), 2u);
    EXPECT_NE(europe[0].url.find("coverfullHQ/EN/XQBP7K.png"), std::string::npos);
    EXPECT_EQ(europe[0].cacheName, "XQBP7K_full.png");
    EXPECT_EQ(coverSources(1, "")[1].cacheName, "XQCE7K.png");
    EXPECT_NE(backgroundSources("XQBP7K")[0].url.find("Budlet%20(Europe)%20(En,Fr,De,Es,It).png"), std::string::npos);
}

// Entries that fail part way leave what came before in the unpacked folder; the update package
// removes it (tested above), the reader alone does not need to.
TEST_F(LauncherServicesTest, TheZipReaderNormalisesNamesAndRefusesEscapes) {
    const std::vector<std::uint8_t> data = {'x'};
    std::string error;
    // Backslashes count as separators, so the first name becomes dir/sub/file. "a/../y" goes up
    // one level but never leaves the target folder, so it is reduced to y and accepted.
    ASSERT_TRUE(writeZip(path("a.zip"), {{"dir\\sub\\file", data}, {"a/../y", data}}, error));
    ASSERT_TRUE(extractZip(path("a.zip"), path("out"), error)) << error;
    EXPECT_TRUE(fs::is_regular_file(path("out/dir/sub/file")));
    EXPECT_TRUE(fs::is_regular_file(path("out/y")));
    // "a/../../x" steps down once and up twice, which ends one level above the target. The others
    // are plain parent, absolute and drive paths.
    for (const char* name : {"../x", "a/../../x", "/x", "\\x", "C:/x"}) {
        ASSERT_TRUE(writeZip(path("b.zip"), {{"ok", data}, {name, data}}, error));
        EXPECT_FALSE(extractZip(path("b.zip"), path("bad"), error)) << name;
        std::string shown = name;
        for (char& c : shown) c = c == '\\' ? '/' : c;
        EXPECT_EQ(error, "unsafe path in zip: " + shown);
        // "ok" stands before the bad entry in the archive and still must not appear, so names are
        // judged before anything is written.
        EXPECT_FALSE(fs::exists(path("bad/ok"))) << name;
    }
}

// The central header of the named entry in archive bytes, to damage one field of it.
std::uint8_t* centralHeader(std::vector<std::uint8_t>& zip, const std::string& name) {
    // The fixed part of a central header is 46 bytes, with the name right behind it. The signature
    // PK 1 2 sets it apart from the local header of the same entry. The name is compared over its
    // own length only, so it must not be the beginning of an earlier entry's name. Without a match
    // the result is null.
    constexpr std::size_t kHeader = 46;
    for (std::size_t at = 0; at + kHeader + name.size() <= zip.size(); ++at) {
        if (zip[at] == 'P' && zip[at + 1] == 'K' && zip[at + 2] == 1 && zip[at + 3] == 2 &&
            std::string(zip.begin() + at + kHeader, zip.begin() + at + kHeader + name.size()) == name)
            return &zip[at];
    }
    return nullptr;
}

void put32(std::uint8_t* at, std::uint32_t v) {
    // ZIP fields are little-endian: 99 is written as 63 00 00 00.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// What the update package's reader makes of archives that other readers take or refuse otherwise.
TEST_F(LauncherServicesTest, TheUpdateReaderTakesWhatItsChecksAllowAndNamesEntriesWithSlashes) {
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        // Changes the finished archive in memory and may be empty, in which case the archive is
        // used as written.
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::string error;  // empty: unpacked
        const char* file;   // a file that must then hold "abc"
        const char* folder;
    };
    const std::vector<std::uint8_t> abc = {'a', 'b', 'c'};
    // Offset 24 of a central header is the unpacked size, set to 99 for 3 bytes of data: with a
    // correct CRC that is accepted. The end record takes 22 bytes, so 65,536 bytes behind it put
    // its start 65,558 before the end, one more than the longest comment allows. An empty archive
    // is just that record, and 6 bytes before its end, at 22 - 6 = 16, lies the directory offset,
    // which does not matter when there are no entries.
    const std::vector<Case> cases = {
        {"stored sizes differ, CRC right",
         {{"f", abc}},
         [](auto& z) { put32(centralHeader(z, "f") + 24, 99); },
         "",
         "f",
         nullptr},
        {"folder stored with a backslash", {{"d\\", {}}, {"d\\g", abc}}, nullptr, "", "d/g", "d"},
        {"name not UTF-8", {{"ok", abc}, {"\xff", abc}}, nullptr, "damaged zip", nullptr, nullptr},
        {"end record 65,558 bytes before the end",
         {{"f", abc}},
         [](auto& z) { z.insert(z.end(), 65'536, std::uint8_t{0}); },
         "",
         "f",
         nullptr},
        {"no entries, directory past the end",
         {},
         [](auto& z) { put32(&z[z.size() - 6], 0x00FFFFFF); },
         "",
         nullptr,
         nullptr},
        {"unsupported method named with slashes",
         {{"a\\b", abc}},
         [](auto& z) {
             // The header is looked up by the name as stored, with its backslash, while the error
             // shows it with a slash. Offset 10 is the compression method and, in the next case,
             // offset 16 is the CRC.
             std::uint8_t* h = centralHeader(z, "a\\b");
             h[10] = 9;
         },
         "unsupported compression in zip (a/b)",
         nullptr,
         nullptr},
        {"wrong CRC named with slashes",
         {{"a\\c", abc}},
         [](auto& z) { put32(centralHeader(z, "a\\c") + 16, 1); },
         "damaged zip (a/c)",
         nullptr,
         nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string zip = path("case" + std::to_string(n) + ".zip");
        // The archive and its output folder share one number, so n may only advance here, after
        // the archive's name has been built.
        const fs::path out = path("case" + std::to_string(n++));
        std::string error;
        ASSERT_TRUE(writeZip(zip, c.entries, error));
        std::vector<std::uint8_t> bytes = bytesOf(zip);
        if (c.damage) c.damage(bytes);
        ASSERT_TRUE(platform::writeFile(zip, bytes.data(), bytes.size()));
        EXPECT_EQ(extractZip(zip, out, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (c.file) {
            const std::vector<std::uint8_t> got = bytesOf(out / c.file);
            EXPECT_EQ(got, abc);
        }
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(out / c.folder));
        }
    }
}

}  // namespace
}  // namespace ambrel::test

#include "launcher/services/crash_report.h"

namespace ambrel::test {
namespace {

// Uses only the temporary directory, so these tests run even where the loopback servers cannot
// start.
class CrashReportTest : public TempDirTest {};

TEST_F(CrashReportTest, TheFirstCrashLogBecomesAReportWithoutTheUsersNameAndIsOfferedOnce) {
    fs::create_directories(path("game"));
    std::ofstream(path("game/budlet_crash.log"))
        << "version: 1.3 (abc123)\nplatform: Windows x86-64\nat C:\\Users\\Jane Doe\\AppData\\x\n";
    std::ofstream(path("game/budlet.log")) << "line one /home/jane/.local\nlast line\n";
    // The first source has no folder and no crash log, so it is passed over and the second
    // supplies the report.
    const std::vector<CrashLogSource> sources = {{"Budlet 2", {}, "", "budlet2.log"},
                                                 {"Budlet", path("game"), "budlet_crash.log", "budlet.log"}};
    CrashReport report;
    ASSERT_TRUE(composeCrashReport(sources, report));
    // Version and platform come from the log's own lines, and the version loses its bracketed
    // part: "1.3 (abc123)" becomes 1.3.
    EXPECT_EQ(report.title, "[Crash] Budlet 1.3 (Windows x86-64)");
    // The user name is cut at the next path separator, so a name with a space in it is replaced as
    // a whole. Both the crash log and the ordinary log are treated.
    EXPECT_NE(report.body.find("C:\\Users\\<user>\\AppData"), std::string::npos);
    EXPECT_NE(report.body.find("/home/<user>/.local"), std::string::npos);
    EXPECT_EQ(report.body.find("Jane"), std::string::npos);
    // "labels=crash" has 12 characters, so it has to be the very end of the address.
    EXPECT_EQ(buildIssueUrl(report).find("labels=crash"), buildIssueUrl(report).size() - 12);

    int asked = 0;
    const auto closeIt = [&](const std::string&, const std::string&, const std::string&, const std::string&, bool,
                             const std::string&) {
        ++asked;
        return 1;
    };
    // The first offer leaves the log under a name ending in ".reported", and the second call then
    // finds nothing to ask about.
    offerCrashReport(sources, closeIt);
    offerCrashReport(sources, closeIt);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fs::is_regular_file(path("game/budlet_crash.log.reported")));
}

// The crash page says first why the game stopped, as the report says it.
TEST_F(CrashReportTest, TheCrashPageShowsTheReportsOwnReason) {
    // The reason holds blank lines and a line that looks like a labelled field, so the reader must
    // not stop at either. It has to run on to the "game:" line.
    const std::string damaged =
        "The installed game data is damaged.\n\nDamaged file: /games/b/dataDir/consFont.bti\n\n"
        "Free Ambrel Launcher can repair the installation.";
    struct Case {
        std::string log, reason;
    };
    // In the first log the PANIC word and the source position are dropped from the reason. The
    // second has Windows line ends and no such prefix. The third has no reason line and gives an
    // empty text.
    const Case cases[] = {
        {"\n=== [PC Port] CRASH: exception 0x00000006 (abort/assert) at 0x1 ===\nreason: PANIC "
         "src/sysBrisel/system/system_startup.cpp:48: " +
             damaged + "\n\ngame: Budlet\nversion: 1.3 (commit x)\n",
         damaged},
        {"reason: a plain reason\r\ngame: Budlet\r\n", "a plain reason"},
        {"=== [PC Port] CRASH: exception 0xc0000005 at 0x1 ===\ngame: Budlet\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        fs::create_directories(path("game"));
        // Each round writes a fresh log under the original name, since the round before has
        // already offered its own. Binary mode keeps the \r\n of the second case.
        std::ofstream(path("game/budlet_crash.log"), std::ios::binary) << c.log;
        const std::vector<CrashLogSource> sources = {{"Budlet", path("game"), "budlet_crash.log", "budlet.log"}};
        std::string shown;
        offerCrashReport(sources, [&](const std::string&, const std::string& message, const std::string&,
                                      const std::string&, bool, const std::string&) {
            shown = message;
            return 1;
        });
        EXPECT_EQ(readCrashReason(c.log), c.reason);
        const std::string help = "A crash report was saved.";
        // With a reason, the page starts with it, then a blank line, then the help text. Without
        // one, the help text comes first and no empty paragraph precedes it.
        EXPECT_EQ(shown.rfind(c.reason.empty() ? help : c.reason + "\n\n" + help, 0), 0u) << shown;
    }
}

TEST_F(CrashReportTest, AFileThatIsNoGameCrashLogIsLeftAlone) {
    std::ofstream(path("notes.txt")) << "my own notes";
    // The source names this file as its crash log, but its text has nothing of one. The content
    // decides, so it is neither offered nor renamed.
    const std::vector<CrashLogSource> sources = {{"Budlet 2", dir(), "notes.txt", "budlet2.log"}};
    int asked = 0;
    offerCrashReport(sources, [&](const std::string&, const std::string&, const std::string&, const std::string&, bool,
                                  const std::string&) { return ++asked, 1; });
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(fs::is_regular_file(path("notes.txt")));
    EXPECT_FALSE(fs::exists(path("notes.txt.reported")));
}

}  // namespace
}  // namespace ambrel::test
