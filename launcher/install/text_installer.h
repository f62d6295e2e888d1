#pragma once
// The launcher's console side: the text installer's questions, the percent line of an
// extraction, the quoted form of paths in messages, and failures reported without a window.
#include <filesystem>
#include <functional>
#include <istream>
#include <string>

namespace budlet::launcher {

class InstallerUi;

std::string promptLine(const std::string& prompt, std::istream& in);
std::string promptLine(const std::string& prompt);
// The text installer's first line, in the launcher's one language, English.
void announceTextInstaller();
// The first line, then the disc image's question.
std::filesystem::path askDiscImagePath();
// The folder typed, or the native data folder for an empty answer.
std::filesystem::path askInstallFolder();
// True when the user wants to return to setup; without a window the message is printed.
bool reportInstallError(InstallerUi* ui, const std::string& message);
// Between double quotes, with backslashes and double quotes escaped.
std::string quotedPath(const std::filesystem::path& path);

}  // namespace budlet::launcher
