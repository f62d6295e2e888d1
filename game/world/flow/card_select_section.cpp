/*
 * Decides how the next run starts and which card file it uses. The constructor either settles a
 * start that needs no screen or opens a first menu or the file select. From then on update polls
 * the open menu, while draw advances the file select and receives its answer. The chosen file and
 * rules go into the global game flow and the next-run settings before the section leaves. Leaving
 * starts a fade, and update names the next section only when the fade level has reached 0.
 */
#include "game/world/flow/card_select_section.h"

#include <cstdio>
#include <string>

#include "game/audio/scene_audio_state.h"
#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/custom/campaign_request.h"
#include "game/custom/current_custom_map.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_start.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/card/card_service.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/menus/captain_select.h"
#include "game/port/menus/custom_maps_menu.h"
#include "game/port/menus/modifiers_page.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/menus/part_race_menu.h"
#include "game/port/menus/randomizer_menu.h"
#include "game/port/menus/speedrun_menu.h"
#include "game/port/next_run_rules.h"
#include "game/port/progression/day_images.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/quick_save_files.h"
#include "game/port/randomizer_seed.h"
#include "game/port/randomizer_slots.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_records.h"
#include "game/port/speedrun_timer.h"
#include "game/port/two_pass_tick.h"
#include "game/port/versus_match.h"
#include "game/screens/card_worker.h"
#include "game/screens/file_chk_sel_mgr.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/save_file_loader.h"
#include "game/world/flow/sound_scene_banks.h"
#include "maplib/document/text_table.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"CardSelect"};

constexpr float kFadeRate = 3.0f;
// A forced section is kept in the upper half of forcedNext: section 3 is stored as 3 << 16 and
// read back by shifting right by 16. A value of 0 means that nothing is forced.
constexpr int kSubSectionShift = 16;
constexpr int kChallengeSoundScene = 2;
// The setup menus' backdrop: a glow and seven sparks of the screen effect table at the screen centre.
constexpr int kBackdropGlowEffect = 17;
constexpr int kFirstBackdropSparkEffect = 18;
constexpr int kLastBackdropSparkEffect = 24;
constexpr float kScreenCentreX = 320.0f;
constexpr float kScreenCentreY = 240.0f;
constexpr int kVirtualHeight = 480;
// Words of a file's answer record.
constexpr int kAnswerBlock = 0;
// These positions follow the word order in answerOf: word 0 is the copy, 2 the flag, 3 the day and
// 9 the checksum. Changing one side alone would make the file code read the wrong word.
constexpr int kAnswerKind = 2;
constexpr int kAnswerDay = 3;
constexpr int kAnswerChecksum = 9;
constexpr std::uint8_t kBlockMask = 0xff;
constexpr std::int32_t kGameInProgress = 2;
constexpr int kBangLineLength = 77;
// Menu results.
constexpr std::int32_t kSpeedrunWaiting = 0, kSpeedrunBack = 2;
constexpr std::int32_t kRandomizerWaiting = 0, kRandomizerBack = 2;
constexpr std::int32_t kPermadeathRun = 2;
constexpr std::int32_t kOnePlayer = 1, kTwoPlayers = 2;

// Sets only the target and the rate. The level itself is read back in update, which holds the
// section change until it is 0.
void fadeTo(float target) {
    gsys->fadeTarget = target;
    gsys->fadeRate = kFadeRate;
}

// The hook is optional; without one the setting is dropped, and update then treats the tutorial as
// not skipped unless the matching query hook says otherwise.
void setSkipTutorial(bool on) {
    if (storyHooks().setSkipTutorial != nullptr) storyHooks().setSkipTutorial(on);
}

void resetAssignment() {
    if (ambrel::menu::menuHooks().resetControllerAssignment != nullptr) {
        ambrel::menu::menuHooks().resetControllerAssignment();
    }
}

// The next run is a plain one: no permadeath, no hard mode, no randomizer.
void plainNextRun() {
    ambrel::runmodes::setNextRunPermadeath(false);
    ambrel::runmodes::setNextRunHard(false);
    ambrel::randomizer::setEnabledForNewRun(false);
}

void takeNewFileFields(const std::int32_t (&answer)[CardSelectSetupSection::kAnswerWords], int index) {
    GameFlow& flow = gameflow();
    flow.gamePrefs.saveFileInUse = 1;
    flow.fileIndex = index;
    ambrel::card::takeLoadedFile(index, answer[kAnswerBlock], static_cast<std::uint32_t>(answer[kAnswerChecksum]));
    // The stored block is one above the copy number: copy 0 gives 1 and copy 1 gives 2. A copy of
    // -1 is masked to 255, and the sum of 256 wraps to 0 in the byte.
    flow.saveFileBlock = static_cast<std::uint8_t>((answer[kAnswerBlock] & kBlockMask) + 1);
    flow.day = answer[kAnswerDay];  // a new file: the load starts it at day 1
}

// Turns a card summary into the record the file select hands out, so that a file read straight
// from the card can go through takeFileAnswer like a picked one. The colours are laid out as 1, 2,
// 0.
void answerOf(const ambrel::card::SaveSlotSummary& s, std::int32_t (&answer)[CardSelectSetupSection::kAnswerWords]) {
    const std::int32_t words[CardSelectSetupSection::kAnswerWords] = {
        s.copy,    s.slot,    s.flag,    s.day,      s.parts,
        s.colour1, s.colour2, s.colour0, s.sequence, static_cast<std::int32_t>(s.checksum)};
    for (int i = 0; i < CardSelectSetupSection::kAnswerWords; ++i) answer[i] = words[i];
}

// The day image of a file picked on the file-select screen goes back into the card's spare copy,
// when it is a game in progress of that file and day; the file's answer is then the restored one.
void restoreDayImage(int index, std::int32_t day, std::int32_t (&answer)[CardSelectSetupSection::kAnswerWords]) {
    namespace card = ambrel::card;
    // Without a stored image for this file and day, both the card and the answer stay as they are.
    if (!ambrel::saveslot::readDayImage(index, static_cast<std::uint32_t>(day))) return;
    const std::int32_t spare = card::saveCounters().spareCopy;
    const std::uint8_t* image = ambrel::saveslot::dayBuffer();
    // The spare copy is counted from 1 but playCopy takes an index from 0, so spare 1 is written
    // at index 0. A number outside 1 to kPlayCopies ends the restore before anything is
    // overwritten.
    if (spare < 1 || spare > card::kPlayCopies) return;
    // The first three bytes must show a saved game, this file and this day. The test comes before
    // the copy, so a mismatched image never replaces the spare.
    if (image[0] != card::kPlaySaved || image[1] != index || image[2] != day) return;
    std::uint8_t* copy = card::playCopy(spare - 1);
    std::copy(image, image + card::kPlayCopySize, copy);
    // Sealing comes after the copy, which overwrites the whole block, and before the write, so
    // that the sealed bytes are the ones handed to the card.
    card::sealPlayCopy(copy, card::saveCounters().playSequence);
    card::writePlayCopy(spare - 1);
    // Both waits come before the summaries are loaded, so that the table is not read while the
    // write is still under way.
    card::waitWorker();
    card::waitIdle();
    card::SaveSlotSummary table[card::kSummaryCount];
    card::loadBestSave(table);
    if (index >= 0 && index < card::kSummaryCount) answerOf(table[index], answer);
}

}  // namespace

CardSelectSetupSection::CardSelectSetupSection() : Node("CardSelect section") {
    ambrel::heapObject<SeSystem>();  // becomes the global sound-effect system
    controller = ambrel::heapObject<Controller>(1);
    state = kRunning;
    zen::currentFileSelectScreen = nullptr;
    setSkipTutorial(false);
    ambrel::menu::showPendingExpeditionLost();
    runBoots();
    // Only the menu that runBoots has just opened counts here. Players draws without a backdrop,
    // and the two menus for a new file use the finished file select as theirs.
    const bool backdrop = menu == Menu::Captain || menu == Menu::Controllers || menu == Menu::VsPartRace ||
                          menu == Menu::CustomMaps || menu == Menu::Speedrun || menu == Menu::Randomizer ||
                          ambrel::menu::expeditionLostShown();
    if (backdrop) {
        backdropScreen = ambrel::heapObject<zen::uxScrFileChkSelMgr>();
        // The horizontal centre moves with the menu offset: an offset of 50 puts the effects at x
        // 370 instead of 320.
        const Vector3f centre{kScreenCentreX + float(ambrel::view::menuOffsetX()), kScreenCentreY, 0.0f};
        zen::ScreenParticleMgr& particles = backdropScreen->select.particles;
        particles.createGenerator(kBackdropGlowEffect, centre);
        for (int kind = kFirstBackdropSparkEffect; kind <= kLastBackdropSparkEffect; ++kind) {
            particles.createGenerator(kind, centre);
        }
    }
    // runBoots may already have decided to leave. A section it forced has to survive until update
    // reads it, so forcedNext is cleared only when the section stays open.
    if (state == kLeaving) {
        fadeTo(0.0f);
    } else {
        forcedNext = 0;
        fadeTo(1.0f);
    }
}

// Tries the possible starts in a fixed order and returns at the first that applies: quick load,
// speedrun restart, versus map, campaign, mission map, co-op direct start, then the menus. Moving
// a test changes which request wins when two are present.
void CardSelectSetupSection::runBoots() {
    namespace coop = ambrel::coop;
    GameFlow& flow = gameflow();
    const bool challenge = flow.challengeMode != 0;
    if (ambrel::quicksave::applyPlayers()) {
        // The quick-load boot comes first: the saved day's players and card file.
        takeQuickLoadFile();
        state = kLeaving;
        return;
    }
    // A restart skips the speedrun menu and prepares its file at once, with captain 0 for the
    // first player.
    if (ambrel::speedrun::takeRestartRequest()) {
        resetAssignment();
        coop::setCaptainFirstPlayer(0);
        startSpeedrunFile();
        return;
    }
    if (challenge && coop::secondCaptainPending() && ambrel::vs::takeVsMapLoaded()) {
        coop::takeSetupChanged();
        resetAssignment();
        coop::setCaptainFirstPlayer(0);
        coop::setCaptainSecondPlayer(1);
        // A map that cannot be built still leaves the section, but the versus mode and the second
        // player are undone first and the exit is forced, so no match starts on it.
        if (const char* error = ambrel::arenaBuildError()) {
            std::fprintf(stderr, "[VS] --vs-map: %s%s\n", ambrel::tr("el mapa no se puede jugar: "), ambrel::tr(error));
            ambrel::multi::resetMode();
            coop::setTwoPlayers(false);
            forcedNext = std::uint32_t(kExit) << kSubSectionShift;
        }
        state = kLeaving;
        return;
    }
    std::string error;
    // The request is asked for last, so outside challenge and mission mode it is not touched. A
    // taken request with a non-empty error exits; with an empty one the section leaves normally.
    if (challenge && ambrel::missionMode() && ambrel::takeCampaignBootRequest(error)) {
        coop::takeSetupChanged();
        resetAssignment();
        coop::setCaptainFirstPlayer(0);
        if (!error.empty()) {
            // Campaign and mission lines stay in Spanish whatever the interface's language.
            std::fprintf(stderr, "[campaign] --campaign: no se puede jugar: %s\n", error.c_str());
            ambrel::setMissionMode(false);
            ambrel::clearCampaignLoaded();
            forcedNext = std::uint32_t(kExit) << kSubSectionShift;
        }
        state = kLeaving;
        return;
    }
    if (challenge && ambrel::missionMode() && ambrel::takeMissionBootRequest()) {
        coop::takeSetupChanged();
        resetAssignment();
        coop::setCaptainFirstPlayer(0);
        coop::setCaptainSecondPlayer(1);
        if (ambrel::menu::startMissionDay != nullptr) ambrel::menu::startMissionDay(false);
        const char* buildError = ambrel::missionMap() != nullptr ? ambrel::arenaBuildError() : nullptr;
        // The command line's document is opened and checked for the players before the day.
        const bool usable = buildError == nullptr && ambrel::missionMap() != nullptr;
        // There are three outcomes: a map that fails to build gives the build error, no map at all
        // gives the mission error, and a playable map gives an empty text, which lets the start go
        // on.
        const std::string text = buildError != nullptr ? buildError : usable ? std::string() : ambrel::missionError();
        if (!text.empty()) {
            std::fprintf(stderr, "[mission] --mission-map: el mapa no se puede jugar: %s\n", text.c_str());
            ambrel::noteMapStartRefused(std::string(ambrel::tr("el mapa no se puede jugar: ")) + text);
            ambrel::setMissionMode(false);
            coop::setTwoPlayers(false);
            forcedNext = std::uint32_t(kExit) << kSubSectionShift;
        }
        state = kLeaving;
        return;
    }
    if (!challenge && coop::twoPlayersChosen() && coop::takeDirectStartAtCardSelect()) {
        // The co-op boot always starts a new run; the direct start never loads a card file.
        std::printf("[coop] direct start: the card select starts a new run\n");
        std::fflush(stdout);
        coop::takeSetupChanged();
        plainNextRun();
        setSkipTutorial(false);
        // The run is tied to a card file only when the direct start names one; a file number of 0
        // leaves saveFileInUse at 0.
        flow.gamePrefs.saveFileInUse = coop::directStartFile() != 0 ? 1 : 0;
        state = kLeaving;
        return;
    }
    // Read once into a local, because both the challenge and the story branches below depend on
    // the same answer.
    const bool setupAgain = coop::takeSetupChanged();
    if (challenge) {
        if (ambrel::missionMode() && setupAgain) {
            // Custom maps have no file select to fall back on, so a menu that cannot open drops
            // mission mode and returns to the titles.
            if (!openMenu(Menu::CustomMaps)) {
                std::printf("[PC Port] the custom maps menu cannot open here; back to the titles\n");
                std::fflush(stdout);
                ambrel::setMissionMode(false);
                state = kLeaving;
                forcedNext = std::uint32_t(kExit) << kSubSectionShift;
            }
        } else if (coop::secondCaptainPending() && setupAgain) {
            // For the other setup menus a refusal to open leads to the file select, so the section
            // still has a screen to wait on.
            if (!openMenu(Menu::VsPartRace)) openFileSelect();
        } else if (!openMenu(Menu::Players)) {
            openFileSelect();
        }
        return;
    }
    // Two players are tested before a speedrun, and a speedrun before the randomizer. A changed
    // setup that is none of these gets the captain select.
    if (setupAgain && coop::twoPlayersChosen()) {
        if (!openMenu(Menu::Controllers)) openFileSelect();
    } else if (setupAgain && ambrel::speedrun::isActive()) {
        resetAssignment();
        coop::setCaptainFirstPlayer(0);
        if (!openMenu(Menu::Speedrun)) startSpeedrunFile();
    } else if (setupAgain && ambrel::randomizer::isChosenForNewRun()) {
        resetAssignment();
        if (!openMenu(Menu::Randomizer)) openFileSelect();
    } else if (setupAgain) {
        resetAssignment();
        if (!openMenu(Menu::Captain)) openFileSelect();
    } else if (ambrel::speedrun::isActive()) {
        // A speedrun that is still active without a new setup does not reopen its menu: it is
        // switched off and the section exits.
        ambrel::speedrun::setActive(false);
        state = kLeaving;
        forcedNext = std::uint32_t(kExit) << kSubSectionShift;
    } else {
        // Two players is cleared before the captain select opens, so that an earlier co-op choice
        // does not carry over into a plain start.
        coop::setTwoPlayers(false);
        resetAssignment();
        if (!openMenu(Menu::Captain)) openFileSelect();
    }
}

// Returns true only when the menu has opened. The menu field is cleared on entry and set at the
// very end, so after a false return it is None and the caller can pick its own fallback.
bool CardSelectSetupSection::openMenu(Menu which, bool replayDriven) {
    namespace m = ambrel::menu;
    menu = Menu::None;
    // Without a source of menu input a menu could never close. A replay's pad records drive the
    // custom maps menu and what the caller names; the other setup menus stay shut under a replay,
    // as its recordings expect.
    if (!m::menuInputAvailable(replayDriven || which == Menu::CustomMaps)) return false;
    switch (which) {
        case Menu::Players:
            m::openPlayers();
            break;
        case Menu::Captain:
            m::openCaptainSelect();
            break;
        case Menu::Speedrun:
            // This menu can refuse to open even when menu input is available; runBoots then starts
            // the speedrun file directly.
            if (!m::openSpeedrunMenu()) return false;
            break;
        case Menu::Randomizer:
            m::openRandomizerIntro();
            break;
        case Menu::RandomizerForNewFile:
            m::openRandomizerSettings();
            break;
        case Menu::Controllers:
            m::openControllersMenu();
            break;
        case Menu::VsPartRace:
            m::openPartRace();
            break;
        case Menu::CustomMaps:
            if (storyHooks().openCustomMaps == nullptr) return false;
            storyHooks().openCustomMaps();
            break;
        case Menu::NewGameOptions:
            m::openNewGameMenu();
            break;
        case Menu::None:
            return false;
    }
    menu = which;
    return true;
}

// Starts from a plain run with no file in use, then attaches the quick save's card file if the
// card can be read. The early returns therefore leave a run that plays but is not tied to a file.
void CardSelectSetupSection::takeQuickLoadFile() {
    namespace card = ambrel::card;
    GameFlow& flow = gameflow();
    ambrel::coop::takeSetupChanged();
    ambrel::runmodes::setNextRunPermadeath(false);
    ambrel::runmodes::setNextRunHard(false);
    ambrel::randomizer::setEnabledForNewRun(false);
    flow.gamePrefs.saveFileInUse = 0;
    const int slot = ambrel::quicksave::loadSlot();
    // Slot 0 means no card file. Other slots count from 1: slot 3 reads table entry 2 and sets
    // file index 2.
    if (slot == 0) return;
    card::checkSave();
    card::SaveSlotSummary table[card::kSummaryCount];
    // The table is filled only when both the read status and the card status are good, which is
    // why the test below looks at usable before it looks at the file's copy.
    const bool usable = card::checkAndReadSave() == card::kStatusReady && card::cardCheck().cardStatus >= 0;
    if (usable) card::loadBestSave(table);
    const card::SaveSlotSummary& file = table[slot - 1];
    // A negative copy is treated like an unusable card. The quick load goes ahead all the same,
    // and only the saving at the day's end is given up.
    if (!usable || file.copy < 0) {
        std::printf("[quicksave] the memory card is not usable; the day's end will not save to file %d\n", slot);
        std::fflush(stdout);
        return;
    }
    flow.gamePrefs.saveFileInUse = 1;
    flow.saveFileBlock = static_cast<std::uint8_t>((file.copy & kBlockMask) + 1);
    flow.day = file.day;
    flow.fileIndex = slot - 1;
    card::takeLoadedFile(slot - 1, file.copy, file.checksum);
}

// Leaves for a fixed section; update takes this value instead of asking chooseNextSection.
void CardSelectSetupSection::leaveTo(int next) {
    state = kLeaving;
    forcedNext = std::uint32_t(next) << kSubSectionShift;
    fadeTo(0.0f);
}

// Leaves forcedNext alone, so a section forced just before the call still decides, as when the
// controllers menu is cancelled in versus. With nothing forced, update picks the next section from
// the game flow.
void CardSelectSetupSection::leave() {
    state = kLeaving;
    fadeTo(0.0f);
}

// Builds a new screen on each call, so coming back from the option menus or from a refused file
// begins the check again. The global pointer has to be set along with the member.
void CardSelectSetupSection::openFileSelect() {
    fileSelect = ambrel::heapObject<zen::uxScrFileChkSelMgr>();
    zen::currentFileSelectScreen = fileSelect;
    fileSelect->startCheck(gameflow().challengeMode != 0);
}

// Gets file 1 ready for the category and passes it to takeFileAnswer as if it had been picked. The
// challenge category, or a card that is not ready, goes to the file select instead.
void CardSelectSetupSection::startSpeedrunFile() {
    namespace card = ambrel::card;
    GameFlow& flow = gameflow();
    constexpr int kFiveParts = 2, kChallenge = 3;
    const int category = ambrel::speedrun::category();
    // Set before the file select can open, because openFileSelect passes the challenge mode to its
    // check.
    if (category == kChallenge) flow.challengeMode = 1;
    // Only a start day of 2 or more restores a practice image. Practice day 5 asks for the image
    // of day 5, while day 1 restores nothing, so a valid game in file 1 is erased further down and
    // the run begins anew.
    const int startDay = category == kFiveParts || category == kChallenge ? 0 : ambrel::speedrun::practiceDay();
    bool prepared = false;
    if (startDay >= 2) {
        prepared = card::restorePracticeDay(startDay);
    } else if (category == kFiveParts) {
        prepared = card::restoreRaceSnapshot();
    }
    card::checkSave();
    // A negative file number after the check means there is no save file to use. The default one
    // is made and the card work waited for before the card is read below.
    if (card::cardCheck().saveFileNumber < 0) {
        card::makeDefaultFile();
        card::waitWorker();
        card::waitIdle();
    }
    // Waits for the card work to end and reads the card again, so that the summaries loaded next
    // reflect the erased slot.
    const auto settle = [] {
        card::waitWorker();
        card::waitIdle();
        card::checkAndReadSave();
    };
    if (card::checkAndReadSave() == card::kStatusReady && card::cardCheck().saveFileNumber >= 0 &&
        category != kChallenge) {
        // A speedrun continues on file 1 without the file select.
        card::SaveSlotSummary table[card::kSummaryCount];
        card::loadBestSave(table);
        constexpr std::int32_t kValid = 2;
        // Restoring is not trusted on its own: file 1 must now hold a valid game of the expected
        // day. For the five-parts snapshot that day is 0.
        const bool stale = prepared && (table[0].flag != kValid || table[0].day != startDay);
        if (stale) {
            // The rejected image or snapshot is cleared so that it is not restored again, and a
            // practice run falls back to day 1.
            if (startDay >= 2) {
                card::clearPracticeDay(startDay);
                ambrel::speedrun::setPracticeDay(1);
            } else {
                card::clearRaceSnapshot();
            }
        }
        // Keeps file 1 only when it is the game just restored. With day 3 restored and matching,
        // prepared is true and stale is false, so the file stays and is taken as a game in
        // progress; otherwise a valid old game is erased first.
        if ((!prepared || stale) && table[0].flag == kValid) {
            card::eraseSlot(table[0]);
            settle();
            card::loadBestSave(table);
        }
        std::int32_t answer[kAnswerWords] = {};
        answerOf(table[0], answer);
        kLog.print("speedrun: file 1 starts at once\n");
        // takeFileAnswer keeps fileSelect as the finished screen, and here no file select has been
        // shown.
        fileSelect = nullptr;
        takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile, answer);
        return;
    }
    openFileSelect();
}

// Polls the open menu and returns at once while it waits. When there is a result the menu field is
// cleared first, since the steps that follow may open another menu.
void CardSelectSetupSection::takeMenuResult() {
    namespace m = ambrel::menu;
    namespace coop = ambrel::coop;
    switch (menu) {
        case Menu::Speedrun: {
            const std::int32_t r = m::speedrunResult();
            // The speedrun and randomizer menus have their own codes, with 0 for waiting and 2 for
            // back. The other menus report waiting as kMenuPending and back as 0, so the tests
            // cannot be shared.
            if (r == kSpeedrunWaiting) return;
            menu = Menu::None;
            if (r == kSpeedrunBack) {
                ambrel::speedrun::setActive(false);
                leaveTo(kExit);
            } else {
                startSpeedrunFile();
            }
            return;
        }
        case Menu::Randomizer: {
            const std::int32_t r = m::randomizerResult();
            if (r == kRandomizerWaiting) return;
            menu = Menu::None;
            if (r == kRandomizerBack) {
                ambrel::randomizer::setEnabledForNewRun(false);
                // Accepting the randomizer leads on to the captain select, and from there to the
                // file select.
                leaveTo(kExit);
            } else if (!openMenu(Menu::Captain)) {
                openFileSelect();
            }
            return;
        }
        case Menu::Captain: {
            const std::int32_t r = m::captainSelectResult();
            if (r == m::kMenuPending) return;
            menu = Menu::None;
            if (r == 0) {
                ambrel::setMissionMode(false);
                leaveTo(kExit);
            } else if (ambrel::missionMode()) {
                // A mission does not go through the file select, so the captain choice is its last
                // step here.
                leave();
            } else {
                openFileSelect();
            }
            return;
        }
        case Menu::CustomMaps: {
            const std::int32_t r = m::customMapsResult();
            if (r == m::kMenuPending) return;
            menu = Menu::None;
            if (r == 0) {
                ambrel::setMissionMode(false);
                leaveTo(kExit);
                return;
            }
            resetAssignment();
            // A loaded campaign decides the number of players ahead of the single mission. Any
            // count other than 2 is handled as one player.
            const int players = ambrel::campaignLoaded() ? ambrel::campaignPlayers() : ambrel::missionPlayers();
            const bool two = players == kTwoPlayers;
            coop::setTwoPlayers(two);
            // The one player's captain select follows the replay-driven custom maps menu, so a
            // replay drives it too.
            if (!openMenu(two ? Menu::Controllers : Menu::Captain, !two)) leave();
            return;
        }
        case Menu::VsPartRace: {
            const std::int32_t r = m::partRaceResult();
            if (r == m::kMenuPending) return;
            menu = Menu::None;
            if (r == 0) {
                ambrel::multi::resetMode();
                coop::setTwoPlayers(false);
                leaveTo(kExit);
            } else if (!openMenu(Menu::Controllers)) {
                leave();
            }
            return;
        }
        case Menu::Players: {
            const std::int32_t r = m::playersResult();
            if (r == m::kMenuPending) return;
            menu = Menu::None;
            if (r == 0) {
                leaveTo(kExit);
                return;
            }
            // Set for every result but back, so a result that is neither 1 nor 2 goes on as a
            // single-player setup, without choosing the first captain.
            coop::setTwoPlayers(r == kTwoPlayers);
            if (r == kOnePlayer) {
                coop::setCaptainFirstPlayer(0);
                resetAssignment();
                openFileSelect();
            } else if (r == kTwoPlayers) {
                if (!openMenu(Menu::Controllers)) openFileSelect();
            } else {
                resetAssignment();
                openFileSelect();
            }
            return;
        }
        case Menu::Controllers: {
            const std::int32_t r = m::controllersResult();
            if (r == m::kMenuPending) return;
            menu = Menu::None;
            // Versus and missions have no file select after the controllers, so accepting and
            // going back both leave. Going back first undoes the whole setup and forces the exit,
            // which leave then keeps.
            if (coop::secondCaptainPending() || ambrel::missionMode()) {
                if (r == 0) {
                    resetAssignment();
                    ambrel::multi::resetMode();
                    ambrel::setMissionMode(false);
                    coop::setTwoPlayers(false);
                    forcedNext = std::uint32_t(kExit) << kSubSectionShift;
                }
                leave();
            } else if (r != 0) {
                openFileSelect();
            } else {
                resetAssignment();
                coop::setTwoPlayers(false);
                leaveTo(kExit);
            }
            return;
        }
        case Menu::RandomizerForNewFile: {
            const std::int32_t r = m::randomizerResult();
            if (r == kRandomizerWaiting) return;
            menu = Menu::None;
            if (r == kRandomizerBack) {
                // The finished screen served as this menu's backdrop; going back drops it and
                // opens a new file select.
                optionsScreen = nullptr;
                openFileSelect();
            } else if (!openMenu(Menu::NewGameOptions)) {
                startChosenFile(chosenFile, chosenIndex);
            }
            return;
        }
        case Menu::NewGameOptions: {
            const std::int32_t r = m::newGameResult();
            if (r == m::kMenuPending) return;
            menu = Menu::None;
            optionsScreen = nullptr;
            if (r == 0) {
                openFileSelect();
                return;
            }
            // Any result but 0 starts the file: 2 turns permadeath on and other values turn it
            // off. Hard mode is a separate answer of the same menu.
            ambrel::runmodes::setNextRunPermadeath(r == kPermadeathRun);
            ambrel::runmodes::setNextRunHard(m::newGameHard() != 0);
            // A randomizer run skips the tutorial whatever the menu's own switch says.
            setSkipTutorial(ambrel::randomizer::isChosenForNewRun() || m::newGameSkipTutorial());
            startChosenFile(chosenFile, chosenIndex);
            return;
        }
        case Menu::None:
            return;
    }
}

// Advances whichever screen is open and, once the section is leaving, hands over to the next one.
// The file select's answers arrive through draw, so this method sees their effect in the fields.
void CardSelectSetupSection::update() {
    controller->update();
    // The setup menus' backdrop effects run once a tick, as every effect does.
    if (ambrel::det::isFirstDrawPass()) {
        if (backdropScreen != nullptr) backdropScreen->select.particles.update();
        // The finished file select is no longer updated by draw once it is just a backdrop, so its
        // particles are moved on here while one of the new-file menus is open.
        if (optionsScreen != nullptr && (menu == Menu::NewGameOptions || menu == Menu::RandomizerForNewFile)) {
            optionsScreen->select.particles.update();
        }
    }
    GameFlow& flow = gameflow();
    // While the notice is shown nothing below runs: menu results, the music delay and the section
    // change all wait for it to close.
    if (ambrel::menu::expeditionLostShown()) return;
    if (menu != Menu::None) {
        takeMenuResult();
    } else {
        // Counts down only while the challenge file select is open with no menu. A delay of 3 sets
        // up the sound scene on the third such update, and the test for more than 0 keeps it from
        // repeating.
        if (fileSelect != nullptr && flow.challengeMode != 0 && challengeMusicDelay > 0) {
            if (--challengeMusicDelay == 0) vaudio::sceneSetup(kChallengeSoundScene, 0);
        }
        // With no menu, no file select and the state still running there is nothing left to wait
        // for, so the section leaves by itself.
        if (fileSelect == nullptr && state == kRunning) leave();
    }
    // A quick load from the file select first goes back to the title, once nothing is open in it.
    if (fileSelect != nullptr && state == kRunning && menu == Menu::None && !fileSelect->promptOrMessageOpen() &&
        ambrel::quicksave::takeFileSelectReturn()) {
        fileSelect = nullptr;
        zen::currentFileSelectScreen = nullptr;
        leaveTo(kExit);
    }
    // The change waits until the picture has faded out completely. Moving on to kLeft keeps the
    // steps below from running again on later updates.
    if (state != kLeaving || gsys->fadeLevel != 0.0f) return;

    state = kLeft;
    if (forcedNext != 0) {
        // A forced section replaces the usual choice and leaves the pair of main game stages as it
        // is; the other branch resets both to -1.
        flow.nextSubSection = static_cast<std::int32_t>(forcedNext >> kSubSectionShift);
    } else {
        const bool skip = storyHooks().skipTutorial != nullptr && storyHooks().skipTutorial();
        ambrel::flow::chooseNextSection(skip);
        flow.mainGameStage[0] = flow.mainGameStage[1] = -1;
    }
    vaudio::selectTitleSceneBank();
    gsys->sectionChangeRequested = 1;
}

// A new file (no game in progress) starts with the chosen options.
void CardSelectSetupSection::startChosenFile(const std::int32_t (&answer)[kAnswerWords], int index) {
    // A file started over keeps no quick save of its old game.
    ambrel::quicksave::deleteForSlot(index);
    takeNewFileFields(answer, index);
    leave();
}

void CardSelectSetupSection::takeGameInProgress(const std::int32_t (&answer)[kAnswerWords], int index) {
    // The slot's answer must be exactly 1 for a randomizer run and 0 for a plain one, so any other
    // value is refused in both cases.
    if (ambrel::randomizer::slotHasRandomizer(index) != (ambrel::randomizer::isChosenForNewRun() ? 1 : 0)) {
        // A randomizer file is played only as a randomizer run, and a plain file only as a plain one.
        if (seSystem != nullptr) playSysSeByIndex(kSeRowCancel);
        // takeFileAnswer has already let go of the screen, so refusing the file means opening a
        // new one for another pick.
        openFileSelect();
        return;
    }
    // The answer is read-only, and restoring a day image may replace its words, so the work goes
    // on with a copy.
    std::int32_t chosen[kAnswerWords];
    for (int i = 0; i < kAnswerWords; ++i) chosen[i] = answer[i];
    // The restore comes before the file is recorded, so that the block, checksum and day below
    // belong to the restored game. A flag of 0 or less leaves the picked record unchanged.
    if (const std::int32_t day = ambrel::saveslot::takeSlotFlag(index); day > 0) restoreDayImage(index, day, chosen);
    GameFlow& flow = gameflow();
    flow.gamePrefs.saveFileInUse = 1;
    flow.fileIndex = index;
    const auto checksum = static_cast<std::uint32_t>(chosen[kAnswerChecksum]);
    ambrel::card::takeLoadedFile(index, chosen[kAnswerBlock], checksum);
    kLog.print("got index = %d\n", index);
    flow.saveFileBlock = static_cast<std::uint8_t>((chosen[kAnswerBlock] & kBlockMask) + 1);
    kLog.print("%s\n", std::string(kBangLineLength, '!').c_str());
    kLog.print("using save game file %d (crc = %08x) with %d as the spare\n", chosen[kAnswerBlock] & kBlockMask,
               checksum, ambrel::card::saveCounters().spareCopy);
    flow.day = ambrel::flow::checkedDay(chosen[kAnswerDay]);
    leave();
}

// Turns the file select's return code into the next step: back exits, done leaves, and a file code
// goes on as a game in progress or as a new file.
void CardSelectSetupSection::takeFileAnswer(int code, const std::int32_t (&answer)[kAnswerWords]) {
    kLog.print("got return code .... %d\n", code);
    // The screen is remembered before fileSelect is cleared, because the option menus for a new
    // file draw it as their backdrop.
    finishedScreen = fileSelect;
    fileSelect = nullptr;
    zen::currentFileSelectScreen = nullptr;
    if (code == zen::uxScrFileChkSelMgr::kBack) {
        leaveTo(kExit);
        return;
    }
    if (code == zen::uxScrFileChkSelMgr::kDone) {
        leave();
        return;
    }
    // File codes start at kFirstFile, so that code is index 0 and the one two above it is index 2.
    const int index = code - zen::uxScrFileChkSelMgr::kFirstFile;
    if (answer[kAnswerKind] == kGameInProgress) {
        takeGameInProgress(answer, index);
        return;
    }
    if (ambrel::speedrun::isActive() && gameflow().challengeMode == 0) {
        // A speedrun starts its new file at once, with the game's own rules.
        ambrel::runmodes::setNextRunPermadeath(false);
        ambrel::runmodes::setNextRunHard(false);
        setSkipTutorial(false);
        takeNewFileFields(answer, index);
        ambrel::speedrun::resetForCategory();
        leave();
        return;
    }
    // Kept in members because the answer belongs to the caller's call, while the option menus give
    // their result on a later update.
    for (int i = 0; i < kAnswerWords; ++i) chosenFile[i] = answer[i];
    chosenIndex = index;
    optionsScreen = finishedScreen;
    const Menu options = ambrel::randomizer::isChosenForNewRun() ? Menu::RandomizerForNewFile : Menu::NewGameOptions;
    // If the options cannot open, the file starts straight away with the rules already set for the
    // next run.
    if (!openMenu(options)) {
        optionsScreen = nullptr;
        startChosenFile(chosenFile, chosenIndex);
    }
}

void CardSelectSetupSection::drawMenu(Graphics& gfx) {
    namespace m = ambrel::menu;
    // A menu may be open without a backdrop, as when the controllers menu follows the Players
    // menu, so a null screen is skipped.
    const auto behind = [&gfx](zen::uxScrFileChkSelMgr* screen) {
        if (screen != nullptr) screen->drawBackdrop(gfx);
    };
    switch (menu) {
        case Menu::Speedrun:
            behind(backdropScreen);
            m::drawSpeedrun();
            break;
        case Menu::Randomizer:
            behind(backdropScreen);
            m::drawRandomizer();
            break;
        case Menu::RandomizerForNewFile:
            behind(optionsScreen);
            m::drawRandomizer();
            break;
        case Menu::Players:
            m::drawPlayers();
            break;
        case Menu::VsPartRace:
            behind(backdropScreen);
            m::drawPartRace();
            break;
        case Menu::CustomMaps:
            behind(backdropScreen);
            if (storyHooks().drawCustomMaps != nullptr) storyHooks().drawCustomMaps();
            break;
        case Menu::Controllers:
            behind(backdropScreen);
            m::drawControllers();
            break;
        case Menu::Captain:
            behind(backdropScreen);
            m::drawCaptainSelect();
            break;
        case Menu::NewGameOptions:
            behind(optionsScreen);
            m::drawNewGame();
            break;
        case Menu::None:
            break;
    }
}

// Sets up a flat view of the virtual menu size, then shows the first that applies: the expedition
// notice, the open menu or the file select. The notice and a menu both keep the file select from
// advancing.
void CardSelectSetupSection::draw(Graphics& gfx) {
    ambrel::view::applyMenuPillarbox();
    const RectArea area{0, 0, ambrel::view::menuVirtualWidth(), kVirtualHeight};
    gfx.setViewport(area);
    gfx.setScissor(area);
    gfx.setClearColour(Colour{0, 0, 0, 255});
    gfx.applyClearColour();
    Matrix4f projection;
    gfx.setOrthoRect(projection, area);
    if (ambrel::menu::expeditionLostShown()) {
        if (backdropScreen != nullptr) backdropScreen->drawBackdrop(gfx);
        ambrel::menu::drawExpeditionLost();
        return;
    }
    if (menu != Menu::None) {
        drawMenu(gfx);
        return;
    }
    if (fileSelect == nullptr) return;
    std::int32_t answer[kAnswerWords] = {};
    // The file select moves on and reads the controller here, not in update. A code of 0 or less
    // means that no choice has been made yet.
    const int code = fileSelect->update(controller, answer);
    if (code > 0) takeFileAnswer(code, answer);
    // Tested again because takeFileAnswer clears the pointer. It can also have opened a new file
    // select, after a refused randomizer or plain file, and that one is then drawn in the same
    // frame.
    if (fileSelect != nullptr) fileSelect->draw(gfx);
}
