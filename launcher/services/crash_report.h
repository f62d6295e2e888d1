#pragma once
// A game's crash log turned into a report for the project's issue tracker: offered once per
// crash, the user's name taken out of paths, the log then renamed with ".reported".
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace budlet::launcher {

// One place where a game may have left a crash log.
struct CrashLogSource {
    std::string gameName;
    std::filesystem::path dir;
    std::string crashLogName;
    std::string gameLogName;
};

struct CrashReport {
    std::filesystem::path logPath;
    std::string title;
    std::string body;    // Markdown
    std::string reason;  // why the game stopped, as its log says; empty when it says nothing
};

using AskQuestion = std::function<int(const std::string& title, const std::string& message, const std::string& first,
                                      const std::string& second, bool emphasis, const std::string& dismiss)>;

// Only the games' own crash log names are read: a source naming any other file is skipped, so
// `--crash-report` can never rename or delete someone else's file.
bool composeCrashReport(const std::vector<CrashLogSource>& sources, CrashReport& report);
std::string scrubUserName(const std::string& text);
std::string readHeaderValue(const std::string& text, const std::string& key);
// The log's "reason:" text, which may run over several lines up to the next header, without the
// place in the source a panic names.
std::string readCrashReason(const std::string& log);
// What the crash page says: the reason first, then how to report the crash.
std::string crashPageMessage(const CrashReport& report);
std::string urlEncode(const std::string& text);
std::string buildIssueUrl(const CrashReport& report);
void markCrashReported(const std::filesystem::path& log);
// Asks through `ask`; on yes copies the body to the clipboard and opens the new-issue page.
void offerCrashReport(const std::vector<CrashLogSource>& sources, const AskQuestion& ask);

}  // namespace budlet::launcher
