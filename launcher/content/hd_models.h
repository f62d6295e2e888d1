#pragma once
// The HD models of an install: the catalogue of model zips the user downloads in the browser, the
// watch over the Downloads folder for finished zips, and the queue that has the game program
// identify each zip and install its model. Everything here runs on the hub's UI thread; the game
// runs as settings commands on the client's worker.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "launcher/content/settings_client.h"

namespace budlet::launcher {

struct HdModelCatalogueEntry {
    int index = 0;
    const char* name = "";
    const char* fileHint = "";
    const char* pageUrl = "";
};
const std::vector<HdModelCatalogueEntry>& hdModelCatalogue();
extern const char* const kHdModelSiteName;

struct HdModelRowState {
    bool installed = false, waiting = false, installing = false;
    std::string message, size;
};
int hdRowButtonKind(const HdModelRowState& row);
const char* hdRowButtonLabel(int kind);
int hdRowColourKind(const HdModelRowState& row);
std::string hdRowStatusText(const HdModelRowState& row);

// AMBREL_DOWNLOADS_DIR, the system's known folder, USERPROFILE/Downloads, then (where XDG user
// folders exist) the user-dirs file; empty when none.
std::filesystem::path downloadsFolder();
std::filesystem::path xdgDownloadDir(const std::string& userDirsText, const std::filesystem::path& home);

bool isPartialDownload(const std::filesystem::path& path);
bool isPartialDownloadOf(const std::string& lowerName, const std::filesystem::path& path);

struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    int seenCount = 0;
    bool reported = false;
};

struct DownloadsWatcher {
    std::filesystem::path folder;
    std::map<std::filesystem::path, FileStamp> baseline, tracked;
    int stableScans = 2;
    bool active = false;
    void start(const std::filesystem::path& folder, int scans);
    void stop();
};
// One scan: the zips (or unpacked model folders) that became ready since the last one.
std::vector<std::filesystem::path> matchModelZips(DownloadsWatcher& watcher);

// The game commands the installer runs, by ticket, so that each job reads its own command's
// report and never an older one.
class SettingsCommands {
public:
    virtual ~SettingsCommands() = default;
    virtual bool busy() const = 0;
    // The command's ticket; 0 when it was not started.
    virtual std::uint64_t start(const std::vector<std::string>& args, const std::string& status) = 0;
    // True once the command has ended: `ok` when its report was read (into `report`), else `error`
    // says why. A command whose answer was replaced by a later one's counts as failed.
    virtual bool finished(std::uint64_t ticket, bool& ok, SettingsSnapshot& report, std::string& error) = 0;
};
std::unique_ptr<SettingsCommands> commandsOf(std::shared_ptr<SettingsClient> client);

struct ModelZipJob {
    std::filesystem::path path;
    bool fromDownloads = false;
    int phase = 0;  // 0 identify, 1 install
    int row = -1;
};

struct HdModelInstaller {
    DownloadsWatcher watcher;
    float watchTimer = 0;
    std::vector<ModelZipJob> queue;
    ModelZipJob job;
    bool jobActive = false;
    std::uint64_t ticket = 0;
    std::set<int> waiting;
    std::map<int, std::string> rowMessages;
    struct DeleteOffer {
        std::filesystem::path path;
        std::string sizeText;
        bool pending = false;
    } deleteOffer;
    std::string statusLine;
    bool statusError = false;
    // A text for the hub's notice, taken by the hub after each frame.
    std::string notice;
    float noticeSeconds = 0;

    // The per-frame service of the queue and the watch (`dt` the frame's seconds).
    void frame(float dt, SettingsCommands& commands);
    void startWatching(const std::filesystem::path& folder);
    void stopWatching();
    void queueZip(const std::filesystem::path& zip, bool fromDownloads);
    HdModelRowState rowState(int index, const SettingsSnapshot& snapshot) const;
    // "Delete zip": removes the offered file when it is still a regular file.
    void deleteOfferedZip();

private:
    void startJobCommand(SettingsCommands& commands, std::vector<std::string> args, const char* status);
    void failJob(const std::string& why);
    void finishJob(bool ok, const SettingsSnapshot& report, const std::string& error, SettingsCommands& commands);
    void scan();
};

}  // namespace budlet::launcher
