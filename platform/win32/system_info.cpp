// Environment, executable path, known folders and console detection on Windows.
#include "platform/system_info.h"

#include <windows.h>
// After windows.h, which they need.
#include <io.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "platform/win32/wide_string.h"

namespace ambrel::platform {

using win32::toUtf8;
using win32::toWide;

// An absent variable gives nullopt, while one that is set but empty gives an empty string. The API
// returns 0 for both, so the last error is cleared first and then tells them apart.
std::optional<std::string> getEnv(const std::string& name) {
    const std::wstring wide = toWide(name);
    if (wide.empty()) return std::nullopt;
    ::SetLastError(ERROR_SUCCESS);
    DWORD needed = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (needed == 0) {
        if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    // The value can change between the two calls; go round again if it grew.
    for (;;) {
        // The needed size counts the terminator, but a successful read doesn't: "abc" needs 4 and
        // then returns 3. A result not below needed is therefore the new size required, and the
        // loop tries again with it.
        std::wstring buffer(needed, L'\0');
        const DWORD length = ::GetEnvironmentVariableW(wide.c_str(), buffer.data(), needed);
        if (length == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (length < needed) {
            buffer.resize(length);
            return toUtf8(buffer);
        }
        needed = length;
    }
}

bool setEnv(const std::string& name, const std::string& value) {
    const std::wstring wideName = toWide(name);
    if (wideName.empty()) return false;
    // An empty value is a defined, empty variable, as with setenv on POSIX.
    const std::wstring wideValue = toWide(value);
    // A non-empty value that converts to nothing is refused rather than stored as an empty
    // variable.
    if (!value.empty() && wideValue.empty()) return false;
    return ::SetEnvironmentVariableW(wideName.c_str(), wideValue.c_str()) != 0;
}

bool unsetEnv(const std::string& name) {
    const std::wstring wide = toWide(name);
    if (wide.empty()) return false;
    // Removing a variable that doesn't exist counts as success.
    return ::SetEnvironmentVariableW(wide.c_str(), nullptr) != 0 || ::GetLastError() == ERROR_ENVVAR_NOT_FOUND;
}

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    // The arguments are split again from the UTF-16 command line because argv holds them in the
    // process's code page, which can't express every character. argv serves only as the fallback.
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(toUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

std::string executablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A path that doesn't fit returns the full buffer size, so only a smaller length proves it
        // complete. A result of 260 in the first buffer leads to a retry with 520.
        if (length < buffer.size()) {
            buffer.resize(length);
            return toUtf8(buffer);
        }
        buffer.resize(buffer.size() * 2);  // truncated: try a larger buffer
    }
}

std::string localAppDataDirectory() {
    // The environment variable wins over the system's folder setting, and an empty one counts as
    // unset. If both sources fail, the result is empty.
    if (auto env = getEnv("LOCALAPPDATA"); env && !env->empty()) return *env;
    PWSTR path = nullptr;
    std::string result;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path))) result = toUtf8(path);
    ::CoTaskMemFree(path);
    return result;
}

std::string knownDownloadsDirectory() {
    PWSTR path = nullptr;
    std::string result;
    // The shell allocates the path, so it is converted to a string of our own before being freed.
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &path)) && path) result = toUtf8(path);
    ::CoTaskMemFree(path);
    return result;
}

unsigned long processId() { return static_cast<unsigned long>(::GetCurrentProcessId()); }

bool standardInputIsTerminal() { return ::_isatty(::_fileno(stdin)) != 0; }

void useUtf8Console() {
    ::SetConsoleOutputCP(CP_UTF8);
    ::SetConsoleCP(CP_UTF8);
}

// False when output is redirected to a file or pipe, even if a console window exists.
bool hasConsole() {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    // A character device that answers console queries, in a console window that exists.
    DWORD mode = 0;
    return ::GetFileType(out) == FILE_TYPE_CHAR && ::GetConsoleMode(out, &mode) && ::GetConsoleWindow() != nullptr;
}

bool standardOutputUnseen() {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // A missing handle counts as an unknown type, so the console window decides. Output to a file
    // or pipe is taken as seen; a program started with neither redirection nor a console window
    // gets true.
    const DWORD type = out == nullptr || out == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : ::GetFileType(out);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return false;
    return ::GetConsoleWindow() == nullptr;
}

}  // namespace ambrel::platform
