#pragma once
// The launcher's view of one game's settings: the game program runs without a window with one
// maintenance option and prints its whole settings report, which becomes a `SettingsSnapshot`.
// One job at a time per client, on a detached thread; the hub polls the client every frame.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace budlet::launcher {

struct SettingsRow {
    std::int32_t row = 0;
    std::string label;
    std::string help;
    std::string section;
    std::string value;
    bool enabled = true;
    bool action = false;
    std::int32_t picker = 0;
    std::int32_t current = -1;
    std::vector<std::string> options;
};

struct SettingsGroup {
    std::int32_t id = 0;
    std::string name;
    std::vector<SettingsRow> rows;
};

struct TexturePackInfo {
    std::string id, name, path, size;
    bool removable = false;
    bool installed = true;
};

struct HdModelInfo {
    std::int32_t row = 0;
    std::string name;
    bool installed = false;
    bool enabled = true;
    std::string path, size;
    std::uint64_t bytes = 0;
};

struct BudletModelOption {
    std::string id, name;
};

struct BudletModelChoice {
    std::string color, name, selected;
    std::vector<BudletModelOption> options;
};

struct SettingsSnapshot {
    bool exactF1 = false;
    std::vector<SettingsGroup> groups;
    std::vector<std::string> installedTexturePacks;
    std::vector<TexturePackInfo> texturePackDetails;
    std::string activeTexturePack;
    std::vector<HdModelInfo> hdModels;
    std::vector<BudletModelChoice> budletModels;
    std::int32_t hdModelDetected = -2;
    std::int32_t hdModelInstalled = -2;
    std::string message;
    bool messageError = false;
};

// The report is the last output line that starts with '{'; the target changes only on success.
bool parseSettingsSnapshot(const std::string& output, SettingsSnapshot& snapshot, std::string& error);

struct SettingsClient {
    SettingsClient(std::string programPath, std::string folderPath)
        : program(std::move(programPath)), folder(std::move(folderPath)) {}
    const std::string program;  // UTF-8
    const std::string folder;   // UTF-8, the working folder of every run
    std::mutex lock;
    SettingsSnapshot snapshot;  // the last report that read
    std::string error;          // why the last job failed; empty after a success
    std::string status = "Saving...";
    std::atomic<bool> busy{false};
    bool ready = false;
    std::string installingPack;
    bool showResult = false;
    // Every started command gets the next ticket; when it has run, `finishedTicket` names it and
    // `finishedOk` says whether its own report was read (into `snapshot`). A caller that waits for
    // one command compares tickets, so an older report is never taken for its answer.
    std::uint64_t lastTicket = 0;
    std::uint64_t finishedTicket = 0;
    bool finishedOk = false;
};

void runSettingsJob(std::shared_ptr<SettingsClient> client, std::vector<std::string> args, std::uint64_t ticket = 0);
// False (and nothing started) while another job of the client runs.
bool startSettingsJob(const std::shared_ptr<SettingsClient>& client, std::vector<std::string> args,
                      const std::string& status = "Saving...");
// The same, returning the command's ticket; 0 when it was dropped because a job runs.
std::uint64_t startSettingsCommand(const std::shared_ptr<SettingsClient>& client, std::vector<std::string> args,
                                   const std::string& status = "Saving...");

}  // namespace budlet::launcher
