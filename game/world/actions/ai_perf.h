#pragma once
// The AI-performance switches of the day's debug menu: generator mode (only captains, cut
// scenes, items and work objects are drawn), the opt level shown, fast or slow contact insertion,
// the stop option of the 2D pass's debug view, and the route, sound and collision debug displays.
#include <cstdint>

class Menu;

class AIPerf {
public:
    enum StopOption : std::int32_t { kStop = 0, kNoStop = 1, kSlip = 2, kStopOptions = 3 };

    // Adds the switches' items to a debug menu; each item's text follows its switch.
    static void addMenuOptions(Menu& menu);

    static inline std::int32_t stopOption = kStop;
    static inline bool routeDebug = false;
    static inline bool soundDebug = false;
    static inline bool collisionDebug = false;

    // The item texts of the switches' present values.
    static const char* generatorModeText();
    static const char* insertText();
    static const char* stopText();
    static const char* routeDebugText();
    static const char* soundDebugText();
    static const char* collisionDebugText();

    // The menu's delegates.
    void toggleGeneratorMode(Menu& menu);
    void showOptLevel(Menu& menu);
    void toggleInsert(Menu& menu);
    void cycleStop(Menu& menu);
    void toggleRouteDebug(Menu& menu);
    void toggleSoundDebug(Menu& menu);
    void toggleCollisionDebug(Menu& menu);
};
