#include "game/screens/ux_scr_file_select_mgr.h"

#include <cstdio>

#include "game/audio/system_sounds.h"
#include "game/port/card/hit_boxes.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/run_rules.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/run_mode_queries.h"

namespace zen {

namespace {
bool pressed(const Controller* controller, std::uint32_t keys) {
    return controller != nullptr && (controller->pressed & keys) != 0;
}
constexpr std::uint32_t kLeftKeys = Controller::kPadLeft | Controller::kStickLeft;
constexpr std::uint32_t kRightKeys = Controller::kPadRight | Controller::kStickRight;
}  // namespace

void uxScrFileSelectMgr::activate() {
    state = kRunning;
    selectionStarted = false;
    memChk.uxMemChk();
}

int uxScrFileSelectMgr::start(Controller* controller, ambrel::card::SaveSlotSummary* out) {
    namespace card = ambrel::card;
    if (state == kInactive) return kInactive;
    if (state > kRunning) {
        state = kInactive;
        return kInactive;
    }
    const int answer = memChk.update(controller);
    if (answer == uxScrMemChkMgr::kSecondChoice) {
        state = kBackedOut;
        return state;
    }
    if (answer == uxScrMemChkMgr::kFirstChoice || (answer == uxScrMemChkMgr::kReady && selectionStarted)) {
        state = kNoSelection;
        return state;
    }
    if (answer == uxScrMemChkMgr::kReady) {
        selectionStarted = true;
        std::printf("///////////// uxScrFileSelectMgr start() save_mode = %d  FS-Mode %d //////////////\n", saveMode,
                    0);
        selected = 0;
        for (std::int32_t& day : chosenDay) day = 0;
        form = saveMode != 0 ? kSaveForm : kTitleForm;
        if (card::checkAndReadSave() == 0 && card::cardCheck().saveFileNumber >= 0) {
            card::loadPrefsKeepingInForce();
            loadSlotInfo();
        }
        std::printf("///////////// uxScrFileSelectMgr start() end //////////////\n");
        std::fflush(stdout);
        return state;
    }
    if (answer != kInactive) return state;
    if (waitingForCard) {
        if (!card::waitIdle()) return state;
        waitingForCard = false;
        vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);  // the card work is done
        loadSlotInfo();
        return state;
    }

    // The selection: left and right move the highlight (no wrap), confirm opens the slot.
    if (pressed(controller, kLeftKeys) && selected > 0) {
        --selected;
        vaudio::playSystemSe(vaudio::SYSSE_MOVE1);
    } else if (pressed(controller, kRightKeys) && selected < kSlots - 1) {
        ++selected;
        vaudio::playSystemSe(vaudio::SYSSE_MOVE1);
    }
    if (pressed(controller, Controller::kB)) {
        vaudio::playSystemSe(vaudio::SYSSE_CANCEL);
        state = kBackedOut;
    } else if (pressed(controller, Controller::kA)) {
        vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
        // The save form always saves the newest day; the run modes keep the chosen day for the load.
        ambrel::saveslot::setSlotFlag(selected, form == kSaveForm ? 0 : chosenDay[selected]);
        if (out != nullptr) *out = summaries[selected];
        state = kFirstSlotChosen + selected;
    }
    return state;
}

bool uxScrFileSelectMgr::pointAt(int x, int y, bool click) {
    int id = -1;
    if (!ambrel::input::pickHitBox(x, y, selected, &id) || id < 0 || id >= kSlots) return false;
    if (id != selected) {
        selected = id;
        vaudio::playSystemSe(vaudio::SYSSE_MOVE1);
    }
    if (click && !waitingForCard && state == kRunning && selectionStarted) {
        vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
        ambrel::saveslot::setSlotFlag(selected, form == kSaveForm ? 0 : chosenDay[selected]);
        state = kFirstSlotChosen + selected;
    }
    return true;
}

void uxScrFileSelectMgr::stepDay(int slot, int direction) {
    namespace card = ambrel::card;
    if (form != kTitleForm || slot < 0 || slot >= kSlots || info[slot][kInfoState] != kStateValid) return;
    const std::int32_t newest = summaries[slot].day;
    const std::int32_t current = chosenDay[slot] != 0 ? chosenDay[slot] : newest;
    // The candidates: the listed days and the newest save, ascending.
    std::int32_t next = -1;
    const auto consider = [&](std::int32_t day) {
        if (direction < 0 && day < current && (next < 0 || day > next)) next = day;
        if (direction > 0 && day > current && (next < 0 || day < next)) next = day;
    };
    for (int i = 0; i < dayCount[slot]; ++i) consider(days[slot][i]);
    consider(newest);
    if (next < 0) return;
    if (next == newest) {
        chosenDay[slot] = 0;
        const card::SaveSlotSummary& s = summaries[slot];
        info[slot][kInfoDay] = s.day;
        info[slot][kInfoParts] = s.parts;
        info[slot][kInfoColours] = s.colour1;
        info[slot][kInfoColours + 1] = s.colour2;
        info[slot][kInfoColours + 2] = s.colour0;
        return;
    }
    if (!ambrel::saveslot::readDayImage(slot, static_cast<std::uint32_t>(next))) return;
    const std::uint8_t* image = ambrel::saveslot::dayBuffer();
    if (image[0] != card::kPlaySaved || image[1] != slot || image[2] != next) return;
    chosenDay[slot] = next;
    info[slot][kInfoDay] = next;
    info[slot][kInfoParts] = image[3];
    for (int c = 0; c < 3; ++c) {
        info[slot][kInfoColours + c] = static_cast<std::int32_t>(card::readBigU32(image + 4 + 4 * c));
    }
}

void uxScrFileSelectMgr::copySlot(int source, int target) {
    if (form != kTitleForm || source < 0 || source >= kSlots || target < 0 || target >= kSlots || source == target ||
        info[source][kInfoState] != kStateValid || waitingForCard) {
        return;
    }
    ambrel::card::copySlot(summaries[source], target);
    waitingForCard = true;
}

void uxScrFileSelectMgr::eraseSlot(int slot) {
    if (form != kTitleForm || slot < 0 || slot >= kSlots || info[slot][kInfoState] != kStateValid || waitingForCard) {
        return;
    }
    ambrel::card::eraseSlot(summaries[slot]);
    waitingForCard = true;
}

void uxScrFileSelectMgr::loadSlotInfo() {
    namespace card = ambrel::card;
    card::SaveSlotSummary table[card::kSummaryCount];
    card::loadBestSave(table);
    for (int slot = 0; slot < kSlots; ++slot) {
        const card::SaveSlotSummary& s = table[slot];
        summaries[slot] = s;
        const std::int32_t words[kInfoWords] = {
            s.copy,    s.slot,    s.flag,    s.day,      s.parts,
            s.colour1, s.colour2, s.colour0, s.sequence, static_cast<std::int32_t>(s.checksum)};
        for (int w = 0; w < kInfoWords; ++w) info[slot][w] = words[w];
        dayCount[slot] = 0;
        // Speedruns and permadeath files cannot go back to an earlier day.
        if (s.flag == kStateValid && !ambrel::runModeQueries.speedrun() && !card::slotRunRules(slot).permadeath) {
            dayCount[slot] = card::listSlotDays(slot, days[slot]);
        }
    }
}

}  // namespace zen
