/*
 * Runs the pause screen as a state machine: fade in, menu, confirmation for two of the items, fade
 * out, and finally the result itself as the state. Opening restarts the timer and relabels the
 * quit texts for the current run mode. Each update then refreshes whether the first action is
 * available, feeds both menus and advances the state, which drawing reads together with the menus'
 * modes. The pane pointers refer into layouts owned by the menu and screen objects, so they live
 * only as long as those.
 */
#include "game/screens/pause_menu.h"

#include <cstdio>
#include <cstring>

#include "game/screens/draw_menu.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_game_queries.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"PauseMenu"};
constexpr const char* kQuitMatch = "Quit match";
constexpr const char* kQuitMatchSpanish = "Salir de la partida";
// Item 0 has no constant because a close that picks neither of these two resumes play.
constexpr int kFirstActionItem = 1;
constexpr int kSecondActionItem = 2;
constexpr int kConfirmYes = 0;
constexpr float kAlphaPerSecond = 256.0f;  // the backdrop dims by 256 alpha steps a second

// The static_cast checks nothing itself, so the kind comparison is what ties the tag to T. Callers
// must pass the kind that belongs to T.
template <typename T>
T* required(Q2DPane* root, const char* tag, int kind) {
    Q2DPane* pane = root->search(Q2DPane::tagOf(tag), true);
    if (pane->kind != kind) kLog.error("pane [%s] is of kind %d, not %d.\n", tag, pane->kind, kind);
    return static_cast<T*>(pane);
}

Q2DTextBox* textBox(Q2DPane* root, const char* tag) { return required<Q2DTextBox>(root, tag, Q2DPane::kTextBox); }

void hideBack(DrawMenu& menu) {
    auto* back = required<Q2DPicture>(&menu.screen, "back", Q2DPane::kPicture);
    back->hide();
    back->alpha = 0;
}

// A text box may still hold the label of an earlier opening, so all three possible labels count.
// After a Spanish two-captain game the header reads "Salir de la partida", and the next ordinary
// opening must recognise it to put the layout text back.
bool isQuitText(const char* text, const char* layoutText) {
    return std::strcmp(text, layoutText) == 0 || std::strcmp(text, kQuitMatch) == 0 ||
           std::strcmp(text, kQuitMatchSpanish) == 0;
}

}  // namespace

PauseMenu::PauseMenu() {
    backdrop = std::make_unique<DrawScreen>("screen/blo/black.blo");
    backdropPicture = required<Q2DPicture>(&backdrop->screen, "blck", Q2DPane::kPicture);
    backdropPicture->alpha = 0;

    menu = std::make_unique<DrawMenu>("screen/blo/pause.blo", nullptr);
    menu->pointerFlag = 1;
    itemText = textBox(&menu->screen, "he02");
    itemSecond = textBox(&menu->screen, "hm02");
    challengeText = textBox(&menu->screen, "yame");
    challengeText->hide();
    // Both layout texts are saved before the first opening overwrites the boxes, since later
    // openings restore from these copies. Text beyond 63 bytes is cut.
    std::snprintf(itemLabel, sizeof itemLabel, "%s", itemText->textOrEmpty());
    std::snprintf(challengeLabel, sizeof challengeLabel, "%s", challengeText->textOrEmpty());

    confirm = std::make_unique<DrawMenu>("screen/blo/pause_ok.blo", nullptr);
    confirm->pointerFlag = 1;
    confirm->backClick = 1;
    confirmChallenge = textBox(&confirm->screen, "yame");
    confirmTitle = textBox(&confirm->screen, "titl");
    confirmEven = textBox(&confirm->screen, "even");
    for (Q2DTextBox* header : {confirmChallenge, confirmTitle, confirmEven}) header->hide();

    hideBack(*menu);
    hideBack(*confirm);
    state = kClosed;
}

// Defined here because the header only forward-declares DrawMenu and DrawScreen, and unique_ptr
// needs the complete types to delete them.
PauseMenu::~PauseMenu() = default;

// Sets the header itself, then searches its direct children and its siblings for boxes showing a
// known quit label. Deeper descendants are not visited.
void PauseMenu::relabelQuit(const char* label) {
    confirmChallenge->setText(label);
    // The quit label shows in every copy of the header text, whichever label it held before.
    for (Q2DPane* parent : {static_cast<Q2DPane*>(confirmChallenge), confirmChallenge->parent()}) {
        if (parent == nullptr) continue;
        for (Q2DPane* child = parent->firstChild(); child != nullptr; child = child->nextSibling()) {
            if (child->kind != Q2DPane::kTextBox) continue;
            auto* box = static_cast<Q2DTextBox*>(child);
            if (isQuitText(box->textOrEmpty(), challengeLabel)) box->setText(label);
        }
    }
}

void PauseMenu::open(bool challengeLabelOn) {
    challenge = challengeLabelOn ? 1 : 0;
    const char* label = challengeLabelOn ? challengeLabel : itemLabel;
    const ScreenGameQueries& q = screenGameQueries();
    if (ambrel::runModeQueries.twoCaptainMode() || ambrel::runModeQueries.mission()) {
        const int language = q.language != nullptr ? q.language() : 0;
        label = language == kLanguageSpanish ? kQuitMatchSpanish : kQuitMatch;
        relabelQuit(label);
    } else {
        // Undoes a "Quit match" label left in the confirmation by an earlier opening in another
        // mode.
        relabelQuit(challengeLabel);
    }
    itemText->setText(label);
    itemSecond->setText(label);
    menu->start(-1);
    state = kFadingIn;
    timer = 0.0f;
    active = 1;
    if (q.applyCursorMode != nullptr) q.applyCursorMode(true);
}

void PauseMenu::enableItems() {
    // Index 1 exists only when the menu has at least two items.
    if (menu->itemCount < 2) {
        kLog.print("illeagal menu item no %d [0,%d]\n", kFirstActionItem, menu->itemCount - 1);
        kLog.error("illeagal menu item no %d [0,%d]\n", kFirstActionItem, menu->itemCount - 1);
    }
    const ScreenGameQueries& q = screenGameQueries();
    const int day = q.dayNumber != nullptr ? q.dayNumber() : 0;
    const bool mission = ambrel::runModeQueries.mission();
    const bool zone = mission && q.campaignZoneActive != nullptr && q.campaignZoneActive();
    // Ending the day early is no choice on the first and last days, nor in two-captain play,
    // except in a campaign zone.
    const bool fixedDay = day == 1 || day == kLastDay || ambrel::runModeQueries.twoCaptainMode();
    // On day 12 of an ordinary game the item is on, and on day 1 or 30 it is off. A mission
    // outside a campaign zone turns it off on every day, and an active zone turns it on even on a
    // fixed day.
    menu->rows[kFirstActionItem].item.enabled = (fixedDay ? zone : (!mission || zone)) ? 1 : 0;
}

int PauseMenu::update(Controller* controller) {
    const ScreenGameQueries& q = screenGameQueries();
    if (q.pauseShortcuts != nullptr) q.pauseShortcuts();
    enableItems();
    backdrop->update();
    const bool menuClosed = menu->update(controller);
    const bool confirmClosed = confirm->update(controller);
    // The timer also runs while a menu is up, so each fade has to start by resetting it.
    timer += gsys->frameDt;
    // Half a second at this rate gives 128, which equals kDimAlpha, so the ramp meets its end
    // value without a jump. At 0.25 s both fades stand at 64.
    const float f = timer * kAlphaPerSecond;

    switch (state) {
        case kFadingIn:
            if (timer < kFadeSeconds) {
                fadeAlpha = static_cast<int>(f);
            } else {
                // A long frame can overshoot the ramp, so the end value is set outright.
                fadeAlpha = kDimAlpha;
                state = kMenu;
            }
            break;
        case kMenu: {
            if (!menuClosed) return kMenu;
            // A cancelled close still counts as a choice when it carries a selection of 0 or more.
            const bool chosen = menu->cancelled == 0 || menu->cancelSelection >= 0;
            const int item = menu->result();
            if (chosen && item == kFirstActionItem) {
                confirm->start(0);
                // One layout serves both confirmations, so each branch sets all three headers, as
                // the previous use may have left another one showing.
                confirmChallenge->hide();
                confirmTitle->hide();
                confirmEven->show();
                state = kConfirmFirst;
            } else if (chosen && item == kSecondActionItem) {
                confirm->start(0);
                confirmEven->hide();
                const bool quitHeader = challenge != 0 || ambrel::runModeQueries.twoCaptainMode();
                confirmChallenge->setVisible(quitHeader);
                confirmTitle->setVisible(!quitHeader);
                state = kConfirmSecond;
            } else {
                timer = 0.0f;
                state = kFadingOut;
                result = kContinue;
                return kFadingOut;
            }
            break;
        }
        case kFadingOut:
            if (timer < kFadeSeconds) {
                fadeAlpha = kDimAlpha - static_cast<int>(f);
            } else {
                fadeAlpha = 0;
                active = 0;
                state = result;
                // This return skips the shared alpha write at the end, so the backdrop is cleared
                // here.
                backdropPicture->alpha = 0;
                return result;
            }
            break;
        case kConfirmFirst:
        case kConfirmSecond:
            if (!confirmClosed) return state;
            // Cancelling or picking another item goes back to the menu, with the backdrop still
            // dimmed.
            if (confirm->cancelled == 0 && confirm->result() == kConfirmYes) {
                timer = 0.0f;
                // Reads which confirmation was open, so it must come before state is overwritten.
                result = state == kConfirmFirst ? kFirstAction : kSecondAction;
                state = kFadingOut;
                return kFadingOut;
            }
            confirm->cancelSelection = -1;
            menu->start(-1);
            state = kMenu;
            return kMenu;
        // Closed and finished states (-1 and 5 to 7) do not advance; only open leaves them.
        default:
            break;
    }
    // A negative value would wrap to a high alpha in the narrowing cast, hence the floor at 0.
    backdropPicture->alpha = static_cast<std::uint8_t>(fadeAlpha < 0 ? 0 : fadeAlpha);
    return state;
}

void PauseMenu::draw(Graphics& /*gfx*/) {
    // A finished menu holds its result here, not kClosed, so the backdrop is still drawn, at alpha
    // 0.
    if (state == kClosed) return;
    backdrop->draw();
    // The confirmation takes precedence, so the two menus are never drawn together. During the
    // fade-out only the backdrop remains once both are closed.
    if (confirm->mode != DrawMenu::kClosed) {
        confirm->draw();
    } else if (menu->mode != DrawMenu::kClosed) {
        menu->draw();
    }
}

}  // namespace zen
