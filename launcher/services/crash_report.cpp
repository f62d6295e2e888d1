/*
 * Turns the first crash log found among the given places into a Markdown report and offers to file
 * it on GitHub. offerCrashReport drives the rest: composeCrashReport reads the log and fills a
 * CrashReport, the question shows its reason, and on acceptance the body goes to the clipboard
 * while the URL carries just the title, a label and a hint to paste. The log is then marked as
 * handled whatever the answer, so the report must be composed before that step.
 */
#include "launcher/services/crash_report.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <regex>

#include "game/shell/paths/path_text.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

constexpr const char* kIssuePage = "https://github.com/free-ambrel/ambrel/issues/new";
constexpr std::size_t kBodyLimit = 58'000;
constexpr std::size_t kLogLines = 400;
const std::string kFence = "```";

bool isGameCrashLogName(const std::string& name) { return name == "budlet_crash.log" || name == "budlet2_crash.log"; }

}  // namespace

// Only the folder name right after a home prefix is replaced: C:\Users\sam\game keeps everything
// but sam. A name runs to the next separator, quote or line end, so one with spaces is replaced
// whole. The second pass may match C:/Users/ again, but it puts the same placeholder back.
std::string scrubUserName(const std::string& text) {
    static const std::regex windows(R"(([A-Za-z]:[\\/](?:Users|Documents and Settings)[\\/])[^\\/\r\n"]+)",
                                    std::regex::ECMAScript | std::regex::icase);
    static const std::regex unix(R"((/home/|/Users/)[^/\r\n"]+)", std::regex::ECMAScript);
    return std::regex_replace(std::regex_replace(text, windows, "$1<user>"), unix, "$1<user>");
}

// Takes the first line that starts with the key, a colon and a space; the same words later in a
// line do not count. An empty result means a missing or an empty header. The loop ends because
// start passes text.size() after the last line.
std::string readHeaderValue(const std::string& text, const std::string& key) {
    const std::string prefix = key + ": ";
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.rfind(prefix, 0) == 0) {
            line.erase(0, prefix.size());
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        start = end + 1;
    }
    return {};
}

std::string readCrashReason(const std::string& log) {
    const std::string key = "reason: ";
    std::size_t start = log.rfind(key, 0) == 0 ? 0 : log.find("\n" + key);
    if (start == std::string::npos) return {};
    if (start != 0) ++start;
    start += key.size();
    // The header that follows the reason in every report.
    std::size_t end = log.find("\ngame: ", start);
    if (end == std::string::npos) end = log.size();
    std::string reason = log.substr(start, end - start);
    const std::string panic = "PANIC ";
    if (reason.rfind(panic, 0) == 0) {
        // With "PANIC map.cpp:12: bad index" the colon before 12 has no space after it, so the
        // search stops at the one behind 12 and leaves "bad index".
        const std::size_t place = reason.find(": ", panic.size());
        if (place != std::string::npos) reason.erase(0, place + 2);
    }
    reason.erase(std::remove(reason.begin(), reason.end(), '\r'), reason.end());
    const std::size_t last = reason.find_last_not_of(" \n\t");
    reason.erase(last == std::string::npos ? 0 : last + 1);
    return reason;
}

std::string crashPageMessage(const CrashReport& report) {
    const std::string help =
        "A crash report was saved. Help us fix it: press the button below, then paste the report (Ctrl+V) into the "
        "GitHub issue that opens and send it. You can add what you were doing. Your user name is removed from file "
        "paths.";
    return report.reason.empty() ? help : report.reason + "\n\n" + help;
}

bool composeCrashReport(const std::vector<CrashLogSource>& sources, CrashReport& report) {
    const CrashLogSource* source = nullptr;
    std::string log;
    for (const CrashLogSource& s : sources) {
        if (s.dir.empty() || !isGameCrashLogName(s.crashLogName)) continue;
        const fs::path path = s.dir / ambrel::paths::pathFromUtf8(s.crashLogName).value_or(fs::path{});
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) continue;
        std::ifstream in(path, std::ios::binary);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        report.logPath = path;
        source = &s;
        break;
    }
    if (!source) return false;
    report.reason = readCrashReason(log);
    const std::string scrubbed = scrubUserName(log);
    // Both values are read from the scrubbed text because they end up in the title, and so in the
    // URL.
    const std::string version = readHeaderValue(scrubbed, "version");
    const std::string platform = readHeaderValue(scrubbed, "platform");
    report.title = "[Crash] " + source->gameName;
    if (!version.empty()) report.title += " " + version.substr(0, version.find(' '));
    if (!platform.empty()) report.title += " (" + platform + ")";
    std::string body = "**What were you doing when it crashed?**\n\n_(describe it here, optional)_\n\n";
    body +=
        "<details><summary>Crash report</summary>\n\n" + kFence + "\n" + scrubbed + "\n" + kFence + "\n</details>\n\n";
    // The crash log goes in whole; only the game log is cut to the remaining room. A body already
    // at the limit gives 0, where the unsigned subtraction would wrap.
    const std::size_t budget = body.size() >= kBodyLimit ? 0 : kBodyLimit - body.size();
    std::deque<std::string> lines;
    std::ifstream gameLog(source->dir / ambrel::paths::pathFromUtf8(source->gameLogName).value_or(fs::path{}),
                          std::ios::binary);
    for (std::string line; gameLog && std::getline(gameLog, line);) {
        lines.push_back(line);
        if (lines.size() > kLogLines) lines.pop_front();
    }
    std::size_t used = 0;
    // Walks back from the newest line, taking whole lines plus their newline while they fit: with
    // 10 bytes left and lines of 6, 4 and 3, the last two use 9 and the first is dropped.
    std::size_t first = lines.size();
    while (first > 0 && used + lines[first - 1].size() + 1 <= budget) used += lines[--first].size() + 1;
    std::string tail;
    for (std::size_t i = first; i < lines.size(); ++i) tail += lines[i] + "\n";
    tail = scrubUserName(tail);
    if (!tail.empty()) {
        body +=
            "<details><summary>Game log (last lines)</summary>\n\n" + kFence + "\n" + tail + kFence + "\n</details>\n";
    }
    report.body = std::move(body);
    return true;
}

std::string urlEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte such as 0xC3 could be negative as a plain char and index
    // before kHex. Bytes are escaped one by one, so a UTF-8 é gives %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string buildIssueUrl(const CrashReport& report) {
    return std::string(kIssuePage) + "?title=" + urlEncode(report.title) + "&body=" +
           urlEncode(
               "Paste the crash report here (Ctrl+V, or long-press > Paste on a phone). The launcher already "
               "copied it to your clipboard.\n\n") +
           "&labels=crash";
}

// The suffix makes a name that isGameCrashLogName rejects, so the same crash is not offered again.
// An earlier marker is replaced, and if the rename fails the log is deleted to reach the same end.
void markCrashReported(const fs::path& log) {
    fs::path marker = log;
    marker += ".reported";
    std::error_code ec;
    fs::remove(marker, ec);
    fs::rename(log, marker, ec);
    if (ec) fs::remove(log, ec);
}

void offerCrashReport(const std::vector<CrashLogSource>& sources, const AskQuestion& ask) {
    CrashReport report;
    if (!composeCrashReport(sources, report)) return;
    // Without an ask function the answer is -1: nothing is copied or opened, but the log is still
    // marked.
    const int answer = ask ? ask("The game closed unexpectedly", crashPageMessage(report),
                                 "Copy report and open GitHub", "Close", true, "")
                           : -1;
    if (answer == 0) {
        SDL_SetClipboardText(report.body.c_str());
        SDL_OpenURL(buildIssueUrl(report).c_str());
    }
    markCrashReported(report.logPath);
}

}  // namespace budlet::launcher
