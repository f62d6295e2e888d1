#include "tests/support/pad_scripts.h"

#include "game/port/input_hook.h"
#include "game/port/input_recording.h"

namespace ambrel::test {

namespace {

using B = PadButton;
constexpr std::int8_t kFull = 127;  // a stick pushed all the way

// A press of A held for a few ticks, then released.
constexpr int kPressTicks = 4;
constexpr int kPressEvery = 10;
constexpr int kDayWindowsFrom = 300;           // the day's first message window is up by then
constexpr int kDayOverTicks = 1300;            // the first day ends before this
constexpr int kShipLastPartAnswersFrom = 450;  // once the captain has stepped away from the ship
constexpr int kShipLastPartTicks = 1500;       // the ship-complete ending's final result is up by then

std::vector<PadScriptRow> press(std::uint16_t buttons, int waitTicks) { return {{waitTicks}, {kPressTicks, buttons}}; }
std::vector<PadScriptRow> pressA(int waitTicks) { return press(B::kA, waitTicks); }

// Menu steps: the stick tipped up or down and let go, `count` times.
constexpr std::int8_t kUp = 100;
constexpr std::int8_t kDown = -100;
constexpr int kStepGap = 12;
std::vector<PadScriptRow> menuSteps(int count, std::int8_t stickY) {
    std::vector<PadScriptRow> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({kStepGap});
        rows.push_back({kPressTicks, 0, 0, stickY});
    }
    return rows;
}

// Side steps: the stick tipped left or right and let go, `count` times.
constexpr std::int8_t kRight = 100;
constexpr std::int8_t kLeft = -100;
std::vector<PadScriptRow> sideSteps(int count, std::int8_t stickX) {
    std::vector<PadScriptRow> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({kStepGap});
        rows.push_back({kPressTicks, 0, stickX, 0});
    }
    return rows;
}

std::vector<PadScriptRow> joined(std::initializer_list<std::vector<PadScriptRow>> parts) {
    std::vector<PadScriptRow> rows;
    for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

// The European program's scripts (profiles "<name>-pal", run with ambrel-pal).
void addEuropeanScripts(std::vector<PadScript>& s) {
    constexpr int kMenuOpenTicks = 100;  // a menu takes its input once it has opened
    const std::vector<PadScriptRow> toTitleMenu = joined({{{450}, {kPressTicks, B::kStart}}, {{60}}});
    // The options menu opened from the titles and left open: its six rows, the two the program adds
    // ("Achievements", "Advanced Options") under the layout's four.
    s.push_back({"pal-options", "title-pal", {}, joined({toTitleMenu, menuSteps(3, kDown), pressA(10), {{120}}})});
    // The options' language list (item 1) opened on English, one step down to French and left
    // with B: the highlighted language is taken, and the titles come back in French.
    s.push_back({"pal-language",
                 "title-pal",
                 {},
                 joined({toTitleMenu,
                         menuSteps(3, kDown),
                         pressA(10),
                         {{kMenuOpenTicks}},
                         menuSteps(1, kDown),
                         pressA(10),
                         {{kMenuOpenTicks}},
                         menuSteps(1, kDown),
                         {{20}},
                         press(B::kB, 20),
                         {{400}}})});
}

const std::vector<PadScript>& table() {
    static const std::vector<PadScript> scripts = [] {
        std::vector<PadScript> s;
        // The day's opening: the day's message window waits for one A. Further presses would open the
        // blue Onion's window by the start and hold the captain there; the wait keeps the length that
        // the scripts' ticks were timed by.
        const std::vector<PadScriptRow> opening = joined({pressA(160), {{3 * (40 + kPressTicks)}}});
        // The opening that a few scripts' walks, throws and waits are still timed by: its later presses
        // open the blue Onion's window by the start, close it and open it again.
        const std::vector<PadScriptRow> openingByTheOnion = joined({pressA(160), pressA(40), pressA(40), pressA(40)});
        // Standing through the day: once the main game runs its message windows wait for A, so A
        // is pressed every tenth tick until the day is over.
        std::vector<PadScriptRow> idle{{kDayWindowsFrom}};
        for (int tick = kDayWindowsFrom; tick < kDayOverTicks; tick += kPressEvery) {
            idle.push_back({kPressTicks, B::kA});
            idle.push_back({kPressEvery - kPressTicks});
        }
        s.push_back({"idle", "day", {"--coop-direct"}, idle});
        // Handing over a ship part: the captain stands where the opening leaves him beside a part and
        // presses the pluck key (B) every fiftieth tick, which hands the part over; A, pressed on
        // the other tenth ticks, answers the windows.
        std::vector<PadScriptRow> handOver{{kDayWindowsFrom}};
        constexpr int kPluckEvery = 5;  // of the tenth ticks
        for (int tick = kDayWindowsFrom, n = 0; tick < kDayOverTicks; tick += kPressEvery, ++n) {
            handOver.push_back({kPressTicks, n % kPluckEvery == 0 ? B::kB : B::kA});
            handOver.push_back({kPressEvery - kPressTicks});
        }
        s.push_back({"hand-over", "day", {"--coop-direct"}, joined({opening, handOver})});
        // Standing through a day that ends with the ship: A closes the day's first window, the
        // captain steps away from the ship (an A beside it boards it), and from then on A answers the
        // windows of the day and of its ending. Its test starts a story whose last part lies on the
        // carry stage.
        std::vector<PadScriptRow> shipLastPart = joined({pressA(kDayWindowsFrom), {{16}, {100, 0, 0, kDown}, {30}}});
        for (int tick = kShipLastPartAnswersFrom; tick < kShipLastPartTicks; tick += kPressEvery) {
            shipLastPart.push_back({kPressTicks, B::kA});
            shipLastPart.push_back({kPressEvery - kPressTicks});
        }
        s.push_back({"ship-last-part", "day", {"--coop-direct"}, shipLastPart});
        s.push_back({"walk-square",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20},
                              {150, 0, 0, kFull},
                              {150, 0, kFull, 0},
                              {150, 0, 0, -kFull},
                              {150, 0, std::int8_t(-kFull), 0},
                              {60}}})});
        // Up through each gait threshold and back down, stick magnitude by stick magnitude.
        std::vector<PadScriptRow> gaits;
        for (const std::int8_t y : {0, 8, 20, 40, 56, 64, 74, 127, 74, 64, 56, 40, 20, 8, 0}) {
            gaits.push_back({60, 0, 0, y});
        }
        s.push_back({"walk-gaits", "day", {"--coop-direct"}, joined({opening, gaits})});
        // The title: the press-start screen, then the top menu's first entry (the story) into the
        // file select.
        const std::vector<PadScriptRow> toTitleMenu = joined({{{450}, {kPressTicks, B::kStart}}, {{60}}});
        const std::vector<PadScriptRow> toFileSelect = joined({toTitleMenu, pressA(10), {{240}}});
        s.push_back({"title-file-select", "day", {}, joined({toFileSelect, {{60}}})});
        std::vector<PadScriptRow> newGame = toFileSelect;
        for (int i = 0; i < 60; ++i) {
            newGame.push_back({26});
            newGame.push_back({kPressTicks, B::kA});
        }
        s.push_back({"title-new-game", "day", {}, newGame});
        // Speedrun from the extra modes (the top menu's third entry): its file select, then back.
        s.push_back({"title-speedrun",
                     "day",
                     {},
                     joined({toTitleMenu,
                             {{120}},
                             menuSteps(2, kDown),
                             pressA(10),
                             {{60}},
                             pressA(10),
                             {{240}},
                             press(B::kB, 30),
                             {{60}}})});
        // A new speedrun game with the splits timer on: the extra modes' Speedrun, its file select,
        // then the new card's first file, whose start starts the run.
        std::vector<PadScriptRow> speedrunNewRun =
            joined({toTitleMenu, {{120}}, menuSteps(2, kDown), pressA(10), {{60}}, pressA(10), {{240}}});
        for (int i = 0; i < 12; ++i) {
            speedrunNewRun.push_back({26});
            speedrunNewRun.push_back({kPressTicks, B::kA});
        }
        s.push_back({"speedrun-new-run", "day", {}, speedrunNewRun, "speedrunLiveSplit = 1\n"});
        // The saved file of a randomizer run continued: the extra modes' randomizer (a randomizer
        // file is played only as one), the file select's first slot, then the course choice into
        // its day.
        StorySave randomizerRun;
        randomizerRun.day = 3;
        randomizerRun.stages = std::vector<SavedStage>(5);
        randomizerRun.rules = card::RunRules{false, false, true, 0x215, 1, 1, 0x0123456789ABCDEFull, 0};
        std::vector<PadScriptRow> continueRun = joined(
            {toTitleMenu, menuSteps(2, kDown), pressA(10), {{90}}, menuSteps(1, kDown), {{30}}, pressA(10), {{240}}});
        for (int i = 0; i < 30; ++i) {
            continueRun.push_back({26});
            continueRun.push_back({kPressTicks, B::kA});
        }
        s.push_back({"title-continue", "boss", {}, continueRun, nullptr, {}, randomizerRun});
        // The top menu walked down and up, the options opened and left, back to press start.
        s.push_back({"title-menu",
                     "title",
                     {},
                     joined({toTitleMenu,
                             menuSteps(4, kDown),
                             menuSteps(4, kUp),
                             menuSteps(3, kDown),
                             pressA(10),
                             {{30}},
                             menuSteps(2, kDown),
                             press(B::kB, 20),
                             {{30}},
                             press(B::kB, 20),
                             {{60}}})});
        // The settings overlay from the options' advanced entry (four steps down: the cursor
        // passes over the language entry, which only the European edition offers), then closed again.
        s.push_back({"title-settings",
                     "title",
                     {},
                     joined({toTitleMenu,
                             menuSteps(3, kDown),
                             pressA(10),
                             {{30}},
                             menuSteps(4, kDown),
                             pressA(10),
                             {{30}},
                             pressA(10),
                             {{120}},
                             menuSteps(2, kDown),
                             press(B::kB, 30),
                             press(B::kB, 30),
                             press(B::kB, 30),
                             {{60}}})});
        // The options' sound menu (the options' first entry): stereo chosen, the music volume two
        // steps up and the effects volume three down, then both menus left with B, which stores
        // the preferences.
        {
            constexpr int kMenuOpenTicks = 100;  // a menu takes its input once it has opened
            s.push_back({"title-sound-options",
                         "title",
                         {},
                         joined({toTitleMenu,
                                 menuSteps(3, kDown),
                                 pressA(10),
                                 {{kMenuOpenTicks}},
                                 pressA(10),
                                 {{kMenuOpenTicks}},
                                 sideSteps(1, kLeft),
                                 menuSteps(1, kDown),
                                 sideSteps(2, kRight),
                                 menuSteps(1, kDown),
                                 sideSteps(3, kLeft),
                                 {{20}},
                                 press(B::kB, 20),
                                 {{kMenuOpenTicks}},
                                 press(B::kB, 20),
                                 {{120}}})});
        }
        // The day's pause menu: opened with Start, its entries walked, closed with B.
        s.push_back({"day-pause",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{30}, {60, 0, 0, kFull}, {30}},
                             press(B::kStart, 30),
                             {{30}},
                             menuSteps(2, kDown),
                             menuSteps(2, kUp),
                             press(B::kB, 30),
                             {{60}}})});
        // Walking a loop with the party whistled behind the captain, stopping now and then so it
        // closes up.
        s.push_back({"follow",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20},
                              {30, B::kB},
                              {20},
                              {120, 0, 0, kFull},
                              {90},
                              {120, 0, kFull, 0},
                              {90},
                              {120, 0, 0, -kFull},
                              {90},
                              {120, 0, std::int8_t(-kFull), 0},
                              {120}}})});
        // The whistle: a short call, one held to the full circle, and one blown while walking. With
        // the whistle-pluck setting on, the circle also plucks sprouts out of the ground.
        s.push_back(
            {"whistle",
             "day",
             {"--coop-direct"},
             joined({opening, {{20}}, press(B::kB, 10), {{60}, {90, B::kB}, {60}, {60, B::kB, 0, kFull}, {90}}}),
             "whistlePluck = 1\n"});
        // Dismissing the party, walking away, whistling it back and dismissing it again.
        s.push_back({"dismiss",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20}},
                             press(B::kX, 10),
                             {{90}, {60, 0, 0, kFull}, {30}},
                             press(B::kB, 10),
                             {{120}},
                             press(B::kX, 10),
                             {{90}}})});
        // A party of 150 dismissed at once (the big party stage, the creature limit raised above it):
        // a whistle first calls back the few that the crowd pushed out of the party on the way in.
        s.push_back({"dismiss-big-party",
                     "day",
                     {"--coop-direct"},
                     joined({opening, {{20}, {30, B::kB}, {60}}, press(B::kX, 10), {{90}}}),
                     "budlLimit = 200\n"});
        // Throwing: the throw key held a moment and let go, three times, turning between throws.
        // On the practice stage the start is within the blue Onion's reach, where A opens its
        // container window, and a Budlet soon leaves the party: after the day's first message
        // window the captain steps north and calls the party (the key also pulls up a sprout
        // there), and after each throw calls the thrown Budlet back from the cursor. The first
        // thrown Budlet is left where it landed while the captain steps aside with his party and
        // waits: so it lies away from them for seconds wherever the crowd's course had them stand.
        const std::vector<PadScriptRow> throwOnce = {{30, B::kA}, {60}};
        const std::vector<PadScriptRow> stepAside = {{45, 0, kFull, 0}, {105}};
        const std::vector<PadScriptRow> gatherBack = {{30, B::kB}, {50}};
        const std::vector<PadScriptRow> throwStart =
            joined({pressA(160), {{10}, {12, 0, 0, std::int8_t(-kFull)}, {10}}, gatherBack});
        s.push_back({"throw",
                     "day",
                     {"--coop-direct"},
                     joined({throwStart,
                             throwOnce,
                             stepAside,
                             gatherBack,
                             {{4, 0, 0, kFull}},
                             throwOnce,
                             gatherBack,
                             {{4, 0, 0, std::int8_t(-kFull)}},
                             throwOnce,
                             {{30}}})});
        // Plucking the buried sprouts by the captain's start: the pluck key again and again while
        // the captain walks to each sprout and pulls it out. The sprouts lie by the ship, where the
        // key operates the ship, so after a pluck the captain steps north out of its reach first.
        const std::vector<PadScriptRow> outOfShipsReach = {{11, 0, 0, std::int8_t(-kFull)}, {10}};
        s.push_back({"pluck",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20}},
                             press(B::kB, 10),
                             {{120}},
                             press(B::kB, 10),
                             {{120}},
                             outOfShipsReach,
                             press(B::kB, 10),
                             {{120}},
                             outOfShipsReach,
                             press(B::kB, 10),
                             {{120}}})});
        // The colour wheel: turned right, a throw, turned left twice, a throw.
        s.push_back({"colour-wheel",
                     "day",
                     {"--coop-direct"},
                     joined({throwStart,
                             press(B::kRight, 20),
                             throwOnce,
                             press(B::kLeft, 20),
                             press(B::kLeft, 20),
                             throwOnce,
                             {{60}}})});
        // Carrying: the captain whistles his party together and sends it free beside the pellets;
        // the Budlets that find one carry it home (the ship part beside the start goes to the ship),
        // and the script waits for them.
        s.push_back({"carry",
                     "day",
                     {"--coop-direct"},
                     joined({opening, {{20}, {30, B::kB}, {20}}, press(B::kX, 10), {{900}}})});
        // A pellet on a ledge: the party sent free by the start, where the ledge stands beside
        // them; the Budlets jump up to the pellet, lift it and carry it home.
        s.push_back({"ledge", "day", {"--coop-direct"}, joined({opening, {{20}}, press(B::kX, 10), {{900}}})});
        // Attacking: Budlets thrown at the enemies around the start, turning between throws; the
        // script waits while they fight.
        s.push_back({"attack",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20}},
                             throwOnce,
                             {{12, 0, kFull, 0}},
                             throwOnce,
                             throwOnce,
                             {{12, 0, std::int8_t(-kFull), 0}},
                             throwOnce,
                             {{600}}})});
        // The captain's punch: the party dismissed, the throw key with no Budlet to grab punches,
        // walking toward the enemy by the start between punches.
        s.push_back({"punch",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20}},
                             press(B::kX, 10),
                             {{60}, {30, 0, kFull, 0}},
                             press(B::kA, 20),
                             {{40}},
                             press(B::kA, 20),
                             {{30, 0, 0, kFull}},
                             press(B::kA, 20),
                             {{40}},
                             press(B::kA, 20),
                             {{60}}})});
        // The Onion's container window, on the onion stage (its red Onion, found, by the start; the
        // day's first message windows open the window there and move nobody): the captain whistles
        // his party together, steps back to the Onion, opens the window with A, puts his red
        // followers in with the stick and closes it; the script waits while they
        // climb the Onion's legs into it; then he opens it again, takes them out and waits while
        // they slide down its legs.
        const std::vector<PadScriptRow> stickDown = menuSteps(3, kDown);
        const std::vector<PadScriptRow> stickUp = menuSteps(3, kUp);
        s.push_back({"onion",
                     "day",
                     {"--coop-direct"},
                     joined({openingByTheOnion,
                             {{20}, {30, B::kB}, {20}, {11, 0, std::int8_t(-122), -33}, {30}},
                             press(B::kA, 10),
                             {{90}},
                             stickUp,
                             press(B::kA, 20),
                             {{240}},
                             press(B::kA, 10),
                             {{90}},
                             stickDown,
                             press(B::kA, 20),
                             {{300}}})});
        // Hazards: the party is led up beside the frog east of the start and waits there for it to
        // land on them, is thrown at it and whistled back out of trouble. On the hazards stage the
        // throw comes down in the river ahead of the start.
        s.push_back({"hazards",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{40}, {12, 0, kFull, 0}, {400}},
                             press(B::kB, 10),
                             throwOnce,
                             {{200}},
                             press(B::kB, 10),
                             {{120}}})});
        // Building the bridge: the captain walks the party east to the bridge's unbuilt end, away
        // from the work round the start, and sends it free there; the Budlets whose work search
        // finds the bridge build it stage by stage, and the script waits for them.
        s.push_back({"bridge",
                     "day",
                     {"--coop-direct"},
                     joined({opening, {{20}, {200, 0, kFull, 0}, {30}}, press(B::kX, 10), {{600}}})});
        // The key: the captain walks north from the start with his party over the key lying there,
        // picks it up and, walking on, opens the key gate beyond it with it.
        s.push_back(
            {"key", "day", {"--coop-direct"}, joined({opening, {{20}, {100, 0, 0, std::int8_t(-kFull)}, {100}}})});
        // Pushing the hinder rock (on the rock stage): the captain walks west with the party toward
        // the rock's push face and sends it free short of it; the Budlets that find the rock push it
        // to its goal.
        s.push_back({"rock",
                     "day",
                     {"--coop-direct"},
                     joined({opening, {{20}, {45, 0, std::int8_t(-kFull), 0}, {30}}, press(B::kX, 10), {{900}}})});
        // The cursor by the pointer: the recorded pointer deltas move it while the captain stands,
        // gently at first (a gentle pointer turns the captain toward it), then sweeping it to its
        // circle's edge and past; a re-centre brings it back; the captain walks off with the party
        // past the sluice, the camera turns, and it walks a square.
        PadScriptRow aimSide{60};
        aimSide.extButtons = det::kExtPointerAim;
        aimSide.aimB = kGentleAim;
        PadScriptRow aimAhead = aimSide;
        aimAhead.aimA = 6.0f;
        aimAhead.aimB = 0.0f;
        PadScriptRow recentre{4};
        recentre.extButtons = det::kExtRecentre;
        PadScriptRow turn{30};
        turn.turnSteps = 2;
        constexpr std::int8_t kBack = -kFull;
        s.push_back({"cursor-aim",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20}, aimSide, aimAhead, {10}, recentre, {20}},
                             {{90, 0, kFull, kBack}, {20}, turn, {10}},
                             {{40, 0, 0, kBack}, {40, 0, kFull, 0}, {40, 0, 0, kFull}, {40, 0, kBack, 0}},
                             {{200}}})});
        // Lock-on and charge: with both settings on, the lock key fixes the cursor on what lies under
        // it in front of the start (on the lock stage, a palm) and the charge key sends the party at a
        // locked enemy; the script waits, lets go, locks and charges again.
        PadScriptRow lockKey{1};
        lockKey.extFlags = det::kExtLockKey;
        PadScriptRow chargeKey{1};
        chargeKey.extFlags = det::kExtChargeKey;
        PadScriptRow bombKey{1};
        bombKey.extFlags = det::kExtBombKey;
        s.push_back(
            {"lock-on",
             "day",
             {"--coop-direct"},
             joined({opening,
                     {{20}, {25}, lockKey, {30}, chargeKey, {300}, lockKey, {30}, lockKey, {30}, chargeKey, {200}}}),
             "lockOn = 1\ncharge = 1\n"});
        // The camera's aim, then the lock key and the bomb key, each from its own extended byte: the
        // cursor goes along the camera's yaw while the aim is held and stays there.
        PadScriptRow cameraAim{10};
        cameraAim.extButtons = det::kExtCameraAim;
        s.push_back({"camera-aim",
                     "day",
                     {"--coop-direct"},
                     joined({opening, {{20}, cameraAim, {5}, lockKey, {10}, bombKey, {10}}})});
        // The second family's arc where the throws come down: the party thrown there, then the
        // captain walks up to it, sends the rest of the party free and waits while they fight.
        s.push_back({"attack-arc",
                     "day",
                     {"--coop-direct"},
                     joined({openingByTheOnion,
                             {{20}},
                             throwOnce,
                             throwOnce,
                             throwOnce,
                             {{28, 0, kFull, 0}, {40}},
                             press(B::kX, 10),
                             {{600}}})});
        // Breaking stones: the captain walks east with the party and turns north to the pebble patch
        // there; followers touching it and the free Budlets that find it break its pebbles.
        s.push_back({"pebbles",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20}, {55, 0, kFull, 0}, {40, 0, 0, std::int8_t(-kFull)}, {90}},
                             press(B::kX, 10),
                             {{900}}})});
        // Walking west: the captain walks west from the start past the hinder rock and the enemies
        // on that side to a stop short of the ground's west edge, and stands there.
        s.push_back({"walk-west",
                     "day",
                     {"--coop-direct"},
                     joined({opening, {{20}, {110, 0, std::int8_t(-kFull), 0}, {264}}})});
        // Building the pole: the captain walks the party east, north past the pebble patch and east
        // again to the pole far from the start and sends it free there; the Budlets cling to its
        // base and build it up (three Budlets take about 40 seconds).
        s.push_back({"pole",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20}, {55, 0, kFull, 0}, {62, 0, 0, std::int8_t(-kFull)}, {41, 0, kFull, 0}, {30}},
                             press(B::kX, 10),
                             {{1300}}})});
        // Riding the slider: the captain walks east onto the board slider of the slider stage and
        // stands; his weight sends it to its end, from under him, and it comes back by itself.
        s.push_back({"slider", "day", {"--coop-direct"}, joined({opening, {{20}, {60, 0, kFull, 0}, {420}}})});
        // Breaking the sluice: the captain walks the party east into the soft sluice of the sluice
        // stage and sends it free there; the followers that touch the gate and the free Budlets that
        // find it hammer at it until its three stages are down.
        s.push_back({"sluice",
                     "day",
                     {"--coop-direct"},
                     joined({opening, {{20}, {25, 0, kFull, 0}, {30}}, press(B::kX, 10), {{1500}}})});
        // A bomb's blast: the captain walks the yellow party east to the bomb stage's store and sends
        // it free there; the Budlets take bombs from the store, the whistle calls them back, and with
        // the bomb-control setting on the bomb key sends one to throw its bomb at the cursor, where
        // it goes off.
        s.push_back({"bomb",
                     "day",
                     {"--coop-direct"},
                     joined({opening,
                             {{20}, {20, 0, kFull, 0}, {20}},
                             press(B::kX, 10),
                             {{150}, {30, B::kB}, {60}, bombKey, {240}}}),
                     "bombControl = 1\n"});
        // Play together, Versus: through the file select and the course choice into a two-captain
        // day, whose message windows A answers while the parties stand.
        const std::vector<PadScriptRow> toVersusDay = joined(
            {toTitleMenu, menuSteps(1, kDown), pressA(10), {{90}}, menuSteps(1, kDown), {{30}}, pressA(10), {{240}}});
        std::vector<PadScriptRow> versusDay = toVersusDay;
        for (int i = 0; i < 25; ++i) {
            versusDay.push_back({26});
            versusDay.push_back({kPressTicks, B::kA});
        }
        s.push_back({"versus-day", "day", {}, versusDay});
        // Versus, the two players' Budlets fight, on the built-in arena: into the Versus day as
        // above (two A presses start it). Player one sweeps a held whistle over the Budlets by his
        // base, walks them north to the passes' line, east through the other barrier's pass and
        // waits there for them, then walks south to player two's base and sends them free among
        // his Budlets, which they find and fight.
        s.push_back({"versus-fight",
                     "day",
                     {},
                     joined({toVersusDay,
                             {{26}, {kPressTicks, B::kA}, {26}, {kPressTicks, B::kA}, {100}},
                             {{30, B::kB, 0, 0, 50}, {60, B::kB, 0, 0, -50}, {30, B::kB, 0, 0, 50}, {20}},
                             {{55, 0, 0, kBack}, {362, 0, kFull, 0}, {150}, {48, 0, 0, kFull}, {60}},
                             {{10, B::kX}, {400}}})});
        // A versus day on a custom map from the command line: the arena is compiled from the map
        // and the day plays on its ground.
        s.push_back({"vs-arena", "day", {"--vs-map", "assets/maps/vs-arena/map.json"}, joined({{{600}}})});
        // The extra modes' Custom Maps from the title. The custom maps menu and the captain select
        // it leads to take the d-pad and A of the replayed pad.
        const std::vector<PadScriptRow> toCustomMaps =
            joined({toTitleMenu, {{120}}, menuSteps(2, kDown), pressA(10), {{60}}, menuSteps(2, kDown), pressA(10)});
        // A mission from the menus: the list's one mission, its modifiers page and start, and the
        // captain select's first captain; the mission is won two seconds in, and its result goes
        // back to the title.
        const std::vector<PadScriptRow> toMissionCaptain =
            joined({toCustomMaps, {{300}}, pressA(10), {{60}}, pressA(10), {{30}}});
        std::vector<PadScriptRow> missionMenu =
            joined({toMissionCaptain, pressA(10), {{300}}, press(B::kDown, 10), pressA(20), {{120}}});
        s.push_back({"mission-menu", "day", {}, missionMenu, nullptr, {}, std::nullopt, "trial"});
        // The same on the mission whose cameras turn to its Onion for a second and that is won
        // two seconds later than the other.
        s.push_back({"mission-focus", "day", {}, joined({missionMenu, {{240}}}), nullptr, {}, std::nullopt, "focus"});
        // The captain grid of a one-player mission on the HD models, open for three seconds.
        s.push_back({"captain-grid", "hd", {}, joined({toMissionCaptain, {{90}}}), nullptr, {}, std::nullopt, "trial"});
        // A campaign from the menus: the list's one campaign, its first slot, a new game from the
        // modifiers page, the captain select's first captain, the zone map's start zone; the zone's
        // day ends two seconds in, and its result goes back to the title.
        std::vector<PadScriptRow> campaignMenu = joined({toCustomMaps,
                                                         {{300}},
                                                         pressA(10),
                                                         {{60}},
                                                         pressA(10),
                                                         {{60}},
                                                         pressA(10),
                                                         {{30}},
                                                         pressA(10),
                                                         {{300}},
                                                         pressA(10),
                                                         {{420}},
                                                         press(B::kDown, 10),
                                                         pressA(20),
                                                         {{120}}});
        s.push_back({"campaign-menu", "day", {}, campaignMenu, nullptr, {}, std::nullopt, nullptr, "tales"});
        // The Pom's stage of the boss profile: the captain, facing the open bloom beside his start,
        // throws his four followers into it one by one, then waits for it to close and turn them.
        std::vector<PadScriptRow> pomThrows = pressA(160);
        pomThrows.push_back({60});
        for (int i = 0; i < 4; ++i) pomThrows.insert(pomThrows.end(), {{30, B::kA}, {40}});
        pomThrows.push_back({600});
        s.push_back({"pom-throws", "boss", {"--coop-direct"}, pomThrows});
        addEuropeanScripts(s);
        return s;
    }();
    return scripts;
}

}  // namespace

const std::vector<PadScript>& padScripts() { return table(); }

const PadScript* padScriptNamed(std::string_view name) {
    for (const PadScript& script : table()) {
        if (name == script.name) return &script;
    }
    return nullptr;
}

int padScriptLength(const PadScript& script) {
    int ticks = 0;
    for (const PadScriptRow& row : script.rows) ticks += row.ticks;
    return ticks;
}

namespace {

std::vector<PadRecord> ticksOf(const std::vector<PadScriptRow>& rows) {
    std::vector<PadRecord> ticks;
    for (const PadScriptRow& row : rows) {
        PadRecord pad;
        pad.buttons = row.buttons;
        pad.stickX = row.stickX;
        pad.stickY = row.stickY;
        pad.cStickX = row.cStickX;
        pad.cStickY = row.cStickY;
        pad.triggerL = row.triggerL;
        pad.triggerR = row.triggerR;
        for (int i = 0; i < row.ticks; ++i) ticks.push_back(pad);
    }
    return ticks;
}

// Each tick's extended controls of a pad's rows, in order.
std::vector<const PadScriptRow*> rowOfEachTick(const std::vector<PadScriptRow>& rows) {
    std::vector<const PadScriptRow*> each;
    for (const PadScriptRow& row : rows)
        for (int i = 0; i < row.ticks; ++i) each.push_back(&row);
    return each;
}

void putExtended(det::TickPlayer& player, const PadScriptRow& row) {
    player.extButtons = row.extButtons;
    player.yawAuxOrFlags = row.extFlags;  // the action switches of the newest version
    player.aimA = row.aimA;
    player.aimB = row.aimB;
    player.turnSteps = row.turnSteps;
}

}  // namespace

std::vector<PadRecord> padScriptTicks(const PadScript& script) { return ticksOf(script.rows); }

std::vector<std::uint8_t> padRecording(const PadScript& script) {
    constexpr int kVersion = det::kNewestRecordingVersion;
    const std::vector<PadRecord> ticks = padScriptTicks(script);
    const std::vector<const PadScriptRow*> rows = rowOfEachTick(script.rows);
    const std::vector<PadRecord> second = ticksOf(script.secondRows);
    const std::vector<const PadScriptRow*> secondRows = rowOfEachTick(script.secondRows);
    std::vector<std::uint8_t> bytes(det::kRecordingHeaderSize + ticks.size() * det::frameSizeOf(kVersion));
    det::encodeHeader(kVersion, bytes.data());
    std::uint8_t* frame = bytes.data() + det::kRecordingHeaderSize;
    for (std::size_t tick = 0; tick < ticks.size(); ++tick) {
        det::TickRecord record;
        for (det::TickPlayer& player : record) player.pad = kUnconnectedPad;
        record[0].pad = ticks[tick];
        putExtended(record[0], *rows[tick]);
        if (tick < second.size()) {
            record[1].pad = second[tick];
            putExtended(record[1], *secondRows[tick]);
        } else if (!script.secondRows.empty()) {
            record[1].pad = PadRecord{};
        }
        det::encodeFrame(record, kVersion, frame);
        frame += det::frameSizeOf(kVersion);
    }
    return bytes;
}

}  // namespace ambrel::test
