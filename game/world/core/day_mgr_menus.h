#pragma once
// The day manager's debug menus: the light count, the clock, the settings dump and one menu per
// time setting, whose lights, fog and colours open further menus that edit the values in place.
#include <cstdint>

#include "game/world/core/menu.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"

class DayMgr;
class Light;
struct TimeSetting;

// A menu whose entered item selects one value that the X and Y keys change while held.
class EditMenu : public Menu {
public:
    EditMenu(Controller* controller, Font* font, bool placed) : Menu(controller, font, placed) {}

    // An item "<label> = <value>" that selects a float changed by `step` per frame.
    void addFloatItem(const char* label, float* value, float step);
    // An item "<label> = <value>" that selects a byte changed by one per frame, within 0..255.
    void addByteItem(const char* label, std::uint8_t* value);
    // The Y and X held options of the whole menu: down and up by the selected step.
    void addStepKeys();

    void lower(Menu& menu);
    void raise(Menu& menu);

protected:
    struct Value {
        const char* label = nullptr;
        float* floatValue = nullptr;
        std::uint8_t* byteValue = nullptr;
        float step = 0.0f;
    };
    static constexpr int kMaxValues = 4;

    void selectValue(int index);
    void showSelected();
    void enter0(Menu& menu) { (void)menu, selectValue(0); }
    void enter1(Menu& menu) { (void)menu, selectValue(1); }
    void enter2(Menu& menu) { (void)menu, selectValue(2); }
    void enter3(Menu& menu) { (void)menu, selectValue(3); }

    Value values[kMaxValues];
    int valueCount = 0;
    int selected = -1;
};

class ColourMenu : public EditMenu {
public:
    ColourMenu(Controller* controller, Font* font, Colour* colour);
    Colour* colour;
};

class PositionMenu : public EditMenu {
public:
    PositionMenu(Controller* controller, Font* font, Vector3f* vector, float step);
    Vector3f* vector;
};

class FogMenu : public EditMenu {
public:
    FogMenu(Controller* controller, Font* font, TimeSetting* setting);
    TimeSetting* setting;
};

class LightMenu : public EditMenu {
public:
    LightMenu(Controller* controller, Font* font, Light* light, std::int32_t* attach);
    // (Re)builds the items from the light.
    void build();

    void toggleKind(Menu& menu);
    void toggleAttach(Menu& menu);

    Light* light;
    std::int32_t* attach;
};

class DaySetMenu : public Menu {
public:
    DaySetMenu(Controller* controller, Font* font, TimeSetting* setting, const Colour& colourA, const Colour& colourB);
    TimeSetting* setting;
};

// Builds the day manager's top menu and its tree.
Menu* buildDayMgrMenu(DayMgr& dayMgr, Controller* controller, Font* font);
