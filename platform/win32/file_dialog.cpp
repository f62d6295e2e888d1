#include "platform/file_dialog.h"

// clang-format off
#include <windows.h>
#include <commdlg.h>  // needs <windows.h> first
#include <objbase.h>
#include <shobjidl.h>
// clang-format on

#include <vector>

#include "platform/win32/wide_string.h"

namespace ambrel::platform {

namespace {

constexpr DWORD kPathBuffer = 32768;  // UTF-16 characters of the chosen path

using GetOpenFileNameFn = BOOL(WINAPI*)(LPOPENFILENAMEW);

// Loaded on first use, so that programs that never open the dialog do not need comdlg32.
GetOpenFileNameFn dialogFunction() {
    static const GetOpenFileNameFn function = [] {
        HMODULE module = ::LoadLibraryW(L"comdlg32.dll");
        return module ? reinterpret_cast<GetOpenFileNameFn>(
                            reinterpret_cast<void*>(::GetProcAddress(module, "GetOpenFileNameW")))
                      : nullptr;
    }();
    return function;
}

}  // namespace

bool hasFileDialog() { return dialogFunction() != nullptr; }

std::string openFileDialog(const std::string& title, const std::string& filters) {
    const GetOpenFileNameFn open = dialogFunction();
    if (!open) return {};
    const std::wstring wideTitle = win32::toWide(title);
    std::wstring wideFilters = win32::toWide(filters);
    wideFilters.push_back(L'\0');  // the list must end in two NULs even if `filters` lacks one
    std::vector<wchar_t> file(kPathBuffer, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = nullptr;
    dialog.lpstrFilter = wideFilters.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kPathBuffer;
    dialog.lpstrTitle = wideTitle.empty() ? nullptr : wideTitle.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!open(&dialog)) return {};
    return win32::toUtf8(file.data());
}

std::string pickFolderDialog(const std::string& title, const std::string& startFolder) {
    // A thread already in another apartment mode can still show the dialog.
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (FAILED(init) && init != RPC_E_CHANGED_MODE) return {};
    std::string chosen;
    IFileOpenDialog* dialog = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                     reinterpret_cast<void**>(&dialog)))) {
        FILEOPENDIALOGOPTIONS options = 0;
        if (SUCCEEDED(dialog->GetOptions(&options))) {
            dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
        }
        const std::wstring wideTitle = win32::toWide(title);
        dialog->SetTitle(wideTitle.c_str());
        const std::wstring start = win32::toWide(startFolder);
        const DWORD attributes = start.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(start.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            std::vector<wchar_t> absolute(kPathBuffer, L'\0');
            const DWORD length = ::GetFullPathNameW(start.c_str(), kPathBuffer, absolute.data(), nullptr);
            IShellItem* item = nullptr;
            if (length > 0 && length < kPathBuffer &&
                SUCCEEDED(::SHCreateItemFromParsingName(absolute.data(), nullptr, IID_IShellItem,
                                                        reinterpret_cast<void**>(&item)))) {
                dialog->SetFolder(item);
                item->Release();
            }
        }
        IShellItem* result = nullptr;
        if (SUCCEEDED(dialog->Show(nullptr)) && SUCCEEDED(dialog->GetResult(&result))) {
            PWSTR path = nullptr;
            if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) chosen = win32::toUtf8(path);
            ::CoTaskMemFree(path);
            result->Release();
        }
        dialog->Release();
    }
    if (SUCCEEDED(init)) ::CoUninitialize();
    return chosen;
}

}  // namespace ambrel::platform
