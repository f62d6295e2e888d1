#pragma once
// The launcher's main window: both games as cards, the install page, questions and progress drawn
// over it, and the pages of an installation. Every wait for the player paints frames until its
// answer arrives or the window is closed; the install flows talk to it as their `InstallerUi`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/hub/hub_state.h"
#include "launcher/hub/installer_ui.h"
#include "tools/common/window_fit.h"

namespace budlet::launcher {

struct ReleaseInfo;

// Low 32 bits: the code; high 32 bits: the game index (codes 1, 2 and 7 only).
using HubAction = std::uint64_t;
enum HubActionCode : std::uint32_t {
    kHubClosed = 0,
    kHubPlay = 1,
    kHubInstall = 2,
    kHubUpdate = 3,
    kHubMapEditor = 4,
    kHubModelMaker = 5,
    kHubCharacters = 6,
    kHubHdTextures = 7,
};
inline std::uint32_t actionCode(HubAction a) { return static_cast<std::uint32_t>(a & 0xFFFFFFFFu); }
inline int actionGame(HubAction a) { return static_cast<int>(a >> 32); }

// A button drawn in the last frame, in window points (tests press them through `pressAt`).
struct HubButton {
    std::string label;
    float x = 0, y = 0, width = 0, height = 0;
    bool disabled = false;
};

// A window's place on the screen, in points.
using HubWindowPlace = am::WindowPlace;
// Where the hub opens in a screen's usable area (less the window's borders): `am::fitWindowPlace` at
// the hub's design size.
HubWindowPlace fitHubWindow(const HubWindowPlace& usable);

class HubWindow : public InstallerUi {
public:
    HubWindow();
    ~HubWindow() override;
    HubWindow(const HubWindow&) = delete;
    HubWindow& operator=(const HubWindow&) = delete;

    // Null, with the reason in `error`, when no window can be made.
    static std::unique_ptr<HubWindow> open(const HubState& state, std::string& error);

    void setInstallHandler(std::function<int()> handler);
    HubAction waitForAction();
    // 0 first button, 1 second, -1 dismissed or closed. Empty labels mean no such button.
    int ask(const std::string& title, const std::string& message, const std::string& first, const std::string& second,
            bool emphasis, const std::string& dismiss);

    bool choosePaths(const std::function<std::string()>& imagePicker,
                     const std::function<std::string(const std::string&)>& folderPicker, std::string& image,
                     std::string& installDir) override;
    std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) override;
    void showProgress(unsigned percent, const std::string& detail, const std::string& stage) override;
    void showError(const std::string& message) override;
    bool askBackToSetup(const std::string& message) override;
    bool showComplete(const std::string& installDir, bool gameStarts) override;

    void setInstallTarget(int game, const std::string& defaultFolder);
    // Marks a game (0 first, 1 second) installed so that its card offers play.
    void markInstalled(int game, const std::string& dir, const std::string& program, const std::string& discId);
    // The map maker and the model maker of the first game (empty: none), after an install moved it.
    void setToolPrograms(const std::string& mapMaker, const std::string& modelMaker);
    bool playRequested() const;
    bool latestRelease(ReleaseInfo& info) const;
    // Offers the first unreported crash log of the sources as a report (once per window).
    void reportCrash(const std::vector<CrashLogSource>& sources);
    // A short message at the bottom of the hub, for `seconds`.
    void showNotice(const std::string& text, float seconds = 3.5f);

    // One frame: events, drawing, presenting. The waits call it; tests call it to paint.
    void paintFrame();
    // Runs after every frame, so a test can press buttons while a flow owns the waits.
    void setFrameHook(std::function<void()> hook);
    // What the last frame drew, and a press of the left button at a point for the next frame.
    std::vector<HubButton> lastButtons() const;
    void pressAt(float x, float y);
    // Keeps the pointer at a point on every later frame (a negative point lets it go).
    void hoverAt(float x, float y);
    // Replaces how the texture packs page measures free space.
    void setFreeSpaceProbe(std::function<bool(const std::filesystem::path&, std::uint64_t&)> probe);
    // The notice being shown, empty when none.
    std::string notice() const;
    // Paints one frame and returns its pixels (RGBA, bottom row first) with the drawable's size.
    std::vector<std::uint8_t> paintAndCapture(int& width, int& height);
    void requestClose();
    // The window's place, and the usable area of the screen it is on.
    HubWindowPlace place() const;
    HubWindowPlace screenArea() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace budlet::launcher
