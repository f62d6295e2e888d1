// A shell link ("NAME.lnk") on the user's desktop, made through COM.
#include "platform/desktop_shortcut.h"

#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "platform/system_info.h"
#include "platform/win32/wide_string.h"

namespace ambrel::platform {

namespace {

// The folder of the user's desktop; AMBREL_DESKTOP_DIR names another (the tests' own), as
// XDG_DESKTOP_DIR does elsewhere.
bool desktopFolder(std::wstring& folder) {
    if (const auto named = getEnv("AMBREL_DESKTOP_DIR"); named && !named->empty()) {
        folder = win32::toWide(*named);
        return true;
    }
    PWSTR desktop = nullptr;
    const HRESULT found = ::SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &desktop);
    if (SUCCEEDED(found)) folder = desktop;
    ::CoTaskMemFree(desktop);
    return SUCCEEDED(found);
}

}  // namespace

bool createDesktopShortcut(const std::string& program, const std::string& name, const std::string& description) {
    std::wstring desktop;
    if (!desktopFolder(desktop)) return false;
    const std::wstring file = desktop + L"\\" + win32::toWide(name) + L".lnk";

    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool saved = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link)))) {
        const std::wstring target = win32::toWide(program);
        const auto slash = target.find_last_of(L"\\/");
        const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash);
        const std::wstring wideDescription = win32::toWide(description);
        link->SetPath(target.c_str());
        link->SetWorkingDirectory(folder.c_str());
        link->SetIconLocation(target.c_str(), 0);
        link->SetDescription(wideDescription.c_str());
        IPersistFile* persist = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
            saved = SUCCEEDED(persist->Save(file.c_str(), TRUE));
            persist->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(init)) ::CoUninitialize();
    return saved;
}

}  // namespace ambrel::platform
