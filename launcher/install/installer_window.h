#pragma once
// The small first-install window: two paths with Browse buttons, an Install button, a progress
// bar, questions as message boxes. SDL2's 2D renderer and a built-in pixel font; nothing else.
#include <memory>
#include <string>

#include "launcher/hub/installer_ui.h"

struct SDL_Renderer;

namespace budlet::launcher {

// The text that fits `width` pixels at 6 pixels per character times `scale`, keeping its end.
std::string fitTextEnd(const std::string& text, int width, int scale);

class InstallerWindow final : public InstallerUi {
public:
    // Null, with the reason in `error`, when no window can be made.
    static std::unique_ptr<InstallerWindow> open(std::string& error);
    ~InstallerWindow() override;

    void setDefaultFolder(const std::string& folder);
    bool choosePaths(const std::function<std::string()>& imagePicker,
                     const std::function<std::string(const std::string&)>& folderPicker, std::string& image,
                     std::string& installDir) override;
    std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) override;
    void showProgress(unsigned percent, const std::string& detail, const std::string& stage) override;
    void showError(const std::string& message) override;
    bool askBackToSetup(const std::string& message) override;
    bool showComplete(const std::string& installDir, bool gameStarts) override;

    // Draws the current view once (tests read the pixels back).
    void paint();
    SDL_Renderer* renderer() const;

    struct Impl;

private:
    explicit InstallerWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace budlet::launcher
