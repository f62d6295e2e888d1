#pragma once
// What the Data page's action rows do on A: open the save folder, reset every setting to its
// default, ask for a quick save, and the Quick Load row's confirm-then-load. Installed as the row
// model's actions by the program's wiring. Main thread only.

namespace ambrel::overlay {

void openSaveFolder();
void resetAllSettings();
void quickSaveNow();
// The first press arms the confirmation; the second loads. While a load is under way afterwards,
// the settings panel and the options overlay close.
void quickLoadNow();

}  // namespace ambrel::overlay
