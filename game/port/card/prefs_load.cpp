#include "game/port/card/prefs_load.h"

#include "game/port/card/save_layout.h"

namespace ambrel::card {

namespace {
PrefsRecordReader g_reader = nullptr;
}

void setPrefsRecordReader(PrefsRecordReader reader) { g_reader = reader; }
PrefsRecordReader prefsRecordReader() { return g_reader; }

bool loadPrefs() {
    const int newest = newestPrefsCopy();
    if (newest < 0) return false;
    if (g_reader != nullptr) g_reader(prefsCopy(newest));
    return true;
}

}  // namespace ambrel::card
