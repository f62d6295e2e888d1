#include "game/screens/ux_scr_file_select_mgr.h"

#include "game/port/card/run_rules.h"
#include "game/port/card/save_layout.h"
#include "src/sysBrisel/system/run_mode_queries.h"

namespace zen {

void uxScrFileSelectMgr::loadSlotInfo() {
    namespace card = ambrel::card;
    card::SaveSlotSummary table[card::kSummaryCount];
    card::loadBestSave(table);
    for (int slot = 0; slot < kSlots; ++slot) {
        const card::SaveSlotSummary& s = table[slot];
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
