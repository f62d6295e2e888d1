/*
 * Picks the newest valid prefs copy and passes its start to an installed callback; the two loads
 * differ only in the callback used.
 */
#include "game/port/card/prefs_load.h"

#include "game/port/card/save_layout.h"

namespace ambrel::card {

namespace {
PrefsRecordReader g_reader = nullptr;
PrefsRecordMerger g_merger = nullptr;
}  // namespace

void setPrefsRecordReader(PrefsRecordReader reader) { g_reader = reader; }
PrefsRecordReader prefsRecordReader() { return g_reader; }

bool loadPrefs() {
    const int newest = newestPrefsCopy();
    if (newest < 0) return false;
    // True means a valid copy was found, even when no reader is installed to apply it.
    if (g_reader != nullptr) g_reader(prefsCopy(newest));
    return true;
}

void setPrefsRecordMerger(PrefsRecordMerger merger) { g_merger = merger; }
PrefsRecordMerger prefsRecordMerger() { return g_merger; }

bool loadPrefsKeepingInForce() {
    const int newest = newestPrefsCopy();
    if (newest < 0) return false;
    if (g_merger != nullptr) g_merger(prefsCopy(newest));
    return true;
}

}  // namespace ambrel::card
