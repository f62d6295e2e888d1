#pragma once
// Updating an installation from a newer release: the hub's "Update" and "Change folder" flows
// (the release page, or a folder where a release was extracted by hand), the step that copies a
// package's programs over an installation, and the test for an installation an older launcher
// updated only partly.
#include <filesystem>
#include <functional>
#include <string>

namespace budlet::launcher {

struct ReleaseInfo;

// What the flows need of the hub, and the services they call; the real hub and services in the
// launcher, stand-ins in tests.
class UpdateHost {
public:
    virtual ~UpdateHost() = default;
    // The chosen button's index, -1 when the question was dismissed; `failure` draws it as one.
    virtual int ask(const std::string& title, const std::string& message, const std::string& first,
                    const std::string& second, bool failure) = 0;
    virtual void showProgress(unsigned percent, const std::string& detail, const std::string& stage) = 0;
    virtual std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) = 0;
    // The release the hub's background check already holds.
    virtual bool latestRelease(ReleaseInfo& info) = 0;
    virtual bool queryLatestRelease(ReleaseInfo& info, std::string& error);
    virtual bool downloadUpdatePackage(const ReleaseInfo& release, std::filesystem::path& packageFolder,
                                       std::string& error);
    virtual std::string pickFolder(const std::string& title);
    // Starts the installation's launcher and ends this process; returns when it could not start.
    virtual void startAndExit(const std::filesystem::path& program);
};

enum UpdateResult : int {
    kUpdateDone = 0,       // done or cancelled: the hub waits for the next action
    kUpdateDismissed = 1,  // a question was dismissed: the hub loop ends
    kUpdatePlay = 2,       // play the game of the updated folder
};

struct UpdateContext {
    UpdateHost& host;
    bool installedHere = false;
    std::filesystem::path playFolder;  // set when the result is `kUpdatePlay`
};

bool isInstallIncomplete(const std::filesystem::path& installDir);

int installUpdate(UpdateContext& context, const std::filesystem::path& package, const std::filesystem::path& installDir,
                  bool& retry);

// `playFolder` receives the folder to play on `kUpdatePlay`.
int runUpdate(UpdateHost& host, const std::filesystem::path& launcherDir, bool installedHere,
              std::filesystem::path& playFolder, bool finishMode);

}  // namespace budlet::launcher
