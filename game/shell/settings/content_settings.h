#pragma once
// What the content catalogues (texture packs, Budlet models) take from the settings: the
// configured pack and its switch, saving, and the byte-size text of the messages.

namespace ambrel::shell {

// Installs the settings' answers into the texture-pack catalogue and the catalogue scan into
// the settings. Start-up and the maintenance command line call it before the settings are used.
void connectContent();

}  // namespace ambrel::shell
