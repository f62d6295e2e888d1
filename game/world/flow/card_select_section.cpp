#include "game/world/flow/card_select_section.h"

#include <cstdio>

#include "game/audio/scene_audio_state.h"
#include "game/audio/se_system.h"
#include "game/custom/mission_play.h"
#include "game/port/card/card_service.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/menus/captain_select.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/menus/randomizer_menu.h"
#include "game/port/next_run_rules.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/quick_save_files.h"
#include "game/port/randomizer_seed.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_records.h"
#include "game/port/versus_match.h"
#include "game/screens/card_worker.h"
#include "game/screens/file_chk_sel_mgr.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/save_file_loader.h"
#include "game/world/flow/sound_scene_banks.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"CardSelect"};

constexpr float kFadeRate = 3.0f;
constexpr int kSubSectionShift = 16;
constexpr int kChallengeSoundScene = 2;
// Words of a file's answer record.
constexpr int kAnswerBlock = 0;
constexpr int kAnswerKind = 2;
constexpr int kAnswerDay = 3;
constexpr int kAnswerChecksum = 9;
constexpr std::uint8_t kBlockMask = 0xff;

void fadeTo(float target) {
    gsys->fadeTarget = target;
    gsys->fadeRate = kFadeRate;
}

void setSkipTutorial(bool on) {
    if (storyHooks().setSkipTutorial != nullptr) storyHooks().setSkipTutorial(on);
}

}  // namespace

CardSelectSetupSection::CardSelectSetupSection() : Node("CardSelect section") {
    GameFlow& flow = gameflow();
    ambrel::heapObject<SeSystem>();  // becomes the global sound-effect system
    controller = ambrel::heapObject<Controller>(1);
    zen::currentFileSelectScreen = nullptr;
    setSkipTutorial(false);
    ambrel::menu::showPendingExpeditionLost();

    if (ambrel::quicksave::applyPlayers()) {
        takeQuickLoadFile();
        state = kLeaving;
    } else if (flow.challengeMode != 0 && ambrel::coop::secondCaptainPending() && ambrel::vs::takeVsMapLoaded()) {
        // The VS boot: the arena was built for --vs-map.
        ambrel::coop::takeSetupChanged();
        state = kLeaving;
    } else if (flow.challengeMode == 0 && ambrel::coop::takeDirectStartAtCardSelect()) {
        // The co-op boot always starts a new run; the direct start never loads a card file.
        std::printf("[coop] direct start: the card select starts a new run\n");
        std::fflush(stdout);
        ambrel::coop::takeSetupChanged();
        setSkipTutorial(false);
        flow.gamePrefs.saveFileInUse = ambrel::coop::directStartFile() != 0 ? 1 : 0;
        state = kLeaving;
    } else if (!openSetupMenu()) {
        openFileSelect();
    }
    if (state == kLeaving) {
        fadeTo(0.0f);
    } else {
        forcedNext = 0;
        fadeTo(1.0f);
    }
}

void CardSelectSetupSection::takeQuickLoadFile() {
    namespace card = ambrel::card;
    GameFlow& flow = gameflow();
    ambrel::coop::takeSetupChanged();
    ambrel::runmodes::setNextRunPermadeath(false);
    ambrel::runmodes::setNextRunHard(false);
    ambrel::randomizer::setEnabledForNewRun(false);
    flow.gamePrefs.saveFileInUse = 0;
    const int slot = ambrel::quicksave::loadSlot();
    if (slot == 0) return;
    card::checkSave();
    card::SaveSlotSummary table[card::kSummaryCount];
    const bool usable = card::checkAndReadSave() == card::kStatusReady && card::cardCheck().cardStatus >= 0;
    if (usable) card::loadBestSave(table);
    const card::SaveSlotSummary& file = table[slot - 1];
    if (!usable || file.copy < 0) {
        std::printf("[quicksave] the memory card is not usable; the day's end will not save to file %d\n", slot);
        std::fflush(stdout);
        return;
    }
    flow.gamePrefs.saveFileInUse = 1;
    flow.saveFileBlock = static_cast<std::uint8_t>((file.copy & kBlockMask) + 1);
    flow.day = file.day;
    flow.fileIndex = slot - 1;
    flow.fileChecksum = static_cast<std::uint32_t>(file.checksum);
}

void CardSelectSetupSection::leaveTo(int next) {
    state = kLeaving;
    forcedNext = std::uint32_t(next) << kSubSectionShift;
    fadeTo(0.0f);
}

void CardSelectSetupSection::leave() {
    state = kLeaving;
    fadeTo(0.0f);
}

void CardSelectSetupSection::openFileSelect() {
    if (ambrel::speedrun::isActive()) {
        beginFileCheck();
        return;
    }
    fileSelect = ambrel::heapObject<zen::uxScrFileChkSelMgr>();
    zen::currentFileSelectScreen = fileSelect;
    fileSelect->startCheck(gameflow().challengeMode != 0);
}

void CardSelectSetupSection::beginFileCheck() {
    namespace card = ambrel::card;
    GameFlow& flow = gameflow();
    constexpr int kFiveParts = 2, kChallenge = 3;
    const int category = ambrel::speedrun::category();
    if (category == kChallenge) flow.challengeMode = 1;
    const int startDay = category == kFiveParts || category == kChallenge ? 0 : ambrel::speedrun::practiceDay();
    bool prepared = false;
    if (startDay >= 2) {
        prepared = card::restorePracticeDay(startDay);
    } else if (category == kFiveParts) {
        prepared = card::restoreRaceSnapshot();
    }
    card::checkSave();
    if (card::cardCheck().saveFileNumber < 0) {
        card::makeDefaultFile();
        card::waitWorker();
        card::waitIdle();
    }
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
        const bool stale = prepared && (table[0].flag != kValid || table[0].day != startDay);
        if (stale) {
            if (startDay >= 2) {
                card::clearPracticeDay(startDay);
                ambrel::speedrun::setPracticeDay(1);
            } else {
                card::clearRaceSnapshot();
            }
        }
        if ((!prepared || stale) && table[0].flag == kValid) {
            card::eraseSlot(table[0]);
            settle();
            card::loadBestSave(table);
        }
        const card::SaveSlotSummary& first = table[0];
        std::int32_t answer[kAnswerWords] = {
            first.copy,    first.slot,    first.flag,    first.day,      first.parts,
            first.colour1, first.colour2, first.colour0, first.sequence, static_cast<std::int32_t>(first.checksum)};
        kLog.print("speedrun: file 1 starts at once\n");
        fileSelect = nullptr;
        takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile, answer);
        return;
    }
    fileSelect = ambrel::heapObject<zen::uxScrFileChkSelMgr>();
    zen::currentFileSelectScreen = fileSelect;
    fileSelect->startCheck(flow.challengeMode != 0);
}

void CardSelectSetupSection::update() {
    controller->update();
    GameFlow& flow = gameflow();
    if (fileSelect != nullptr && flow.challengeMode != 0 && challengeMusicDelay > 0) {
        if (--challengeMusicDelay == 0) vaudio::sceneSetup(kChallengeSoundScene, 0);
    }
    // A quick load from the file select first goes back to the title.
    if (fileSelect != nullptr && state == kRunning && !newGameOpen && setupMenu == SetupMenu::None &&
        ambrel::quicksave::takeFileSelectReturn()) {
        fileSelect = nullptr;
        zen::currentFileSelectScreen = nullptr;
        leaveTo(kExit);
    }
    if (fileSelect == nullptr && !newGameOpen && setupMenu == SetupMenu::None && state == kRunning) leave();
    if (state != kLeaving || gsys->fadeLevel != 0.0f) return;

    state = kLeft;
    if (forcedNext != 0) {
        flow.nextSubSection = static_cast<std::int32_t>(forcedNext >> kSubSectionShift);
    } else {
        const bool skip = storyHooks().skipTutorial != nullptr && storyHooks().skipTutorial();
        ambrel::flow::chooseNextSection(skip);
        flow.mainGameStage[0] = flow.mainGameStage[1] = -1;
    }
    vaudio::selectTitleSceneBank();
    gsys->sectionChangeRequested = 1;
}

void CardSelectSetupSection::startNewFile(const std::int32_t (&answer)[kAnswerWords], int index) {
    // A file started over keeps no quick save of its old game.
    ambrel::quicksave::deleteForSlot(index);
    GameFlow& flow = gameflow();
    flow.gamePrefs.saveFileInUse = 1;
    flow.fileIndex = index;
    flow.fileChecksum = static_cast<std::uint32_t>(answer[kAnswerChecksum]);
    flow.saveFileBlock = static_cast<std::uint8_t>((answer[kAnswerBlock] & kBlockMask) + 1);
    flow.day = answer[kAnswerDay];
    leave();
}

void CardSelectSetupSection::takeFileAnswer(int code, const std::int32_t (&answer)[kAnswerWords]) {
    kLog.print("got return code .... %d\n", code);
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
    const int index = code - zen::uxScrFileChkSelMgr::kFirstFile;
    for (int i = 0; i < kAnswerWords; ++i) chosenFile[i] = answer[i];
    chosenIndex = index;
    if (answer[kAnswerKind] != 2) {
        // A new file asks for its options first; without a menu input source it starts at once.
        if (ambrel::menu::menuInputAvailable()) {
            newGameOpen = true;
            randomizerOpen = ambrel::randomizer::isChosenForNewRun();
            if (randomizerOpen) {
                ambrel::menu::openRandomizerSettings();
            } else {
                ambrel::menu::openNewGameMenu();
            }
        } else {
            startNewFile(answer, index);
        }
        return;
    }
    GameFlow& flow = gameflow();
    flow.gamePrefs.saveFileInUse = 1;
    flow.fileIndex = index;
    flow.fileChecksum = static_cast<std::uint32_t>(answer[kAnswerChecksum]);
    kLog.print("got index = %d\n", index);
    flow.saveFileBlock = static_cast<std::uint8_t>((answer[kAnswerBlock] & kBlockMask) + 1);
    kLog.print("using save game file %d (crc = %08x)\n", answer[kAnswerBlock] & kBlockMask, flow.fileChecksum);
    flow.day = ambrel::flow::checkedDay(answer[kAnswerDay]);
    leave();
}

void CardSelectSetupSection::takeNewGameResult() {
    if (randomizerOpen) {
        // The randomizer's settings come first: continue opens the new-game menu, back the file select.
        constexpr std::int32_t kContinue = 1, kBack = 2;
        const std::int32_t choice = ambrel::menu::randomizerResult();
        if (choice == kContinue) {
            randomizerOpen = false;
            ambrel::menu::openNewGameMenu();
        } else if (choice == kBack) {
            randomizerOpen = newGameOpen = false;
            openFileSelect();
        }
        return;
    }
    const std::int32_t result = ambrel::menu::newGameResult();
    if (result == ambrel::menu::kMenuPending) return;
    newGameOpen = false;
    if (result == 0) {
        openFileSelect();
        return;
    }
    constexpr std::int32_t kPermadeathRun = 2;
    ambrel::runmodes::setNextRunPermadeath(result == kPermadeathRun);
    ambrel::runmodes::setNextRunHard(ambrel::menu::newGameHard() != 0);
    setSkipTutorial(ambrel::randomizer::isChosenForNewRun() || ambrel::menu::newGameSkipTutorial());
    startNewFile(chosenFile, chosenIndex);
}

bool CardSelectSetupSection::openSetupMenu() {
    namespace menu = ambrel::menu;
    if (!menu::menuInputAvailable()) return false;
    if (ambrel::coop::takeSetupChanged()) {
        // The speedrun and randomizer set-ups are asked by the file select's own menus.
        if (!ambrel::coop::twoPlayersChosen()) {
            if (ambrel::randomizer::isChosenForNewRun()) {
                setupMenu = SetupMenu::RandomizerIntro;
                menu::openRandomizerIntro();
                return true;
            }
            setupMenu = SetupMenu::CaptainSelect;
            menu::openCaptainSelect();
            return true;
        }
        setupMenu = SetupMenu::Controllers;
        menu::openControllersMenu();
        return true;
    }
    if (gameflow().challengeMode != 0) {
        setupMenu = SetupMenu::Players;
        menu::openPlayers();
        return true;
    }
    ambrel::coop::setTwoPlayers(false);
    setupMenu = SetupMenu::CaptainSelect;
    menu::openCaptainSelect();
    return true;
}

void CardSelectSetupSection::takeSetupMenuResult() {
    namespace menu = ambrel::menu;
    auto resetAssignment = [] {
        if (menu::menuHooks().resetControllerAssignment != nullptr) menu::menuHooks().resetControllerAssignment();
    };
    switch (setupMenu) {
        case SetupMenu::CaptainSelect: {
            const std::int32_t r = menu::captainSelectResult();
            if (r == menu::kMenuPending) return;
            setupMenu = SetupMenu::None;
            if (r == 1) {
                openFileSelect();
            } else {
                ambrel::setMissionMode(false);
                leaveTo(kExit);
            }
            return;
        }
        case SetupMenu::Players: {
            const std::int32_t r = menu::playersResult();
            if (r == menu::kMenuPending) return;
            setupMenu = SetupMenu::None;
            constexpr std::int32_t kOnePlayer = 1, kCoop = 2;
            if (r == kCoop) {
                ambrel::coop::setTwoPlayers(true);
                setupMenu = SetupMenu::Controllers;
                menu::openControllersMenu();
                return;
            }
            if (r == kOnePlayer) {
                ambrel::coop::setTwoPlayers(false);
                ambrel::coop::setCaptainFirstPlayer(0);
                resetAssignment();
            }
            openFileSelect();
            return;
        }
        case SetupMenu::Controllers: {
            const std::int32_t r = menu::controllersResult();
            if (r == menu::kMenuPending) return;
            setupMenu = SetupMenu::None;
            if (r == 1) {
                openFileSelect();
            } else {
                resetAssignment();
                ambrel::coop::setTwoPlayers(false);
                leaveTo(kExit);
            }
            return;
        }
        case SetupMenu::RandomizerIntro: {
            // Continue goes on to the captain, back gives up the randomizer for the next run.
            constexpr std::int32_t kContinue = 1, kBack = 2;
            const std::int32_t r = menu::randomizerResult();
            if (r == kContinue) {
                setupMenu = SetupMenu::CaptainSelect;
                menu::openCaptainSelect();
            } else if (r == kBack) {
                setupMenu = SetupMenu::None;
                ambrel::randomizer::setEnabledForNewRun(false);
                openFileSelect();
            }
            return;
        }
        case SetupMenu::None:
            return;
    }
}

void CardSelectSetupSection::drawSetupMenu() {
    switch (setupMenu) {
        case SetupMenu::CaptainSelect:
            ambrel::menu::drawCaptainSelect();
            break;
        case SetupMenu::Players:
            ambrel::menu::drawPlayers();
            break;
        case SetupMenu::Controllers:
            ambrel::menu::drawControllers();
            break;
        case SetupMenu::RandomizerIntro:
            ambrel::menu::drawRandomizer();
            break;
        case SetupMenu::None:
            break;
    }
}

void CardSelectSetupSection::draw(Graphics& gfx) {
    if (ambrel::menu::expeditionLostShown()) {
        ambrel::menu::drawExpeditionLost();
        return;
    }
    if (setupMenu != SetupMenu::None) {
        drawSetupMenu();
        takeSetupMenuResult();
        return;
    }
    if (newGameOpen) {
        if (randomizerOpen) {
            ambrel::menu::drawRandomizer();
        } else {
            ambrel::menu::drawNewGame();
        }
        takeNewGameResult();
        return;
    }
    if (fileSelect == nullptr) return;
    std::int32_t answer[kAnswerWords] = {};
    const int code = fileSelect->update(controller, answer);
    if (code > 0) {
        takeFileAnswer(code, answer);
    } else {
        fileSelect->draw(gfx);
    }
}
