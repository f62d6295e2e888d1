/*
 * Runs the title screen's tree of menus and turns the player's choice into a game mode or a change
 * of settings. create() builds the menus once, open() copies the preferences into working fields,
 * and update() then runs the one menu that subState selects. When that menu closes, afterClose()
 * decides what follows and returns it as a TitleMenuStep, which update() carries out through the
 * hooks, startKind() and the next menu's start. Changed settings reach GamePrefs through apply()
 * and the memory card through storePrefs(), which runs when the options menu is cancelled.
 */
#include "game/world/flow/title_menu_screen.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <iterator>

#include "game/audio/sound_interface.h"
#include "game/audio/system_sounds.h"
#include "game/custom/mission_play.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/save_requests.h"
#include "game/port/coop_state.h"
#include "game/port/randomizer_run.h"
#include "game/port/randomizer_seed.h"
#include "game/port/speedrun_mode.h"
#include "game/screens/q2d_text_box.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

void (*TitleMenuScreen::quitHook)() = nullptr;
bool TitleMenuScreen::languageListReachable = false;

namespace {

TitleMenuHooks gHooks;

void call(void (*hook)()) {
    if (hook != nullptr) hook();
}

const ambrel::ModuleLog kLog{"TitleMenu"};

constexpr float kFirstRepeatDelay = 0.2f;
constexpr int kSettingsGroupCount = 8;  // seven overlay pages, then "Back"
constexpr int kBackEntry = 7;
constexpr int kLanguageEntry = 1;
constexpr int kAchievementsEntry = 4;
constexpr int kAdvancedEntry = 5;
constexpr int kOptionsEntryWidth = 400;

// Kinds of choice.
constexpr int kStory = 0, kSpeedrun = 1, kCoop = 2, kVersus = 3, kOpenOptions = 4, kChallenge = 5, kRandomizer = 6,
              kExit = 7, kCustomMaps = 8;
// In the row order of extraModes[1]. extraModes[0] has no challenge row, so its rows start at the
// second element; afterClose() makes up for that shift. A change here needs the same change in the
// labels set by create().
constexpr int kExtraModeKinds[] = {kChallenge, kSpeedrun, kRandomizer, kCustomMaps};

const zen::MenuLayout kTopLayout{3, 30, -50, Q2DPane::tagOf("yoko"), 40, 0, 150};
const zen::MenuLayout kExtraLayout{1, 30, -30, Q2DPane::tagOf("yoko"), 40, 0, 120};
const zen::MenuLayout kGroupsLayout{4, 30, -59, Q2DPane::tagOf("yoko"), 0, 0, 0};
const zen::MenuLayout kOptionsLayout{2, 36, -40, Q2DPane::tagOf("yoko"), 40, 1, 0};

// Builds a pane tag from a pattern and a row: "he%02d" with row 3 gives the tag of "he03".
std::uint32_t rowTag(const char* pattern, int row) {
    char name[8];
    std::snprintf(name, sizeof name, pattern, row);
    return Q2DPane::tagOf(name);
}

// Sets the labels of entry `row` (both text panes when the layout has them).
void label(zen::DrawMenu& menu, int row, const char* text) {
    // The kind is tested before the cast, because a pane found under the tag need not be a text
    // box. Missing panes are skipped, so one call serves layouts with one or both.
    for (const char* pattern : {"he%02d", "hm%02d"}) {
        Q2DPane* pane = menu.screen.search(rowTag(pattern, row), false);
        if (pane != nullptr && pane->kind == Q2DPane::kTextBox) static_cast<Q2DTextBox*>(pane)->setText(text);
    }
}

// Labels consecutive rows from `first` on and leaves the others as the layout has them.
void labels(zen::DrawMenu& menu, int first, std::initializer_list<const char*> texts) {
    int row = first;
    for (const char* text : texts) label(menu, row++, text);
}

void hideBack(zen::DrawMenu& menu) {
    if (Q2DPane* back = menu.screen.search(Q2DPane::tagOf("back"), false)) back->hide();
}

// Widens entry `row`'s text panes to `width`, keeping their centre.
void widen(zen::DrawMenu& menu, int row, int width) {
    for (const char* pattern : {"he%02d", "hm%02d"}) {
        Q2DPane* pane = menu.screen.search(rowTag(pattern, row), false);
        if (pane == nullptr) continue;
        // A pane from x 100 to 300 has its centre at 200, so a width of 400 makes it run from 0 to
        // 400. The height does not change.
        const int centre = (pane->rect.x0 + pane->rect.x1) / 2;
        pane->rect.set(centre - width / 2, pane->rect.y0, centre - width / 2 + width, pane->rect.y1);
    }
}

zen::DrawMenu* makeMenu(const char* path, const zen::MenuLayout* layout) {
    auto* menu = new zen::DrawMenu(path, layout);
    hideBack(*menu);
    return menu;
}

// Logs a menu with fewer than two entries and lets it through; code that indexes rows has to test
// itemCount itself.
void checkEntries(const zen::DrawMenu& menu) {
    if (menu.itemCount < 2) kLog.error("illeagal menu item no %d [0,%d]\n", 1, menu.itemCount - 1);
}

}  // namespace

void setTitleMenuHooks(const TitleMenuHooks& hooks) { gHooks = hooks; }
const TitleMenuHooks& titleMenuHooks() { return gHooks; }
// Without the hook the overlay counts as closed, so update() does not wait for one.
bool titleOverlayOpen() { return gHooks.overlayOpen != nullptr && gHooks.overlayOpen(); }

// The caller owns the screen and gives it back through destroy(), which also deletes the menus
// made here. The row numbers labelled here are the entry numbers that afterClose() tests, so the
// two must change together.
TitleMenuScreen* TitleMenuScreen::create() {
    auto* screen = new TitleMenuScreen;
    screen->playTogether = makeMenu("screen/blo/m_select.blo", nullptr);
    labels(*screen->playTogether, 0, {"Co-op", "VS"});
    screen->extraModes[0] = makeMenu("screen/blo/m_select.blo", &kExtraLayout);
    labels(*screen->extraModes[0], 0, {"Speedrun", "Randomizer", "Custom Maps"});
    screen->extraModes[1] = makeMenu("screen/blo/m_selec2.blo", &kExtraLayout);
    // Starts at row 1, because row 0 of this layout is the challenge entry and keeps its own
    // label.
    labels(*screen->extraModes[1], 1, {"Speedrun", "Randomizer", "Custom Maps"});
    screen->settingsGroups = makeMenu("screen/blo/option.blo", &kGroupsLayout);
    checkEntries(*screen->settingsGroups);
    labels(*screen->settingsGroups, 0,
           {"Display", "Graphics", "Controls", "Camera", "Gameplay", "Cheats", "Data", "Back"});
    screen->keyRepeat.controller = nullptr;
    // A static member, so this delay holds for other KeyRepeat objects too, not just this
    // screen's.
    zen::KeyRepeat::firstDelay = kFirstRepeatDelay;
    screen->topMenu = makeMenu("screen/blo/m_select.blo", &kTopLayout);
    label(*screen->topMenu, 1, "Play Together");
    label(*screen->topMenu, 2, "Extra Modes");
    label(*screen->topMenu, 4, "Exit");
    screen->options = makeMenu("screen/blo/option.blo", &kOptionsLayout);
    checkEntries(*screen->options);
    label(*screen->options, kAchievementsEntry, "Achievements");
    label(*screen->options, kAdvancedEntry, "Advanced Options");
    widen(*screen->options, kAchievementsEntry, kOptionsEntryWidth);
    widen(*screen->options, kAdvancedEntry, kOptionsEntryWidth);
    // The count is tested before the row is touched. languageListReachable is read at this point
    // alone, so it has to be set before create() is called.
    if (screen->options->itemCount > kLanguageEntry) {
        screen->options->rows[kLanguageEntry].item.enabled = languageListReachable ? 1 : 0;
    }
    screen->sound = makeMenu("screen/blo/s_select.blo", nullptr);
    screen->rumbleMenu = makeMenu("screen/blo/v_select.blo", nullptr);
    screen->twoChoiceMenu = makeMenu("screen/blo/ms_selec.blo", nullptr);
    return screen;
}

// Accepts null. The menus go first, since their pointers are read from the screen itself.
void TitleMenuScreen::destroy(TitleMenuScreen* screen) {
    if (screen == nullptr) return;
    for (zen::DrawMenu* menu :
         {screen->playTogether, screen->extraModes[0], screen->extraModes[1], screen->settingsGroups, screen->topMenu,
          screen->options, screen->sound, screen->rumbleMenu, screen->twoChoiceMenu}) {
        delete menu;
    }
    delete screen;
}

// Sets up the run for a kind of choice and puts the way the screen should end into `result`, which
// may be null. An unknown kind or kOpenOptions returns false before any mode is touched and leaves
// `result` alone.
bool TitleMenuScreen::startKind(int kind, int* result) {
    if (kind < kStory || kind > kCustomMaps || kind == kOpenOptions) return false;
    ambrel::randomizer::clearRun();  // whatever file was played before, the choice starts afresh
    // Follows clearRun() and is set for each accepted kind, so a randomizer or mission choice made
    // earlier does not carry over into another mode.
    ambrel::randomizer::setEnabledForNewRun(kind == kRandomizer);
    ambrel::setMissionMode(kind == kCustomMaps);
    // kExit keeps this answer: the quit hook is called, and update() does not finish the screen on
    // kClosed.
    int answer = kClosed;
    switch (kind) {
        case kStory:
        case kSpeedrun:
        case kCoop:
        case kRandomizer:
        case kCustomMaps:
            // The mode is reset before the speedrun and two-player switches are set, so this
            // choice's values are the last ones written.
            ambrel::multi::resetMode();
            ambrel::speedrun::setActive(kind == kSpeedrun);
            ambrel::coop::setTwoPlayers(kind == kCoop);
            ambrel::multi::markModeChanged();
            answer = kind == kCustomMaps ? kChallengeSetup : kSetup;
            break;
        case kVersus:
            ambrel::speedrun::setActive(false);
            ambrel::coop::setTwoPlayers(true);
            ambrel::coop::setSecondCaptainPending(true);
            ambrel::multi::markModeChanged();
            answer = kChallengeSetup;
            break;
        case kChallenge:
            ambrel::multi::resetMode();
            ambrel::coop::setTwoPlayers(false);
            ambrel::speedrun::setActive(false);
            answer = kChallengeSetup;
            break;
        case kExit:
            if (quitHook != nullptr) quitHook();
            break;
        default:
            break;
    }
    if (result != nullptr) *result = answer;
    return true;
}

// Works out what follows the closing of menu `sub` and changes nothing itself: no member, hook or
// preference is touched, and update() acts on the returned step. Where cancelling matters it is
// tested before `entry`, because the selection passed in may still name a row after a cancel. An
// entry without a branch gives a step that opens and starts nothing.
TitleMenuStep TitleMenuScreen::afterClose(int sub, int entry, bool cancelled, bool challenge, int rumbleOn,
                                          int languageValue) {
    TitleMenuStep step;
    step.subState = sub;
    const auto openMenu = [&step](int next, int at) {
        step.subState = next;
        step.open = true;
        step.openAt = at;
    };
    switch (sub) {
        case kTop:
            if (cancelled) {
                step.result = kBackToPressStart;
            } else if (entry == 1) {
                openMenu(kPlayTogether, 0);
            } else if (entry == 2) {
                openMenu(kExtraModes, 0);
            } else if (entry == 0) {
                step.startKind = kStory;
            } else if (entry == 3) {
                // startKind() turns this kind down, so in update() the effect of the entry is just
                // the opening of the options menu.
                step.startKind = kOpenOptions;
                openMenu(kOptions, 0);
            } else if (entry == 4) {
                step.startKind = kExit;
            }
            break;
        case kOptions:
            if (cancelled) {
                step.storePrefs = true;
                openMenu(kTop, TitleMenuStep::kKeepEntry);
            } else if (entry == 0) {
                openMenu(kSound, 0);
            } else if (entry == 1) {
                openMenu(kTwoChoice, languageValue);
            } else if (entry == 2) {
                // Row 0 of the rumble menu means on and row 1 off, so the menu opens on the
                // present setting: rumbleOn 1 opens at row 0.
                openMenu(kRumble, rumbleOn != 0 ? 0 : 1);
            } else if (entry == 3) {
                step.result = kHighScores;
            } else if (entry == kAchievementsEntry) {
                // The options menu reopens once the overlay has closed.
                step.openAchievements = true;
                step.noteDisplay = true;
            } else if (entry == kAdvancedEntry) {
                step.noteDisplay = true;
                openMenu(kSettingsGroups, 0);
            }
            break;
        case kSound:
        case kRumble:
            openMenu(kOptions, TitleMenuStep::kKeepEntry);
            break;
        // Choosing a language and cancelling the list both end the screen.
        case kTwoChoice:
            step.result = kBackToPressStart;
            break;
        case kSettingsGroups:
            // Entries 0 to 6 are overlay page numbers and 7 is "Back". Entry 2, "Controls", opens
            // page 2 and restarts this menu at row 2, where update() holds it until the overlay
            // closes.
            if (cancelled || entry >= kBackEntry) {
                step.applyDisplay = true;
                openMenu(kOptions, kAdvancedEntry);
            } else {
                step.overlayPage = entry;
                openMenu(kSettingsGroups, entry);
            }
            break;
        case kPlayTogether:
            if (cancelled) {
                openMenu(kTop, 1);
            } else if (entry == 0 || entry == 1) {
                step.startKind = entry == 0 ? kCoop : kVersus;
            }
            break;
        case kExtraModes: {
            if (cancelled) {
                openMenu(kTop, 2);
                break;
            }
            // Without the challenge row, entry 0 becomes index 1, Speedrun; with it, entry 0 stays
            // index 0, Challenge. The range test also drops a negative selection.
            const int index = entry + (challenge ? 0 : 1);
            if (index >= 0 && index < int(std::size(kExtraModeKinds))) step.startKind = kExtraModeKinds[index];
            break;
        }
        default:
            break;
    }
    return step;
}

// Takes working copies of the settings; the menus change these, and apply() writes them back.
// challengeOpen is settled here for the whole visit, so the extra-modes layout cannot change while
// it is in use.
void TitleMenuScreen::open(const GamePrefs& prefs) {
    soundMode = (prefs.hardFlags & GamePrefs::kStereoBit) != 0 ? 1 : 0;
    rumble = (prefs.hardFlags & GamePrefs::kRumbleBit) != 0 ? 1 : 0;
    languageChoice = prefs.getLanguage();
    musicVolume = prefs.musicVolume;
    effectVolume = prefs.effectVolume;
    challengeOpen = prefs.coursesReached != 0 ? 1 : 0;
    topMenu->start(TitleMenuStep::kKeepEntry);
    vaudio::playSystemSe(kSeRowDecide1);
    // currentMenu() gives null in this state, so update() runs no menu during the countdown.
    state = kCountingDown;
    result = kBackToPressStart;
    subState = kTop;
    countdown = kOpenCountdown;
    idleTimer = 0.0f;
}

// The menu that subState selects, or null when there is none to run, which makes update() return
// early.
zen::DrawMenu* TitleMenuScreen::currentMenu() {
    if (state == kClosed || state == kCountingDown) return nullptr;
    switch (subState) {
        case kTop:
            return topMenu;
        case kOptions:
            return options;
        case kSound:
            return sound;
        case kRumble:
            return rumbleMenu;
        case kTwoChoice:
            return twoChoiceMenu;
        case kSettingsGroups:
            return settingsGroups;
        case kPlayTogether:
            return playTogether;
        case kExtraModes:
            // Uses the same flag that update() passes to afterClose(), so the rows on show and the
            // kinds they start agree.
            return extraModes[challengeOpen != 0 ? 1 : 0];
        default:
            return nullptr;
    }
}

// Changes the setting on the highlighted row: left on row 0 selects stereo and right turns it off,
// while rows 1 and 2 step the music and effect volumes by one. It works from keyRepeat.bits, so
// keyRepeat.update() must have run first. At either end of a range nothing changes, and neither
// apply() nor the sound is called.
void TitleMenuScreen::runSound(Controller* controller) {
    const int row = sound->selection;
    bool changed = false;
    const bool left = (keyRepeat.bits & Controller::kStickLeft) != 0;
    const bool right = (keyRepeat.bits & Controller::kStickRight) != 0;
    std::uint16_t* volume = row == 1 ? &musicVolume : row == 2 ? &effectVolume : nullptr;
    if (left) {
        if (row == 0 && soundMode != 1) {
            soundMode = 1;
            changed = true;
        } else if (volume != nullptr && *volume > 0) {
            --*volume;
            changed = true;
        }
    } else if (right) {
        if (row == 0 && soundMode != 0) {
            soundMode = 0;
            changed = true;
        } else if (volume != nullptr && *volume < kMaxVolume) {
            ++*volume;
            changed = true;
        }
    }
    (void)controller;
    if (changed) {
        // Comes before the sound, so that the new effect level is already set when it plays.
        apply(gameflow().gamePrefs);
        vaudio::playSystemSe(kVolumeSound);
    }
}

// Runs one frame and returns the state. Waiting for the overlay comes first, then input and the
// idle timer, then the menu; the rest happens just in the frame in which that menu closes. The
// controller may be null.
int TitleMenuScreen::update(Controller* controller) {
    // While the settings overlay is up the menus stay as they are.
    if (waitingForOverlay != 0) {
        if (titleOverlayOpen()) return state;
        // The overlay has closed, so its display changes are applied and the options menu restarts
        // on the entry it was left from. Returning here keeps this frame's input from reaching
        // that menu.
        waitingForOverlay = 0;
        call(gHooks.applyDisplay);
        subState = kOptions;
        options->start(kAchievementsEntry);
        return state;
    }
    // The groups menu has already been restarted under its overlay page; without this it would
    // react to input meant for the page.
    if (subState == kSettingsGroups && titleOverlayOpen()) return state;

    keyRepeat.controller = controller;
    keyRepeat.update();
    const bool clicked = gHooks.takeClickEvent != nullptr && gHooks.takeClickEvent();
    // Any held button or a click sets the timer back before this frame's time is added. This runs
    // ahead of the menu test, so time also counts while no menu is running.
    if ((controller != nullptr && controller->buttons != 0) || clicked) idleTimer = 0.0f;
    idleTimer += gsys->frameDt;
    if (controller != nullptr && idleTimer >= kIdleSeconds) {
        // Nobody is playing: the open menus close one after another as if cancelled.
        const std::uint32_t word = controller->disabled != 0 ? 0 : Controller::kB;
        // Replaces the whole input word in both fields, so the menu sees a fresh press of B and
        // nothing else. A disabled controller gets 0, which closes nothing.
        controller->buttons = word;
        controller->pressed = word;
    }

    zen::DrawMenu* menu = currentMenu();
    if (menu == nullptr) return state;
    const bool moved = controller != nullptr && (controller->pressed & (Controller::kStickUp | Controller::kStickDown));
    // Runs before the menu's own update, so a sideways push acts on the row that was highlighted
    // when the frame began.
    if (subState == kSound) runSound(controller);
    const bool closed = menu->update(controller);
    selection = menu->selection;
    // Takes effect on a stick move that leaves the selection at odds with the setting: rumble 1
    // with row 1 selected becomes 0 and is applied at once, without waiting for the menu to close.
    if (subState == kRumble && moved && (rumble != 0) != (selection == 0)) {
        rumble = selection == 0 ? 1 : 0;
        apply(gameflow().gamePrefs);
    }
    // The highlighted language is taken while the list runs, also when it is left by cancelling,
    // but applied (and the settings file saved) only once the list has closed.
    const bool cancelledWithoutItem = menu->cancelled != 0 && menu->cancelSelection < 0;
    if (subState == kTwoChoice && !cancelledWithoutItem && selection >= 0) languageChoice = selection;
    if (!closed) return state;
    if (subState == kTwoChoice) apply(gameflow().gamePrefs);

    const TitleMenuStep step =
        afterClose(subState, selection, menu->cancelled != 0, challengeOpen != 0, rumble, languageChoice);
    // The baseline has to be noted before either openOverlay call below, while the display
    // settings are still those from before the overlay.
    if (step.noteDisplay) call(gHooks.noteDisplayBaseline);
    if (step.applyDisplay) call(gHooks.applyDisplay);
    if (step.storePrefs) storePrefs(gameflow().gamePrefs);
    if (step.openAchievements) {
        if (gHooks.openOverlay != nullptr) gHooks.openOverlay(kAchievementsPage);
        // Set even without an openOverlay hook. If no overlay is open, the next update() ends the
        // wait and brings the options menu back.
        waitingForOverlay = 1;
    }
    if (step.overlayPage >= 0 && gHooks.openOverlay != nullptr) gHooks.openOverlay(step.overlayPage);
    if (step.startKind >= 0) {
        int kindResult = kClosed;
        // A refused kind and kExit both leave the state as it is; the other kinds finish the
        // screen with their answer.
        if (startKind(step.startKind, &kindResult) && kindResult != kClosed) {
            state = kFinished;
            result = kindResult;
        }
    }
    if (step.result != kClosed) {
        state = kFinished;
        result = step.result;
    }
    if (step.open) {
        // subState must change first, because currentMenu() picks the menu to start by it.
        subState = static_cast<std::uint16_t>(step.subState);
        if (zen::DrawMenu* next = currentMenu()) next->start(step.openAt);
    }
    return state;
}

// Writes the working values into `prefs` and passes sound levels and output mode on to the sound
// system. For volumes, stereo and rumble, `changed` is set just when a value differs, so applying
// the same ones again gives storePrefs() no reason to save.
void TitleMenuScreen::apply(GamePrefs& prefs) const {
    const auto setBit = [&prefs](std::uint32_t bit, bool on) {
        const std::uint32_t flags = on ? (prefs.hardFlags | bit) : (prefs.hardFlags & ~bit);
        if (flags != prefs.hardFlags) prefs.changed = true;
        prefs.hardFlags = flags;
    };
    // Cut to a byte, then capped, so that the stored value and the level sent out are the same and
    // within range.
    const auto music = static_cast<std::uint8_t>(std::min<int>(musicVolume & 0xff, kMaxVolume));
    const auto effects = static_cast<std::uint8_t>(std::min<int>(effectVolume & 0xff, kMaxVolume));
    if (music != prefs.musicVolume || effects != prefs.effectVolume) prefs.changed = true;
    prefs.musicVolume = music;
    prefs.effectVolume = effects;
    vaudio::setMusicLevel(music);
    vaudio::setSeLevel(effects);
    setBit(GamePrefs::kStereoBit, soundMode != 0);
    vaudio::setOutputMode(soundMode != 0 ? 1 : 0);
    if ((rumble != 0) != ((prefs.hardFlags & GamePrefs::kRumbleBit) != 0)) {
        prefs.changed = true;
        prefs.setRumble(rumble != 0);
    }
    prefs.setLanguage(languageChoice);
}

// Saves to the card when something has changed. Our five values are put aside first, because
// loadPrefs() may replace them with the card's; they are then written over what was loaded, and
// the result is saved.
void TitleMenuScreen::storePrefs(GamePrefs& prefs) {
    if (!prefs.changed) return;
    const bool rumbleOn = (prefs.hardFlags & GamePrefs::kRumbleBit) != 0;
    const bool stereo = (prefs.hardFlags & GamePrefs::kStereoBit) != 0;
    const std::int32_t language = prefs.getLanguage();
    const std::uint8_t music = prefs.musicVolume;
    const std::uint8_t effects = prefs.effectVolume;
    // The card's copy holds what other menus stored (high scores, courses); only these values are ours.
    if (ambrel::card::checkAndReadSave() == ambrel::card::kStatusReady &&
        ambrel::card::cardCheck().saveFileNumber >= 0) {
        ambrel::card::loadPrefs();
    }
    prefs.setRumble(rumbleOn);
    prefs.setStereo(stereo);
    prefs.setLanguage(language);
    prefs.musicVolume = music;
    prefs.effectVolume = effects;
    // Cleared once the values are back in place, so another call without new changes returns at
    // once.
    prefs.changed = false;
    vaudio::setMusicLevel(std::min<int>(music, kMaxVolume));
    vaudio::setSeLevel(std::min<int>(effects, kMaxVolume));
    ambrel::card::savePrefs();
}
