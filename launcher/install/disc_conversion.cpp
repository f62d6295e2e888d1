/*
 * Gives the installer a disc image it can read, converting compressed ones into a temporary ISO.
 * The file extension decides whether conversion is needed. The converter's path is remembered in a
 * key file, so searching and asking happen only when that entry is missing or stale. A workspace
 * object owns the temporary folder and removes it on cleanup, on failure, on reuse and on
 * destruction, so it has to outlive the reading of the image.
 */
#include "launcher/install/disc_conversion.h"

#include <random>

#include "game/shell/paths/key_files.h"
#include "game/shell/paths/path_text.h"
#include "launcher/hub/installer_ui.h"
#include "launcher/install/install_state.h"
#include "tools/common/disc_converter.h"
#include "tools/common/native_dialogs.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {
constexpr int kFolderNameAttempts = 16;

// Folds ASCII letters only, independent of the locale: ".RVZ" becomes ".rvz". An extension without
// a UTF-8 form gives an empty string and so matches no format.
std::string lowerExtension(const fs::path& path) {
    std::string ext = ambrel::paths::utf8Text(path.extension()).value_or(std::string{});
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}
}  // namespace

bool needsConversion(const fs::path& image) {
    const std::string ext = lowerExtension(image);
    return ext == ".rvz" || ext == ".wia" || ext == ".gcz";
}

// Not the opposite of needsConversion: a ".zip" is neither, and the workspace would pass it
// through unchanged.
bool isPlainDiscImage(const fs::path& image) {
    const std::string ext = lowerExtension(image);
    return ext == ".iso" || ext == ".gcm";
}

fs::path locateConverter(bool mayAsk, InstallerUi* ui) {
    const fs::path key = configKeyFile("dolphin_tool");
    if (!key.empty()) {
        const fs::path stored = ambrel::paths::readKeyFile(key);
        std::error_code ec;
        // A remembered tool that has since been moved or deleted is passed over, and the search
        // starts again.
        if (!stored.empty() && fs::is_regular_file(stored, ec)) return stored;
    }
    fs::path tool = am::findDolphinTool();
    if (tool.empty() && mayAsk) {
        // Without a window the picker is called directly; with one, it runs through runDialog. A
        // cancelled choice ends as an empty path, which is returned but not stored.
        if (ui) {
            const std::string chosen = ui->runDialog(
                [] { return ambrel::paths::utf8Text(am::pickDolphinTool()).value_or(""); }, "dolphin-tool picker");
            tool = ambrel::paths::pathFromUtf8(chosen).value_or(fs::path{});
        } else {
            tool = am::pickDolphinTool();
        }
    }
    if (!tool.empty() && !key.empty()) {
        std::error_code ec;
        // Stored as an absolute path, since a relative one would stop working from another working
        // directory.
        const fs::path absolute = fs::absolute(tool, ec);
        ambrel::paths::writeKeyFile(key, ec ? tool : absolute);
    }
    return tool;
}

void forgetDolphinTool() {
    const fs::path key = configKeyFile("dolphin_tool");
    if (key.empty()) return;
    std::error_code ignored;
    fs::remove(key, ignored);
}

// An empty folder_ means that nothing is owned, so a disc image used directly is left alone.
// image_ keeps its value, but a converted image's path no longer leads to a file.
void ConversionWorkspace::cleanUp() {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    folder_.clear();
}

bool ConversionWorkspace::prepareConversionWorkspace(const fs::path& image, const ConverterCall& convert,
                                                     std::string& error) {
    cleanUp();
    image_ = image;
    if (!needsConversion(image)) return true;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error = "Could not find the temporary folder: " + ec.message();
        return false;
    }
    std::random_device random;
    for (int attempt = 0; attempt < kFolderNameAttempts && folder_.empty(); ++attempt) {
        const std::uint32_t first = random();
        const std::uint32_t second = random();
        const fs::path candidate = temp / ("ambrel-disc-" + std::to_string(first) + "-" + std::to_string(second));
        // False without an error means the name already exists, so another one is drawn; an
        // existing folder is never adopted, because cleanUp would delete it. A real error ends the
        // attempts at once.
        if (fs::create_directory(candidate, ec)) {
            folder_ = candidate;
        } else if (ec) {
            error = "Could not create a temporary conversion folder: " + ec.message();
            return false;
        }
    }
    if (folder_.empty()) {
        error = "Could not reserve a temporary conversion folder.";
        return false;
    }
    image_ = folder_ / "disc.iso";
    const bool converted = convert(image, image_, error);
    if (converted) {
        const bool isFile = fs::is_regular_file(image_, ec);
        const auto size = isFile ? fs::file_size(image_, ec) : 0;
        // The converter's success is not enough: the ISO must exist and hold data. If the
        // converter itself reported failure, its own message is kept.
        if (isFile && !ec && size != 0) return true;
        error = "The converter did not produce an ISO. Check free space and your disc image.";
    }
    cleanUp();
    return false;
}

}  // namespace budlet::launcher
