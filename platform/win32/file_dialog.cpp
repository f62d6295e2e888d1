#include "platform/file_dialog.h"

// clang-format off
#include <windows.h>
#include <commdlg.h>  // needs <windows.h> first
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

}  // namespace ambrel::platform
