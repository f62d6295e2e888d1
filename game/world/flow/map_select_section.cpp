/*
 * Runs the screen where the next stage is picked, then hands over to the section that follows.
 * create() builds the node and its set-up child, whose update() drives one chooser at a time: the
 * debug menu, the campaign's zone map, the world map or the challenge course select. An accepted
 * choice stores its destination in next, sets state to kLeaving and starts a fade to 0. When the
 * fade level reaches 0, update() passes the destination to the flow and requests the section
 * change.
 */
#include "game/world/flow/map_select_section.h"

#include <cstdio>

#include "game/audio/scene_audio_state.h"
#include "game/audio/se_system.h"
#include "game/custom/campaign_request.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_play.h"
#include "game/port/menus/zone_map.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/draw_cm_course_select.h"
#include "game/screens/draw_world_map.h"
#include "game/world/budlet/container_counts.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/menu.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/challenge_ranking.h"
#include "game/world/flow/demo_parms.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/sound_scene_banks.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"MapSelect"};

constexpr float kFadeRate = 3.0f;
constexpr int kSubSectionShift = 16;
constexpr int kCourseMaskValue = 3;  // the play state's value that holds the course-open mask
constexpr int kStoryChallengeId = 7;
constexpr int kLastChallengeId = 5;
constexpr int kLastCourse = 5;
constexpr int kChallengeCourses = 5;  // courses 0..4 of the challenge mode
constexpr int kChallengeMaskCourses = 6;
constexpr int kStorySoundScene = 3;
constexpr int kChallengeSoundScene = 10;
constexpr int kLoadingDelayFrames = 60;
constexpr int kStageMenuX = 320;
constexpr int kStageMenuY = 270;
constexpr std::uint32_t kMenuBackKey = 0x2000;  // B
constexpr int kMessageHeap = 6;
constexpr int kMessageHeapBytes = 0x19800;  // 104,448
constexpr int kMessageHeapFlags = 0x100;
constexpr int kArenaChallengeId = 0;
constexpr const char* kArenaFile = "stages/vsarena.ini";
constexpr float kDefaultStartHour = 7.0f;

// Falls back to 7.0 when the flow has no parameters, so the clock can be set either way.
float dayStartHour() {
    const GamePrms* prms = gameflow().parameters;
    return prms != nullptr ? prms->dayStartHour.value : kDefaultStartHour;
}

// A campaign run chooses its zone on the campaign's zone map.
bool zoneMapMode() { return ambrel::missionMode() && ambrel::campaignLoaded(); }

// Sets the goal and the rate but leaves fadeLevel alone, so update() has to wait for the fade over
// later frames.
void fadeTo(float target) {
    gsys->fadeTarget = target;
    gsys->fadeRate = kFadeRate;
}

// Returns a reference into the play state: openAllMaps() writes through it and openWorldMap()
// hands out its address. Bit n stands for course n, so a value of 5 opens courses 0 and 2.
std::int32_t& courseMask() { return playState().values[kCourseMaskValue]; }

bool unlockZones() { return gamecore::setting(gameCoreHooks().unlockZones) != 0; }

// A course past the byte table counts as 0 parts instead of reading beyond it. playerState must
// not be null here; openWorldMap() checks it first.
int courseShipParts(int course) { return course < PlayerState::kCourseBytes ? playerState->courseBytes[course] : 0; }

}  // namespace

// Applies one of three filters to the stage list: challenge, story with everything unlocked, or
// story by open courses. Stages with visible at 0 are dropped in all three, even when unlocked.
// The pointers refer to the list's own nodes.
std::vector<StageInfo*> MapSelectSetupSection::listedStages() {
    std::vector<StageInfo*> listed;
    const GameFlow& flow = gameflow();
    const bool unlock = ambrel::flow::unlockAll();
    for (CoreNode* node = stageList().child; node != nullptr; node = node->next) {
        auto* stage = static_cast<StageInfo*>(node);
        if (flow.challengeMode != 0) {
            kLog.print("checking map in challenge mode!\n");
            // The test against 8 comes first, so an id of 8 or more is not used as a shift. With
            // mask 5, ids 0 and 2 pass and id 1 fails. The limit of 5 in the next test also keeps
            // out the story's id, 7, when everything is unlocked.
            const bool open =
                unlock || (stage->challengeId < 8 && (flow.challengeCourseMask >> stage->challengeId) & 1);
            if (stage->visible != 0 && stage->challengeId <= kLastChallengeId && open) listed.push_back(stage);
            continue;
        }
        const int course = stage->courseId;
        if (unlock) {
            if (course <= kLastCourse && stage->visible != 0 && stage->challengeId == kStoryChallengeId) {
                listed.push_back(stage);
            }
            continue;
        }
        // The player state decides when there is one. Without it the play state's mask does, with
        // the range check ahead of the shift.
        const bool open = playerState != nullptr ? playerState->isCourseOpen(course)
                                                 : course <= kLastCourse && ((courseMask() >> course) & 1) != 0;
        if (open && stage->visible != 0 && stage->challengeId == kStoryChallengeId) listed.push_back(stage);
    }
    return listed;
}

MapSelectSetupSection::MapSelectSetupSection() : Node("MapSelect section") {
    // The destination sits above the low 16 bits and update() shifts it back down: an id of 3
    // would be held as 0x30000. kExit stands until a choice replaces it.
    next = std::uint32_t(kExit) << kSubSectionShift;
    ambrel::heapObject<SeSystem>();  // becomes the global sound-effect system
    controller = ambrel::heapObject<Controller>(1);
    stageMenu = buildStageMenu();
}

// Each entry carries its stage's index, which selectFromMenu() looks up again. The filter runs at
// build time, so newly opened courses need a newly built menu.
Menu* MapSelectSetupSection::buildStageMenu() {
    auto* menu = ambrel::heapObject<Menu>(controller, gsys->consoleFont, false);
    menu->x = kStageMenuX;
    menu->y = kStageMenuY;
    menu->addOption(MenuOption::kReleased, kMenuBackKey, menuDelegate(menu, &Menu::back));
    for (StageInfo* stage : listedStages()) {
        MenuItem* item = menu->addItem(stage->stageName, menuDelegate(this, &MapSelectSetupSection::selectFromMenu));
        item->value = stage->index;
    }
    menu->addItem(nullptr);
    menu->addItem("Open All Maps", menuDelegate(this, &MapSelectSetupSection::openAllFromMenu));
    return menu;
}

// The menu is told to close even when select() refuses the stage; state then stays kChoosing.
void MapSelectSetupSection::selectFromMenu(Menu& menu) {
    if (menu.current == nullptr) return;
    select(stageList().at(menu.current->value));
    menu.close();
}

void MapSelectSetupSection::openAllFromMenu(Menu& menu) {
    if (gameflow().challengeMode != 0) {
        openAllChallengeMaps();
    } else {
        openAllMaps();
    }
    menu.close();
    stageMenu = buildStageMenu();
    stageMenu->open();
    openMenu = stageMenu;
}

// A null stage, or one that makeCurrent() refuses, returns before next, the clock or state is
// touched, so the section keeps choosing.
void MapSelectSetupSection::select(StageInfo* stage) {
    GameFlow& flow = gameflow();
    if (stage == nullptr || !stageList().makeCurrent(stage)) return;
    ambrel::speedrun::onStageEnter(
        {stage->courseId, flow.day, playState().second, stageList().dayOver != 0, flow.challengeMode != 0});
    // A mask of 0 stays 0. Otherwise the chosen course's bit is added: mask 1 and course 2 give 1
    // | 4 = 5.
    if (flow.challengeCourseMask != 0 && stage->courseId < kChallengeMaskCourses) {
        flow.challengeCourseMask = static_cast<std::uint8_t>(flow.challengeCourseMask | (1u << stage->courseId));
    }
    next = std::uint32_t(kMainGame) << kSubSectionShift;
    flow.setClockTime(dayStartHour());
    state = kLeaving;
    fadeTo(0.0f);
}

void MapSelectSetupSection::openAllMaps() {
    kLog.print("opening all maps !!\n");
    // The old mask is copied first, since after the OR with 63 no course looks closed. The search
    // runs down from course 5: an old mask of 7 gives 5, 56 gives 2, and 63 leaves
    // mainGameStage[1] as it was.
    const std::int32_t before = courseMask();
    courseMask() |= (1 << (kLastCourse + 1)) - 1;
    int start = -1;
    for (int course = kLastCourse; course >= 0 && start < 0; --course) {
        if (((before >> course) & 1) == 0) start = course;
    }
    if (start >= 0) gameflow().mainGameStage[1] = start;
}

void MapSelectSetupSection::openAllChallengeMaps() {
    kLog.print("opening all challenge maps !!\n");
    // (1 << 5) - 1 = 31 sets bits 0 to 4 and keeps those already set.
    gameflow().challengeCourseMask |= (1 << kChallengeCourses) - 1;
}

// Results 6 and 7 share one number range with the course ids, so they must be caught before the
// course lookup.
void MapSelectSetupSection::takeWorldMapResult(int result) {
    if (result == kWorldMapTitles || result == kWorldMapFileSelect) {
        next = std::uint32_t(result == kWorldMapTitles ? kExit : kCardSelect) << kSubSectionShift;
        state = kLeaving;
        fadeTo(0.0f);
        return;
    }
    // A course that matches no stage leaves the section choosing.
    select(stageList().firstWithCourseId(result));
}

// Without a player state the map gets a null view. Otherwise the view points into live player
// data, which must last as long as the map uses it.
void MapSelectSetupSection::openWorldMap() {
    GameFlow& flow = gameflow();
    zen::WorldMapProgress* view = nullptr;
    if (playerState != nullptr) {
        progress = ambrel::heapObject<zen::WorldMapProgress>();
        view = progress;
        PlayerState& player = *playerState;
        view->courseMask = &courseMask();
        view->onionMask = &player.containerFlag;
        view->onionShown = &player.courseMask;
        for (int course = 0; course < PlayerState::kCourses; ++course)
            view->partsFound[course] = courseShipParts(course);
        view->partRecords = player.registeredParts;
        view->partsCollected = player.getCurrParts();
        for (int colour = 0; colour < kContainerColours; ++colour) {
            // Adds up one colour over its container stages; counts of 10, 5 and 2, for instance,
            // give 17.
            int sum = 0;
            for (int stage = 0; stage < kContainerStages; ++stage) sum += containerBudls[colour][stage];
            view->onionBudlets[colour] = sum;
        }
        view->allOnions = gamecore::setting(gameCoreHooks().allOnions) != 0;
        view->unlockZones = unlockZones();
        view->diary.day = flow.day;
        view->diary.dayEntries = player.resultFlags.dayEntries;
        view->diary.totalShipParts = PlayerState::kShipParts;
    }
    worldMap = ambrel::heapObject<zen::DrawWorldMap>(view);
    // A negative stage number is raised to 0 before it reaches the map, so -1 starts it at 0.
    const int opened = flow.mainGameStage[1] < 0 ? 0 : flow.mainGameStage[1];
    const int last = flow.mainGameStage[0] < 0 ? 0 : flow.mainGameStage[0];
    worldMap->start(opened, last);
}

// Results other than -2 are challenge ids, not course ids, hence a different lookup from the world
// map's.
void MapSelectSetupSection::takeCourseSelectResult(int result) {
    if (result == kChallengeBack) {
        takeWorldMapResult(kWorldMapTitles);
        return;
    }
    select(stageList().firstWithChallengeId(result));
}

// The order of the branches is their priority: an open debug menu holds back the rest, then come
// the speedrun reset, the zone map and the mode's own chooser. Once state leaves kChoosing, no
// chooser is updated again.
void MapSelectSetupSection::update() {
    controller->update();
    GameFlow& flow = gameflow();
    if (openMenu != nullptr) {
        openMenu = openMenu->doUpdate(false);
        // The menu's update may have led to select(). If the menu is gone and state is kLeaving,
        // control goes on to the fade test; a menu still open delays the exit.
        if (openMenu != nullptr || state != kLeaving) return;
    } else if (state == kChoosing && ambrel::speedrun::takeResetTrigger(ambrel::speedrun::tickMs())) {
        next = std::uint32_t(kCardSelect) << kSubSectionShift;
        state = kLeaving;
        fadeTo(0.0f);
    } else if (state == kChoosing && zoneMapMode()) {
        if (!zoneMapOpened) {
            zoneMapOpened = true;
            ambrel::menu::openZoneMap();
        }
        // 1 starts the zone, 0 gives up the campaign, and another value keeps the map up for the
        // next frame.
        const std::int32_t result = ambrel::menu::zoneMapStep();
        if (result == 1) {
            // A zone's day is played on the arena stage that its mission map fills.
            StageList& stages = stageList();
            if (StageInfo* arena = stages.firstWithChallengeId(kArenaChallengeId))
                stages.makeCurrent(arena, kArenaFile);
            flow.setClockTime(ambrel::missionStartHour(dayStartHour()));
            next = std::uint32_t(kMainGame) << kSubSectionShift;
            state = kLeaving;
            fadeTo(0.0f);
        } else if (result == 0) {
            // Clearing these makes zoneMapMode() false at once. The call below sets kLeaving in
            // the same frame, which keeps the next update() from opening the world map instead.
            ambrel::setMissionMode(false);
            ambrel::clearCampaignLoaded();
            takeWorldMapResult(kWorldMapTitles);
        }
    } else if (state == kChoosing && flow.challengeMode == 0) {
        if (worldMap == nullptr) openWorldMap();
        if (worldMap->update(controller)) takeWorldMapResult(worldMap->result);
    } else if (state == kChoosing) {
        if (courseSelect == nullptr) {
            courseSelect = ambrel::heapObject<zen::DrawCMcourseSelect>();
            courseSelect->menu.openMask = flow.challengeCourseMask;
            courseSelect->bestScore = [](int course, int place) {
                return challengeBestScore(gameflow().gamePrefs, course, place);
            };
            courseSelect->start();
        }
        if (courseSelect->update(controller)) takeCourseSelectResult(courseSelect->result);
    }
    // Setting kLeft makes the hand-over run once; without it the bank choice and the change
    // request would repeat each frame while the level stays 0.
    if (state != kLeaving || gsys->fadeLevel != 0.0f) return;
    state = kLeft;
    flow.nextSubSection = static_cast<std::int32_t>(next >> kSubSectionShift);
    vaudio::selectTitleSceneBank();
    gsys->sectionChangeRequested = 1;
}

// Draws back to front, with the debug menu last and so on top. The world map is still drawn during
// the fade-out, but the course select stops as soon as state leaves kChoosing.
void MapSelectSetupSection::draw(Graphics& gfx) {
    if (ambrel::det::glSuppressed()) return;
    gfx.setViewport(gfx.screen());
    gfx.setScissor(gfx.screen());
    gfx.setClearColour(Colour{0, 0, 0, 255});
    gfx.applyClearColour();
    if (zoneMapOpened) ambrel::menu::drawZoneMap();
    if (worldMap != nullptr) worldMap->draw(gfx);
    if (courseSelect != nullptr && state == kChoosing) courseSelect->draw(gfx);
    if (openMenu != nullptr) openMenu->draw(gfx);
}

// The loading screen brackets the building of the set-up node, so a new early return between its
// begin and end calls would leave it open.
Node* MapSelectSection::create() {
    GameFlow& flow = gameflow();
    Node* node = ambrel::heapObject<Node>("<MapSelectSection>");
    gsys->frameRateMode = 1;
    for (std::int32_t& value : stageList().startValues) value = 0;
    // The message heap over a block of its own, so that no heap points into a section's freed memory.
    ambrel::flow::makeOwnedHeap(kMessageHeap, "message", kMessageHeapBytes, Heap::Stack);
    gsys->heaps[kMessageHeap].flags = kMessageHeapFlags;
    gsys->beginLoadingScreen(nullptr, 1, kLoadingDelayFrames);
    auto* setup = ambrel::heapObject<MapSelectSetupSection>();
    // A challenge run is put on day 1; the story keeps the day already in the flow.
    if (flow.challengeMode != 0) flow.day = 1;
    if (flow.challengeMode == 0 && !zoneMapMode()) {
        // The world map's start prints even while log output is off.
        const int savedLogOutput = gsys->debugPrint;
        gsys->debugPrint = 1;
        kLog.print("opening map window with %d : %d\n", flow.mainGameStage[1], flow.mainGameStage[0]);
        gsys->debugPrint = savedLogOutput;
    }
    fadeTo(1.0f);
    node->add(setup);
    gsys->endLoadingScreen();
    // A campaign run gets the story's scene 3 even with challengeMode set; without the zone map
    // test it would get 10.
    vaudio::sceneSetup(flow.challengeMode != 0 && !zoneMapMode() ? kChallengeSoundScene : kStorySoundScene, 0);
    // The demo parameters go under the flow node, where the debug tools edit them.
    if (DemoParms* demo = DemoParms::current; demo != nullptr && flow.genFlow != nullptr) {
        // Taken out of its present place first, so that the node does not hang under two parents.
        demo->remove();
        demo->name = "DemoFlag Parms";
        flow.genFlow->addGenNode("DemoFlag Parms", demo);
    }
    return node;
}
