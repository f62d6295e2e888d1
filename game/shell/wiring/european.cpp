// The European edition's forms in the shared code, installed in ambrel-pal only: the language
// mode tied to the port's language, the per-language screen files and loading pictures, the
// disc-error screen, the screen checker's labels, the disc identifier, the container layout and
// the set-up without the plants archives. Section type 3 is registered with the world's sections.
#include "game/european/disc_error_screen.h"
#include "game/european/european_disc.h"
#include "game/european/language_mode.h"
#include "game/european/screen_checker_labels.h"
#include "game/screens/draw_container.h"
#include "game/shell/game_main.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_language.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/flow/game_setup_section.h"
#include "game/world/flow/title_menu_screen.h"
#include "game/world/flow/ux_test_section.h"
#include "src/sysBrisel/console/dvd.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::shell {

void wireEuropean() {
    if (!currentEdition().european) return;
    PortLanguageHooks port;
    port.language = settings::readLanguage;
    port.save = [] { settings::save(); };  // a failed write reports itself; the code stays changed
    setPortLanguageHooks(port);

    GamePrefs::setLanguageHooks(europeanLanguageHooks());

    System::setDiscMessageDraw(drawDiscError);
    zen::UxTestScreen::setLabels(screenCheckerLabels());
    dvd::setCurrentDiskID(kEuropeanDiskID);
    zen::DrawContainer::setLayout(kEuropeanContainerLayout);
    GameSetupSection::setLoadsPlants(false);
    TitleMenuScreen::languageListReachable = true;

    // The start-up mode, before the System object starts: no port write-back yet.
    gameflow().gamePrefs.reset();
}

}  // namespace ambrel::shell
