#pragma once
// The MAPSELECT state of the one-player section: the stages the story may go to next (the world map
// in story mode, the course select in challenge mode) and the choice that moves on to MAINGAME.
#include <cstdint>
#include <vector>

#include "src/sysBrisel/node/core_node.h"

class Controller;
class Graphics;
class Menu;
class StageInfo;

namespace zen {
class DrawCMcourseSelect;
class DrawWorldMap;
struct WorldMapProgress;
}  // namespace zen

class MapSelectSetupSection : public Node {
public:
    static constexpr std::int32_t kChoosing = 0;
    static constexpr std::int32_t kLeaving = 1;
    static constexpr std::int32_t kLeft = -1;
    static constexpr int kWorldMapTitles = 6;      // the world map's "back to the titles"
    static constexpr int kWorldMapFileSelect = 7;  // its "back to the file select"
    static constexpr int kChallengeBack = -2;

    MapSelectSetupSection();

    void update() override;
    void draw(Graphics& gfx) override;

    // The stages the stage menu lists, in list order (story or challenge filter).
    static std::vector<StageInfo*> listedStages();
    // A stage chosen: current stage, file names, clock, then the fade-out to MAINGAME.
    void select(StageInfo* stage);
    // "Open All Maps" in story mode: courses 0..5 open, the world map starts at the highest newly opened.
    static void openAllMaps();
    static void openAllChallengeMaps();
    // A world-map result: 6 titles, 7 file select, else the first stage of that course id.
    void takeWorldMapResult(int result);
    // The story's world map over the player's progress, started with the newly opened course and
    // the last played stage.
    void openWorldMap();
    // The challenge mode's course select: a course leads to its stage, -2 back to the file select.
    void takeCourseSelectResult(int result);

    // The debug menu of the listed stages with "Open All Maps" (placed at 320, 270); its entries
    // select their stage, "Open All Maps" opens the courses and shows a fresh menu.
    Menu* buildStageMenu();
    void selectFromMenu(Menu& menu);
    void openAllFromMenu(Menu& menu);

    Controller* controller = nullptr;
    Menu* stageMenu = nullptr;
    Menu* openMenu = nullptr;  // the debug menu shown, or none
    std::int32_t state = kChoosing;
    std::uint32_t next = 0;
    bool worldMapAsked = false;
    bool zoneMapOpened = false;             // a campaign run chooses its zone on the campaign's zone map
    zen::DrawWorldMap* worldMap = nullptr;  // on the section's heap
    zen::WorldMapProgress* progress = nullptr;
    zen::DrawCMcourseSelect* courseSelect = nullptr;  // challenge mode, on the section's heap
};

class MapSelectSection {
public:
    // The section node with its set-up child, under its own loading screen.
    static Node* create();
};
