/*
 * Pins down the file layer on real files in a temporary folder: plain reads and writes, folders,
 * paths, bounded reads and, above all, atomic replacement. A replace writes a temporary beside the
 * target and moves it over, so the tests check the target's contents and also list the folder
 * afterwards to catch anything left behind. Replacement is tried both by path and through a
 * PreparedReplace made ahead and reused for several writes. Some tests rely on the fixture having
 * made the temporary folder the working folder. Links, pipes and devices are tested on POSIX hosts
 * only, and a target held open on Windows only.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "tests/support/temp_dir_test.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ambrel::platform {
namespace {

using FilesTest = test::TempDirTest;

const std::string kUtf8Name = "ñandú-ü.txt";

// Turns a failed read into "(none)", which matches none of the contents written here, so an empty
// file and an unreadable one cannot be confused.
std::string text(const std::optional<std::vector<std::uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

TEST_F(FilesTest, WriteThenReadGivesTheSameBytes) {
    // The explicit length 6 keeps what follows the embedded zero byte; without it the string would
    // stop after "a". The "\r\n" and the 0xff byte would expose any text-mode translation.
    const std::vector<std::string> contents = {"", std::string("a\0b\r\n\xff", 6), std::string(200000, 'x')};
    for (const auto& content : contents) {
        ASSERT_TRUE(writeFile(path("f.bin"), content.data(), content.size()));
        EXPECT_EQ(text(readFile(path("f.bin"))), content);
        EXPECT_EQ(fileSize(path("f.bin")), content.size());
    }
}

TEST_F(FilesTest, ReadingWhatIsNotAFileFails) {
    ASSERT_TRUE(createDirectories(path("folder")));
    EXPECT_FALSE(readFile(path("missing.bin")));
    EXPECT_FALSE(readFile(path("folder")));
    EXPECT_FALSE(readTextFile(path("missing.bin")));
    EXPECT_FALSE(fileSize(path("folder")));
    // writeFile does not create missing parent folders.
    EXPECT_FALSE(writeFile(path("no-such-folder/f.bin"), "x", 1));
}

TEST_F(FilesTest, Utf8NamesWorkThroughout) {
    const std::string folder = path("carpeta-ñ");
    ASSERT_TRUE(createDirectories(folder));
    const std::string file = joinPath(folder, kUtf8Name);
    ASSERT_TRUE(writeFile(file, "uno", 3));
    EXPECT_TRUE(fileExists(file));
    EXPECT_EQ(listDirectory(folder), std::vector<std::string>{kUtf8Name});
    EXPECT_EQ(readTextFile(file), "uno");
    ASSERT_TRUE(replaceFile(file, "dos"));
    EXPECT_EQ(readTextFile(file), "dos");
    // One entry after the replace: the temporary is gone and the name was not re-encoded into a
    // second file.
    EXPECT_EQ(listDirectory(folder), std::vector<std::string>{kUtf8Name});

    ASSERT_TRUE(setCurrentDirectory(folder));
    EXPECT_EQ(currentDirectory(), absolutePath(folder));
    // A bare name is now looked up in the new working folder.
    EXPECT_EQ(readTextFile(kUtf8Name), "dos");

    ASSERT_TRUE(removeFile(file));
    EXPECT_FALSE(fileExists(file));
}

TEST_F(FilesTest, ExistenceTellsFilesFromFolders) {
    ASSERT_TRUE(createDirectories(path("d")));
    ASSERT_TRUE(writeFile(path("f"), "x", 1));
    EXPECT_TRUE(fileExists(path("f")));
    EXPECT_FALSE(directoryExists(path("f")));
    EXPECT_TRUE(directoryExists(path("d")));
    EXPECT_FALSE(fileExists(path("d")));
    EXPECT_FALSE(fileExists(path("none")));
    EXPECT_FALSE(directoryExists(path("none")));
}

TEST_F(FilesTest, CreateDirectoriesMakesMissingParents) {
    const std::string deep = path("a/b/c");
    ASSERT_TRUE(createDirectories(deep));
    EXPECT_TRUE(directoryExists(deep));
    EXPECT_TRUE(createDirectories(deep));  // already there
    EXPECT_TRUE(createDirectories(path("a/b/c/")));
    ASSERT_TRUE(writeFile(path("file"), "x", 1));
    // A regular file in the way is a failure, whether it is the last part of the path or a parent,
    // although an existing folder counts as success.
    EXPECT_FALSE(createDirectories(path("file")));
    EXPECT_FALSE(createDirectories(path("file/sub")));
}

// Only the caller that made the folder hears `created`; whatever was there already is `exists`.
TEST_F(FilesTest, CreateNewDirectoryTellsAFolderItMadeFromOneThatWasThere) {
    ASSERT_TRUE(writeFile(path("file"), "x", 1));
    EXPECT_EQ(createNewDirectory(path("new")), NewDirectory::created);
    EXPECT_TRUE(directoryExists(path("new")));
    EXPECT_EQ(createNewDirectory(path("new")), NewDirectory::exists);
    EXPECT_EQ(createNewDirectory(path("file")), NewDirectory::exists);
    // Just one level is made, unlike createDirectories, so a missing parent is a failure.
    EXPECT_EQ(createNewDirectory(path("missing/child")), NewDirectory::failed);
    EXPECT_EQ(createNewDirectory(""), NewDirectory::failed);
}

TEST_F(FilesTest, RemoveTreeRemovesEverythingInside) {
    ASSERT_TRUE(createDirectories(path("t/a/b")));
    ASSERT_TRUE(createDirectories(path("t/empty")));
    ASSERT_TRUE(writeFile(path("t/top.txt"), "x", 1));
    ASSERT_TRUE(writeFile(path("t/a/b/" + kUtf8Name), "y", 1));
    EXPECT_TRUE(removeTree(path("t")));
    EXPECT_FALSE(directoryExists(path("t")));
    EXPECT_TRUE(removeTree(path("t")));  // nothing left to remove
}

TEST_F(FilesTest, ListDirectoryIsSortedAndSkipsDotEntries) {
    // Written out of order, so the sorted result below must come from the listing itself.
    for (const char* name : {"b", "c.txt", "a"}) ASSERT_TRUE(writeFile(path(name), "", 0));
    ASSERT_TRUE(createDirectories(path("d")));
    EXPECT_EQ(listDirectory(dir()), (std::vector<std::string>{"a", "b", "c.txt", "d"}));
    // A missing folder lists as empty rather than as an error; a caller that needs the difference
    // has to ask directoryExists.
    EXPECT_TRUE(listDirectory(path("missing")).empty());
}

TEST_F(FilesTest, ReplaceFileCreatesOrReplacesAndLeavesNothingBehind) {
    ASSERT_TRUE(replaceFile(path("save.dat"), "first"));
    EXPECT_EQ(readTextFile(path("save.dat")), "first");
    ASSERT_TRUE(replaceFile(path("save.dat"), "second, longer"));
    EXPECT_EQ(readTextFile(path("save.dat")), "second, longer");
    // Empty contents are a valid replacement: the file stays, with no bytes, and still reads as a
    // value.
    ASSERT_TRUE(replaceFile(path("save.dat"), ""));
    EXPECT_EQ(readTextFile(path("save.dat")), "");
    EXPECT_EQ(listDirectory(dir()), std::vector<std::string>{"save.dat"});
}

// A temporary's name is a non-empty target name, then ".tmp-", a number, "-" and a second number
// that ends the name. "day07.bin.tmp-17-205" fits; "a.tmp--3" lacks the first number, "a.tmp-1-"
// the second, and "a.tmp-1-2b" has a letter after it. Since leftovers are deleted by name, a
// looser match would put ordinary files at risk.
TEST_F(FilesTest, ReplaceTemporaryNamesAreToldFromOtherNames) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"budlet_settings.conf.tmp-4242-0", true},
        {"day07.bin.tmp-17-205", true},
        {"a.tmp-1-2", true},
        {"budlet_settings.conf", false},
        {"day07.bin.tmp", false},
        {".tmp-1-2", false},
        {"a.tmp-12", false},
        {"a.tmp--3", false},
        {"a.tmp-1-", false},
        {"a.tmp-x1-2", false},
        {".tmp_day07.bin", false},
        {"a.tmp-1-2b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isReplaceTemporary(c.name), c.temporary) << c.name;
}

// What a writer killed mid-write left (a process id that cannot run) goes at the first replace into
// the folder, or earlier when the replace is prepared; a running process's temporary stays.
TEST_F(FilesTest, TheFirstReplaceIntoAFolderRemovesTheLeftoversOfEndedWriters) {
    const std::string running = std::to_string(processId());  // this test's own process
    const std::string dead = "999999999";                     // above every host's largest process id
    const std::string kept = "day02.bin.tmp-" + running + "-1";
    // Each pass has its own folder because the sweep belongs to the first replace into a folder;
    // in a shared one the second pass would not be a first replace.
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "replaced");
        const std::string folder = prepared ? "prepared" : "saves";
        ASSERT_TRUE(createDirectories(path(folder)));
        // The "other.conf" leftover shows that the sweep covers the whole folder, not just
        // temporaries of the file being replaced.
        for (const std::string& name : {"day01.bin.tmp-" + dead + "-3", "other.conf.tmp-" + dead + "-0", kept}) {
            ASSERT_TRUE(writeFile(path(folder + "/" + name), "part", 4));
        }
        if (prepared) {
            prepareReplace(path(folder + "/day01.bin"));
            // Looked at before any replace, so the removal can only be the work of prepareReplace.
            EXPECT_EQ(listDirectory(path(folder)), std::vector<std::string>{kept});
        }
        ASSERT_TRUE(replaceFile(path(folder + "/day01.bin"), "whole"));
        EXPECT_EQ(listDirectory(path(folder)), (std::vector<std::string>{"day01.bin", kept}));
    }
}

TEST_F(FilesTest, FailedReplaceKeepsWhatWasThere) {
    // The target's folder does not exist: nothing may appear anywhere.
    EXPECT_FALSE(replaceFile(path("missing/save.dat"), "new"));
    // Neither the target nor its folder may be created on the way to failing.
    EXPECT_FALSE(directoryExists(path("missing")));

    // The target is a folder: it and its contents stay.
    ASSERT_TRUE(createDirectories(path("save.dat")));
    ASSERT_TRUE(writeFile(path("save.dat/inside"), "old", 3));
    EXPECT_FALSE(replaceFile(path("save.dat"), "new"));
    EXPECT_TRUE(directoryExists(path("save.dat")));
    EXPECT_EQ(readTextFile(path("save.dat/inside")), "old");
    // The folder listing also shows that the failed attempt removed its own temporary.
    EXPECT_EQ(listDirectory(dir()), std::vector<std::string>{"save.dat"});
}

// The replace made ahead writes as replaceFile does, in the working folder and in a folder named
// in the path, however the temporary's name grows: the new bytes in a new file moved over the old
// (a reader of the old one keeps what it had), no temporary left, leftovers swept when made.
TEST_F(FilesTest, APreparedReplaceWritesAtomicallyAsReplaceFileDoes) {
    const std::string dead = "999999999";  // above every host's largest process id
    ASSERT_TRUE(createDirectories(path("saves")));
    ASSERT_TRUE(writeFile(path("saves/day01.bin.tmp-" + dead + "-3"), "part", 4));
    for (const std::string name : {"saves/day01.bin", "budlet_achievements.txt"}) {
        SCOPED_TRACE(name);
        PreparedReplace file(path(name));
        EXPECT_EQ(file.path(), path(name));
        // A name without a slash lands directly in the test's folder, so that is the one to search
        // for leftovers.
        const std::string folder = name.find('/') != std::string::npos ? path("saves") : dir();
        if (folder != dir()) {
            // The leftover planted above is already gone although nothing has been written yet:
            // constructing the PreparedReplace swept the folder.
            EXPECT_EQ(listDirectory(folder), std::vector<std::string>{});
        }
        // One object serves all four writes. The lengths go 5, 14, 0, 4, so bytes kept from an
        // earlier, longer write would show up in the read that follows.
        for (const std::string text : {"first", "second, longer", "", "last"}) {
            ASSERT_TRUE(replaceFile(file, text.data(), text.size()));
            EXPECT_EQ(readTextFile(path(name)), text);
            for (const std::string& left : listDirectory(folder)) EXPECT_FALSE(isReplaceTemporary(left)) << left;
        }
#ifndef _WIN32
        // The old file is opened while it holds "last" and read only after the replace. An open
        // handle stays with the file it was opened on, so it must still give "last"; had the bytes
        // been overwritten in place, it would give "next". Both words have four letters, so the
        // length alone could not tell them apart.
        FILE* reader = std::fopen(path(name).c_str(), "rb");
        ASSERT_NE(reader, nullptr);
        ASSERT_TRUE(replaceFile(file, "next", 4));
        // Zero-filled and longer than the four bytes read, so it stays terminated for the string
        // made from it below.
        char held[8] = {};
        EXPECT_EQ(std::fread(held, 1, sizeof held, reader), 4u);
        std::fclose(reader);
        EXPECT_EQ(std::string(held), "last");
        EXPECT_EQ(readTextFile(path(name)), "next");
#endif
    }

    // Nothing prepared, or a folder where the file should be: refused, and what was there stays.
    PreparedReplace none;
    // A default-made PreparedReplace names no target, so writing through it must fail.
    EXPECT_FALSE(replaceFile(none, "x", 1));
    ASSERT_TRUE(createDirectories(path("taken")));
    ASSERT_TRUE(writeFile(path("taken/inside"), "old", 3));
    PreparedReplace taken(path("taken"));
    EXPECT_FALSE(replaceFile(taken, "new", 3));
    EXPECT_EQ(readTextFile(path("taken/inside")), "old");
    // Preparing for a missing folder is allowed; it is the write that reports the failure, and
    // neither step creates the folder.
    PreparedReplace missingFolder(path("missing/save.dat"));
    EXPECT_FALSE(replaceFile(missingFolder, "new", 3));
    EXPECT_FALSE(directoryExists(path("missing")));
}

#ifndef _WIN32
// Made ahead or not, a link is followed at each write: the file it names now is replaced.
TEST_F(FilesTest, APreparedReplaceFollowsTheLinkThereAtEachWrite) {
    ASSERT_TRUE(createDirectories(path("real")));
    ASSERT_TRUE(writeFile(path("real/a.dat"), "old", 3));
    ASSERT_TRUE(writeFile(path("real/b.dat"), "old", 3));
    // A relative link target is resolved from the folder that holds the link, so this names
    // real/a.dat in the test's folder.
    ASSERT_EQ(::symlink("real/a.dat", path("save.dat").c_str()), 0);
    PreparedReplace file(path("save.dat"));
    ASSERT_TRUE(replaceFile(file, "one", 3));
    EXPECT_EQ(readTextFile(path("real/a.dat")), "one");
    // The link is pointed at another file between two writes through the same object.
    ASSERT_EQ(::unlink(path("save.dat").c_str()), 0);
    ASSERT_EQ(::symlink("real/b.dat", path("save.dat").c_str()), 0);
    ASSERT_TRUE(replaceFile(file, "two", 3));
    // The first target keeps "one": a path resolved once and remembered would have sent "two"
    // here.
    EXPECT_EQ(readTextFile(path("real/a.dat")), "one");
    EXPECT_EQ(readTextFile(path("real/b.dat")), "two");
    struct stat st;
    // lstat describes the link itself, where stat would follow it and report the regular file
    // behind it.
    ASSERT_EQ(::lstat(path("save.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(listDirectory(path("real")), (std::vector<std::string>{"a.dat", "b.dat"}));
    ASSERT_EQ(::unlink(path("save.dat").c_str()), 0);
    // Now the link names a device, which a replace must refuse even though earlier writes through
    // this object succeeded.
    ASSERT_EQ(::symlink("/dev/null", path("save.dat").c_str()), 0);
    EXPECT_FALSE(replaceFile(file, "x", 1));
}

// Follows a chain of two links: second-link names save.dat, which names real/save.dat. Moving the
// new file over either link would cut the chain and leave the real file old, so the contents are
// read at the far end and both links are checked to be links still.
TEST_F(FilesTest, ReplaceThroughALinkWritesTheFileItNamesAndKeepsTheLink) {
    ASSERT_TRUE(createDirectories(path("real")));
    ASSERT_TRUE(writeFile(path("real/save.dat"), "old", 3));
    ASSERT_EQ(::symlink("real/save.dat", path("save.dat").c_str()), 0);
    ASSERT_EQ(::symlink("save.dat", path("second-link").c_str()), 0);  // a link to the link
    ASSERT_TRUE(replaceFile(path("second-link"), "new"));
    EXPECT_EQ(readTextFile(path("real/save.dat")), "new");
    struct stat st;
    ASSERT_EQ(::lstat(path("save.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat(path("second-link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(listDirectory(path("real")), std::vector<std::string>{"save.dat"});

    // A link to something that is not a regular file, or a loop of links, is never replaced.
    ASSERT_EQ(::symlink("/dev/null", path("device").c_str()), 0);
    ASSERT_EQ(::symlink("loop-b", path("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", path("loop-b").c_str()), 0);
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    for (const char* name : {"device", "loop-a", "pipe"}) {
        EXPECT_FALSE(replaceFile(path(name), "x")) << name;
        // lstat again, so that a link or pipe swapped for a regular file would be noticed even
        // when the call reported failure.
        ASSERT_EQ(::lstat(path(name).c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << name;
    }
}

#endif

// The cap is inclusive: the five-byte file is read whole with a cap of 5 and is tooLarge with a
// cap of 4, rather than cut short.
TEST_F(FilesTest, BoundedReadTakesOnlyRegularFilesUpToTheCap) {
    ASSERT_TRUE(writeFile(path("small"), "12345", 5));
    ASSERT_TRUE(createDirectories(path("folder")));
    EXPECT_EQ(readRegularFile(path("small"), 5).text, "12345");
    EXPECT_EQ(readRegularFile(path("small"), 5).status, BoundedReadStatus::ok);
    EXPECT_EQ(readRegularFile(path("small"), 4).status, BoundedReadStatus::tooLarge);
    EXPECT_EQ(readRegularFile(path("missing"), 4).status, BoundedReadStatus::missing);
    std::vector<std::string> notRegular = {"folder"};
#ifndef _WIN32
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
    // check must also return without blocking.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // /dev/zero never reaches an end of file. The link to it has to be judged by what it names,
    // not by being a link.
    ASSERT_EQ(::symlink("/dev/zero", path("zero").c_str()), 0);
    notRegular.insert(notRegular.end(), {"pipe", "zero"});
#endif
    for (const std::string& name : notRegular) {
        EXPECT_EQ(readRegularFile(path(name), 4).status, BoundedReadStatus::notRegular) << name;
    }
}

#ifdef _WIN32
// Windows refuses to replace a file another handle holds open without delete sharing.
TEST_F(FilesTest, ReplaceOfAFileHeldOpenFailsAndKeepsTheOldContents) {
    ASSERT_TRUE(writeFile(path("save.dat"), "old", 3));
    // The bare name is enough because the fixture's folder is the working folder.
    std::FILE* held = _wfopen(L"save.dat", L"rb");
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(replaceFile(path("save.dat"), "new"));
    std::fclose(held);
    EXPECT_EQ(readTextFile(path("save.dat")), "old");
    // Our temporary is gone (wine's ReplaceFileW may leave a scratch file of its own beside it).
    for (const auto& name : listDirectory(dir())) EXPECT_EQ(name.rfind("save.dat.", 0), std::string::npos) << name;
}
#endif

TEST_F(FilesTest, MoveReplacingPutsTheSourceInPlace) {
    ASSERT_TRUE(writeFile(path("new"), "new", 3));
    ASSERT_TRUE(writeFile(path("old"), "old", 3));
    // The target exists here; the move must overwrite it and leave nothing under the source name.
    ASSERT_TRUE(moveReplacing(path("new"), path("old")));
    EXPECT_FALSE(fileExists(path("new")));
    EXPECT_EQ(readTextFile(path("old")), "new");

    ASSERT_TRUE(moveReplacing(path("old"), path(kUtf8Name)));  // no target yet
    EXPECT_EQ(listDirectory(dir()), std::vector<std::string>{kUtf8Name});

    // A missing source fails before the target is touched, so the earlier contents remain.
    EXPECT_FALSE(moveReplacing(path("missing"), path(kUtf8Name)));
    EXPECT_EQ(readTextFile(path(kUtf8Name)), "new");
}

TEST_F(FilesTest, PathsJoinAndResolve) {
    // The separator is taken from a joined path, "a?b" at index 1, so the expectations below hold
    // whichever one the host uses.
    const std::string sep = joinPath("a", "b").substr(1, 1);
    EXPECT_EQ(joinPath("a", "b"), "a" + sep + "b");
    // A slash already present at the join is kept and not doubled; an empty side adds no
    // separator.
    EXPECT_EQ(joinPath("a/", "b"), "a/b");
    EXPECT_EQ(joinPath("a", "/b"), "a" + sep + "b");
    EXPECT_EQ(joinPath("", "b"), "b");
    EXPECT_EQ(joinPath("a", ""), "a");

    const std::string here = currentDirectory();
    EXPECT_EQ(absolutePath(here), here);
    EXPECT_EQ(absolutePath("x.txt"), joinPath(here, "x.txt"));
    // The test creates none of these folders, so "." and ".." are resolved from the text alone:
    // "deeper/.." cancels out and sub/x.txt remains.
    EXPECT_EQ(absolutePath("sub/./deeper/../x.txt"), joinPath(joinPath(here, "sub"), "x.txt"));
}

TEST_F(FilesTest, WorkingAndTemporaryFoldersAreUsable) {
    EXPECT_TRUE(directoryExists(temporaryDirectory()));
    EXPECT_EQ(currentDirectory(), absolutePath(dir()));
    ASSERT_TRUE(createDirectories(path("inner")));
    // A relative folder is taken from the current one. After the failed change below, the working
    // folder must still be this one.
    ASSERT_TRUE(setCurrentDirectory("inner"));
    EXPECT_EQ(currentDirectory(), absolutePath(path("inner")));
    EXPECT_FALSE(setCurrentDirectory(path("missing")));
    EXPECT_EQ(currentDirectory(), absolutePath(path("inner")));
}

}  // namespace
}  // namespace ambrel::platform
