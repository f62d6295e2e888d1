#pragma once
// The AI-performance page of the day's debug menu: switches for the bridge optimisation, the route
// display, the opt level, collision sorting, the AI debug displays, the sound debug view, generator
// mode (only captains, cut scenes, items and work objects are drawn), the stop option of the 2D
// pass's debug view, level of detail, the collision debug display, asynchronous route searches and
// fast or slow contact insertion; and a few cheats for testing the Budlet AI (ship parts, flowers,
// breaking a sluice or finishing a bridge, gathering the Budlets, filling the Onions).
#include <cstdint>

class Menu;

class AIPerf {
public:
    enum StopOption : std::int32_t { kStop = 0, kNoStop = 1, kSlip = 2, kStopOptions = 3 };
    static constexpr std::int32_t kMaxOptLevel = 3;
    static constexpr std::int32_t kShipPartCount = 30;
    static constexpr float kShipMotionSpeed = 30.0f;  // the ship and its parts play at 30 frames a second
    static constexpr int kFillCount = 100;            // Budlets each found Onion gets from "FULLFILL BUDL"

    // Adds the page's items to a debug menu; each item's text follows its switch.
    static void addMenuOptions(Menu& menu);

    static inline std::int32_t stopOption = kStop;
    static inline bool routeDebug = false;
    static inline bool soundDebug = false;
    static inline bool collisionDebug = false;
    static inline bool bridgeOpt = true;
    static inline bool collSort = true;
    static inline bool vardoDebug = false;
    static inline bool lod = true;
    static inline bool asyncRoutes = true;
    static inline std::int32_t ufoLevel = 0;

    // The item texts of the switches' present values.
    static const char* generatorModeText();
    static const char* insertText();
    static const char* stopText();
    static const char* routeDebugText();
    static const char* soundDebugText();
    static const char* collisionDebugText();

    // The cheats, also run by their items.
    // Gives the player the next ship part of the thirty (nothing once all are given).
    static void giveNextShipPart();
    // Every Budl of the pool flowers.
    static void flowerBudls();
    // Near the first captain's cursor: breaks the nearest sluice, or finishes the nearest bridge
    // when that is nearer.
    static void breakSluice();
    // Every living Budl not stuck to anything goes to the first captain's cursor.
    static void collectBudls();
    // Each Onion the player has found takes in a hundred leaf Budlets.
    static void fillOnions();

    // The menu's delegates.
    void toggleBridgeOpt(Menu& menu);
    void toggleRouteDebug(Menu& menu);
    void lowerOptLevel(Menu& menu);
    void raiseOptLevel(Menu& menu);
    void toggleCollSort(Menu& menu);
    void toggleVardoDebug(Menu& menu);
    void toggleSoundDebug(Menu& menu);
    void toggleGeneratorMode(Menu& menu);
    void cycleStop(Menu& menu);
    void toggleLod(Menu& menu);
    void toggleCollisionDebug(Menu& menu);
    void toggleAsync(Menu& menu);
    void toggleInsert(Menu& menu);
    void showUfoLevel(Menu& menu);
    void raiseUfoLevel(Menu& menu);
    void flowerBudls(Menu& menu);
    void breakSluice(Menu& menu);
    void collectBudls(Menu& menu);
    void fillOnions(Menu& menu);
};
