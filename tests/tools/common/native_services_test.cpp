/*
 * Covers the tools' links to the desktop: dialogs, the program's own path, data folders and
 * shortcuts. Dialog requests are checked at two levels, first through ScriptedDialogs, which
 * records requests and gives prepared answers, then, outside Windows, through a fake zenity script
 * that logs its arguments. Shortcuts are created for real in a temporary desktop folder and read
 * back, as a text entry or through the Windows shell. Much of the setup goes through environment
 * variables, which have to be set before the call under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/shell/folder_tree.h"
#include "tests/tools/common/scripted_dialogs.h"
#include "tools/common/child_process.h"
#include "tools/common/config.h"
#include "tools/common/host_queries.h"
#include "tools/common/native_dialogs.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#endif

namespace am {
namespace {

namespace fs = std::filesystem;

class NativeServicesTest : public ambrel::test::FolderTreeTest {};

// The order of the filters counts too. The size check comes first because the loop indexes both
// lists by the length of got.
bool sameFilters(const std::vector<FileFilter>& got, const std::vector<FileFilter>& want) {
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i].description != want[i].description || got[i].patterns != want[i].patterns) return false;
    }
    return true;
}

TEST_F(NativeServicesTest, DialogsAskWithTheirTitlesAndFilters) {
    test::ScriptedDialogs dialogs;
    // Only one answer is prepared, so the first dialog takes it and the next two behave as
    // cancelled, returning an empty path.
    dialogs.answer(root() / "mesh.obj");
    EXPECT_EQ(openFileDialog("Importar malla", "Mallas", "*.obj *.OBJ *.dae *.DAE"), root() / "mesh.obj");
    EXPECT_EQ(pickDiscImage(), fs::path());  // cancelled
    EXPECT_EQ(pickFolderDialog("Carpeta assets", root()), fs::path());
    showMessageBox("Free Ambrel", "¡Error!", true);
    // An ASSERT, because the entries up to r[3] are read below.
    ASSERT_EQ(dialogs.requests().size(), 4u);
    const auto& r = dialogs.requests();
    EXPECT_EQ(r[0].title, "Free Ambrel - Importar malla");
    // The patterns go in separated by spaces and arrive separated by semicolons, with a filter for
    // all files added at the end.
    EXPECT_TRUE(sameFilters(r[0].filters, {{"Mallas", "*.obj;*.OBJ;*.dae;*.DAE"}, {"All files", "*.*"}}));
    EXPECT_EQ(r[1].title, "Free Ambrel - Choose your disc image");
    EXPECT_TRUE(
        sameFilters(r[1].filters, {{"Quadrel disc image", "*.iso;*.gcm;*.rvz;*.wia;*.gcz"}, {"All files", "*.*"}}));
    EXPECT_EQ(r[2].kind, "folder");
    EXPECT_EQ(r[2].title, "Free Ambrel - Carpeta assets");
    EXPECT_EQ(r[2].start, root());
    EXPECT_EQ(r[3].kind, "message");
    EXPECT_EQ(r[3].text, "¡Error!");
    EXPECT_TRUE(r[3].error);
    dialogs.availableAnswer = false;
    EXPECT_FALSE(nativeDialogsAvailable());
}

#ifndef _WIN32
// zenity stands in for the desktop's dialogs: it records its arguments and answers a path.
TEST_F(NativeServicesTest, DesktopDialogsRunZenityWithTheRequest) {
    // The script writes one argument per line and a line of dashes after each call, then prints
    // the answer. With an empty answer it exits with 1, as zenity does on cancel.
    const fs::path bin = root() / "bin";
    touch(
        bin / "zenity",
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$ZENITY_LOG\"\necho ---- >> \"$ZENITY_LOG\"\n"
        "[ -n \"$ZENITY_ANSWER\" ] || exit 1\necho \"$ZENITY_ANSWER\"\n");
    // The shell script can't be run without the execute permission.
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    // PATH holds just this folder, so an installed zenity can't be picked up. The script manages
    // without PATH: its interpreter has an absolute path and its commands are shell built-ins.
    setEnv("PATH", toUtf8(bin));
    setEnv("DISPLAY", ":99");
    // Removed so that DISPLAY alone decides; taking that away at the end must make the dialogs
    // unavailable.
    setEnv("WAYLAND_DISPLAY", std::nullopt);
    setEnv("ZENITY_LOG", toUtf8(root() / "zenity.log"));
    setEnv("ZENITY_ANSWER", toUtf8(root() / "año 1" / "map.json"));
    EXPECT_TRUE(nativeDialogsAvailable());
    EXPECT_EQ(openFileDialog("Abrir", "Mapas", "*.json"), root() / "año 1" / "map.json");
    fs::create_directories(root() / "start");
    setEnv("ZENITY_ANSWER", "");
    EXPECT_EQ(pickFolderDialog("Carpeta", root() / "start"), fs::path());
    showMessageBox("Aviso", "<b>no markup</b>", false);
    // The whole log is compared, so the number of calls and the order of the options matter. The
    // start folder is passed with a slash at its end, and the message text goes with --no-markup
    // so that its tags are shown literally.
    EXPECT_EQ(contents(root() / "zenity.log"),
              "--file-selection\n--title=Free Ambrel - Abrir\n--file-filter=Mapas | *.json\n"
              "--file-filter=All files | *\n----\n"
              "--file-selection\n--directory\n--title=Free Ambrel - Carpeta\n--filename=" +
                  toUtf8(root() / "start") +
                  "/\n----\n--info\n--no-markup\n--title=Aviso\n--text=<b>no markup</b>\n----\n");
    setEnv("DISPLAY", std::nullopt);
    EXPECT_FALSE(nativeDialogsAvailable());
}
#endif

TEST_F(NativeServicesTest, OwnPathAndDataFolders) {
    // The program needn't exist: the path set here comes back unchanged.
    setProgram(root() / "does not exist");
    EXPECT_EQ(ownExecutablePath(), root() / "does not exist");
    // Both variables are set so that the same expectation holds on Windows and elsewhere.
    setEnv("LOCALAPPDATA", toUtf8(root() / "local"));
    setEnv("XDG_DATA_HOME", toUtf8(root() / "local"));
    EXPECT_EQ(nativeDataFolder(), root() / "local" / "Ambrel");
    // Asking for the data folder doesn't create it, whereas the cache folder has to exist when
    // cacheFolder returns.
    EXPECT_FALSE(fs::exists(nativeDataFolder()));
    const fs::path cache = cacheFolder();
    EXPECT_TRUE(fs::is_directory(cache)) << cache;
}

#ifndef _WIN32
TEST_F(NativeServicesTest, ShortcutIsADesktopEntryReplacedOnTheSecondCall) {
    setEnv("XDG_DESKTOP_DIR", toUtf8(root() / "Desktop"));
    EXPECT_FALSE(createDesktopShortcut(root() / "old" / "ambrel-launcher"));  // no desktop folder yet
    fs::create_directories(root() / "Desktop");
    EXPECT_TRUE(createDesktopShortcut(root() / "old" / "ambrel-launcher"));
    EXPECT_TRUE(createDesktopShortcut(root() / "new game" / "ambrel-launcher"));
    // Still one file after two successful calls, so the second replaced the first.
    ASSERT_EQ(std::distance(fs::directory_iterator(root() / "Desktop"), fs::directory_iterator()), 1);
    const std::string entry = contents(root() / "Desktop" / "Free Ambrel.desktop");
    // The program's path is quoted in Exec, which matters here because the folder name contains a
    // space; Path takes it without quotes.
    EXPECT_NE(entry.find("Exec=\"" + toUtf8(root() / "new game" / "ambrel-launcher") + "\"\n"), std::string::npos)
        << entry;
    EXPECT_NE(entry.find("Path=" + toUtf8(root() / "new game") + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Comment=Free Ambrel - Budlet 1 and Budlet 2\n"), std::string::npos) << entry;
}
#endif

#ifdef _WIN32
// What a shell link says, read back through the shell's own link object.
struct LinkText {
    std::wstring target, folder, description;
};

bool readShellLink(const fs::path& file, LinkText& out) {
    // The result is kept because only a successful call may be balanced by CoUninitialize. It also
    // succeeds when COM is already initialised on this thread, and that call needs its counterpart
    // too.
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool read = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link)))) {
        IPersistFile* persist = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
            wchar_t text[MAX_PATH] = {};
            // SLGP_RAWPATH asks for the path as the link stores it.
            read = SUCCEEDED(persist->Load(file.c_str(), STGM_READ)) &&
                   SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH));
            // The buffer is shared by the three queries, so each text is copied out before the
            // next call overwrites it. When a step fails the function returns false, and the
            // fields of out mean nothing.
            out.target = text;
            read = read && SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH));
            out.folder = text;
            read = read && SUCCEEDED(link->GetDescription(text, MAX_PATH));
            out.description = text;
            persist->Release();
        }
        link->Release();
    }
    // Comes after both interfaces are released, since they mustn't be used once COM is closed.
    if (SUCCEEDED(init)) ::CoUninitialize();
    return read;
}

TEST_F(NativeServicesTest, ShortcutIsAShellLinkReplacedOnTheSecondCall) {
    setEnv("AMBREL_DESKTOP_DIR", toUtf8(root() / "Desktop"));
    EXPECT_FALSE(createDesktopShortcut(root() / "old" / "ambrel-launcher.exe"));  // no desktop folder yet
    fs::create_directories(root() / "Desktop");
    fs::create_directories(root() / "old");
    fs::create_directories(root() / "new game");
    // The programs are real files here, because fs::equivalent below needs paths that exist.
    touch(root() / "old" / "ambrel-launcher.exe", "old");
    touch(root() / "new game" / "ambrel-launcher.exe", "new");
    EXPECT_TRUE(createDesktopShortcut(root() / "old" / "ambrel-launcher.exe"));
    EXPECT_TRUE(createDesktopShortcut(root() / "new game" / "ambrel-launcher.exe"));
    ASSERT_EQ(std::distance(fs::directory_iterator(root() / "Desktop"), fs::directory_iterator()), 1);
    LinkText link;
    ASSERT_TRUE(readShellLink(root() / "Desktop" / "Free Ambrel.lnk", link));
    // Compares the files themselves and not the spelling, so a short name or another letter case
    // in the link doesn't matter.
    EXPECT_TRUE(fs::equivalent(link.target, root() / "new game" / "ambrel-launcher.exe"));
    EXPECT_TRUE(fs::equivalent(link.folder, root() / "new game"));
    EXPECT_EQ(link.description, L"Free Ambrel - Budlet 1 and Budlet 2");
}
#endif

}  // namespace
}  // namespace am
