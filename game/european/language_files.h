#pragma once
// The European disc's per-language screen files and the one-player section's loading pictures,
// one set per language mode.
class GameFlow;

namespace ambrel {

// Fills the application's five language records, names the first folders ("screen/sys_blo/",
// "screen/eng_tex/") and marks English as loaded.
void setUpLanguageFiles(GameFlow& flow);
// The loading picture `number` (0..4) of the preferences' mode: "intro/<word>_tex/map<n>.bti".
const char* loadingPicture(int number);

}  // namespace ambrel
