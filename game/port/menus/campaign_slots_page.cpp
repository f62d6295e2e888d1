/*
 * Shows and edits the save slots of one campaign in the state shared with the other custom-maps
 * pages. Opening the page reads the slot files into summaries; input and drawing then work from
 * those summaries, so whatever changes a file must refresh them afterwards. Confirming either
 * continues a save and closes the menu, or hands an empty slot on to the modifiers page.
 */
#include "game/port/menus/campaign_slots_page.h"

#include <cstdio>

#include "game/audio/system_sounds.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/menu_text.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "platform/files.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::menu {

namespace {

CustomMapsState gState;

constexpr ui::Rgba kHighlight{255, 170, 30, 255};
constexpr ui::Rgba kLight{214, 224, 245, 255};
constexpr ui::Rgba kYellow{255, 229, 120, 255};
constexpr ui::Rgba kRed{255, 110, 90, 255};
constexpr ui::Rgba kMuted{150, 165, 195, 255};
constexpr int kCompleteEnding = 1;
constexpr char kSlotError[] = "no se puede abrir la ranura";

// Null when the stored index lies outside the list, so callers must test the result before they
// build a slot path.
CampaignEntry* shownCampaign() {
    if (gState.campaign < 0 || gState.campaign >= int(gState.campaigns.size())) return nullptr;
    return &gState.campaigns[gState.campaign];
}

// A slot that a copy or a new game may fill: no file at all (an unreadable one is kept).
bool emptySlot(int slot) {
    // Answers from the last refresh, not from the disk.
    const CampaignSlotSummary& s = gState.summaries[slot];
    return !s.hasSave && !s.unreadable;
}

// An armed erase and a shown error belong to the chosen slot, so both are dropped when the choice
// moves or the page is left.
void disarm() {
    gState.eraseArmed = -1;
    gState.packErrorText.clear();
}

void copySlot(const CampaignEntry& campaign) {
    // Takes the lowest empty slot: with 0 and 2 filled the copy goes to 1. When none is empty, the
    // copy ends without touching a file or making a sound.
    int target = -1;
    for (int i = 0; i < kCampaignSlots && target < 0; ++i) {
        if (emptySlot(i)) target = i;
    }
    if (target < 0) return;
    CampaignSlot state;
    // The source is read completely before the target is written; if it cannot be read, the target
    // stays empty.
    if (readCampaignSlot(campaignSlotPath(campaign, gState.slot), state)) {
        writeCampaignSlot(campaignSlotPath(campaign, target), state);
    }
    playSysSeByIndex(kCopySound);
}

}  // namespace

CustomMapsState& customMapsState() { return gState; }

// The campaign must be set before the refresh, which reads the files of the shown campaign.
void openCampaignSlots(int index) {
    gState.page = kPageCampaignSlots;
    gState.campaign = index;
    gState.slot = 0;
    gState.newGamePlayers = 1;
    gState.eraseArmed = -1;
    refreshSlotSummaries();
}

void refreshSlotSummaries() {
    const CampaignEntry* campaign = shownCampaign();
    for (int i = 0; i < kCampaignSlots; ++i) {
        // A fresh summary per slot, so that no number of an earlier campaign or an erased save
        // survives.
        CampaignSlotSummary summary;
        if (campaign == nullptr) {
            gState.summaries[i] = summary;
            continue;
        }
        const std::string path = campaignSlotPath(*campaign, i);
        CampaignSlot state;
        if (!readCampaignSlot(path, state)) {
            // A failed read has two meanings: with a file present the slot is unreadable and must
            // not be overwritten, without one it is free.
            summary.unreadable = platform::fileExists(path);
            gState.summaries[i] = summary;
            continue;
        }
        summary.hasSave = true;
        summary.players = state.players;
        summary.day = state.day;
        summary.parts = std::int32_t(state.parts.size());
        summary.budlet = state.budlet[0] + state.budlet[1] + state.budlet[2];
        // Unlocked and completed zones are counted separately, each by its own flag.
        for (const auto& [id, z] : state.zones) {
            if (z.unlocked) ++summary.zones;
            if (z.completed) ++summary.completed;
        }
        summary.ending = state.ending;
        gState.summaries[i] = summary;
    }
}

// The requests are handled in a fixed order: move, player count, copy, erase, confirm, back. Erase
// and a handled confirm return early, so one call cannot erase a slot and also start it.
void campaignSlotsInput(bool up, bool down, bool sideways, bool confirm, bool back, bool copy, bool erase) {
    CampaignEntry* campaign = shownCampaign();
    if (up || down) {
        // Adding 2 modulo 3 is one step up without a negative remainder: from slot 0 it gives 2.
        // Up wins when both are pressed.
        gState.slot = up ? (gState.slot + 2) % kCampaignSlots : (gState.slot + 1) % kCampaignSlots;
        disarm();
    }
    // A reference into the shared state: after a copy has refreshed the summaries, the erase test
    // below sees the new values.
    const CampaignSlotSummary& summary = gState.summaries[gState.slot];
    // The player count matters for a new game only, so it changes just on an empty slot of a
    // campaign that allows co-op.
    if (sideways && emptySlot(gState.slot) && campaign != nullptr && campaign->coop) {
        gState.newGamePlayers = gState.newGamePlayers == 1 ? 2 : 1;
    }
    if (copy && summary.hasSave && campaign != nullptr) {
        copySlot(*campaign);
        refreshSlotSummaries();
    }
    if (erase && (summary.hasSave || summary.unreadable) && campaign != nullptr) {
        // The first press arms this slot and the second erases it. Moving away disarms, so arming
        // slot 0, going down and up and pressing again arms it anew.
        if (gState.eraseArmed != gState.slot) {
            gState.eraseArmed = gState.slot;
        } else {
            platform::removeFile(campaignSlotPath(*campaign, gState.slot));  // a failure shows on the page
            gState.eraseArmed = -1;
            refreshSlotSummaries();
        }
        return;
    }
    if (confirm && campaign != nullptr) {
        if (gState.summaries[gState.slot].hasSave) {
            // The menu closes only when the slot really started; otherwise the page stays open and
            // shows the error.
            if (campaign->startSlot(gState.slot, 0, MissionMods{})) {
                gState.packErrorText.clear();
                gState.result = 1;
                gState.open = false;
            } else {
                gState.packErrorText = kSlotError;
            }
            return;
        }
        if (emptySlot(gState.slot)) {
            // Nothing is written yet. The chosen slot and player count stay in the shared state,
            // while the modifiers start from their defaults.
            gState.page = kPageModifiers;
            gState.campaignStart = true;
            gState.modifierRow = 0;
            gState.modifiers = MissionMods{};
            gState.packErrorText.clear();
            return;
        }
        // An unreadable slot file is never started over.
        gState.packErrorText = spanishText() ? "No se puede leer esta ranura." : "This slot's file can't be read.";
        return;
    }
    if (back) {
        gState.page = kPageList;
        disarm();
    }
}

void drawCampaignSlotsPage(int cx, int cy, int ww, int x0, int x1) {
    const bool es = spanishText();
    const CampaignEntry* campaign = shownCampaign();
    drawMenuText(x0 + 32, cy - 170, es ? "PARTIDAS" : "SAVE FILES", kYellow, 14, 21);
    char text[160];
    for (int i = 0; i < kCampaignSlots; ++i) {
        // Rows are 92 apart and boxes 84 high, which leaves a gap of 8 between slots.
        const int y = cy - 110 + 92 * i;
        const CampaignSlotSummary& s = gState.summaries[i];
        if (gsys != nullptr && gsys->renderer != nullptr) drawMenuBox(*gsys->renderer, x0 + 20, y - 34, ww - 40, 84);
        std::snprintf(text, sizeof text, "%s %d", es ? "Ranura" : "Slot", i + 1);
        const bool chosen = i == gState.slot;
        drawMenuText(x0 + 36, y - 28, text, chosen ? kHighlight : kLight, 12, 18);
        if (chosen && ui::textLayerOpen()) ui::drawSpinner(x0 + 16, y - 20);
        // A readable save comes first, then an unreadable file; what remains is an empty slot,
        // which offers the player count only when the campaign has co-op.
        if (s.hasSave) {
            const char* coop = s.players == 2 ? (es ? "   Coop" : "   Co-op") : "";
            std::snprintf(text, sizeof text,
                          es ? "Día %d   Piezas %d/%d   Budlet %d   Zonas %d (%d completadas)%s"
                             : "Day %d   Parts %d/%d   Budlet %d   Zones %d (%d complete)%s",
                          s.day, s.parts, campaign != nullptr ? campaign->partTotal : 0, s.budlet, s.zones, s.completed,
                          coop);
            drawMenuText(x0 + 36, y, text, kLight, 10, 15);
            // A negative ending means that the campaign has not ended, so no line is drawn; 1 is
            // the complete ending and any other value counts as out of days.
            if (s.ending >= 0) {
                const char* ending = s.ending == kCompleteEnding ? (es ? "Campaña completada" : "Campaign complete")
                                                                 : (es ? "Se acabaron los días" : "Out of days");
                drawMenuText(x0 + 36, y + 22, ending, kYellow, 10, 15);
            }
        } else if (s.unreadable) {
            drawMenuText(x0 + 36, y, es ? "Archivo ilegible" : "Unreadable save file", kRed, 10, 15);
        } else if (campaign == nullptr || !campaign->coop) {
            drawMenuText(x0 + 36, y, es ? "Nueva partida" : "New game", kLight, 10, 15);
        } else {
            const char* players =
                gState.newGamePlayers == 2 ? (es ? "2 jugadores" : "2 players") : (es ? "1 jugador" : "1 player");
            std::snprintf(text, sizeof text, es ? "Nueva partida   < %s >" : "New game   < %s >", players);
            drawMenuText(x0 + 36, y, text, kLight, 10, 15);
        }
        if (gState.eraseArmed == i) {
            drawMenuText(x0 + 324, y - 28, es ? "Pulsa Y / Supr otra vez para borrar" : "Press Y / Del again to erase",
                         kRed, 12, 18);
        }
    }
    if (!gState.packErrorText.empty()) {
        // The error is shortened to the window's width in a copy; the stored text stays whole.
        char fitted[160];
        fitText(gState.packErrorText.c_str(), fitted, sizeof fitted, ww - 60, 10);
        drawMenuText(x1, cy + 160, fitted, kRed, 10, 15);
    }
    ui::drawHintLine(cx, cy + 188,
                     es ? "A: jugar   X / C: copiar   Y / Supr: borrar   B: atrás"
                        : "A: play   X / C: copy   Y / Del: erase   B: back",
                     kMuted, 570);
}

}  // namespace ambrel::menu
