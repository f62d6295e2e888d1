/*
 * Builds a tree of debug menus whose items point straight at the fields of the day manager's
 * settings, so an edit changes the setting itself. The top menu changes the light count, clock and
 * blur through DayMgr delegates and opens one menu per setting, which leads on to ambient, fog and
 * light menus. The editing menus share one scheme: entering an item selects a value slot, and the
 * step keys then change that slot while held. The DayMgr has to outlive the tree.
 */
#include "game/world/core/day_mgr_menus.h"

#include <algorithm>
#include <cstdio>

#include "game/world/core/day_mgr.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prms.h"
#include "src/sysBrisel/camera/light.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"

namespace {

constexpr std::uint32_t kDownKey = Controller::kY;
constexpr std::uint32_t kUpKey = Controller::kX;
constexpr std::uint32_t kBackKey = Controller::kB;
constexpr int kMaxByte = 255;
constexpr float kTimeStep = 0.05f;     // hours per frame held
constexpr float kLatestTime = 23.99f;  // the clock stops just before midnight
constexpr float kFogStep = 10.0f;
constexpr float kFovStep = 1.0f;
constexpr float kPositionStep = 10.0f;
constexpr float kDirectionStep = 0.01f;
constexpr int kMaxBlur = 255;
constexpr int kMenuX = 320;
constexpr int kTopMenuY = 330;
constexpr int kDaySetMenuY = 300;
constexpr int kEditMenuY = 240;

const Colour kDayColourA{32, 128, 32, 192};
const Colour kDayColourB{32, 64, 32, 64};
const Colour kEditColourA{32, 128, 128, 192};
const Colour kEditColourB{32, 64, 32, 64};

// Indexed by the light's kind, so the order has to follow the values of Light's kind constants.
const char* const kKindNames[] = {"OFF", "PARALLEL", "POINT", "SPOT"};
const char* const kAttachNames[] = {"global", "attach to navi"};
const char* const kLightItems[Light::kMaxLights] = {"main light", "sub light", "+1 light", "+2 light",
                                                    "+3 light",   "+4 light",  "+5 light"};

void place(Menu& menu, int y, bool leftAligned, const Colour& a, const Colour& b) {
    menu.x = kMenuX;
    menu.y = y;
    menu.leftAligned = leftAligned;
    menu.colourA = a;
    menu.colourB = b;
}

// Every day-manager menu goes back to its parent on B.
void addBack(Menu& menu) { menu.addOption(MenuOption::kReleasedEnd, kBackKey, menuDelegate(&menu, &Menu::back)); }

const char* kindName(std::uint8_t kind) { return kind < std::size(kKindNames) ? kKindNames[kind] : "OFF"; }

}  // namespace

// ---- value editing ----

void EditMenu::addFloatItem(const char* label, float* value, float step) {
    // A fifth value is dropped without an item, as there are slots and enter methods for only
    // four.
    if (valueCount >= kMaxValues) return;
    char text[MenuItem::kTextSize];
    std::snprintf(text, sizeof text, "%s = %.2f", label, double(*value));
    addItem(text);
    // One of the two pointers is set, the other null; lower, raise and showSelected tell the type
    // by testing floatValue.
    values[valueCount] = Value{label, value, nullptr, step};
    // The delegate passes no index, so each slot has its own enter method. The count before the
    // increment picks it: the second value added gets enter1, which selects values[1].
    void (EditMenu::*const enters[kMaxValues])(Menu&) = {&EditMenu::enter0, &EditMenu::enter1, &EditMenu::enter2,
                                                         &EditMenu::enter3};
    addOption(MenuOption::kEnter, 0, menuDelegate(this, enters[valueCount]));
    ++valueCount;
}

void EditMenu::addByteItem(const char* label, std::uint8_t* value) {
    if (valueCount >= kMaxValues) return;
    char text[MenuItem::kTextSize];
    std::snprintf(text, sizeof text, "%s = %d", label, *value);
    addItem(text);
    // The step is not read for bytes; lower and raise move them by one.
    values[valueCount] = Value{label, nullptr, value, 1.0f};
    void (EditMenu::*const enters[kMaxValues])(Menu&) = {&EditMenu::enter0, &EditMenu::enter1, &EditMenu::enter2,
                                                         &EditMenu::enter3};
    addOption(MenuOption::kEnter, 0, menuDelegate(this, enters[valueCount]));
    ++valueCount;
}

void EditMenu::addStepKeys() {
    // Head options, added before the first item: they act on whichever value is selected.
    addOption(MenuOption::kHeld, kDownKey, menuDelegate(this, &EditMenu::lower));
    addOption(MenuOption::kHeld, kUpKey, menuDelegate(this, &EditMenu::raise));
}

// An index without a filled slot becomes -1, the state in which the step keys do nothing. Menus
// start that way, so a value has to be entered before it can change.
void EditMenu::selectValue(int index) { selected = index >= 0 && index < valueCount ? index : -1; }

void EditMenu::showSelected() {
    if (selected < 0) return;
    const Value& v = values[selected];
    if (v.floatValue != nullptr) {
        setCurrentText("%s = %.2f", v.label, double(*v.floatValue));
    } else {
        setCurrentText("%s = %d", v.label, *v.byteValue);
    }
}

// Bytes stop at 0 instead of wrapping to 255; floats have no lower limit here.
void EditMenu::lower(Menu& /*menu*/) {
    if (selected < 0) return;
    Value& v = values[selected];
    if (v.floatValue != nullptr) {
        *v.floatValue -= v.step;
    } else if (*v.byteValue > 0) {
        --*v.byteValue;
    }
    showSelected();
}

// The limit is tested before the increment because 255 + 1 would wrap to 0 in eight bits. Floats
// have no upper limit here.
void EditMenu::raise(Menu& /*menu*/) {
    if (selected < 0) return;
    Value& v = values[selected];
    if (v.floatValue != nullptr) {
        *v.floatValue += v.step;
    } else if (*v.byteValue < kMaxByte) {
        ++*v.byteValue;
    }
    showSelected();
}

// The items keep pointers into the colour, which must stay in place as long as the menu does. The
// four channels use up all the value slots.
ColourMenu::ColourMenu(Controller* controller, Font* font, Colour* colour)
    : EditMenu(controller, font, true), colour(colour) {
    place(*this, kEditMenuY, true, kEditColourA, kEditColourB);
    addBack(*this);
    addStepKeys();
    addByteItem("R", &colour->r);
    addByteItem("G", &colour->g);
    addByteItem("B", &colour->b);
    addByteItem("A", &colour->a);
}

PositionMenu::PositionMenu(Controller* controller, Font* font, Vector3f* vector, float step)
    : EditMenu(controller, font, true), vector(vector) {
    place(*this, kEditMenuY, true, kEditColourA, kEditColourB);
    addBack(*this);
    addStepKeys();
    addFloatItem("X", &vector->x, step);
    addFloatItem("Y", &vector->y, step);
    addFloatItem("Z", &vector->z, step);
}

// Slots count values, not items: the colour entry comes first on the menu but takes no slot, so
// Near is slot 0 and Far slot 1.
FogMenu::FogMenu(Controller* controller, Font* font, TimeSetting* setting)
    : EditMenu(controller, font, true), setting(setting) {
    place(*this, kEditMenuY, true, kEditColourA, kEditColourB);
    addBack(*this);
    addStepKeys();
    auto* colours = new ColourMenu(controller, font, &setting->fogColour);
    adopt(colours);
    addMenu(colours, "fog colour");
    addFloatItem("Near", &setting->fogNear, kFogStep);
    addFloatItem("Far", &setting->fogFar, kFogStep);
}

LightMenu::LightMenu(Controller* controller, Font* font, Light* light, std::int32_t* attach)
    : EditMenu(controller, font, true), light(light), attach(attach) {
    place(*this, kEditMenuY, false, kEditColourA, kEditColourB);
    build();
}

// Runs from the constructor and again after each toggle, because the kind decides which items
// exist: a parallel light gets its kind and colour, a spot also attachment, Fov, position and
// direction.
void LightMenu::build() {
    clearItems();
    // Without this reset Fov would take a new slot on each rebuild as a spot, until all four were
    // gone and its item was dropped.
    valueCount = 0;
    // The old selection belongs to an item that is gone; a held step key must change nothing until
    // a value is entered again.
    selected = -1;
    // The head's options are made once; a rebuild only makes the items again.
    if (head.options.next == &head.options) {
        // An option list that points back at its own head is empty, which marks the first build.
        addBack(*this);
        addStepKeys();
    }
    addItem(kindName(light->kind), menuDelegate(this, &LightMenu::toggleKind));
    addItem(nullptr);
    if (light->kind == Light::kSpot) {
        addItem(kAttachNames[*attach == DayMgr::kAttachToNavi ? 1 : 0], menuDelegate(this, &LightMenu::toggleAttach));
        addFloatItem("Fov", &light->spotAngle, kFovStep);
    }
    if (light->kind != Light::kParallel) {
        auto* position = new PositionMenu(controller, font, &light->position, kPositionStep);
        adopt(position);
        addMenu(position, "position");
    }
    if (light->kind == Light::kSpot) {
        auto* direction = new PositionMenu(controller, font, &light->direction, kDirectionStep);
        adopt(direction);
        addMenu(direction, "direction");
    }
    auto* colours = new ColourMenu(controller, font, &light->colour);
    adopt(colours);
    addMenu(colours, "colour");
}

// Switches between two kinds only: a spot becomes parallel and anything else, a point or off light
// included, becomes a spot. The items depend on the kind, so they are rebuilt before the menu
// opens again.
void LightMenu::toggleKind(Menu& /*menu*/) {
    light->kind = light->kind == Light::kSpot ? Light::kParallel : Light::kSpot;
    build();
    open();
}

void LightMenu::toggleAttach(Menu& /*menu*/) {
    *attach = *attach == DayMgr::kAttachToNavi ? DayMgr::kAttachGlobal : DayMgr::kAttachToNavi;
    build();
    open();
}

DaySetMenu::DaySetMenu(Controller* controller, Font* font, TimeSetting* setting, const Colour& colourA,
                       const Colour& colourB)
    : Menu(controller, font, false), setting(setting) {
    place(*this, kDaySetMenuY, false, colourA, colourB);
    addBack(*this);
    auto* ambient = new ColourMenu(controller, font, &setting->ambient);
    adopt(ambient);
    addMenu(ambient, "ambient colour");
    auto* fog = new FogMenu(controller, font, setting);
    adopt(fog);
    addMenu(fog, "fog");
    addItem(nullptr);
    for (int i = 0; i < Light::kMaxLights; ++i) {
        // Building the menu writes to the setting: whatever kind the light had is replaced by
        // parallel. This has to come before the LightMenu is made, as its constructor chooses the
        // items by kind.
        setting->lights[i].kind = Light::kParallel;
        auto* light = new LightMenu(controller, font, &setting->lights[i], &setting->attach[i]);
        adopt(light);
        addMenu(light, kLightItems[i]);
    }
}

// ---- the day manager's own items ----

namespace {

// Falls back on default parameters while the game flow has none. The fallback is static so that
// the returned reference stays valid.
GamePrms& parms() {
    static GamePrms defaults;
    GamePrms* current = gameflow().parameters;
    return current != nullptr ? *current : defaults;
}

}  // namespace

// The text is rewritten even when the limit of 0 stops the change.
void DayMgr::menuLightCountDown(Menu& menu) {
    if (lightCount > 0) --lightCount;
    menu.setCurrentText("Light Count %d", lightCount);
}

void DayMgr::menuLightCountUp(Menu& menu) {
    if (lightCount < maxLights) ++lightCount;
    menu.setCurrentText("Light Count %d", lightCount);
}

// The clock stops at 0 rather than going round to the evening before. The text shows timeOfDay as
// it stands after setClockTime, not the value asked for.
void DayMgr::menuTimeDown(Menu& menu) {
    GameFlow& flow = gameflow();
    flow.setClockTime(std::max(0.0f, flow.timeOfDay - kTimeStep));
    menu.setCurrentText("Time : % 2.1f", double(flow.timeOfDay));
}

// Twenty held frames add an hour. Near midnight the limit takes over: 23.97 + 0.05 = 24.02 is cut
// to 23.99, which the one-decimal text shows as 24.0.
void DayMgr::menuTimeUp(Menu& menu) {
    GameFlow& flow = gameflow();
    flow.setClockTime(std::min(kLatestTime, flow.timeOfDay + kTimeStep));
    menu.setCurrentText("Time : % 2.1f", double(flow.timeOfDay));
}

void DayMgr::menuDump(Menu& /*menu*/) { dumpSettings(); }

// The blur lives in the map manager and is kept within 0..255 by this pair of delegates; without a
// map manager there is nothing to change.
void DayMgr::menuBlurDown(Menu& menu) {
    if (mapMgr == nullptr) return;
    if (mapMgr->blur > 0) --mapMgr->blur;
    menu.setCurrentText("%s = %d", "Blur", mapMgr->blur);
}

void DayMgr::menuBlurUp(Menu& menu) {
    if (mapMgr == nullptr) return;
    if (mapMgr->blur < kMaxBlur) ++mapMgr->blur;
    menu.setCurrentText("%s = %d", "Blur", mapMgr->blur);
}

// The menu comes from new and the caller has to own it. Options go to the item added last, so each
// pair of keys must directly follow its item.
Menu* buildDayMgrMenu(DayMgr& dayMgr, Controller* controller, Font* font) {
    auto* menu = new Menu(controller, font, false);
    place(*menu, kTopMenuY, true, kDayColourA, kDayColourB);
    addBack(*menu);
    char text[MenuItem::kTextSize];

    std::snprintf(text, sizeof text, "Light Count %d", dayMgr.lightCount);
    menu->addItem(text);
    // Released options move the count by one per key release; the clock and blur use held options
    // to run on.
    menu->addOption(MenuOption::kReleased, kDownKey, menuDelegate(&dayMgr, &DayMgr::menuLightCountDown));
    menu->addOption(MenuOption::kReleased, kUpKey, menuDelegate(&dayMgr, &DayMgr::menuLightCountUp));
    std::snprintf(text, sizeof text, "Time : % 2.1f", double(gameflow().timeOfDay));
    menu->addItem(text);
    menu->addHeldOption(kDownKey, menuDelegate(&dayMgr, &DayMgr::menuTimeDown));
    menu->addHeldOption(kUpKey, menuDelegate(&dayMgr, &DayMgr::menuTimeUp));
    menu->addItem(nullptr);
    menu->addItem("Dump Settings", menuDelegate(&dayMgr, &DayMgr::menuDump));
    menu->addItem(nullptr);

    // The hours in the labels are read once, here; later changes to the parameters do not reach
    // them.
    const GamePrms& p = parms();
    // Each row carries its setting number because the rows start with morning while the enum
    // starts with night.
    struct Row {
        int setting;
        const char* format;
        float from, to;
    };
    const Row rows[] = {
        {DayMgr::kMorning, "morning : % 2.1f", p.morning.value, 0.0f},
        {DayMgr::kDay, "day     : % 2.1f -> % 2.1f", p.fullDayStart.value, p.fullDayEnd.value},
        {DayMgr::kEvening, "evening : % 2.1f", p.evening.value, 0.0f},
        {DayMgr::kNight, "night   : % 2.1f -> % 2.1f", p.nightStart.value, p.nightEnd.value},
        {DayMgr::kMovie, "movie   : % 2.1f -> % 2.1f", DayMgr::kMovieTime, DayMgr::kMovieTime},
    };
    for (const Row& row : rows) {
        // Arguments beyond those the format uses are ignored, so the morning and evening rows can
        // pass an unused 0.0.
        std::snprintf(text, sizeof text, row.format, double(row.from), double(row.to));
        auto* sub = new DaySetMenu(controller, font, &dayMgr.settings[row.setting], kDayColourA, kDayColourB);
        menu->adopt(sub);
        menu->addMenu(sub, text);
    }
    // The map manager has to be set before the tree is built; one set later gets no blur item.
    if (dayMgr.mapMgr != nullptr) {
        std::snprintf(text, sizeof text, "%s = %d", "Blur", dayMgr.mapMgr->blur);
        menu->addItem(text);
        menu->addHeldOption(kDownKey, menuDelegate(&dayMgr, &DayMgr::menuBlurDown));
        menu->addHeldOption(kUpKey, menuDelegate(&dayMgr, &DayMgr::menuBlurUp));
    }
    return menu;
}
