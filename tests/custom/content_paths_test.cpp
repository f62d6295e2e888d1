/*
 * Checks that a path named by content is joined to its folder only while it stays inside, that a
 * refused path gives an empty text with no @ in front, and which names pass as plain picture
 * names.
 */
#include "game/custom/content_paths.h"

#include <gtest/gtest.h>

namespace ambrel {
namespace {

TEST(ContentPathsTest, PathsFromContentStayInsideTheirFolder) {
    struct Case {
        const char* relative;
        const char* expected;
    };
    // art/../../x.png climbs one level more than it went down. A colon is refused after a drive
    // letter and after a file name alike.
    const Case cases[] = {
        {"thumb.png", "user/campaigns/c/thumb.png"},
        {"art/world.png", "user/campaigns/c/art/world.png"},
        {"", ""},
        {"../other/thumb.png", ""},
        {"art/../../x.png", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share\\x.png", ""},
        {"C:\\Windows\\x.png", ""},
        {"C:x.png", ""},
        {"x.png:stream", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contentFilePath("user/campaigns/c", c.relative), c.expected) << c.relative;
    }
    EXPECT_EQ(contentPictureArt("user/campaigns/c", "thumb.png"), "@user/campaigns/c/thumb.png");
    EXPECT_EQ(contentPictureArt("user/campaigns/c", "../thumb.png"), "");
}

TEST(ContentPathsTest, GamePictureNamesArePlain) {
    EXPECT_TRUE(isPlainContentName("w_map"));
    EXPECT_TRUE(isPlainContentName("zone-1.v2"));
    EXPECT_FALSE(isPlainContentName(""));
    // Dots are allowed inside a name, so the name .. needs a refusal of its own.
    EXPECT_FALSE(isPlainContentName(".."));
    EXPECT_FALSE(isPlainContentName("../w_map"));
    EXPECT_FALSE(isPlainContentName("tex/w_map"));
    EXPECT_FALSE(isPlainContentName("a\\b"));
}

}  // namespace
}  // namespace ambrel
