/*
 * Finds model zips that arrive in the downloads folder and has the game identify and install them.
 * DownloadsWatcher remembers what the folder held at the start, and matchModelZips reports newer
 * entries once they stop changing. HdModelInstaller queues those and hand-picked zips, and its
 * frame method, called repeatedly, runs one job at a time through two commands: identify, then
 * install. Answers come back by ticket through SettingsCommands and end up as status lines, row
 * messages, a notice or an offer to delete the zip.
 */
#include "launcher/content/hd_models.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/shell/paths/path_text.h"
#include "launcher/services/release_check.h"
#include "platform/system_info.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

const char* const kHdModelSiteName = "The Models Resource";

const std::vector<HdModelCatalogueEntry>& hdModelCatalogue() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<HdModelCatalogueEntry> catalogue = {
        {0, "Vellick", "playerE.dae", "https://models.spriters-resource.com/search/?q=playerE"},
        {1, "Duffo (Budlet 2)", "tarpo_565.png", "https://models.spriters-resource.com/search/?q=tarpo"},
        {2, "Duffo (Budlet 3)", "playerD.dae", "https://models.spriters-resource.com/search/?q=playerD"},
        {3, "Budlet (red, yellow and blue)", "budl_b3_red.dae", "https://models.spriters-resource.com/search/?q=budl"},
        {4, "Red Grumpet", "Red Grumpet/model.dae", "https://models.spriters-resource.com/search/?q=Red+Grumpet"},
        {5, "Dwarf Grumpet", "dwarf_grumpet.dae", "https://models.spriters-resource.com/search/?q=Dwarf+Grumpet"},
    };
    return catalogue;
}

// Installing outranks installed, so a row being installed again gives 2 and not 1.
int hdRowButtonKind(const HdModelRowState& r) { return r.installing ? 2 : r.installed ? 1 : 0; }
const char* hdRowButtonLabel(int kind) { return kind == 1 ? "Uninstall" : "Download"; }
// Tests in the same order as hdRowStatusText, so colour and text describe the same state. A row
// that is installed but carries a message gives 4, with the message as its text.
int hdRowColourKind(const HdModelRowState& r) {
    if (r.installing) return 2;
    if (!r.message.empty()) return 4;
    if (r.waiting) return 1;
    return r.installed ? 3 : 0;
}
std::string hdRowStatusText(const HdModelRowState& r) {
    if (r.installing) return "Installing...";
    if (!r.message.empty()) return r.message;
    if (r.waiting) return "Waiting for the zip in Downloads...";
    if (r.installed) return r.size.empty() ? "Installed" : "Installed (" + r.size + ")";
    return "Not installed";
}

namespace {

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and the bytes of a non-ASCII name
    // can be negative as plain char, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A name without a UTF-8 form becomes an empty string, which then matches no ending.
std::string nameOf(const fs::path& p) { return ambrel::paths::utf8Text(p.filename()).value_or(std::string{}); }

// Expects a name already in lower case; the endings are compared as they are.
bool partialName(const std::string& lowerName) {
    for (const char* end : {".crdownload", ".part", ".download", ".partial", ".opdownload"}) {
        if (lowerName.ends_with(end)) return true;
    }
    return false;
}

// A raw tick count of the file clock, good for comparing stamps with one another but not a
// calendar time.
std::int64_t stampOf(const fs::file_time_type& t) { return static_cast<std::int64_t>(t.time_since_epoch().count()); }

std::vector<fs::path> listFolder(const fs::path& folder, bool& failed) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    failed = static_cast<bool>(ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) out.push_back(it->path());
    // An error in mid-listing also sets the flag; the entries read before it are still returned.
    if (ec) failed = true;
    return out;
}

// Sum of the plain files' sizes and the newest of their times, over at most 2,000 entries.
bool folderStamp(const fs::path& folder, FileStamp& stamp) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) return false;
    int visited = 0;
    for (; !ec && it != fs::recursive_directory_iterator() && visited < 2000; it.increment(ec), ++visited) {
        // A separate error code per entry: one unreadable file is skipped without ending the walk,
        // which stops on ec.
        std::error_code e;
        if (!it->is_regular_file(e) || e) continue;
        const auto size = it->file_size(e);
        if (!e) stamp.size += size;
        const auto time = it->last_write_time(e);
        if (!e) stamp.modified = std::max(stamp.modified, stampOf(time));
    }
    return !ec;
}

bool holdsModelFile(const fs::path& folder) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    int visited = 0;
    for (; !ec && it != fs::recursive_directory_iterator() && visited < 400; ++visited) {
        if (lower(nameOf(it->path())).ends_with(".dae")) return true;
        std::error_code e;
        // Children of the folder have depth 0, so a/b/x.dae at depth 2 is still found, while a
        // directory at depth 2 is not entered. This must be set before the increment, which is the
        // step that would descend.
        if (it.depth() >= 2 && it->is_directory(e)) it.disable_recursion_pending();
        it.increment(ec);
    }
    return false;
}

}  // namespace

bool isPartialDownload(const fs::path& path) { return partialName(lower(nameOf(path))); }

// Expects lowerName in lower case. For "red.zip" it accepts "Red.zip.part" but not "red.zip"
// itself, nor "red.zip.txt".
bool isPartialDownloadOf(const std::string& lowerName, const fs::path& path) {
    const std::string name = lower(nameOf(path));
    return name.size() > lowerName.size() && name.starts_with(lowerName) && partialName(name);
}

// Takes the text of a user-dirs file and returns the first usable download entry. With home
// /home/u, the value "$HOME/Files" gives /home/u/Files. An entry that is neither absolute nor
// under $HOME is passed over, and without a usable one the result is Downloads under home, or an
// empty path when home is empty.
fs::path xdgDownloadDir(const std::string& text, const fs::path& home) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::string key = "XDG_DOWNLOAD_DIR=";
        if (line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
        // The size test keeps a lone quote mark from counting as both the opening and the closing
        // one.
        if (value.size() > 1 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) {
            std::string rest = value.substr(5);
            // Joining a path with an absolute right side would discard home, so the leading
            // slashes have to go.
            rest.erase(0, rest.find_first_not_of('/'));
            // A bare "$HOME" or "$HOME/" names no folder below home, so the default applies.
            if (rest.empty()) break;
            return home / ambrel::paths::pathFromUtf8(rest).value_or(fs::path(rest));
        }
        if (value.starts_with("/")) return ambrel::paths::pathFromUtf8(value).value_or(fs::path(value));
    }
    return home.empty() ? fs::path{} : home / "Downloads";
}

// The first source that has a value wins: the override variable, the platform's known folder, the
// Windows profile, then the home folder with its user-dirs file. An empty path means none was
// found, and a watcher started on it stays inactive.
fs::path downloadsFolder() {
    namespace platform = ambrel::platform;
    const auto path = [](const std::string& s) { return ambrel::paths::pathFromUtf8(s).value_or(fs::path{}); };
    if (auto dir = platform::getEnv("AMBREL_DOWNLOADS_DIR"); dir && !dir->empty()) return path(*dir);
    if (const std::string known = platform::knownDownloadsDirectory(); !known.empty()) return path(known);
    if (auto profile = platform::getEnv("USERPROFILE"); profile && !profile->empty())
        return path(*profile) / "Downloads";
    if (auto home = platform::getEnv("HOME"); home && !home->empty()) {
        fs::path config = path(*home) / ".config";
        if (auto xdg = platform::getEnv("XDG_CONFIG_HOME"); xdg && !xdg->empty()) config = path(*xdg);
        std::string text;
        std::ifstream in(config / "user-dirs.dirs", std::ios::binary);
        // If the file cannot be opened the text stays empty, and xdgDownloadDir falls back to its
        // default.
        if (in) text.assign(std::istreambuf_iterator<char>(in), {});
        return xdgDownloadDir(text, path(*home));
    }
    return {};
}

// Records what is already in the folder, so that old zips are not taken for new downloads.
// Starting again discards the previous baseline and tracking.
void DownloadsWatcher::start(const fs::path& where, int scans) {
    folder = where;
    stableScans = std::max(scans, 1);
    baseline.clear();
    tracked.clear();
    active = !folder.empty();
    if (!active) return;
    bool failed = false;
    for (const fs::path& p : listFolder(folder, failed)) {
        std::error_code ec;
        FileStamp stamp;
        if (fs::is_directory(p, ec)) {
            // A marker rather than a real size: matchModelZips skips a folder on finding its path
            // in the baseline and does not compare the stamp.
            stamp.size = ~0ULL;
        } else {
            stamp.size = fs::file_size(p, ec);
            if (ec) stamp.size = 0;
            const auto time = fs::last_write_time(p, ec);
            stamp.modified = ec ? 0 : stampOf(time);
        }
        baseline[p] = stamp;
    }
}

void DownloadsWatcher::stop() {
    active = false;
    baseline.clear();
    tracked.clear();
}

// One scan, returning the entries that became ready in it. With stableScans at 2, a new zip gets a
// count of 1 in the first scan and is returned by the second if size and time are unchanged; a
// change puts the count back to 1.
std::vector<fs::path> matchModelZips(DownloadsWatcher& w) {
    std::vector<fs::path> ready;
    if (!w.active) return ready;
    bool failed = false;
    const std::vector<fs::path> entries = listFolder(w.folder, failed);
    // Built afresh in each scan, so entries that have left the folder drop out of tracking.
    std::map<fs::path, FileStamp> next;
    for (const fs::path& p : entries) {
        if (isPartialDownload(p)) continue;
        std::error_code ec;
        // Does not follow links, so a symbolic link is neither a regular file nor a directory here
        // and is skipped.
        const fs::file_status status = fs::symlink_status(p, ec);
        if (ec) continue;
        FileStamp stamp;
        bool folder = false;
        if (status.type() == fs::file_type::regular) {
            if (lower(ambrel::paths::utf8Text(p.extension()).value_or(std::string{})) != ".zip") continue;
            stamp.size = fs::file_size(p, ec);
            if (ec) continue;
            const auto time = fs::last_write_time(p, ec);
            if (ec) continue;
            stamp.modified = stampOf(time);
        } else if (status.type() == fs::file_type::directory) {
            // A folder that was there at the start is ignored even if its content changes; a new
            // one may be an unpacked zip.
            if (w.baseline.count(p)) continue;
            if (!folderStamp(p, stamp)) continue;
            folder = true;
        } else {
            continue;
        }
        // An empty placeholder is not tracked, so counting starts once there is content.
        if (stamp.size == 0) continue;
        // A baseline file stays ignored while its stamp is the same. Downloading over it changes
        // size or time and makes it a candidate.
        if (auto b = w.baseline.find(p);
            b != w.baseline.end() && b->second.size == stamp.size && b->second.modified == stamp.modified)
            continue;
        const auto t = w.tracked.find(p);
        if (t != w.tracked.end() && t->second.size == stamp.size && t->second.modified == stamp.modified) {
            stamp.seenCount = t->second.seenCount + 1;
            // Carrying the mark along keeps an unchanged file from being returned again in later
            // scans.
            stamp.reported = t->second.reported;
            if (stamp.reported) {
                next[p] = stamp;
                continue;
            }
        } else {
            stamp.seenCount = 1;
        }
        if (stamp.seenCount >= w.stableScans) {
            const std::string name = lower(nameOf(p));
            // A stable "red.zip" next to "red.zip.part" is held back. Its count keeps growing, so
            // it can be returned in the first scan after the partial file has gone.
            const bool stillLoading = std::any_of(entries.begin(), entries.end(), [&](const fs::path& other) {
                return isPartialDownloadOf(name, other);
            });
            // The search for a model file comes last, because it walks the folder and is needed
            // just for stable ones.
            if (!stillLoading && (!folder || holdsModelFile(p))) {
                ready.push_back(p);
                stamp.reported = true;
            }
        }
        next[p] = stamp;
    }
    w.tracked = std::move(next);
    return ready;
}

namespace {

// Presents a shared SettingsClient through the SettingsCommands interface, sharing its ownership
// so that the client outlives the adapter.
class ClientCommands : public SettingsCommands {
public:
    explicit ClientCommands(std::shared_ptr<SettingsClient> client) : client_(std::move(client)) {}
    bool busy() const override { return client_->busy.load(); }
    std::uint64_t start(const std::vector<std::string>& args, const std::string& status) override {
        return startSettingsCommand(client_, args, status);
    }
    bool finished(std::uint64_t ticket, bool& ok, SettingsSnapshot& report, std::string& error) override {
        if (client_->busy.load()) return false;
        // The ticket, result, snapshot and error are read together under the lock, so they belong
        // to the same command.
        std::lock_guard<std::mutex> guard(client_->lock);
        if (client_->finishedTicket < ticket) return false;
        // Waiting for ticket 5, a finished ticket of 4 means no answer yet, and 5 gives that
        // command's result. With 7, a later command has replaced the answer, so this one counts as
        // failed.
        ok = client_->finishedTicket == ticket && client_->finishedOk;
        if (ok)
            report = client_->snapshot;
        else
            error = client_->finishedTicket == ticket ? client_->error : "its answer was not read";
        return true;
    }

private:
    std::shared_ptr<SettingsClient> client_;
};

}  // namespace

std::unique_ptr<SettingsCommands> commandsOf(std::shared_ptr<SettingsClient> client) {
    return std::make_unique<ClientCommands>(std::move(client));
}

void HdModelInstaller::startWatching(const fs::path& folder) {
    statusLine.clear();
    // Two equal scans are asked for. Scans run about a second apart, so a zip has to rest that
    // long before it is queued.
    watcher.start(folder, 2);
    watchTimer = 0;
}

void HdModelInstaller::stopWatching() {
    if (!watcher.active && waiting.empty()) return;
    watcher.stop();
    waiting.clear();
    // Removes waiting jobs that came from the folder; zips picked by hand stay queued. A running
    // job has already left the queue and carries on.
    queue.erase(std::remove_if(queue.begin(), queue.end(), [](const ModelZipJob& j) { return j.fromDownloads; }),
                queue.end());
}

void HdModelInstaller::queueZip(const fs::path& zip, bool fromDownloads) {
    ModelZipJob j;
    j.path = zip;
    j.fromDownloads = fromDownloads;
    queue.push_back(j);
}

HdModelRowState HdModelInstaller::rowState(int index, const SettingsSnapshot& snapshot) const {
    HdModelRowState r;
    for (const HdModelInfo& m : snapshot.hdModels) {
        if (m.row == index && m.installed) {
            r.installed = true;
            r.size = m.size;
        }
    }
    r.waiting = waiting.count(index) != 0;
    // While a zip is being identified its row is not settled, so a row shows as installing just in
    // phase 1.
    r.installing = jobActive && job.phase == 1 && job.row == index;
    if (auto it = rowMessages.find(index); it != rowMessages.end()) r.message = it->second;
    return r;
}

void HdModelInstaller::deleteOfferedZip() {
    const std::string name = nameOf(deleteOffer.path);
    std::error_code ec;
    // Looks at the path again at the moment of deletion, since the file may have gone or been
    // replaced since the offer. Anything but a plain file is left alone.
    const bool plain = fs::symlink_status(deleteOffer.path, ec).type() == fs::file_type::regular;
    const bool removed = plain && fs::remove(deleteOffer.path, ec) && !ec;
    if (removed) {
        statusLine = "Deleted " + name + " from Downloads.";
        statusError = false;
    } else {
        statusLine = "Could not delete " + ambrel::paths::displayText(deleteOffer.path) + ".";
        statusError = true;
    }
    // Cleared after failure as well, so an offer is answered once.
    deleteOffer = {};
}

void HdModelInstaller::startJobCommand(SettingsCommands& commands, std::vector<std::string> args, const char* status) {
    // Set before the start because failJob clears it; the other way round, a failed start would
    // leave the job marked active.
    jobActive = true;
    ticket = commands.start(args, status);
    // A command that could not start has no answer to wait for: the job fails now.
    if (!ticket) failJob("the game could not be started (another command was running)");
}

void HdModelInstaller::failJob(const std::string& why) {
    const std::string name = nameOf(job.path);
    jobActive = false;
    ticket = 0;
    std::string text;
    // With a known row the failure is shown on that row and stays there until a later attempt
    // clears it. Before that it goes to the common status line.
    if (job.phase == 1 && job.row >= 0) {
        text = "Could not install " + name + ": " + why + " Try downloading it again.";
        rowMessages[job.row] = text;
    } else {
        text = "Could not check " + name + ": " + why + ".";
        statusLine = text;
        statusError = true;
    }
    notice = text;
    noticeSeconds = 3.5f;
}

// Handles the answer to either command. Phase 0 reads the detected row and, if there is one,
// starts phase 1 with the same zip; phase 1 reads the install result.
void HdModelInstaller::finishJob(bool ok, const SettingsSnapshot& report, const std::string& error,
                                 SettingsCommands& commands) {
    if (!ok) {
        failJob(error.empty() ? std::string("the game did not answer") : error);
        return;
    }
    const std::string name = nameOf(job.path);
    const std::string path = ambrel::paths::utf8Text(job.path).value_or(std::string{});
    // Cleared before the next command starts, because startJobCommand sets both again. frame()
    // tells from jobActive whether an install has begun.
    jobActive = false;
    ticket = 0;
    if (job.phase == 0) {
        if (report.hdModelDetected >= 0) {
            job.row = report.hdModelDetected;
            job.phase = 1;
            rowMessages.erase(job.row);
            startJobCommand(commands, {"--hdmodel-install", "-1", path}, "Installing the model...");
            return;
        }
        // A stray zip in the downloads folder gets a quiet status line, while one the user picked
        // also raises a notice.
        if (job.fromDownloads) {
            statusLine = "Skipped " + name + ": it is not one of the model zips. It was left as it is.";
            statusError = false;
        } else {
            statusLine = name + " is not one of the model zips listed here.";
            statusError = true;
            notice = statusLine;
            noticeSeconds = 3.5f;
        }
        return;
    }
    // The command can succeed and still report that nothing was installed, which is treated as a
    // failed job.
    if (report.hdModelInstalled < 0) {
        failJob(report.message.empty() ? error : report.message);
        return;
    }
    waiting.erase(job.row);
    rowMessages.erase(job.row);
    notice = report.message;
    noticeSeconds = 8.0f;
    statusLine.clear();
    statusError = false;
    std::error_code ec;
    // Deletion is offered for a plain file from the downloads folder, not for an unpacked folder
    // or a hand-picked zip.
    if (job.fromDownloads && fs::symlink_status(job.path, ec).type() == fs::file_type::regular) {
        const auto size = fs::file_size(job.path, ec);
        deleteOffer.path = job.path;
        // If the size cannot be read the offer is still made, with blank size text.
        deleteOffer.sizeText = ec ? std::string() : formatByteSize(size);
        deleteOffer.pending = true;
    }
}

void HdModelInstaller::scan() {
    watchTimer = 0;
    for (const fs::path& p : matchModelZips(watcher)) queueZip(p, true);
}

void HdModelInstaller::frame(float dt, SettingsCommands& commands) {
    // While a command runs, the folder is still scanned so that new zips queue up, but no answer
    // is read and no job is started.
    if (commands.busy()) {
        if (!watcher.active) return;
        watchTimer += dt;
        if (watchTimer >= 1.0f) scan();
        return;
    }
    if (jobActive) {
        bool ok = false;
        SettingsSnapshot report;
        std::string error;
        // Idle and still unanswered: the command was dropped; its job fails rather than
        // reading whatever report came before it.
        if (!commands.finished(ticket, ok, report, error)) {
            ok = false;
            error = "the game did not run the command";
        }
        finishJob(ok, report, error, commands);
        if (jobActive) return;  // the install phase has started
    }
    if (watcher.active) {
        watchTimer += dt;
        if (watchTimer >= 1.0f) scan();
    }
    // Comes after the scan, so a zip found in this frame can start at once. If the start fails the
    // job is already off the queue, and the next one gets its turn in a later frame.
    if (!jobActive && !queue.empty()) {
        job = queue.front();
        queue.erase(queue.begin());
        startJobCommand(commands, {"--hdmodel-identify", ambrel::paths::utf8Text(job.path).value_or(std::string{})},
                        "Checking the zip...");
    }
}

}  // namespace budlet::launcher
