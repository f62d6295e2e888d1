/*
 * Supplies the screen archives, folders and loading pictures of each language from constant tables
 * indexed by language mode. setUpLanguageFiles copies the records into the game flow and sets the
 * starting folders, while loadingPicture looks up a path on each call by the mode then in the
 * preferences.
 */
#include "game/european/language_files.h"

#include "game/european/language_mode.h"
#include "game/world/flow/game_flow.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {

namespace {

// The rows follow the mode numbers, English 0 to Italian 4, and kPicturePaths must keep the same
// order.
constexpr GameFlow::LanguageFiles kFiles[kLanguageModes] = {
    {"archives/blo__eng.dir", "dataDir/archives/blo__eng.arc", "screen/eng_tex/screen.bun", "screen/eng_blo/",
     "screen/eng_tex/"},
    {"archives/blo__fre.dir", "dataDir/archives/blo__fre.arc", "screen/fre_tex/screen.bun", "screen/fre_blo/",
     "screen/fre_tex/"},
    {"archives/blo__ger.dir", "dataDir/archives/blo__ger.arc", "screen/ger_tex/screen.bun", "screen/ger_blo/",
     "screen/ger_tex/"},
    {"archives/blo__spa.dir", "dataDir/archives/blo__spa.arc", "screen/spa_tex/screen.bun", "screen/spa_blo/",
     "screen/spa_tex/"},
    {"archives/blo__ita.dir", "dataDir/archives/blo__ita.arc", "screen/ita_tex/screen.bun", "screen/ita_blo/",
     "screen/ita_tex/"},
};

constexpr int kPictures = 5;  // map0 .. map4
// The paths made by "%s/%s" of the mode's folder and the picture's name.
constexpr const char* kPicturePaths[kLanguageModes][kPictures] = {
    {"intro/eng_tex/map0.bti", "intro/eng_tex/map1.bti", "intro/eng_tex/map2.bti", "intro/eng_tex/map3.bti",
     "intro/eng_tex/map4.bti"},
    {"intro/fre_tex/map0.bti", "intro/fre_tex/map1.bti", "intro/fre_tex/map2.bti", "intro/fre_tex/map3.bti",
     "intro/fre_tex/map4.bti"},
    {"intro/ger_tex/map0.bti", "intro/ger_tex/map1.bti", "intro/ger_tex/map2.bti", "intro/ger_tex/map3.bti",
     "intro/ger_tex/map4.bti"},
    {"intro/spa_tex/map0.bti", "intro/spa_tex/map1.bti", "intro/spa_tex/map2.bti", "intro/spa_tex/map3.bti",
     "intro/spa_tex/map4.bti"},
    {"intro/ita_tex/map0.bti", "intro/ita_tex/map1.bti", "intro/ita_tex/map2.bti", "intro/ita_tex/map3.bti",
     "intro/ita_tex/map4.bti"},
};

}  // namespace

void setUpLanguageFiles(GameFlow& flow) {
    for (int mode = 0; mode < kLanguageModes; ++mode) flow.languageFiles[mode] = kFiles[mode];
    // Mode 0 and the English texture folder below belong together; changing one alone would make
    // the record disagree with the folder in use. gsys must already exist here.
    flow.loadedLanguage = 0;
    gsys->screenLayoutFolder = "screen/sys_blo/";
    gsys->textureFolder = "screen/eng_tex/";
}

const char* loadingPicture(int number) {
    const std::int32_t mode = gameflow().gamePrefs.getLanguage();  // invalid: English, with its message
    // A number outside 0 to 4 falls back to map0, while the mode is used as it comes. Mode 2 with
    // number 3 gives "intro/ger_tex/map3.bti".
    return kPicturePaths[mode][number >= 0 && number < kPictures ? number : 0];
}

}  // namespace ambrel
