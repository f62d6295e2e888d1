/*
 * Draws the custom maps menu and steps its input over one shared CustomMapsState. Campaigns and
 * missions form a single row index: campaigns come first, so a mission's own index is the row
 * minus the campaign count. openImportedPacks prepares the state. After that customMapsInput hands
 * each frame's signals to the handler of the current page, and drawCustomMaps draws that same
 * page. Confirming a mission loads and checks it, then leads to the saved-game prompt or the
 * modifiers page, while a campaign leads to its slots. Handlers end the menu by setting result and
 * clearing open.
 */
#include "game/port/menus/custom_maps_menu.h"

#include <algorithm>
#include <cstdio>

#include "game/custom/campaign_catalogue.h"
#include "game/custom/current_custom_map.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_start.h"
#include "game/port/menus/campaign_slots_page.h"
#include "game/port/menus/menu_text.h"
#include "game/port/menus/modifiers_page.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "maplib/document/text_table.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::menu {

namespace {

constexpr ui::Rgba kHighlight{255, 170, 30, 255};
constexpr ui::Rgba kRow{190, 200, 220, 255};
constexpr ui::Rgba kLight{214, 224, 245, 255};
constexpr ui::Rgba kCampaignRow{150, 220, 255, 255};
constexpr ui::Rgba kYellow{255, 229, 120, 255};
constexpr ui::Rgba kMuted{150, 165, 195, 255};
constexpr ui::Rgba kRed{255, 110, 90, 255};
constexpr ui::Rgba kGreen{140, 230, 120, 255};
// Nine rows at a step of 30 run from cy - 138 down to cy + 102. customMapsFirstRow scrolls by the
// same row count that drawListPage draws, so both have to use this constant.
constexpr int kVisibleRows = 9;
constexpr int kRowStep = 30;
constexpr int kModifierRowStep = 40;
constexpr std::size_t kRowBytes = 96;

// The language is asked for on every call, so a change of language shows at the next draw without
// reopening the menu.
bool es() { return spanishText(); }
const char* pick(const char* english, const char* spanish) { return es() ? spanish : english; }

CustomMapsState& st() { return customMapsState(); }
int campaignCount() { return int(st().campaigns.size()); }

// The mission list is rebuilt first, because the campaign catalogue read afterwards has to reflect
// a rescan. Assigning campaigns invalidates references into it, and its size shifts the mission
// rows, so callers must work out the cursor again.
void rebuildLists(bool rescan) {
    rebuildMissionList(rescan);
    st().campaigns = campaignCatalogue();
}

// Turns a menu row into a mission: with 3 campaigns, row 5 is mission 2. A campaign row gives a
// negative index and a row past the end is too large; both return null. The pointer refers into
// the mission list, so don't keep it across a rebuild.
const MissionEntry* missionAt(int selection) {
    const int i = selection - campaignCount();
    const std::vector<MissionEntry>& list = missionMenuList();
    return i >= 0 && i < int(list.size()) ? &list[static_cast<std::size_t>(i)] : nullptr;
}

void marker(int x0, int y) {
    if (ui::textLayerOpen()) ui::drawSpinner(x0 + 16, y + 8);
}

// Taking the buffer as a reference to an array keeps its size in the type, so sizeof out is 96
// here and not the size of a pointer. A buffer of another length does not compile.
void fitted(const char* text, int maxWidth, int size, char (&out)[kRowBytes]) {
    fitText(text, out, sizeof out, maxWidth, size);
}

// Resets the modifiers to their defaults so that choices made for an earlier start don't carry
// over. campaignStart is cleared because the page is shared with campaign starts and lays itself
// out by that flag.
void openModifiersForMission() {
    CustomMapsState& s = st();
    s.page = kPageModifiers;
    s.campaignStart = false;
    s.modifierRow = 0;
    s.modifiers = MissionMods{};
    s.packErrorText.clear();
}

const char* campaignName(const CampaignEntry& c) {
    return displayName(c.campaign.name, c.campaign.nameEn, es()).c_str();
}

const char* goalText(std::int32_t objective) {
    switch (objective) {
        case kObjectiveParts:
            return pick("Recover ship parts", "Recupera piezas de la nave");
        case kObjectivePellets:
            return pick("Carry pellets to the Onions", "Lleva pastillas a las cebollas");
        case kObjectiveBudlet:
            return pick("Grow your Budlet", "Consigue Budlet");
        case kObjectiveBosses:
            return pick("Defeat the bosses", "Derrota a los jefes");
        default:
            return pick("Survive until sunset", "Aguanta hasta el anochecer");
    }
}

// Called for missions with at least one win. Any value outside 0..2 gives "OK", so a win without a
// medal is still marked in the list.
const char* recordMedal(std::int32_t medal) {
    switch (medal) {
        case 0:
            return pick("Bronze", "Bronce");
        case 1:
            return pick("Silver", "Plata");
        case 2:
            return pick("Gold", "Oro");
        default:
            return "OK";
    }
}

// The kept map definition of the highlighted mission, read again only when the highlight moved
// to another mission or the last read failed.
const MapDef* previewOf(const MissionEntry& m) {
    CustomMapsState& s = st();
    if (s.previewId != m.id || s.previewId.empty()) {
        // The file is read into a local first, so a failed read leaves the cached map and its id
        // as they were. The id is set only once the definition is in place, which keeps the two
        // matched.
        MapDef facts;
        std::string error;
        if (!loadMapFile(m.path, facts, error, nullptr)) return nullptr;
        s.preview = std::move(facts);
        s.previewId = m.id;
    }
    return &s.preview;
}

void drawDetails(Graphics& gfx, int cy, int xd, int cw) {
    CustomMapsState& s = st();
    const int n = customMapsEntryCount();
    // Needs at least one entry: with n = 0 the upper bound would be -1, which std::clamp does not
    // allow. drawListPage calls this only for a list that is not empty.
    const int sel = std::clamp(s.missionMenuCursor, 0, n - 1);
    const bool isCampaign = sel < campaignCount();
    const CampaignEntry* c = isCampaign ? &s.campaigns[static_cast<std::size_t>(sel)] : nullptr;
    const MissionEntry* m = isCampaign ? nullptr : missionAt(sel);
    // From here on exactly one of c and m is set, which the c != nullptr choices below rely on.
    if (c == nullptr && m == nullptr) return;
    drawMenuBox(gfx, xd + 20, cy - 174, cw + 8, 300);
    const std::string& picture = c != nullptr ? c->thumbPath : m->thumb;
    const int drawn = picture.empty() ? 0 : ui::drawArtPicture(picture.c_str(), xd + 34, cy - 164, cw - 16);
    // The text block starts 106 lower when a picture was drawn (cy - 68 instead of cy - 174). An
    // empty path or a picture that didn't draw leaves no gap. Every text line below is placed
    // relative to b.
    const int b = drawn > 0 ? cy - 68 : cy - 174;
    const int x = xd + 34, width = cw - 20;
    char line[kRowBytes], out[kRowBytes];
    fitted(c != nullptr ? campaignName(*c) : m->name.c_str(), width, 14, out);
    drawMenuText(x, b + 12, out, kYellow, 14, 21);
    const std::string& author = c != nullptr ? c->campaign.author : m->author;
    std::snprintf(line, sizeof line, "%s %s", pick("By", "De"), author.empty() ? "?" : author.c_str());
    fitted(line, width, 10, out);
    drawMenuText(x, b + 40, out, kLight, 10, 15);
    const std::string& error = c != nullptr ? c->error : m->error;
    // The menu's status line takes precedence over the entry's own error. Either one replaces the
    // facts below, so the map file of a mission with an error is not read for the preview.
    if (!s.packErrorText.empty() || !error.empty()) {
        drawMenuText(x, b + 70, pick("Can't be played:", "No se puede jugar:"), kRed, 10, 15);
        fitted(!s.packErrorText.empty() ? s.packErrorText.c_str() : error.c_str(), width, 10, out);
        drawMenuText(x, b + 90, out, kLight, 10, 15);
        return;
    }
    if (c != nullptr) {
        // Both translations must keep the same conversions in the same order, since they share one
        // argument list: %zu for the size, then %d for the part total.
        std::snprintf(line, sizeof line, pick("%zu zones, %d parts", "%zu zonas, %d piezas"), c->zones.size(),
                      c->partTotal);
        drawMenuText(x, b + 70, line, kLight, 10, 15);
        drawMenuText(x, b + 92, c->coop ? pick("1 or 2 players", "1 o 2 jugadores") : pick("1 player", "1 jugador"),
                     kLight, 10, 15);
        if (c->campaign.endingDayLimit > 0) {
            std::snprintf(line, sizeof line, pick("Limit: %d days", "Límite: %d días"), c->campaign.endingDayLimit);
            drawMenuText(x, b + 114, line, kLight, 10, 15);
        }
        return;
    }
    const MapDef* map = previewOf(*m);
    if (map == nullptr) return;
    drawMenuText(x, b + 70, pick("GOAL", "OBJETIVO"), kYellow, 12, 18);
    drawMenuText(x, b + 92, goalText(map->objective), kLight, 10, 15);
    std::snprintf(line, sizeof line, pick("Starting Budlet: %d", "Budlet al empezar: %d"),
                  map->startBudlet[0] + map->startBudlet[1] + map->startBudlet[2]);
    drawMenuText(x, b + 114, line, kLight, 10, 15);
    std::snprintf(line, sizeof line, pick("Days: %d", "Días: %d"), map->days);
    drawMenuText(x, b + 134, line, kLight, 10, 15);
    // One threshold other than zero is enough to show the line, and the others then appear as 0.
    if (map->medalBronze != 0 || map->medalSilver != 0 || map->medalGold != 0) {
        std::snprintf(line, sizeof line, pick("Medals: %d / %d / %d Budlet", "Medallas: %d / %d / %d Budlet"),
                      map->medalBronze, map->medalSilver, map->medalGold);
        drawMenuText(x, b + 154, line, kLight, 10, 15);
    }
    const int index = sel - campaignCount();
    const std::vector<MissionRecord>& records = missionMenuRecords();
    // Records are matched to missions by position, so the campaign count is subtracted first. A
    // records list shorter than the mission list gives a default record, which reads as not
    // completed unless its wins are above zero.
    const MissionRecord r = index < int(records.size()) ? records[static_cast<std::size_t>(index)] : MissionRecord{};
    if (r.wins > 0) {
        const char* medal = medalName(r.medal, es());
        // The comma goes in only when there is a medal name. With an empty name, 40 Budlet in 3
        // days reads "Best: 40 Budlet, 3 day(s)"; a name is put before the number, followed by ",
        // ".
        std::snprintf(line, sizeof line, pick("Best: %s%s%d Budlet, %d day(s)", "Récord: %s%s%d Budlet, %d día(s)"),
                      medal, medal[0] != '\0' ? ", " : "", r.budlet, r.days);
        drawMenuText(x, b + 176, line, kYellow, 10, 15);
    } else {
        drawMenuText(x, b + 176, pick("Not completed yet", "Aún sin cumplir"), kYellow, 10, 15);
    }
}

void drawListPage(Graphics& gfx, int cx, int cy, int ww, int x0, int x1, int cw) {
    CustomMapsState& s = st();
    // Covers drawing before the campaigns were scanned. It must come before the entry count is
    // taken, as the rebuild can change it.
    if (!campaignsScanned()) rebuildLists(false);
    const int xd = x1 + cw;
    drawMenuText(x0 + 32, cy - 170,
                 missionMenuPlayers == 2 ? pick("< MISSIONS: 2 PLAYERS >", "< MISIONES: 2 JUGADORES >")
                                         : pick("< MISSIONS: 1 PLAYER >", "< MISIONES: 1 JUGADOR >"),
                 kYellow, 14, 21);
    const int n = customMapsEntryCount();
    char out[kRowBytes], line[kRowBytes];
    if (n == 0) {
        drawMenuText(x0 + 34, cy - 138, pick("No campaigns or missions yet.", "No hay campañas ni misiones."), kLight,
                     11, 17);
        drawMenuText(x0 + 34, cy - 112, pick("Campaigns: user/campaigns/<name>/", "Campañas: user/campaigns/<nombre>/"),
                     kMuted, 10, 15);
        drawMenuText(x0 + 34, cy - 92, pick("Missions: user/maps/<name>/", "Misiones: user/maps/<nombre>/"), kMuted, 10,
                     15);
    } else {
        // With 20 entries and the cursor on row 7 the first row is 3, so rows 3 to 11 are drawn
        // and the highlighted one sits at cy - 18.
        const int first = customMapsFirstRow(n, s.missionMenuCursor);
        for (int i = first; i <= first + kVisibleRows - 1 && i < n; ++i) {
            const int y = cy - 138 + kRowStep * (i - first);
            const bool isCampaign = i < campaignCount();
            const std::string* error = nullptr;
            if (isCampaign) {
                const CampaignEntry& c = s.campaigns[static_cast<std::size_t>(i)];
                std::snprintf(line, sizeof line, "%s %s", pick("Campaign:", "Campaña:"), campaignName(c));
                error = &c.error;
            } else {
                const MissionEntry* m = missionAt(i);
                const int index = i - campaignCount();
                const std::vector<MissionRecord>& records = missionMenuRecords();
                const bool done = index < int(records.size()) && records[static_cast<std::size_t>(index)].wins > 0;
                if (done) {
                    std::snprintf(line, sizeof line, "%s  [%s]", m->name.c_str(),
                                  recordMedal(records[static_cast<std::size_t>(index)].medal));
                } else {
                    std::snprintf(line, sizeof line, "%s", m->name.c_str());
                }
                error = &m->error;
            }
            fitted(line, cw - 20, 11, out);
            // An error colour wins over the highlight, so a highlighted entry that can't be played
            // stays red and is told apart only by the spinner beside it.
            const ui::Rgba colour = !error->empty()            ? kRed
                                    : i == s.missionMenuCursor ? kHighlight
                                    : isCampaign               ? kCampaignRow
                                                               : kRow;
            if (i == s.missionMenuCursor) marker(x0, y);
            drawMenuText(x0 + 34, y, out, colour, 11, 17);
        }
        drawDetails(gfx, cy, xd, cw);
    }
    // Drawn after the details because its box (cy + 24 to cy + 136) overlaps the lower part of
    // theirs, which ends at cy + 126.
    if (s.savedDay > 0) {
        drawMenuBox(gfx, xd + 20, cy + 24, cw + 8, 112);
        std::snprintf(line, sizeof line, pick("Saved game: day %d", "Partida guardada: día %d"), s.savedDay);
        drawMenuText(xd + 34, cy + 34, line, kYellow, 12, 18);
        const char* options[] = {pick("Continue", "Continuar"), pick("Start over", "Empezar de nuevo")};
        for (int i = 0; i < 2; ++i) {
            const bool chosen = s.savedChoice == i;
            drawMenuText(xd + 46, cy + 66 + 30 * i, options[i], chosen ? kHighlight : kLight, 11, 17);
            if (chosen && ui::textLayerOpen()) ui::drawSpinner(xd + 26, cy + 74 + 30 * i);
        }
    }
    if (!s.packInstalledText.empty()) {
        char notice[160];
        fitText(s.packInstalledText.c_str(), notice, sizeof notice, ww - 60, 10);
        drawMenuText(x1, cy + 142, notice, kGreen, 10, 15);
    }
    // With entries in the list the details panel shows this error; an empty list has no panel, so
    // the line is drawn here.
    if (n == 0 && !s.packErrorText.empty()) drawMenuText(x1, cy + 162, s.packErrorText.c_str(), kRed, 10, 15);
    ui::drawHintLine(cx, cy + 188,
                     pick("Up/Down: choose   Left/Right: players   A: play   Y / I: import   B: back",
                          "Arriba/Abajo: elegir   Izq/Der: jugadores   A: jugar   Y / I: importar   B: salir"),
                     kMuted, 570);
}

void drawModifiersPage(int cx, int cy, int ww, int x0, int x1) {
    CustomMapsState& s = st();
    drawMenuText(x0 + 32, cy - 170, pick("BEFORE YOU START", "ANTES DE EMPEZAR"), kYellow, 14, 21);
    const int n = modifierRowCount();
    const MissionMods& m = s.modifiers;
    // shown has room for the longest value with its arrows: 31 characters plus the 4 of "<  >" and
    // the terminator make 36 of its 40 bytes.
    char value[32], shown[40];
    for (int i = 0; i < n; ++i) {
        const int y = cy - 138 + kModifierRowStep * i;
        const char* label = "";
        switch (i) {
            case 0:
                label = pick("Enemy health", "Vida de los enemigos");
                std::snprintf(value, sizeof value, "%d%%", m.enemyHealth);
                break;
            case 1:
                label = pick("Extra days", "Días extra");
                std::snprintf(value, sizeof value, "+%d", m.extraDays);
                break;
            case 2:
                label = pick("Carry speed", "Velocidad de carga");
                std::snprintf(value, sizeof value, "%d%%", m.carrySpeed);
                break;
            default:
                label = pick("No losses (lose if one falls)", "Sin bajas (pierdes si cae uno)");
                std::snprintf(value, sizeof value, "%s", m.noLosses ? pick("Yes", "Sí") : "No");
                break;
        }
        const bool chosen = i == s.modifierRow;
        if (chosen) marker(x0, y);
        drawMenuText(x0 + 34, y, label, chosen ? kHighlight : kRow, 11, 17);
        if (chosen) {
            std::snprintf(shown, sizeof shown, "< %s >", value);
        } else {
            std::snprintf(shown, sizeof shown, "%s", value);
        }
        // Right-aligned: the measured width is subtracted, so values end at x1 + ww - 90 whether
        // or not they carry the arrows.
        drawMenuText(x1 + ww - 90 - menuTextWidthAt(shown, 11), y, shown, chosen ? kHighlight : kLight, 11, 17);
    }
    // A mission start puts this line one row step lower than a campaign start: cy + 32 is 50 below
    // row 3 (cy - 18), and cy - 8 is 50 below row 2 (cy - 58).
    drawMenuText(x0 + 34, cy - 8 + (s.campaignStart ? 0 : kModifierRowStep),
                 m == MissionMods{}
                     ? pick("Normal game.", "Partida normal.")
                     : pick("With modifiers, records are kept apart.", "Con modificadores, los récords van aparte."),
                 kMuted, 10, 15);
    if (!s.packErrorText.empty()) drawMenuText(x1, cy + 160, s.packErrorText.c_str(), kRed, 10, 15);
    ui::drawHintLine(cx, cy + 188,
                     pick("Up/Down: option   Left/Right: change   A: start   B: back",
                          "Arriba/Abajo: opción   Izq/Der: cambiar   A: empezar   B: atrás"),
                     kMuted, 570);
}

// Loads the mission and decides the next page. A load or arena error stays on the list as the
// status line; otherwise the choice is stored, and a saved day raises the prompt while none opens
// the modifiers.
void confirmMission(const MissionEntry& m) {
    CustomMapsState& s = st();
    const int players = missionMenuPlayers == 2 ? 2 : 1;
    // A loaded mission is reused only if it came from this id, without an explicit path, outside a
    // campaign zone and for the same player count. Any difference requests it again.
    const bool same = missionId == m.id && missionPath.empty() && !campaignZoneFlag && missionPlayerCount == players &&
                      missionMapState == kMissionLoaded;
    if (!same) {
        requestMission(m.id, "", false, players);
    }
    if (missionMap() == nullptr) {
        s.packErrorText = missionError();
        return;
    }
    if (const char* error = arenaBuildError()) {
        s.packErrorText = error;
        return;
    }
    const MenuHooks& h = menuHooks();
    // Stored only after both checks passed, so a mission that failed to load doesn't replace the
    // remembered one. The setting is written before saveSettings so that the save includes it.
    if (h.missionMapSetting != nullptr) *h.missionMapSetting() = m.id;
    if (h.saveSettings != nullptr) h.saveSettings();
    const std::int32_t day = savedMissionDay();
    if (day != 0) {
        s.savedDay = day;
        s.savedChoice = 0;
        return;
    }
    openModifiersForMission();
}

}  // namespace

int customMapsEntryCount() { return campaignCount() + int(missionMenuList().size()); }

int customMapsFirstRow(int count, int selection) {
    constexpr int kRowsAbove = 4;
    // Keeps up to four rows above the selection, except near the ends: 20 entries with selection
    // 19 give 15, cut to 11, so rows 11 to 19 show. Nine entries or fewer return 0 first, which
    // also keeps the upper bound from going negative.
    return count <= kVisibleRows ? 0 : std::clamp(selection - kRowsAbove, 0, count - kVisibleRows);
}

void openImportedPacks() {
    CustomMapsState& s = st();
    s.open = true;
    s.result = -1;
    s.page = kPageList;
    clearCampaignLoaded();
    s.packErrorText.clear();
    s.packInstalledText.clear();
    std::string installed, failed;
    // Set before the import so that the failure text it collects comes in the menu's language.
    setLanguageSpanish(es() ? 1 : 0);
    importWaitingPacks(installed, failed);
    if (!installed.empty()) s.packInstalledText = pick("Installed: ", "Instalado: ") + installed;
    if (!failed.empty()) s.packErrorText = pick("Couldn't install: ", "No se pudo instalar: ") + failed;
    // Rescans after the import so that new packs are listed. The cursor is worked out only
    // afterwards, since it depends on the new campaign count.
    rebuildLists(true);
    s.missionMenuCursor = 0;
    const MenuHooks& h = menuHooks();
    const std::string wanted = h.missionMapSetting != nullptr ? *h.missionMapSetting() : std::string();
    const std::vector<MissionEntry>& list = missionMenuList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The cursor stays on row 0 when no mission was remembered or its id is no longer in the
        // list for the current player count.
        if (!wanted.empty() && list[i].id == wanted) s.missionMenuCursor = campaignCount() + int(i);
    }
    s.savedDay = 0;
    resetMenuInput();
}

void rebuildCustomMapsLists(bool rescan) { rebuildLists(rescan); }
void clearCustomMapsLines() {
    st().packInstalledText.clear();
    st().packErrorText.clear();
}
void setCustomMapsNotice(const std::string& text) { st().packInstalledText = text; }
void setCustomMapsStatus(const std::string& text) { st().packErrorText = text; }

bool importSharePackInLanguage(const std::string& path, std::string& message) {
    // The pack reader's messages are Spanish, given in English unless es is chosen.
    setLanguageSpanish(es() ? 1 : 0);
    return customMaps::importSharePack(path, message);
}

// Handles signals in a fixed order: the saved-game prompt takes all input while it is up, then the
// import keys, the player switch, moving, confirm and back. The player switch doesn't return, so a
// move or confirm in the same frame acts on the rebuilt list.
void customMapsListInput(const MenuSignals& in) {
    CustomMapsState& s = st();
    const bool sideways = in.left || in.right;
    if (s.savedDay > 0) {
        // Two options, so up and down both flip between 0 and 1.
        if (in.up || in.down) s.savedChoice ^= 1;
        if (in.confirm) {
            // Closes the prompt before acting on the choice. If beginMissionDay then refuses, the
            // menu stays open on its list.
            s.savedDay = 0;
            if (s.savedChoice == 0) {
                if (!beginMissionDay(true)) return;
                s.result = 1;
                s.open = false;
            } else {
                openModifiersForMission();
            }
        } else if (in.back) {
            s.savedDay = 0;
        }
        return;
    }
    if (in.erase || in.importKey) {
        const MenuHooks& h = menuHooks();
        // A missing hook counts as not opened, like a picker that answers 0, and both put the same
        // message on the status line.
        const bool opened = h.openFilePicker != nullptr && h.openFilePicker(kSharePackPicker, "Import a .ambrelpack",
                                                                            "Ambrel pack", "*.ambrelpack *.zip") != 0;
        if (!opened) s.packErrorText = "A file picker is already open.";
        return;
    }
    if (sideways) {
        const MissionEntry* before = missionAt(s.missionMenuCursor);
        // The id is copied because the rebuild replaces the list that before points into.
        // Afterwards before is only compared with null, never followed.
        const std::string id = before != nullptr ? before->id : std::string();
        const bool wasEmpty = customMapsEntryCount() == 0;
        missionMenuPlayers = missionMenuPlayers == 2 ? 1 : 2;
        rebuildLists(false);
        s.packErrorText.clear();
        // The highlight follows a mission to its new row, or goes to row 0 if the other player
        // count doesn't list it. On a campaign row the cursor stays where it is.
        if (before != nullptr) {
            s.missionMenuCursor = 0;
            const std::vector<MissionEntry>& list = missionMenuList();
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].id == id) s.missionMenuCursor = campaignCount() + int(i);
            }
        } else if (wasEmpty) {
            s.missionMenuCursor = 0;
        }
    }
    const int n = customMapsEntryCount();
    if (n > 0) {
        if (in.down && !in.up) {
            s.missionMenuCursor = (s.missionMenuCursor + 1) % n;
            s.packErrorText.clear();
        } else if (in.up) {
            // Adding n - 1 steps back without a negative remainder: with 5 entries, row 0 goes to
            // (0 + 4) % 5 = 4. If up and down arrive together, up wins.
            s.missionMenuCursor = (s.missionMenuCursor + n - 1) % n;
            s.packErrorText.clear();
        }
    }
    if (in.confirm && n > 0) {
        // A rebuild may have left the cursor beyond a shorter list, so it is clamped before it is
        // used as an index.
        const int sel = std::clamp(s.missionMenuCursor, 0, n - 1);
        if (sel < campaignCount()) {
            const CampaignEntry& c = s.campaigns[static_cast<std::size_t>(sel)];
            if (!c.error.empty()) {
                s.packErrorText = c.error;
                return;
            }
            openCampaignSlots(sel);
            s.packErrorText.clear();
            return;
        }
        if (const MissionEntry* m = missionAt(sel)) {
            // Works on a copy, so the entry stays valid even if loading the mission changes the
            // list it came from.
            const MissionEntry chosen = *m;
            confirmMission(chosen);
        }
        return;
    }
    if (in.back) {
        s.result = 0;
        s.open = false;
    }
}

void customMapsInput() {
    CustomMapsState& s = st();
    if (!s.open) return;
    // Signals are read only while the menu is open, and once per step, so the page handlers share
    // a single reading.
    const MenuSignals in = readMenuSignals();
    if (s.page == kPageCampaignSlots) {
        campaignSlotsInput(in.up, in.down, in.left || in.right, in.confirm, in.back, in.copy, in.erase);
    } else if (s.page == kPageModifiers) {
        modifiersPageInput(in.up, in.down, in.left, in.right, in.confirm, in.back);
    } else {
        customMapsListInput(in);
    }
}

std::int32_t customMapsResult() { return st().result; }

void drawCustomMaps() {
    CustomMapsState& s = st();
    ui::MenuFrame frame(s.open);
    if (!frame.drawing() || gsys == nullptr || gsys->renderer == nullptr) return;
    Graphics& gfx = *gsys->renderer;
    const int w = frame.width(), h = frame.height();
    const int cx = w / 2, cy = h / 2;
    // At a width of 640 the window is 616 wide from x 12, with x1 = 36 and columns of 272; from
    // 824 up it stays at 800.
    const int ww = std::min(w - 24, 800), x0 = cx - ww / 2;
    const int x1 = x0 + 24, cw = (ww - 72) / 2;
    // The campaign index is checked against the current list, and an index outside it falls back
    // to the general title.
    const char* title = s.page == kPageModifiers ? pick("Modifiers", "Modificadores")
                        : s.page == kPageCampaignSlots && s.campaign >= 0 && s.campaign < campaignCount()
                            ? campaignName(s.campaigns[static_cast<std::size_t>(s.campaign)])
                            : pick("Custom Maps", "Mapas personalizados");
    ui::drawWindow(x0, cy - 226, ww, 452, 22);
    ui::drawTitle(x0, cy - 226, ww, title);
    if (s.page == kPageCampaignSlots) {
        drawCampaignSlotsPage(cx, cy, ww, x0, x1);
    } else if (s.page == kPageModifiers) {
        drawModifiersPage(cx, cy, ww, x0, x1);
    } else {
        drawListPage(gfx, cx, cy, ww, x0, x1, cw);
    }
}

}  // namespace ambrel::menu
