/*
 * Draws the versus setup screen and turns its settings into match rules. Each setting is a small
 * index read through the menu hooks; the vs... functions map it to seconds, hit points or counts,
 * and both the screen and applyVersusOptions use them. openPartRace fills the shared options menu
 * with maps and restores the saved one. drawPartRace paints that menu and writes back the layer
 * size and play area for the pointer, so these are as old as the last completed draw.
 */
#include "game/port/menus/part_race_menu.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/custom/content_paths.h"
#include "game/port/menu_texture.h"
#include "game/port/menus/menu_pointer.h"
#include "game/port/menus/menu_text.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/versus_match.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::menu {

namespace {

// The order of this table and the next ones is the meaning of the saved indexes. Inserting an
// entry in the middle changes what existing settings select, and the names in valueText follow the
// same order.
constexpr float kDurations[] = {300.0f, 600.0f, 900.0f, 1500.0f, 1800.0f};
// The help text in drawInfoBox quotes siege times of 24, 40 and 60 seconds for these values, a
// steady 2.5 points per second with 20 Budlet. Changing a value here makes that text wrong in both
// languages.
constexpr float kRocketHp[] = {60.0f, 100.0f, 150.0f};
constexpr float kBigPart[] = {180.0f, 420.0f, 0.0f, -1.0f};  // 0 from the start, -1 none
constexpr int kBudlet[] = {25, 40, 50};
constexpr float kPellets[] = {30.0f, 45.0f, 60.0f, 0.0f};  // 0 none
constexpr int kDefaultBudletLimit = 100;

constexpr ui::Rgba kYellow{255, 229, 120, 255};
constexpr ui::Rgba kLight{214, 224, 245, 255};
constexpr ui::Rgba kWhite{255, 255, 255, 255};
constexpr ui::Rgba kRowColour{190, 200, 220, 255};
constexpr ui::Rgba kHighlight{255, 170, 30, 255};
constexpr ui::Rgba kRed{255, 110, 90, 255};
constexpr ui::Rgba kHint{150, 165, 195, 255};

// The left column's pictures, loaded at the first draw after each opening (the section's heap
// holds them while the menu is up).
struct ColumnPictures {
    bool loaded = false;
    Texture* rocket = nullptr;
    Texture* parts = nullptr;
    Texture* tips = nullptr;
};
ColumnPictures gPictures;

Texture* menuPicture(const char* name) {
    char path[64];
    // snprintf cuts a name that doesn't fit, so the buffer can't overrun, but the path would then
    // name another file.
    std::snprintf(path, sizeof path, "screen/tex/%s.bti", name);
    return ui::loadMenuTexture(path);
}

// A picture drawn white, only while the text layer is open.
void drawPicture(Texture* texture, int x, int y, int w, int h) {
    if (texture != nullptr && ui::textLayerOpen()) ui::drawImage(x, y, w, h, texture, 1.0f, 1.0f, kWhite, 0.0f);
}

// Takes the table by reference so that its length N is known. An index outside it gives the
// nearest end: for the durations, -1 gives 300 seconds and 9 gives 1800.
template <typename T, std::size_t N>
T clamped(const T (&table)[N], int index) {
    return table[std::clamp(index, 0, int(N) - 1)];
}

// Reads the setting's index for a row. A missing hook or a null setting counts as 0, the first
// entry of the row's table, so callers need no null checks. The value isn't range-checked here;
// the vs... functions and valueText clamp it.
int option(int row) {
    const std::int32_t* v = menuHooks().vsSetting != nullptr ? menuHooks().vsSetting(row) : nullptr;
    return v != nullptr ? *v : 0;
}

// Returns either a constant string or the caller's buffer, so the result must not be used after
// that buffer is gone. The language flag indexes the name tables directly: false is English, true
// is Spanish.
const char* valueText(int row, bool es, char* out, int size) {
    const int i = option(row);
    switch (row) {
        case 1:
            // Whole minutes from the table's seconds: index 3 is 1500 seconds and shows "25 min".
            std::snprintf(out, size, "%d min", int(vsDurationSeconds(i)) / 60);
            return out;
        case 2:
            return vsRocketSiege(i) ? (es ? "Sí" : "On") : (es ? "No" : "Off");
        case 3: {
            static const char* const kNames[2][3] = {{"Low", "Normal", "High"}, {"Baja", "Normal", "Alta"}};
            return kNames[es][std::clamp(i, 0, 2)];
        }
        case 4: {
            static const char* const kNames[2][4] = {{"Minute 3", "Minute 7", "From the start", "No big part"},
                                                     {"Minuto 3", "Minuto 7", "Desde el inicio", "Sin pieza gorda"}};
            return kNames[es][std::clamp(i, 0, 3)];
        }
        case 5:
            std::snprintf(out, size, "%d", vsBudletPerPlayer(i));
            return out;
        // Handles the pellet row, the last one. The map row must not come here: drawPartRace
        // writes its text itself.
        default: {
            static const char* const kNames[2][4] = {{"Every 30 s", "Every 45 s", "Every 60 s", "None"},
                                                     {"Cada 30 s", "Cada 45 s", "Cada 60 s", "Ninguna"}};
            return kNames[es][std::clamp(i, 0, 3)];
        }
    }
}

void drawLeftColumn(Graphics& gfx, int x0, int cy, int cw, bool es) {
    // Waits for the text layer because drawPicture shows nothing without it. The loaded flag is
    // set whatever the loads return, so a picture that came back null is skipped when drawing and
    // not requested again until the menu is reopened.
    if (!gPictures.loaded && ui::textLayerOpen()) {
        gPictures.rocket = menuPicture("c_rocket");
        gPictures.parts = menuPicture("parts32");
        gPictures.tips = menuPicture("rp_l64");
        gPictures.loaded = true;
    }
    drawMenuBox(gfx, x0 + 24, cy - 174, cw, 104);
    drawPicture(gPictures.rocket, x0 + 38, cy - 158, 40, 56);
    drawMenuText(x0 + 90, cy - 162, es ? "OBJETIVO" : "GOAL", kYellow, 14, 21);
    drawMenuText(x0 + 90, cy - 134, es ? "Lleva piezas de la nave" : "Carry ship parts", kLight, 10, 15);
    drawMenuText(x0 + 90, cy - 116, es ? "a tu cohete." : "to your rocket.", kLight, 10, 15);
    drawPicture(gPictures.parts, x0 + 90, cy - 96, 18, 18);
    drawMenuText(x0 + 114, cy - 94, es ? "Pequeña 1  Mediana 2  Gorda 5" : "Small 1  Medium 2  Big 5", kYellow, 10, 15);
    drawMenuBox(gfx, x0 + 24, cy - 60, cw, 84);
    drawMenuText(x0 + 42, cy - 48, es ? "CÓMO SE GANA" : "HOW TO WIN", kYellow, 14, 21);
    drawMenuText(x0 + 42, cy - 20, es ? "Más puntos al acabar el tiempo," : "Most points when time is up,", kLight, 10,
                 15);
    drawMenuText(x0 + 42, cy - 2, es ? "o destruyendo el cohete rival." : "or destroy the rival rocket.", kLight, 10,
                 15);
    drawMenuBox(gfx, x0 + 24, cy + 34, cw, 146);
    drawPicture(gPictures.tips, x0 + 34, cy + 44, 48, 48);
    drawMenuText(x0 + 90, cy + 46, es ? "CLAVES" : "TIPS", kYellow, 14, 21);
    static const char* const kTips[2][5] = {
        {"Attack carriers to steal parts.", "Your Budlet by the rival rocket", "damage it. Throw one at the",
         "rival captain to knock them down.", "Ponds: Blues. Bomb-rock: shortcut."},
        {"Roba piezas atacando a quien carga.", "Tus Budlet junto al cohete rival", "lo dañan. Lanza uno al capitán",
         "rival para tumbarlo.", "Charcas: azules. Roca-bomba: atajo."}};
    static const int kTipY[] = {74, 97, 116, 135, 154};
    // The first tip starts further right to clear the picture, which ends at x0 + 82 and cy + 92.
    // The second tip, at cy + 97, is already below it and uses the normal margin.
    for (int i = 0; i < 5; ++i) drawMenuText(i == 0 ? x0 + 90 : x0 + 42, cy + kTipY[i], kTips[es][i], kLight, 10, 15);
}

void drawInfoBox(Graphics& gfx, int xr, int cy, int cw, bool es) {
    const VsOptionsMenu& m = vsOptionsMenu();
    drawMenuBox(gfx, xr + 20, cy + 106, cw + 8, 60);
    // Null when the index lies outside the map list; the code below then shows the built-in label
    // and "?" as the author.
    const VsMapEntry* arena = m.mapIndex >= 0 && m.mapIndex < int(m.maps.size()) ? &m.maps[m.mapIndex] : nullptr;
    // A message takes over the box on every row, not just the map row, so the reason for a refusal
    // is visible wherever the cursor stands.
    if (m.row == kVsMapRow || !m.message.empty()) {
        int textX = xr + 34;
        if (arena != nullptr) {
            constexpr int kPictureHeight = 48, kPictureWidth = 80;
            const int drawn =
                ui::drawArtPicture(arena->picture.c_str(), xr + 26, cy + 112, kPictureWidth, kPictureHeight);
            // The text moves right by the width actually drawn: 80 gives xr + 116 instead of xr +
            // 34. With nothing drawn it keeps the plain margin.
            if (drawn > 0) textX = xr + 26 + drawn + 10;
        }
        // The menu's message goes before the map's own error. The last arm names m.message again,
        // known to be empty at that point, so that the reference binds to an existing string and
        // makes no copy.
        const std::string& error = !m.message.empty() ? m.message : arena != nullptr ? arena->error : m.message;
        char line[160];
        if (!error.empty()) {
            drawMenuText(textX, cy + 118, es ? "No se puede jugar:" : "Can't be played:", kRed, 10, 15);
            // The available width ends at xr + cw + 18, ten short of the box's right edge, and
            // shrinks as a picture pushes textX to the right.
            fitText(error.c_str(), line, sizeof line, xr + cw + 18 - textX, 10);
        } else {
            const bool builtIn = arena == nullptr || arena->id.empty();
            drawMenuText(
                textX, cy + 118,
                builtIn ? (es ? "Arena de serie" : "Built-in arena") : (es ? "Mapa de la comunidad" : "Community map"),
                kLight, 10, 15);
            char by[160];
            std::snprintf(by, sizeof by, "%s %s", es ? "De" : "By",
                          arena != nullptr && !arena->author.empty() ? arena->author.c_str() : "?");
            fitText(by, line, sizeof line, xr + cw + 18 - textX, 10);
        }
        drawMenuText(textX, cy + 138, line, kLight, 10, 15);
        return;
    }
    // Indexed by language, row and line. Row 0 is blank because the map row has returned above;
    // m.row has to lie within the seven entries.
    static const char* const kHelp[2][7][2] = {
        {{"", ""},
         {"How long the match lasts.", ""},
         {"Rockets can't be attacked.", ""},
         {"How long a rocket lasts under siege.", "With 20 Budlet: 24 s, 40 s or 60 s."},
         {"Worth 5 points, drops in the crater.", ""},
         {"Most Budlet each player can", "have on the field at once."},
         {"They respawn behind each base", "and next to the crater."}},
        {{"", ""},
         {"Cuánto dura la partida.", ""},
         {"Los cohetes no se pueden atacar.", ""},
         {"Cuánto aguanta el cohete asediado.", "Con 20 Budlet: 24 s, 40 s o 60 s."},
         {"Vale 5 puntos y sale en el cráter.", ""},
         {"Máximo de Budlet de cada jugador", "en el campo a la vez."},
         {"Reaparecen detrás de cada base", "y junto al cráter."}}};
    const char* first = kHelp[es][m.row][0];
    const char* second = kHelp[es][m.row][1];
    // The table's text for this row describes the siege being off, so the other state is swapped
    // in here.
    if (m.row == 2 && vsRocketSiege(option(2))) {
        first = es ? "Budlet libres junto al cohete rival" : "Free Budlet by the rival rocket";
        second = es ? "lo dañan. Destruirlo gana." : "damage it. Destroying it wins.";
    }
    drawMenuText(xr + 34, cy + 118, first, kLight, 10, 15);
    if (second[0] != '\0') drawMenuText(xr + 34, cy + 138, second, kLight, 10, 15);
}

}  // namespace

float vsDurationSeconds(int index) { return clamped(kDurations, index); }
// Clamping makes each index of 1 or more count as on, and 0 or less as off.
bool vsRocketSiege(int index) { return std::clamp(index, 0, 1) == 1; }
float vsRocketHitPoints(int index) { return clamped(kRocketHp, index); }
float vsBigPartSeconds(int index) { return clamped(kBigPart, index); }
int vsBudletPerPlayer(int index) { return clamped(kBudlet, index); }
float vsPelletSeconds(int index) { return clamped(kPellets, index); }

void openPartRace() {
    // Forgets the textures of the previous opening, so the next draw loads them again instead of
    // using old pointers.
    gPictures = ColumnPictures{};
    std::vector<VsMapEntry> maps;
    if (scanVersusMaps != nullptr) maps = scanVersusMaps();
    // With no scanner, or one that finds nothing, a single fallback entry keeps the list
    // non-empty, so m.maps[m.mapIndex] below has an element to read.
    if (maps.empty()) maps.push_back(VsMapEntry{"", "Vevoza Vaduv", "", "", ""});
    openVsOptions(std::move(maps));
    VsOptionsMenu& m = vsOptionsMenu();
    m.mapIndex = 0;
    std::string* chosen = menuHooks().vsMapSetting != nullptr ? menuHooks().vsMapSetting() : nullptr;
    // Looks for the saved id in the new list. If none matches, index 0 stays; if several do, the
    // last one wins.
    for (int i = 0; chosen != nullptr && i < int(m.maps.size()); ++i) {
        if (m.maps[i].id == *chosen) m.mapIndex = i;
    }
    // Written back so that the setting names a map from this list even when the saved one has
    // disappeared.
    if (chosen != nullptr) *chosen = m.maps[m.mapIndex].id;
}

std::int32_t partRaceResult() { return vsOptionsResult(); }

// Copies the settings of rows 1 to 6 into the match rules. The rules are a snapshot: a setting
// changed later has no effect on them until this runs again.
void applyVersusOptions() {
    vs::Rules& r = vs::rules();
    r.duration = vsDurationSeconds(option(1));
    r.rocketWin = vsRocketSiege(option(2));
    r.rocketHp = vsRocketHitPoints(option(3));
    float bigPart = vsBigPartSeconds(option(4));
    // A positive time that would come after the end of the match comes at its middle.
    if (bigPart > 0.0f && r.duration <= bigPart) bigPart = r.duration / 2.0f;
    r.largePieceTime = bigPart;
    const int limit = menuHooks().budletLimit != nullptr ? menuHooks().budletLimit() : kDefaultBudletLimit;
    // Each player gets at most half the field limit. The default of 100 leaves all three choices
    // intact, while a limit of 60 cuts a choice of 40 down to 30.
    r.creatureLimit = std::min(vsBudletPerPlayer(option(5)), limit / 2);
    r.pelletInterval = vsPelletSeconds(option(6));
}

void drawPartRace() {
    VsOptionsMenu& m = vsOptionsMenu();
    ui::MenuFrame frame(m.open);
    if (!frame.drawing() || gsys == nullptr || gsys->renderer == nullptr) return;
    Graphics& gfx = *gsys->renderer;
    const bool es = spanishText();
    const int w = frame.width(), h = frame.height();
    const int cx = w / 2, cy = h / 2;
    // Two equal columns with 24 between them and at each side. A layer 640 wide gives ww 616, x0
    // 12, cw 272 and xr 308; from 824 upwards the window stays at 800.
    const int ww = std::min(w - 24, 800), x0 = cx - ww / 2, cw = (ww - 72) / 2, xr = x0 + 24 + cw;
    ui::drawWindow(x0, cy - 226, ww, 452, 22);
    ui::drawTitle(x0, cy - 226, ww, es ? "VS: Carrera de piezas" : "VS: Part Race");
    drawLeftColumn(gfx, x0, cy, cw, es);
    drawMenuText(xr + 32, cy - 170, es ? "REGLAS" : "RULES", kYellow, 14, 21);
    static const char* const kLabels[2][kVsRows] = {
        {"Map", "Duration", "Rocket siege", "Rocket health", "Big part", "Budlet per player", "Pellets"},
        {"Mapa", "Duración", "Asedio al cohete", "Vida del cohete", "Pieza gorda", "Budlet por jugador", "Pastillas"}};
    // Ten radians per second, a full turn in about 0.63 seconds. The remainder keeps the angle
    // below one turn.
    const float phase = std::fmod(float(SDL_GetTicks()) / 1000.0f * 10.0f, 2.0f * std::numbers::pi_v<float>);
    for (int i = 0; i < kVsRows; ++i) {
        const int y = cy - 138 + 34 * i;
        const bool current = m.row == i;
        drawMenuText(xr + 34, y, kLabels[es][i], current ? kWhite : kRowColour, 11, 17);
        if (current && ui::textLayerOpen()) ui::drawSpinnerDot(xr + 16, y + 8, 18, phase);
        char buffer[96];
        const char* value = nullptr;
        bool error = false;
        if (i == kVsMapRow) {
            const VsMapEntry* arena =
                m.mapIndex >= 0 && m.mapIndex < int(m.maps.size()) ? &m.maps[m.mapIndex] : nullptr;
            // A quarter of the inner width, half a column, so that a long map name is shortened
            // before it runs into the row's label.
            fitText(arena != nullptr ? arena->displayName.c_str() : "", buffer, sizeof buffer, (ww - 72) / 4, 11);
            value = buffer;
            error = !m.message.empty() || (arena != nullptr && !arena->error.empty());
        } else {
            // The value may point into buffer, so it is formatted into shown within the same pass
            // of the loop.
            value = valueText(i, es, buffer, sizeof buffer);
        }
        char shown[128];
        std::snprintf(shown, sizeof shown, current ? "< %s >" : "%s", value);
        const ui::Rgba colour = error ? kRed : current ? kHighlight : kRowColour;
        // Right-aligned: the text's own width is subtracted from a fixed right edge, so the arrows
        // around the current value extend it to the left.
        drawMenuText(xr + 24 + cw - 10 - menuTextWidthAt(shown, 11), y, shown, colour, 11, 17);
    }
    drawInfoBox(gfx, xr, cy, cw, es);
    ui::drawHintLine(cx, cy + 188,
                     es ? "Arriba/Abajo: opción   Izq/Der: cambiar   A: jugar   B: salir"
                        : "Up/Down: option   Left/Right: change   A: play   B: back",
                     kHint, 570);
    // The pointer's targets: the rows (from the layer's size) and the A picture, the play area.
    m.layerWidth = w;
    m.layerHeight = h;
    // Cleared first, so a hint line without an A picture leaves no play area from an earlier draw.
    m.hasPlayArea = false;
    // Has to be read after drawHintLine above, so that the positions belong to this screen's line.
    const ui::HintLine& line = ui::lastHintLine;
    for (int i = 0; i < line.count; ++i) {
        if (line.glyphs[i].letter != 'A') continue;
        m.hasPlayArea = true;
        m.playX0 = line.glyphs[i].x;
        // The area runs from the A picture to the next picture, or to the line's end, and so takes
        // in the words between them as well.
        m.playX1 = i + 1 < line.count ? line.glyphs[i + 1].x : line.endX;
        m.playY0 = line.top;
        m.playY1 = line.top + line.lineHeight;
        break;
    }
    registerMenuScreen(w, h);
}

}  // namespace ambrel::menu
