// Child processes on Windows: CreateProcessW with a quoted command line, a pipe for captured output.
#include "platform/process.h"

#include <windows.h>

#include <mutex>

#include "platform/win32/wide_string.h"

namespace ambrel::platform {

using win32::toWide;

namespace {

constexpr DWORD kReadChunk = 4096;

// Inheritable handles exist only while a child is being created; creating children one at a
// time keeps one child's pipe from leaking into another, which would stall the first reader.
std::mutex& inheritanceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Quotes one argument so that the child's CommandLineToArgvW (and the C run-time) reads it back
// unchanged: backslashes only escape when they come before a quote.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// The program name is read by different rules (no escapes), and file names hold no quotes.
std::wstring buildCommandLine(const std::string& program, const std::vector<std::string>& args) {
    std::wstring line = L"\"" + toWide(program) + L"\"";
    for (const auto& arg : args) {
        line += L' ';
        appendQuoted(line, toWide(arg));
    }
    return line;
}

bool create(const std::string& program, const std::vector<std::string>& args, const std::string& workingDirectory,
            bool inheritHandles, DWORD flags, STARTUPINFOW& startup, PROCESS_INFORMATION& info) {
    if (toWide(program).empty()) {
        ::SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    std::wstring line = buildCommandLine(program, args);
    const std::wstring dir = toWide(workingDirectory);
    return ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, inheritHandles, flags, nullptr,
                            dir.empty() ? nullptr : dir.c_str(), &startup, &info) != 0;
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    ProcessResult result;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    HANDLE readEnd = nullptr;
    {
        std::lock_guard<std::mutex> lock(inheritanceMutex());
        HANDLE writeEnd = nullptr;
        if (options.captureOutput) {
            SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
            if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
                result.pipeFailed = true;
                result.startError = static_cast<int>(::GetLastError());
                return result;
            }
            ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = writeEnd;
            startup.hStdError = options.captureStandardError ? writeEnd : ::GetStdHandle(STD_ERROR_HANDLE);
        }
        result.started = create(program, args, options.workingDirectory, TRUE, options.noWindow ? CREATE_NO_WINDOW : 0,
                                startup, info);
        if (!result.started) result.startError = static_cast<int>(::GetLastError());
        // Only the child may hold the write end now, so the pipe ends when the child does.
        if (writeEnd) ::CloseHandle(writeEnd);
    }
    if (!result.started) {
        if (readEnd) ::CloseHandle(readEnd);
        return result;
    }
    ::CloseHandle(info.hThread);
    if (readEnd) {
        char buffer[kReadChunk];
        DWORD got = 0;
        while (::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) result.output.append(buffer, got);
        ::CloseHandle(readEnd);
    }
    ::WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 0;
    if (::GetExitCodeProcess(info.hProcess, &code)) result.exitCode = static_cast<int>(code);
    ::CloseHandle(info.hProcess);
    return result;
}

bool startDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingDirectory, int* startError) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!create(program, args, workingDirectory, FALSE, DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, startup, info)) {
        if (startError) *startError = static_cast<int>(::GetLastError());
        return false;
    }
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
    return true;
}

}  // namespace ambrel::platform
