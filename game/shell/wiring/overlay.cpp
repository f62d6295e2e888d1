// The settings overlay and setup menus: the menus' hooks, the share-pack import, the rows'
// actions, Quick Load's prompt host and the end-of-frame pass.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/content/character_catalogue.h"
#include "game/content/hd_models.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_start.h"
#include "game/hdmodel/art_texture.h"
#include "game/hdmodel/character_preview.h"
#include "game/hdmodel/hd_rig.h"
#include "game/port/input_hook.h"
#include "game/port/menus/custom_maps_menu.h"
#include "game/port/menus/mission_overlay.h"
#include "game/port/menus/part_race_menu.h"
#include "game/port/menus/result_prompts.h"
#include "game/port/menus/setup_menu_dispatch.h"
#include "game/port/menus/versus_overlay.h"
#include "game/port/overlay/keycaps.h"
#include "game/port/overlay/overlay_renderer.h"
#include "game/port/overlay/quick_load_progress.h"
#include "game/port/progression/repair_run.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/speedrun_frame.h"
#include "game/port/splits_timer_client.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/ui/notification_log.h"
#include "game/shell/input/button_prompts.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/recording_aids.h"
#include "game/shell/overlay/binding_pages.h"
#include "game/shell/overlay/data_page_actions.h"
#include "game/shell/overlay/menu_dispatch.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/overlay/settings_panel_draw.h"
#include "game/shell/overlay/setup_menu_signals.h"
#include "game/shell/overlay/texture_pack_pages.h"
#include "game/shell/port_helpers.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/settings/settings_file.h"
#include "game/shell/settings/settings_language.h"
#include "game/shell/window.h"
#include "game/shell/wiring/shared.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/actions/act_free.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/one_player_section.h"
#include "platform/files.h"
#include "src/sysBrisel/shape/shape.h"

namespace ambrel::shell {

namespace {

// Gives the menus, the settings overlay and the Quick Load prompt their access to settings, input
// and game state, through tables of function pointers and lambdas. The small functions ahead of
// wireOverlay adapt the shell's data to the signatures those tables want. wireOverlay then fills
// each table as a local value and installs it with a set call, so an entry counts only if it is
// assigned before that call. Several entries return pointers into settings::current: a menu
// writing through one changes the live setting at once, while saving is a separate hook.
bool atTitle() { return gameflow().currentSectionType == kTitlesSection; }

// The sub-section is tested only together with the section, so a kCardSelect value found while
// another section runs does not count as the card select.
bool atCardSelect() {
    const GameFlow& flow = gameflow();
    return flow.currentSectionType == kOnePlayerSection && flow.nextSubSection == kCardSelect;
}

// The versus options menu's rows 1..6, in the order of its table.
std::int32_t* vsSetting(int row) {
    settings::Settings& s = settings::current;
    // The array is rebuilt on each call, but its pointers lead into settings::current and stay
    // usable after the return. The order has to follow the menu's table.
    std::int32_t* const rows[] = {&s.vsDuration, &s.vsRocketWin, &s.vsRocketHp,
                                  &s.vsBigPiece, &s.vsBudlLimit, &s.vsPellets};
    // Rows count from 1 and the array from 0: row 1 gives rows[0], the duration, and row 6 gives
    // rows[5], the pellets. Row 0 or 7 gives nullptr, which the caller has to expect.
    return row >= 1 && row <= 6 ? rows[row - 1] : nullptr;
}

// Returns the address of the live setting, so one function serves both reading and changing it.
// The result is not null for any value of the enumeration.
std::int32_t* speedrunSetting(menu::SpeedrunSetting which) {
    settings::Settings& s = settings::current;
    switch (which) {
        case menu::SpeedrunSetting::IntroHidden:
            return &s.speedrunIntroHidden;
        case menu::SpeedrunSetting::Category:
            return &s.speedrunCategory;
        case menu::SpeedrunSetting::SplitsShown:
            return &s.speedrunSplitsShown;
        case menu::SpeedrunSetting::LiveSplit:
            return &s.speedrunLiveSplit;
        // Whatever has no case of its own lands here. An enumerator added without a case would
        // therefore read and change the hide-clock setting.
        default:
            return &s.speedrunLsHideClock;
    }
}

// Indexes the keyboard and the gamepad table alike, and both the read and the write below use it.
// The held test in run_modes.cpp picks its entry with input::kActionSpeedrunReset, so the two
// constants must select the same action for a rebinding made here to work there.
constexpr int kSpeedrunResetAction = 25;

// Reads the stored settings and not the input layer's tables; the setter below keeps the two in
// step.
int speedrunResetBinding(bool gamepad) {
    const settings::Settings& s = settings::current;
    return gamepad ? s.padBindings[kSpeedrunResetAction] : s.keyBindings[kSpeedrunResetAction];
}

void setSpeedrunResetBinding(bool gamepad, int value) {
    settings::Settings& s = settings::current;
    (gamepad ? s.padBindings : s.keyBindings)[kSpeedrunResetAction] = value;
    // Key tests read the input layer's own tables, so without this copy the new binding would show
    // in the menu but not take effect. Nothing is written to the settings file here.
    input::copyBindingTables(s);
}

// The end-of-frame pass's view of the shell.
bool idleCounterOn() { return settings::current.idleCounter != 0; }

int keycapTargetCount() { return input::labelPlaceCount(); }

// The index is passed on unchecked; it has to lie between 0 and keycapTargetCount() - 1, counted
// since the places were last cleared.
overlay::KeycapTarget keycapTarget(int index) {
    const input::LabelPlace& place = input::labelPlace(index);
    return {place.letter, place.x, place.y, place.height, place.opacity};
}

std::int32_t primaryKey(int action) {
    const settings::Bindings& keys = input::keyBindings();
    // The size is cast to int for the comparison, so a negative action is not turned into a huge
    // unsigned number. Action -1, or one equal to the table's size, gives 0 and leaves the table
    // unread.
    return action >= 0 && action < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(action)] : 0;
}

// The controllers menu's hand assignment of the players' devices.
void applyPlayerSources(int kind1, std::int32_t gamepad1, int kind2, std::int32_t gamepad2) {
    // The flag and both slots are set before assignControllers runs, so that it works from the
    // complete new choice and not from one player's half of it.
    input::manualAssignment = true;
    input::manualSlots[0] = {kind1, gamepad1};
    input::manualSlots[1] = {kind2, gamepad2};
    // A reassignment still waiting for either player is dropped, so it cannot follow and undo the
    // choice just made by hand.
    input::pendingReassignment[0] = input::pendingReassignment[1] = false;
    input::assignControllers();
}

const char* controllerName(std::int32_t gamepad) {
    SDL_GameController* c = input::findController(gamepad);
    // Null has two causes: no open controller has this id, or SDL knows no name for the one found.
    // Callers need a fallback text for both.
    return c != nullptr ? SDL_GameControllerName(c) : nullptr;
}

bool hdModelFileExists(int kind) {
    // An empty path means there is no file to look for, and the test below then answers false
    // without asking the file system.
    const std::string path = hdModelPath(kind);
    return !path.empty() && platform::fileExists(path);
}

// The record's shape of a captain id's animated preview; the previews are forgotten whenever a
// captain menu opens, so no shape outlives the app heap it lives in.
Shape* captainPreviewShape(int id) {
    // Negative ids are refused before the cast, because -1 would become 4294967295 and be looked
    // up as a real id. The load comes before the lookup so that the record is there to be found.
    if (id < 0 || !loadCharacterPreview(static_cast<std::uint32_t>(id))) return nullptr;
    const CharacterPreview* preview = characterPreview(static_cast<std::uint32_t>(id));
    // A loaded record can still be missing from the lookup, so it is tested again. The shape stays
    // the preview's property and is only lent to the caller.
    return preview != nullptr ? preview->shape : nullptr;
}

}  // namespace

// The menu, share-pack and prompt tables start as copies of what is installed, so entries set
// elsewhere survive the write-back. The row actions and frame hooks start from fresh structs, so
// an entry not assigned here is left at its default.
void wireOverlay() {
    // The setup menus write the settings; their frame signals come with the menu input routines.
    menu::MenuHooks menus = menu::menuHooks();
    menus.coopPlayers = [] { return int(settings::current.coopPlayers); };
    // Changes the value in memory only; a menu has to call saveSettings as well for the choice to
    // reach the file.
    menus.setCoopPlayers = [](int count) { settings::current.coopPlayers = count; };
    menus.saveSettings = [] { settings::save(); };
    menus.vsSetting = vsSetting;
    menus.liveSplitConnected = liveSplit::connected;
    // The address is handed out, not the value, so the menu can change the chosen map in place.
    // missionMapSetting works the same way.
    menus.vsMapSetting = [] { return &settings::current.vsMap; };
    menus.languageCode = [] { return int(settings::cachedLanguage()); };
    menus.speedrunSetting = speedrunSetting;
    menus.resetBinding = speedrunResetBinding;
    menus.setResetBinding = setSpeedrunResetBinding;
    menus.keyName = [](int code) { return input::bindingName(code); };
    menus.budletLimit = settings::budlLimit;
    // Their input: the menu input routines read per menu, the speedrun menu's capture reads, the
    // device presses and player sources of the controllers menu.
    menus.readSignals = menu::readSetupMenuSignals;
    menus.inputReplaying = det::isReplaying;
    menus.readSourceSignals = menu::readSourceSignals;
    menus.resetInput = menu::resetInputRepeat;
    menus.pressedScancode = menu::pressedScancode;
    menus.pressedGamepadInput = menu::pressedGamepadInput;
    menus.escapePressed = menu::escapePressed;
    menus.deletePressed = menu::deletePressed;
    menus.confirmHeld = menu::setupConfirmHeld;
    menus.lastDevicePress = menu::lastDevicePress;
    menus.applyPlayerSources = applyPlayerSources;
    menus.resetControllerAssignment = input::resetControllerAssignment;
    menus.controllerName = controllerName;
    menus.hdModelFileExists = hdModelFileExists;
    menus.captainPreviewShape = captainPreviewShape;
    menus.drawPreviewModel = drawCharacterPreviewModel;
    menus.forgetCaptainPreviews = forgetCharacterPreviews;
    menus.advanceCaptainPreviews = advanceCharacterPreviews;
    menus.openFilePicker = openFilePicker;
    menus.missionMapSetting = [] { return &settings::current.missionMap; };
    menus.takeTypedText = [] {
        // The hook returns a plain character pointer, so the text needs storage that outlives the
        // call. The pointer holds until the next call, which overwrites the same string; a caller
        // that wants the text longer must copy it.
        static std::string typed;
        typed = input::textEntry();
        // Cleared after the copy is taken, so each piece of typed text is delivered once and the
        // clearing cannot touch what is returned.
        input::clearTextEntry();
        return typed.c_str();
    };
    // The second game's data and the installed characters; the captains' chosen characters' models
    // are read anew after the captains changed.
    menus.secondGameData = secondGameDataFound;
    menus.clearCaptainModelCache = resetCharacterModelCache;
    menus.scanCharacters = scanCharacters;
    // Counted from the catalogue on each call, so the number follows a new scan without the hooks
    // being installed again.
    menus.customCharacterCount = [] { return static_cast<int>(characterCatalogue().size()); };
    // An index outside the catalogue gives nullptr. Otherwise the pointer leads into the
    // catalogue's own string, so it must not be kept across a change of the catalogue.
    menus.customCharacterName = [](int index) -> const char* {
        const auto& catalogue = characterCatalogue();
        return index >= 0 && index < static_cast<int>(catalogue.size())
                   ? catalogue[static_cast<std::size_t>(index)].name.c_str()
                   : nullptr;
    };
    // Menu indices count installed characters from 0, while portraits go by character id: index 0
    // asks for kFirstCustomCharacter and index 2 for the id two above it. Unlike the name hook,
    // this one does not check the range itself.
    menus.customCharacterPortrait = [](int index) { return characterPortrait(kFirstCustomCharacter + index); };
    // Until this call the assignments have changed only the local copy. A hook set on it further
    // down would be lost.
    menu::setMenuHooks(menus);
    // The menus' captain icons and installed characters' portraits.
    // The achievements' pictures of ship parts follow the parts' order.
    ui::shipPartIndex = [](std::uint32_t partId) { return PelletMgr::getUfoPartIndex(FourCharId{partId}); };
    ui::artTexture = [](const char* name) {
        // A null name is replaced by an empty one, so artTexture does not have to deal with a null
        // pointer.
        const ArtImage art = artTexture(name != nullptr ? name : "");
        return ui::ArtTexture{art.texture, art.width, art.height};
    };
    // The settings overlay's share-pack import installs into the custom maps and shows its
    // outcome in the custom maps menu.
    overlay::SharePackHooks sharePacks = overlay::sharePackHooks();
    sharePacks.clearLines = menu::clearCustomMapsLines;
    sharePacks.importSharePack = menu::importSharePackInLanguage;
    sharePacks.setMessage = menu::setCustomMapsNotice;
    sharePacks.setError = menu::setCustomMapsStatus;
    sharePacks.rebuildMissionList = menu::rebuildCustomMapsLists;
    overlay::setSharePackHooks(sharePacks);
    // The versus options and part race menus list the built-in arena and the versus maps.
    menu::scanVersusMaps = [] {
        std::vector<menu::VsMapEntry> maps;
        for (const VsMapChoice& e : vsMapList(false)) {
            // Maps that carry an error are passed on together with it and not filtered out, so the
            // menu has to look at the error before it treats an entry as playable.
            maps.push_back(menu::VsMapEntry{e.id, e.name, e.author, e.thumb, e.error});
        }
        return maps;
    };
    menu::setConsumers({menu::setupMenusInput, menu::resultPromptsInput});

    overlay::RowActions actions;
    actions.openSaveFolder = overlay::openSaveFolder;
    actions.resetAllSettings = overlay::resetAllSettings;
    actions.quickSaveNow = overlay::quickSaveNow;
    actions.quickLoadNow = overlay::quickLoadNow;
    actions.quickLoadPrompt = quicksave::loadPromptText;
    actions.startGyroCalibration = input::startGyroCalibration;
    actions.ticks = windowTicks;
    overlay::setRowActions(actions);

    quicksave::PromptHost prompt = quicksave::promptHost();
    prompt.atTitle = atTitle;
    prompt.atCardSelect = atCardSelect;
    // The return value says whether a day is captured at all. On false the facts are left
    // untouched, so the caller must not read them.
    prompt.dayCaptured = [](quicksave::DayFacts& facts) {
        const quicksave::DayCapture& day = quicksave::dayCapture();
        if (!day.capturing) return false;
        facts.slot = day.slot;
        facts.day = static_cast<int>(day.day);
        facts.inPlay = quicksave::inPlay();
        // An empty refusal stands for a day that can be saved; otherwise the text is the capture's
        // own reason.
        facts.refusal = day.canSave ? std::string() : day.reason;
        return true;
    };
    prompt.post = ui::postNotification;
    quicksave::setPromptHost(prompt);

    overlay::FrameHooks frame;
    frame.hudHidden = record::hudHidden;
    frame.idleCounterOn = idleCounterOn;
    // The parameter is a reference to an array of exactly three, so an array of another length
    // does not compile. The counts are copied out one colour at a time, indices 0 to 2.
    frame.idleCounts = [](std::int32_t(&counts)[3]) {
        for (int colour = 0; colour < 3; ++colour) counts[colour] = ActFree::idleCounts[colour];
    };
    frame.swapBuffers = window::present;
    frame.pumpEvents = pumpWindowEvents;
    // This hook and the next two work on the same list of label places: count them, read one by
    // index, empty the list. Clearing therefore has to follow the last read, or the indices no
    // longer match.
    frame.promptTargetCount = keycapTargetCount;
    frame.promptTarget = keycapTarget;
    frame.clearPromptTargets = input::clearLabelPlaces;
    frame.drawQuickLoadProgress = quicksave::drawProgress;
    frame.primaryKey = primaryKey;
    frame.rowActsOnConfirm = overlay::rowActsOnConfirm;
    frame.keepSettingsPending = settings::displayChangeWaiting;
    frame.settingsPanelOpen = overlay::settingsPanelOpen;
    frame.drawSettingsPanel = overlay::drawSettingsPanel;
    frame.keepFocusVisible = [] { overlay::keepFocusVisible(); };
    frame.drawRowColumn = overlay::drawRowColumn;
    frame.drawDetailColumn = overlay::drawDetailColumn;
    frame.restartPending = overlay::restartPending;
    frame.gameFrameStamp = menu::gameFrameStamp;
    frame.drawVersusOverlay = menu::drawVersusOverlay;
    frame.drawMissionOverlay = menu::drawMissionOverlay;
    frame.speedrunFrame = speedrun::frame;
    frame.repairNotice = pc::progression::repairNotice;
    frame.clearRepairNotice = pc::progression::clearRepairNotice;
    frame.refusedSaveNotice = settings::refusedSaveNotice;
    frame.clearRefusedSaveNotice = settings::clearRefusedSaveNotice;
    // Adds the current time in SDL's milliseconds to the call. The start time, the lines and their
    // count come back through the reference parameters, so the caller supplies the variables for
    // all three.
    frame.mapStartRefusedNotice = [](std::uint32_t& startedAt, const char* const*& lines, int& count) {
        return ambrel::mapStartRefusedNotice(SDL_GetTicks(), startedAt, lines, count);
    };
    frame.clearMapStartRefusedNotice = ambrel::clearMapStartRefusedNotice;
    overlay::setFrameHooks(frame);
    overlay::setControllerGuide([] {
        // The guide is rebuilt on each request before its lines are handed over, so the overlay
        // does not get lines left from an earlier build.
        overlay::buildControllerGuide();
        return overlay::guideLines;
    });
}

}  // namespace ambrel::shell
