// The settings file as a new user may leave it: other line ends, long comments, something that is
// not a file at all, or a link to the real file elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "game/shell/settings/settings_file.h"
#include "tests/shell/settings_test_support.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace s = ambrel::settings;
using ambrel::test::SettingsTest;

constexpr auto kRefusalTime = std::chrono::seconds(1);

// A comment long enough that a reader taking the line in pieces meets the key inside it.
std::string longCommentBefore(const std::string& line) {
    std::string comment = "# " + std::string(598, 'x') + " language = fr windowWidth = 99\n";
    return comment + line;
}

struct ReadableCase {
    const char* name;
    std::string text;
};

TEST_F(SettingsTest, AnyLineEndsAndLongCommentsLoadAndSurviveTheNextSave) {
    const ReadableCase cases[] = {
        {"LineFeed", "windowWidth = 1600\nwindowHeight = 900\nlanguage = de\nbudlLimit = 300\n"},
        {"CarriageReturnOnly", "windowWidth = 1600\rwindowHeight = 900\rlanguage = de\rbudlLimit = 300\r"},
        {"CarriageReturnLineFeed", "windowWidth = 1600\r\nwindowHeight = 900\r\nlanguage = de\r\nbudlLimit = 300\r\n"},
        {"MixedWithBlankLines", "windowWidth = 1600\r\r\nwindowHeight = 900\n\rlanguage = de\rbudlLimit = 300"},
        {"LongCommentFirst",
         longCommentBefore("windowWidth = 1600\nwindowHeight = 900\nlanguage = de\nbudlLimit = 300\n")},
    };
    for (const ReadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        ambrel::test::resetSettingsWorld();
        writeSettingsFile(c.text);
        load();
        EXPECT_TRUE(s::fileFound);
        EXPECT_EQ(s::current.windowWidth, 1600);
        EXPECT_EQ(s::current.windowHeight, 900);
        EXPECT_EQ(s::current.budlLimit, 300);
        EXPECT_EQ(*s::readLanguage(), 1);  // "de"
        // The next save keeps what the user had.
        ASSERT_TRUE(save());
        s::current.budlLimit = 100;
        load();
        EXPECT_EQ(s::current.budlLimit, 300);
        EXPECT_NE(settingsFile().find("language = de\n"), std::string::npos);
    }
}

// Loads in the background and gives up waiting after the refusal time: a reader that blocks
// (a pipe without a writer) or never ends (a device) fails the case instead of hanging it.
bool loadsWithin(std::string& printed, const std::function<void()>& unblock) {
    auto reading = std::async(std::launch::async, [] {
        std::string out;
        {
            ambrel::test::StdoutCapture capture;
            s::load();
            s::forgetLanguage();
            s::readLanguage();
            out = capture.take();
        }
        return out;
    });
    const bool inTime = reading.wait_for(kRefusalTime) == std::future_status::ready;
    if (!inTime) unblock();
    printed = reading.get();
    return inTime;
}

struct RefusedCase {
    const char* name;
    std::function<bool()> make;  // puts the thing where the settings file belongs
    const char* message;
};

TEST_F(SettingsTest, WhatIsNotARegularFileOfBoundedSizeIsRefusedAtOnce) {
    const std::string notRegular =
        "[PC Settings] budlet_settings.conf is not a regular file; using defaults, and the file is kept as it is "
        "(changes are not saved).\n";
    std::vector<RefusedCase> cases = {
        {"Folder", [] { return ambrel::platform::createDirectories(s::kFileName); }, notRegular.c_str()},
        {"TooLarge",
         [] {
             const std::string big = "budlLimit = 300\n" + std::string(s::kMaxFileSize, '#');
             return ambrel::platform::writeFile(s::kFileName, big.data(), big.size());
         },
         "[PC Settings] budlet_settings.conf is larger than 1048576 bytes; using defaults, and the file is kept as it "
         "is (changes are not saved).\n"},
    };
#if !defined(_WIN32)
    cases.push_back({"Fifo", [] { return ::mkfifo(s::kFileName, 0600) == 0; }, notRegular.c_str()});
    cases.push_back({"LinkToDevZero", [] { return ::symlink("/dev/zero", s::kFileName) == 0; }, notRegular.c_str()});
#endif
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ambrel::test::resetSettingsWorld();
        ambrel::platform::removeTree(s::kFileName);
        ASSERT_TRUE(c.make());
        s::current.budlLimit = 500;
        std::string printed;
        const bool inTime = loadsWithin(printed, [] {
#if !defined(_WIN32)
            // Lets a reader stuck opening the pipe go on.
            const int fd = ::open(s::kFileName, O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
#endif
        });
        EXPECT_TRUE(inTime);
        EXPECT_FALSE(s::fileFound);
        EXPECT_EQ(s::current.budlLimit, 100);
        EXPECT_EQ(*s::readLanguage(), 0);
        EXPECT_EQ(printed, c.message);
    }
#if !defined(_WIN32)
    // A save never puts a file in the place of a device or a pipe.
    EXPECT_FALSE(save());
    struct stat st;
    ASSERT_EQ(::lstat(s::kFileName, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
#endif
}

// A file that could not be read may hold all of the user's settings: the program runs on the
// defaults and no save, however often asked, writes over it; each refused save is said, in the log
// and in the overlay's notice. A missing file is simply made.
TEST_F(SettingsTest, AFileThatCouldNotBeReadIsNeverSavedOver) {
    const std::string big = "budlLimit = 300\n" + std::string(s::kMaxFileSize, '#');
    writeSettingsFile(big);
    const std::string printed = load();
    EXPECT_TRUE(s::fileUnreadable);
    EXPECT_NE(printed.find("changes are not saved"), std::string::npos) << printed;
    std::uint32_t startedAt = 0;
    const char* const* lines = nullptr;
    int count = 0;
    EXPECT_FALSE(s::refusedSaveNotice(startedAt, lines, count)) << "the load alone shows no notice";
    s::current.budlLimit = 200;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string saved;
        EXPECT_FALSE(save(&saved));
        EXPECT_EQ(
            saved,
            "[PC Settings] budlet_settings.conf was not read at start; it is kept and this change is not saved.\n");
        ASSERT_TRUE(s::refusedSaveNotice(startedAt, lines, count));
        ASSERT_EQ(count, 3);
        EXPECT_STREQ(lines[0], "budlet_settings.conf could not be read at start,");
        s::clearRefusedSaveNotice();
        EXPECT_FALSE(s::refusedSaveNotice(startedAt, lines, count));
    }
    EXPECT_EQ(settingsFile(), big);

    ASSERT_TRUE(ambrel::platform::removeFile(s::kFileName));
    load();
    EXPECT_FALSE(s::fileUnreadable);
    s::current.budlLimit = 200;
    ASSERT_TRUE(save());
    load();
    EXPECT_EQ(s::current.budlLimit, 200);
}

#if !defined(_WIN32)
TEST_F(SettingsTest, ALinkedFileIsReadAndUpdatedThroughItsLink) {
    ASSERT_TRUE(ambrel::platform::createDirectories("elsewhere"));
    const std::string real = "elsewhere/budlet.conf";
    ASSERT_TRUE(ambrel::platform::writeFile(real, "budlLimit = 300\n", 16));
    ASSERT_EQ(::symlink(real.c_str(), s::kFileName), 0);
    load();
    EXPECT_TRUE(s::fileFound);
    EXPECT_EQ(s::current.budlLimit, 300);

    s::current.budlLimit = 400;
    ASSERT_TRUE(save());
    struct stat st;
    ASSERT_EQ(::lstat(s::kFileName, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(ambrel::platform::readTextFile(real).value_or("").find("budlLimit = 400\n"), std::string::npos);
    EXPECT_EQ(ambrel::platform::listDirectory("elsewhere"), std::vector<std::string>{"budlet.conf"});

    // A link whose file is not there yet gets the file at the place it names.
    ASSERT_TRUE(ambrel::platform::removeFile(real));
    ASSERT_TRUE(save());
    ASSERT_EQ(::lstat(s::kFileName, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(ambrel::platform::fileExists(real));
}
#endif

}  // namespace
