/*
 * Exercises the recursive listing and the tree copy on small trees built in a temporary folder.
 * Both trees hold a leftover replace temporary that must be left out, while ordinary files are
 * kept at the top and further down. The listing is expected to give paths relative to the root,
 * joined with forward slashes.
 */
#include "platform/file_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::platform {
namespace {

using FileTreeTest = test::TempDirTest;

TEST_F(FileTreeTest, ListsEveryRegularFileBelowAFolder) {
    ASSERT_TRUE(createDirectories(path("root/a/b")));
    ASSERT_TRUE(createDirectories(path("outside")));
    // The last is what a writer killed mid-save leaves: never listed.
    for (const char* name :
         {"root/top.json", "root/a/b/deep.png", "outside/far.png", "root/a/map.json.tmp-999999999-0"}) {
        ASSERT_TRUE(writeFile(path(name), "x", 1));
    }
    std::error_code error;
    // Links where the host allows them: one to a file counts, one to a folder is not entered.
    std::filesystem::create_symlink(std::filesystem::u8path(path("outside/far.png")),
                                    std::filesystem::u8path(path("root/link.png")), error);
    // Kept before the next call overwrites `error`; the folder link's own outcome changes nothing
    // in the expected list.
    const bool links = !error;
    std::filesystem::create_directory_symlink(std::filesystem::u8path(path("outside")),
                                              std::filesystem::u8path(path("root/away")), error);
    auto files = listFilesBelow(path("root"));
    ASSERT_TRUE(files.has_value());
    // Sorted here so that the comparison depends on no listing order.
    std::sort(files->begin(), files->end());
    std::vector<std::string> expected{"a/b/deep.png", "top.json"};
    // "link.png" sorts between "a/b/deep.png" and "top.json", hence index 1.
    if (links) expected.insert(expected.begin() + 1, "link.png");
    EXPECT_EQ(*files, expected);
    EXPECT_FALSE(listFilesBelow(path("missing")).has_value());
    EXPECT_FALSE(listFilesBelow(path("root/top.json")).has_value());
}

TEST_F(FileTreeTest, CopyTreeCopiesEverythingButLeftoverTemporaries) {
    ASSERT_TRUE(createDirectories(path("from/inner")));
    for (const char* name : {"from/day01.bin", "from/inner/x", "from/day02.bin.tmp-999999999-3"}) {
        ASSERT_TRUE(writeFile(path(name), "x", 1));
    }
    ASSERT_TRUE(copyTree(path("from"), path("to")));
    // The exact comparison also proves that day02's temporary was not copied.
    EXPECT_EQ(listDirectory(path("to")), (std::vector<std::string>{"day01.bin", "inner"}));
    EXPECT_EQ(listDirectory(path("to/inner")), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace ambrel::platform
