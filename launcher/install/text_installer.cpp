/*
 * Asks the text installer's questions on standard output, reads the answers from standard input
 * and converts typed paths from UTF-8. Both path questions go through promptLine, which trims a
 * line and turns blank input or end of input into an empty string, so their fallbacks rest on that
 * one result.
 */
#include "launcher/install/text_installer.h"

#include <cstdio>
#include <iostream>

#include "game/shell/paths/path_text.h"
#include "launcher/hub/installer_ui.h"
#include "tools/common/host_queries.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

std::string promptLine(const std::string& prompt, std::istream& in) {
    std::fputs(prompt.c_str(), stdout);
    // The prompt ends without a newline, so it could stay buffered while getline waits.
    std::fflush(stdout);
    std::string line;
    if (!std::getline(in, line)) return {};
    constexpr const char* kBlanks = " \t\r\n";
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    // For "  a b " first is 2 and the last non-blank is 4, so three characters are kept and inner
    // spaces survive.
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

std::string promptLine(const std::string& prompt) { return promptLine(prompt, std::cin); }

void announceTextInstaller() { std::fputs("Text-mode installer (no Zenity or KDialog).\n", stdout); }

fs::path askDiscImagePath() {
    announceTextInstaller();
    const std::string answer = promptLine("Path to your Budlet disc image (.iso/.gcm): ");
    return ambrel::paths::pathFromUtf8(answer).value_or(fs::path{});
}

fs::path askInstallFolder() {
    const fs::path native = am::nativeDataFolder();
    const std::string answer = promptLine("Install folder [" + ambrel::paths::utf8Text(native).value_or("") + "]: ");
    if (answer.empty()) return native;
    return ambrel::paths::pathFromUtf8(answer).value_or(native);
}

bool reportInstallError(InstallerUi* ui, const std::string& message) {
    if (ui) return ui->askBackToSetup(message);
    // Flushing stdout first keeps earlier prompts ahead of the error, which goes to stderr.
    std::fflush(stdout);
    std::fprintf(stderr, "Installation error: %s\n", message.c_str());
    return false;
}

std::string quotedPath(const fs::path& path) {
    std::string quoted = "\"";
    for (char c : ambrel::paths::utf8Text(path).value_or(std::string{})) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace budlet::launcher
