/*
 * Lets the user pick a character pack, installs it into the game folder and reports the outcome.
 * Both dialogs go through the window's runDialog, while the installation itself runs between them
 * on the calling thread.
 */
#include "launcher/install/home_actions.h"

#include "game/shell/paths/path_text.h"
#include "launcher/hub/installer_ui.h"
#include "tools/characters/installed_characters.h"
#include "tools/common/native_dialogs.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

void installCharacterPack(InstallerUi& ui, const fs::path& gameDir) {
    const std::string pack = ui.runDialog(
        [] {
            return ambrel::paths::utf8Text(am::openFileDialog("Install a character", "Character", "*.ambrelchar"))
                .value_or("");
        },
        "file picker");
    // An empty answer, whether from a cancelled picker or a path without a UTF-8 form, ends the
    // action silently.
    if (pack.empty()) return;
    am::CharacterInfo info;
    std::string error;
    const bool ok = am::installFromPack(ambrel::paths::utf8Text(gameDir).value_or(""), pack, info, error);
    std::string title;
    std::string message;
    if (!ok) {
        title = "Could not install the character";
        message = error;
    } else if (info.target == "captain") {
        // The pack's target decides the message, because a captain appears in the game's selector
        // while other models must be picked in the settings.
        title = "Character installed";
        message = "\"" + info.name + "\" is in the captain selector of Budlet.";
    } else {
        title = "Budlet model installed";
        message = "\"" + info.name +
                  "\" is installed. Pick it in Settings > HD Models > Budlet models, or in the game's Options > "
                  "Graphics.";
    }
    // runDialog expects a function returning text, so the message box returns an empty string that
    // nobody reads.
    ui.runDialog(
        [&] {
            am::showMessageBox(title, message, !ok);
            return std::string();
        },
        "message");
}

}  // namespace budlet::launcher
