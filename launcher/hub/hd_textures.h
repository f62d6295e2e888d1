#pragma once
// The hub's "HD textures" action: choose one of the game's two packs, check room, download and
// install it on a worker while the hub paints its progress, then leave the pack to be taken up at
// the next start. A failed download offers to install a zip the user already has.
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "launcher/content/texture_pack_download.h"

namespace budlet::launcher {

class HubWindow;

// What the flow asks of the window (the hub, or a test's script).
class HdTexturesUi {
public:
    virtual ~HdTexturesUi() = default;
    virtual int ask(const std::string& title, const std::string& message, const std::string& first,
                    const std::string& second, bool emphasis, const std::string& dismiss) = 0;
    virtual std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) = 0;
    virtual void showProgress(unsigned percent, const std::string& detail, const std::string& stage) = 0;
};

// Runs `work` on a worker while the window shows progress; returns its result.
template <typename Work, typename Progress>
bool runPainting(HdTexturesUi& ui, const std::string& stage, Work work, Progress progress) {
    bool result = false;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = work();
        done.exchange(true);
    });
    while (!done.load()) {
        std::string detail;
        const unsigned percent = progress(detail);
        ui.showProgress(percent, detail, stage);
    }
    worker.join();
    return result;
}

std::string pickTexturePackZip();

// The flow over the given downloads ("4K" first); `pick` chooses a zip for the fallback.
void runTexturePackDownload(HdTexturesUi& ui, int game, const std::filesystem::path& gameFolder,
                            const std::vector<TexturePackDownload>& downloads, const PackInstallFunction& install,
                            const std::function<std::string()>& pick = pickTexturePackZip);
// The hub's action for an installed game: its packs, installed by its own program.
void runTexturePackDownload(HubWindow& window, int game, const std::string& program, const std::string& folder);

}  // namespace budlet::launcher
