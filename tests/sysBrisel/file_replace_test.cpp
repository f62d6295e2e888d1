/*
 * Writes a file by way of a temporary and checks both outcomes: success leaves the new content and
 * no temporary, failure returns false and leaves the old target in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "src/sysBrisel/dvd.h"
#include "tests/support/temp_dir_test.h"

namespace {

class FileReplaceTest : public ambrel::test::TempDirTest {
protected:
    static bool put(const std::string& target, const std::string& temporary, const std::string& content) {
        return writeFileReplacing(target.c_str(), temporary.c_str(), content.data(),
                                  static_cast<std::uint32_t>(content.size()));
    }
    static std::string contentOf(const std::string& path) {
        // The marker keeps a missing file apart from an empty one, which matters for the case that
        // writes no bytes.
        return ambrel::platform::readTextFile(path).value_or("<missing>");
    }
};

TEST_F(FileReplaceTest, WritesANewTargetOrReplacesAnOldOne) {
    struct Case {
        const char* old;  // null: no target yet
        std::string content;
    };
    for (const Case& c : {Case{nullptr, "fresh"}, Case{"old content", "new"}, Case{"old content", ""}}) {
        SCOPED_TRACE(c.content);
        if (c.old) {
            ASSERT_TRUE(ambrel::platform::writeFile("card.raw", c.old, std::string(c.old).size()));
        }
        EXPECT_TRUE(put("card.raw", "card.raw.tmp", c.content));
        EXPECT_EQ(contentOf("card.raw"), c.content);
        EXPECT_FALSE(ambrel::platform::fileExists("card.raw.tmp"));
        // Removed so that no case starts with the target of the one before.
        ambrel::platform::removeFile("card.raw");
    }
}

TEST_F(FileReplaceTest, TemporaryThatCannotBeCreatedLeavesTheTarget) {
    ASSERT_TRUE(ambrel::platform::writeFile("card.raw", "keep", 4));
    // The folder does not exist, so the temporary cannot be opened and the target is not touched.
    EXPECT_FALSE(put("card.raw", "no-such-folder/card.tmp", "lost"));
    EXPECT_EQ(contentOf("card.raw"), "keep");
}

TEST_F(FileReplaceTest, FailedMoveRemovesTheTemporary) {
    // A folder cannot be replaced by a file.
    ASSERT_TRUE(ambrel::platform::createDirectories("card.raw/inside"));
    // Here the temporary can be written and only the move fails, so this covers the clean-up after
    // it.
    EXPECT_FALSE(put("card.raw", "card.raw.tmp", "data"));
    EXPECT_FALSE(ambrel::platform::fileExists("card.raw.tmp"));
    EXPECT_TRUE(ambrel::platform::directoryExists("card.raw/inside"));
}

}  // namespace
