// The file, folder and message dialogs of a host without its own: the desktop's dialog program,
// asked only in a desktop session.
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/message_box.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::platform {
namespace {

#ifndef _WIN32
// A stand-in for a dialog program: it appends its arguments to $DIALOG_LOG and answers $DIALOG_ANSWER
// (cancelling, exit code 1, when that is empty).
class DesktopDialogTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        env_.set("PATH", path("bin"));
        env_.set("DISPLAY", std::nullopt);
        env_.set("WAYLAND_DISPLAY", std::nullopt);
        env_.set("DIALOG_LOG", path("dialog.log"));
        env_.set("DIALOG_ANSWER", "");
        ASSERT_TRUE(createDirectories(path("bin")));
    }
    void install(const std::string& name) {
        const std::string script =
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$DIALOG_LOG\"\necho ---- >> "
            "\"$DIALOG_LOG\"\n[ -n \"$DIALOG_ANSWER\" ] || exit 1\necho \"$DIALOG_ANSWER\"\n";
        ASSERT_TRUE(writeFile(path("bin/" + name), script.data(), script.size()));
        std::filesystem::permissions(path("bin/" + name), std::filesystem::perms::owner_all);
    }
    std::string asked() const { return readTextFile(path("dialog.log")).value_or(""); }

    test::ScopedEnv env_;
};

TEST_F(DesktopDialogTest, OutsideADesktopSessionNothingIsAsked) {
    install("zenity");
    env_.set("DIALOG_ANSWER", "/somewhere/a.zip");
    EXPECT_FALSE(hasFileDialog());
    EXPECT_EQ(openFileDialog("Free Ambrel - Pack", fileDialogFilters("Zip", "*.zip")), "");
    EXPECT_EQ(pickFolderDialog("Free Ambrel - Folder", dir()), "");
    EXPECT_FALSE(showMessageBox("Free Ambrel", "text", true));
    EXPECT_EQ(asked(), "");
}

TEST_F(DesktopDialogTest, WithoutZenityOrKdialogNoDialogCanBeShown) {
    env_.set("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_FALSE(hasFileDialog());
    EXPECT_EQ(openFileDialog("Free Ambrel - Pack", fileDialogFilters("Zip", "*.zip")), "");
}

// kdialog, where zenity is missing: filters as "patterns|description" lines, the folder picker
// in its start folder, and a cancelled dialog answering nothing.
TEST_F(DesktopDialogTest, KdialogAsksWhenZenityIsMissing) {
    install("kdialog");
    env_.set("DISPLAY", ":1");
    env_.set("DIALOG_ANSWER", "/home/user/año/pack.zip");
    ASSERT_TRUE(hasFileDialog());
    EXPECT_EQ(openFileDialog("Free Ambrel - Pack", fileDialogFilters("Texture pack zip", "*.zip *.ZIP")),
              "/home/user/año/pack.zip");
    env_.set("DIALOG_ANSWER", "");
    EXPECT_EQ(pickFolderDialog("Free Ambrel - Folder", dir()), "");
    EXPECT_TRUE(showMessageBox("Free Ambrel", "Broken", true));
    const std::string folder = std::filesystem::absolute(dir()).string() + "/";
    EXPECT_EQ(asked(),
              "--title\nFree Ambrel - Pack\n--getopenfilename\n.\n*.zip *.ZIP|Texture pack zip\n*|All files\n----\n"
              "--title\nFree Ambrel - Folder\n--getexistingdirectory\n" +
                  folder + "\n----\n--title\nFree Ambrel\n--error\nBroken\n----\n");
}
#endif

}  // namespace
}  // namespace ambrel::platform
