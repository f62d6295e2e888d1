/*
 * Connects the content catalogues and the settings through callback tables, so that pack choices
 * are read from and saved to the settings record.
 */
#include "game/shell/settings/content_settings.h"

#include "game/content/budlet_models.h"
#include "game/content/texture_packs.h"
#include "game/shell/port_helpers.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_host.h"

namespace ambrel::shell {

namespace {

namespace s = ambrel::settings;

std::string configuredPack() { return s::current.texturePack; }
bool packSwitchOn() { return s::current.texturePackEnabled != 0; }

// The choice goes into `edited` as well, or a later commit would write the old pack back. The full
// copy also replaces any uncommitted edits.
void configurePack(const std::string& name, bool on) {
    s::current.texturePack = name;
    s::current.texturePackEnabled = on ? 1 : 0;
    s::copyRecord(s::edited, s::current);
    s::save();
}

}  // namespace

void connectContent() {
    texpack::Host packs;
    packs.byteSizeText = formatByteSize;
    packs.configuredPack = configuredPack;
    packs.packSwitchOn = packSwitchOn;
    packs.configurePack = configurePack;
    texpack::setHost(packs);

    // Copies the installed table and changes one entry, which keeps the callbacks that were set
    // earlier.
    s::Host host = s::host();
    host.scanBudletModels = scanBudletModels;
    s::setHost(host);
}

}  // namespace ambrel::shell
