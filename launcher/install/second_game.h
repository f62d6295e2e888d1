#pragma once
// The second game's data and program: its disc (accepted by identifier and a set of required
// files, not by digest) extracted into "assets" of its own folder with a marker of its own.
#include <filesystem>
#include <string>

#include "launcher/hub/installer_ui.h"
#include "launcher/install/game_data.h"

namespace budlet::launcher {

bool installBudlet2Assets(const std::filesystem::path& image, const std::filesystem::path& gameDir, std::string& error,
                          const StageProgress& progress = {});
bool installBudlet2Program(const std::filesystem::path& package, const std::filesystem::path& installDir,
                           std::string& error);

class ConversionWorkspace;
struct HubGame;

// What the hub's install flows need of the hub beyond the install page's questions.
class HubInstallHost : public InstallerUi {
public:
    virtual void showInstallPage(int game, const std::string& defaultFolder) = 0;
    // The chosen button's index, -1 when dismissed.
    virtual int ask(const std::string& title, const std::string& message, const std::string& first,
                    const std::string& second, bool failure) = 0;
    virtual void markInstalled(int game, const std::string& dir, const std::string& program,
                               const std::string& discId) = 0;
};

// True when the user wants to return to setup after a failed attempt.
bool askInstallRetry(HubInstallHost& hub, const std::string& message);

// The second game's installation from the hub; `dolphinTool` is the converter known so far (found
// or forgotten here), `installed` the loop's record of the second game. True when the user chose to
// play it.
bool runBudlet2Install(HubInstallHost& hub, const std::filesystem::path& launcherDir,
                       const std::filesystem::path& proposedFolder, std::filesystem::path& dolphinTool,
                       ConversionWorkspace& conversion, HubGame& installed);

}  // namespace budlet::launcher
