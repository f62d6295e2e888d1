/*
 * Steps a two-item menu and a message window as two linked machines within one update. When the
 * menu answers true, its selection picks the text and the message starts opening; it then stays up
 * until a decide press and closes. The window zoom and the panel group run beside it over the same
 * half second. The result is written only once the message is done, from the selection the menu
 * still holds.
 */
#include "game/screens/draw_progressive.h"

#include <algorithm>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kMenuLog{"drawMenu"};

constexpr int kItems = 2;
constexpr float kPanelSeconds = 1.0f;
constexpr float kMessageSeconds = 0.5f;
constexpr std::uint32_t kDecide = Controller::kA | Controller::kStart;

}  // namespace

DrawProgressive::DrawProgressive()
    : menu("screen/blo/progre.blo", nullptr), message("screen/blo/progre2.blo", false, false) {
    menu.pointerFlag = 1;
    if (menu.itemCount < kItems) {
        kMenuLog.print("Illegal cancelSelectMenuNo %d / %d\n", 1, menu.itemCount);
        kMenuLog.error("Illegal cancelSelectMenuNo %d / %d\n", 1, menu.itemCount);
    }
    menu.cancelSelection = 1;
    menu.decideMask = kDecide;
    menu.cancelMask = 0;  // the choice cannot be cancelled
    firstText = message.screen.search(Q2DPane::tagOf("ms_1"), true);
    secondText = message.screen.search(Q2DPane::tagOf("ms_2"), true);
    firstText->hide();
    secondText->hide();
    zoom.window = message.screen.search(Q2DPane::tagOf("yoko"), false);
    // The search may give null, so the window is tested before it is scaled to nothing and moved.
    if (zoom.window != nullptr) {
        zoom.window->scale[0] = zoom.window->scale[1] = zoom.window->scale[2] = 0.0f;
        Q2DPane::moveUnder(zoom.window, &message.screen);
    }
    setUpMenuPanels(&message.screen, &message.screen, &panels);
}

// Restarts the panel clock. Progress advances only in the opening and closing modes, so with any
// other mode the duration is merely stored.
void DrawProgressive::setPanels(int panelMode, float seconds) {
    panels.mode = panelMode;
    panels.time = 0.0f;
    panels.duration = seconds;
    panels.progress = 0.0f;
}

// Leaves zoom and panels as they are; the kIdle branch of the next update resets them.
void DrawProgressive::start() {
    menu.start(0);
    result = 0;
    mode = kIdle;
    time = 0.0f;
}

int DrawProgressive::update(Controller* controller) {
    const float dt = gsys->frameDt;
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    switch (mode) {
        case kIdle:
            zoom.status = 0;
            setPanels(0, kPanelSeconds);
            zoom.apply(0.0f);
            break;
        case kOpening:
            time += dt;
            if (time > duration) {
                mode = kShown;
                setPanels(MenuPanelGroup::kOpen, kPanelSeconds);
            } else {
                zoom.apply(time / duration);
            }
            break;
        case kShown:
            if ((pressed & kDecide) != 0) {
                playSysSeByIndex(kSeRowDecide1);
                mode = kClosing;
                time = 0.0f;
                duration = kMessageSeconds;
                setPanels(MenuPanelGroup::kClosing, kMessageSeconds);
                zoom.status = 3;
            }
            break;
        case kClosing:
            time += dt;
            if (time > duration) {
                mode = kDone;
            } else {
                zoom.apply(time / duration);
            }
            break;
        default:
            break;
    }
    // This runs after the switch, so panels set closing by a press advance in that same frame,
    // while the zoom's time starts on the next one.
    if (panels.mode == MenuPanelGroup::kOpening || panels.mode == MenuPanelGroup::kClosing) {
        panels.time = std::min(panels.time + dt, panels.duration);
        // A zero duration counts as complete, which also avoids dividing by zero.
        panels.progress = panels.duration > 0.0f ? panels.time / panels.duration : 1.0f;
    }
    message.update();
    // The menu comes after the message step, so the opening set here first advances on the next
    // frame. The texts are crossed: selection 0 shows secondText and selection 1 shows firstText.
    if (menu.update(controller)) {
        secondText->setVisible(menu.selection == 0);
        firstText->setVisible(menu.selection == 1);
        mode = kOpening;
        time = 0.0f;
        duration = kMessageSeconds;
        setPanels(MenuPanelGroup::kOpening, kMessageSeconds);
        zoom.status = 1;
    }
    if (mode == kDone) result = menu.selection + 1;
    return result;
}

void DrawProgressive::draw() {
    if (menu.mode != DrawMenu::kClosed) {
        menu.draw();
        ambrel::view::beginVirtualScreen(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    }
    message.draw();
}

}  // namespace zen
