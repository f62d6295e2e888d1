/*
 * Draws the mission layer from missionOutcome() and keeps only its own small state: the message
 * flag, the sound flag, the highlighted choice and the pause it holds. Each frame
 * drawMissionOverlay first settles the pause, then draws either the message window alone or the
 * objective line followed by one of panel, result text or banner. The panel lays itself out from
 * top to bottom through a StatRowContext whose y moves with each row. missionResultOptions
 * supplies the panel's options, and gState.choice is an index into them.
 */
#include "game/port/menus/mission_overlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/menu_text.h"
#include "game/port/menus/modifiers_page.h"
#include "game/port/menus/versus_overlay.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/overlay/overlay_renderer.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/versus_match.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::menu {

namespace {

MissionOverlayState gState;
// The pause value last requested by this overlay, not the game's actual pause state.
bool gHoldsPause = false;

// The greatest age of the game's frame stamp at which an undecided mission still gets its
// objective line.
constexpr std::uint32_t kFreshMs = 250;
constexpr float kPanelDelaySeconds = 1.8f;
constexpr int kFailSound = 0x125, kResultSound = 0x11b;
constexpr float kLowTimeSeconds = 10.0f;
constexpr int kMaxPanelHeight = 610;
constexpr ui::Rgba kWhite{255, 255, 255, 255};
constexpr ui::Rgba kYellow{255, 229, 120, 255};
constexpr ui::Rgba kRed{255, 110, 90, 255};
constexpr ui::Rgba kOutline{8, 12, 28, 255};
constexpr ui::Rgba kLight{214, 224, 245, 255};
constexpr ui::Rgba kMuted{150, 165, 195, 255};
constexpr ui::Rgba kHighlight{255, 170, 30, 255};

bool es() { return spanishText(); }
const char* pick(const char* english, const char* spanish) { return es() ? spanish : english; }

// The settings panel hook may be absent, which counts as closed.
bool menusOpen() {
    const overlay::FrameHooks& h = overlay::frameHooks();
    return (h.settingsPanelOpen != nullptr && h.settingsPanelOpen()) || overlay::optionsOverlay.open;
}

void setPause(bool on) {
    // The host is told only of changes. Repeated setPause(false) calls each frame thus don't
    // cancel a pause that something else requested.
    if (gHoldsPause == on) return;
    gHoldsPause = on;
    if (vs::matchHost().setPaused != nullptr) vs::matchHost().setPaused(on);
}

void centred(int cx, int y, const char* text, ui::Rgba colour) {
    ui::drawTextf(cx - ui::menuTextWidth(text) / 2, y, "%s", colour, kOutline, text);
}

int textWidthAt(const char* text, int size) { return menuTextWidthAt(text, size); }

// Extra days from the modifiers lengthen the run: 3 mission days with 2 extra make 5.
int runDays(const MissionOutcome& m) { return m.days + missionModifiers.extraDays; }

// Splits at white space, so line breaks and repeated spaces in a message have no effect on its
// layout.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

void drawMessageWindow(const std::string& text, int width, int height) {
    const int cx = width / 2;
    // On a 640 wide screen the window is 600 wide; with 20 pixels kept free on both sides, a line
    // may measure up to 560, which is the `< ww - 39` test below.
    const int ww = std::min(width - 40, 620);
    ui::drawWindow(cx - ww / 2, height - 180, ww, 150, 18);
    const int x = cx - ww / 2 + 20;
    int y = height - 160;
    std::string line;
    for (const std::string& w : words(text)) {
        const std::string candidate = line.empty() ? w : line + " " + w;
        // The first word of a line is accepted whatever its width, so an empty line is not drawn
        // before a long word.
        if (line.empty() || textWidthAt(candidate.c_str(), 11) < ww - 39) {
            line = candidate;
            continue;
        }
        ui::drawText(x, y, line.c_str(), kWhite, 11, 17);
        y += 22;
        line = w;
        if (y > height - 71) break;
    }
    if (!line.empty()) ui::drawText(x, y, line.c_str(), kWhite, 11, 17);
    ui::drawHintLine(cx, height - 60, pick("A: continue", "A: seguir"), kMuted, 570);
}

void drawObjectiveLine(const MissionOutcome& m, int cx) {
    char prefix[48] = "";
    // A campaign zone shows just the day number, as it has no last day to count towards here; a
    // mission shows "day/total" only when it runs for more than one day.
    if (m.campaignZone) {
        std::snprintf(prefix, sizeof prefix, "%s %d   ", pick("Day", "Día"), m.day);
    } else if (runDays(m) > 1) {
        std::snprintf(prefix, sizeof prefix, "%s %d/%d   ", pick("Day", "Día"), m.day, runDays(m));
    }
    char line[128];
    // Indexed by m.objective. Entry 4 is an empty placeholder that keeps "Waves" at 5: objective 4
    // and values outside 0 to 5 take the last branch below, so the array is not read out of range.
    const char* names[] = {pick("Parts", "Piezas"), pick("Pellets", "Pastillas"), "Budlet", pick("Bosses", "Jefes"), "",
                           pick("Waves", "Oleadas")};
    if (m.campaignZone && m.zoneGoalReached) {
        std::snprintf(line, sizeof line, "%s%s", prefix, pick("Zone complete", "Zona completada"));
    } else if (m.objective >= 0 && m.objective <= 5 && m.objective != 4) {
        std::snprintf(line, sizeof line, "%s%s %d/%d", prefix, names[m.objective], missionObjectiveDone(),
                      missionObjectiveTotal());
    } else {
        std::snprintf(line, sizeof line, "%s%s", prefix,
                      m.campaignZone ? pick("Explore the zone", "Explora la zona")
                                     : pick("Survive until the last sunset", "Aguanta hasta el último anochecer"));
    }
    centred(cx, 18, line, kWhite);
    // A negative timeLeft means no time limit, and the clock goes away once there is a result.
    if (m.result < 0 && m.timeLeft >= 0.0f) {
        // Rounding up keeps the clock from showing 0:00 while time remains: 59.2 seconds show as
        // 1:00 and 0.4 as 0:01.
        const int left = int(std::ceil(m.timeLeft));
        char clock[16];
        std::snprintf(clock, sizeof clock, "%d:%02d", left / 60, left % 60);
        centred(cx, 44, clock, m.timeLeft <= kLowTimeSeconds ? kRed : kYellow);
    }
}

void drawPanel(const MissionOutcome& m, int width, int height) {
    const LoadedCampaign& campaign = loadedCampaign();
    const bool ended = m.campaignZone && m.campaignEnding >= 0;
    // Stays empty unless the zone ended the campaign and a campaign is loaded, so the height
    // choice below reserves picture space only then.
    const std::string endingPicture = ended && campaign.loaded ? campaign.entry.campaign.endingImage : std::string();
    const bool diary = m.campaignZone && !m.diaryText.empty();
    const int pw = std::min(width - 40, 600);
    // The height grows with the content: 330 plain, 440 with a diary, 500 with an ending picture,
    // 610 with both. The screen then limits it, so on a 480 high screen even 610 becomes 440.
    int ph = m.diaryText.empty() ? 330 : 440;
    if (m.campaignZone && !endingPicture.empty()) ph = m.diaryText.empty() ? 500 : kMaxPanelHeight;
    ph = std::min(ph, height - 40);
    const int left = (width - pw) / 2, top = (height - ph) / 2;
    ui::drawWindow(left, top, pw, ph, 20);
    char text[160];
    fitText(missionResultText(es()).c_str(), text, sizeof text, pw - 40, 13);
    drawMenuText(left + 20, top + 18, text, kYellow, 13, 20);
    // From here on the order of calls is the layout: each drawStatRow moves row.y down by 22, and
    // the picture and diary start where the rows stop.
    StatRowContext row{left, top + 56, pw, kLight.r, kLight.g, kLight.b, kLight.a};
    const int play = int(m.stats.playSeconds);
    std::snprintf(text, sizeof text, "%d:%02d", play / 60, play % 60);
    drawStatRow(row, pick("Play time", "Tiempo de juego"), text);
    if (!m.campaignZone && runDays(m) >= 2) {
        // After a day's end m.day is treated as already pointing to the next day, so with m.day 3
        // of 5 the row reads "2 / 5". Other results show m.day itself.
        std::snprintf(text, sizeof text, "%d / %d", m.result == kMissionDayEnded ? m.day - 1 : m.day, runDays(m));
        drawStatRow(row, pick("Day", "Día"), text);
    } else if (m.campaignZone) {
        std::snprintf(text, sizeof text, "%d", m.day - 1);
        drawStatRow(row, pick("Day", "Día"), text);
    }
    std::snprintf(text, sizeof text, "%d", m.stats.born);
    drawStatRow(row, pick("Budlet born", "Budlet nacidos"), text);
    const int start = std::max(0, m.stats.startCount);
    // Lost is what was there plus what was born, less what is left: 20 + 35 - 40 = 15. Both limits
    // at 0 keep a negative start count or a surplus at the end from showing as a negative number.
    std::snprintf(text, sizeof text, "%d", std::max(0, start + m.stats.born - m.stats.endCount));
    drawStatRow(row, pick("Budlet lost", "Budlet perdidos"), text);
    std::snprintf(text, sizeof text, "%d", m.stats.enemiesDefeated);
    drawStatRow(row, pick("Enemies defeated", "Enemigos derrotados"), text);
    if (m.result == kMissionDayEnded || m.campaignZone) {
        std::snprintf(text, sizeof text, pick("%d red, %d yellow, %d blue", "%d rojos, %d amarillos, %d azules"),
                      m.stats.safe[0], m.stats.safe[1], m.stats.safe[2]);
        drawStatRow(row, pick("Safe tonight", "A salvo esta noche"), text);
        std::snprintf(text, sizeof text, "%d", m.stats.lostAtSunset);
        drawStatRow(row, pick("Lost at sunset", "Perdidos al anochecer"), text);
    } else {
        std::snprintf(text, sizeof text, "%d", m.stats.endCount);
        drawStatRow(row, pick("Budlet at the end", "Budlet al acabar"), text);
        if (m.medal >= 0) drawStatRow(row, pick("Medal", "Medalla"), medalName(m.medal, es()));
        if (m.newRecord) drawStatRow(row, pick("New record!", "¡Nuevo récord!"), "");
    }
    // Shown when at least one modifier differs from the default MissionMods.
    if (!(missionModifiers == MissionMods{})) {
        drawMenuText(left + 30, row.y, pick("With modifiers (separate records)", "Con modificadores (récords aparte)"),
                     kMuted, 9, 13);
        row.y += 20;
    }
    if (ended && campaign.loaded) {
        // A picture that can't be drawn returns 0, so the diary moves up and only the 10 pixel gap
        // remains.
        const int drawn = drawCampaignPicture(campaign.entry.folder, endingPicture, left + 30, row.y + 4, pw - 60, 160);
        row.y += drawn + 10;
    }
    if (diary) {
        drawMenuText(left + 30, row.y + 4, pick("Diary", "Diario"), kYellow, 11, 17);
        // The limit of top + ph - 60 stops new diary lines above the option row, which is drawn at
        // top + ph - 44.
        drawParagraph(left + 30, row.y + 28, pw - 60, m.diaryText.c_str(), kLight, top + ph - 60);
    }
    std::int32_t options[2] = {};
    const int count = missionResultOptions(options);
    // Options share the inner width equally. With pw 600, two options get 280 each and are centred
    // at left + 160 and left + 440; a single one gets 560 and is centred at left + 300.
    const int share = (pw - 40) / std::max(1, count);
    for (int i = 0; i < count; ++i) {
        const char* label = "";
        switch (options[i]) {
            case kEndNextDay:
                label = pick("Next day", "Día siguiente");
                break;
            case kEndRetry:
                label = pick("Retry", "Reintentar");
                break;
            case kEndToZoneMap:
                label = pick("To the zone map", "Al mapa de zonas");
                break;
            default:
                label = pick("Back to title", "Salir al título");
                break;
        }
        const bool chosen = i == gState.choice;
        if (chosen) {
            std::snprintf(text, sizeof text, "> %s <", label);
        } else {
            std::snprintf(text, sizeof text, "%s", label);
        }
        const int centre = left + 20 + share * i + share / 2;
        drawMenuText(centre - menuTextWidthAt(text, 11) / 2, top + ph - 44, text, chosen ? kHighlight : kLight, 11, 17);
    }
}

}  // namespace

MissionOverlayState& missionOverlay() { return gState; }

void drawStatRow(StatRowContext& row, const char* label, const char* value) {
    const ui::Rgba colour{row.r, row.g, row.b, row.a};
    // The value is right-aligned by measuring it at size 10, the size it is drawn with in the text
    // layer; another size here would shift its right edge.
    const int valueX = row.left + row.width - 30 - menuTextWidthAt(value, 10);
    if (ui::textLayerOpen()) {
        drawMenuText(row.left + 30, row.y, label, colour, 10, 15);
        drawMenuText(valueX, row.y, value, colour, 10, 15);
    } else {
        ui::drawTextf(row.left + 30, row.y, "%s", colour, kOutline, label);
        ui::drawTextf(valueX, row.y, "%s", colour, kOutline, value);
    }
    row.y += 22;
}

int missionResultOptions(std::int32_t (&options)[2]) {
    const MissionOutcome& m = missionOutcome();
    if (m.campaignZone) {
        if (m.campaignEnding < 0) {
            options[0] = kEndToZoneMap;
            options[1] = kEndBackToTitle;
            return 2;
        }
        // A zone that ended the campaign has no map to return to in this list. options[1] is not
        // written, so callers must go by the returned count.
        options[0] = kEndBackToTitle;
        return 1;
    }
    options[0] = m.result == kMissionDayEnded ? kEndNextDay : kEndRetry;
    options[1] = kEndBackToTitle;
    return 2;
}

bool missionResultPanelShown() {
    const MissionOutcome& m = missionOutcome();
    return m.result >= 0 && m.promptUp && !m.endActionTaken && m.secondsSinceResult >= kPanelDelaySeconds;
}

void drawMissionOverlay() {
    MissionOutcome& m = missionOutcome();
    if (!missionActive() || !m.overlayEnabled) {
        setPause(false);
        return;
    }
    // Leaves before setPause, so a pause held for a message stays in force while a menu covers it.
    if (menusOpen()) return;
    const std::uint32_t stamp = gameFrameStamp();
    const std::uint32_t t = overlayClock != nullptr ? overlayClock() : SDL_GetTicks();
    // A stamp of 0 counts as no frame yet. The unsigned subtraction stays right when the
    // millisecond counter wraps: 0x10 - 0xFFFFFFF0 gives 32.
    const bool fresh = stamp != 0 && t - stamp <= kFreshMs;
    const bool decided = m.result >= 0;
    const bool message = !decided && !m.message.empty();
    gState.messageUp = message;
    // Done before the renderer and font checks, so that the pause follows the message even in a
    // frame that can't be drawn.
    setPause(message);
    BGXGraphics* r = gsys != nullptr ? gsys->renderer : nullptr;
    if (r == nullptr || ui::loadConsoleFont() == nullptr) return;
    if (!decided && !fresh && !message) return;
    const int width = r->screenWidth, height = r->screenHeight;
    const int cx = width / 2;
    // Each way out after this call has to pass endTextLayer, or the layer stays open and the
    // drawing helpers keep choosing the layer's fonts.
    ui::beginTextLayer(width, height);
    r->setOrthogonal(RectArea{0, 0, width, height});
    if (message) {
        drawMessageWindow(m.message, width, height);
        ui::endTextLayer();
        return;
    }
    if (!decided && !fresh) {
        ui::endTextLayer();
        return;
    }
    // The flag limits the sound to once per result; an undecided frame that gets as far as the
    // objective line arms it again for the next day.
    if (decided && !gState.resultSound) {
        playSysSeByIndex(m.result == kMissionFailed ? kFailSound : kResultSound);
        gState.resultSound = true;
    }
    if (!decided) gState.resultSound = false;
    drawObjectiveLine(m, cx);
    if (missionResultPanelShown()) {
        drawPanel(m, width, height);
    } else if (decided) {
        centred(cx, int(0.3 * height), missionResultText(es()).c_str(), kYellow);
    } else if (m.bannerSeconds > 0.0f && !m.banner.empty()) {
        centred(cx, int(0.22 * height), m.banner.c_str(), kWhite);
    }
    ui::endTextLayer();
}

// Forgets a held pause without calling the host, so a setPause(false) right after this sends
// nothing.
void resetMissionOverlay() {
    gState = MissionOverlayState{};
    gHoldsPause = false;
}

}  // namespace ambrel::menu
