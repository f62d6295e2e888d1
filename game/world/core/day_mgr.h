#pragma once
// The time of day as lighting: five time settings (night, morning, day, evening and a fixed one
// for movies), each with up to seven lights, an ambient colour and fog. Every frame the drawing
// section hands over the time in hours; the two settings on either side of it are blended into
// the current lights, ambient colour and fog, and the sun-driven lights follow the sun.
#include <cstdint>

#include "src/sysBrisel/camera/light.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"

class Controller;
class GamePrms;
class Graphics;
class MapMgr;
class Menu;
class Stream;
class TextTokenizer;

struct TimeSetting {
    Light lights[Light::kMaxLights];
    std::int32_t attach[Light::kMaxLights] = {};
    Colour ambient{48, 48, 48, 48};
    float fogNear = 1000.0f;
    float fogFar = 30000.0f;
    Colour fogColour{48, 48, 48, 48};
};

// The two settings blended at one time of day, and how far from the first toward the second.
struct SettingBlend {
    int from = 0;
    int to = 0;
    float factor = 0.0f;
};

class DayMgr {
public:
    enum Setting { kNight = 0, kMorning = 1, kDay = 2, kEvening = 3, kMovie = 4, kSettingCount = 5 };
    static constexpr float kMovieTime = 25.0f;
    static constexpr int kAttachGlobal = 0;
    static constexpr int kAttachToNavi = 1;

    // Builds the debug menus for `controller`; a map manager adds the blur item.
    explicit DayMgr(MapMgr* mapMgr = nullptr, Controller* controller = nullptr);
    ~DayMgr();
    DayMgr(const DayMgr&) = delete;
    DayMgr& operator=(const DayMgr&) = delete;

    // Which settings the time t (hours, or exactly 25 for the movie setting) blends.
    static SettingBlend blendAt(float t, const GamePrms& parms);
    // The current lights, ambient colour and fog from the settings of blend b.
    void blend(const SettingBlend& b);
    // The frame's operation: blends for time t, moves the sun and the sun-driven lights, registers
    // the lights with the graphics and sets its fog.
    void refresh(Graphics& gfx, float t);
    // Hands the current fog to the graphics again.
    void setFog(Graphics& gfx) const;

    // Reads the body of a "dayMgr" block (its keyword and "{" already read).
    void readSettings(TextTokenizer& text);
    // Writes the settings to the log stream in the form readSettings reads, with the log output
    // on for the dump whatever its switch says.
    void dumpSettings() const;
    void dumpSettings(Stream& out) const;

    std::int32_t lightCount = 2;
    std::int32_t maxLights = Light::kMaxLights;
    Light lights[Light::kMaxLights];
    std::int32_t attach[Light::kMaxLights] = {};
    Colour ambient{48, 48, 48, 48};
    float fogNear = 1000.0f;
    float fogFar = 30000.0f;
    Colour fogColour{48, 48, 48, 48};
    float time = 0.0f;  // the time of day of the last refresh (hours; 25 the movie setting)
    TimeSetting settings[kSettingCount];
    Menu* menu = nullptr;  // owned, with its whole tree
    Vector3f sunPosition{};
    MapMgr* mapMgr = nullptr;

    // The delegates of the top menu's items.
    void menuLightCountDown(Menu& menu);
    void menuLightCountUp(Menu& menu);
    void menuTimeDown(Menu& menu);
    void menuTimeUp(Menu& menu);
    void menuDump(Menu& menu);
    void menuBlurDown(Menu& menu);
    void menuBlurUp(Menu& menu);

private:
    void readTimeSetting(TextTokenizer& text, TimeSetting& setting);
    void readLight(TextTokenizer& text, TimeSetting& setting, int index);
};

// The module print of "dayMgr".
void dayMgrPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
