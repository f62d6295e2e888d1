// The 2D screens: prompt and pointer-target records, menu pointer hooks and game queries, the radar.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "game/content/character_catalogue.h"
#include "game/custom/mission_play.h"
#include "game/hdmodel/art_texture.h"
#include "game/port/coop_state.h"
#include "game/port/menus/randomizer_menu.h"
#include "game/port/versus_match.h"
#include "game/screens/draw_container.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/radar_menu.h"
#include "game/screens/screen_game_queries.h"
#include "game/screens/screen_prompt_hooks.h"
#include "game/screens/ux_scr_file_select_mgr.h"
#include "game/shell/input/button_prompts.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/settings/settings_language.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/day_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/day_over_screens.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_movie_interface.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace ambrel::shell {

namespace {

// The 2D screens' prompt records, in the input layer's types.
input::TargetRect targetRect(const q2d::WindowRect& r) { return {r.x0, r.y0, r.x1, r.y1}; }

q2d::WindowRect grownPromptRect(const q2d::WindowRect& glyph, const q2d::PromptSibling* siblings, int count) {
    input::PromptSibling converted[input::kPromptSiblingCapacity];
    const int n = std::clamp(count, 0, input::kPromptSiblingCapacity);
    for (int i = 0; i < n; ++i) converted[i] = {targetRect(siblings[i].rect), siblings[i].buttonGlyph};
    const input::TargetRect grown = input::growPromptRect(targetRect(glyph), converted, n);
    return {grown.x0, grown.y0, grown.x1, grown.y1};
}

void recordScreenPrompt(std::uint16_t glyph, const q2d::WindowRect& rect, const char* screenName,
                        const char* textureName, bool clickable, const char* note) {
    input::recordDrawnPrompt(input::promptButtons(static_cast<char>(glyph)), targetRect(rect), screenName, textureName,
                             clickable, note);
}

// A keyboard prompt in place of a button glyph: the keycap pass draws the key there; a glyph that
// is not visible gets none.
void addKeyboardPrompt(char glyph, float centreX, float centreY, float height, float opacity) {
    input::addPromptTarget(glyph, centreX, centreY, height, height, opacity);
}

// The menus' targets as the pointer layer's rectangles (the same four corners).
int copyTargets(const zen::PointerTarget* from, int count, input::TargetRect* to) {
    const int n = std::min(count, input::kFrameTargetCapacity);
    for (int i = 0; i < n; ++i) to[i] = {from[i].x0, from[i].y0, from[i].x1, from[i].y1};
    return n;
}

int menuNearestTarget(float x, float y, const zen::PointerTarget* targets, const std::uint8_t* enabled, int count,
                      int margin) {
    input::TargetRect rects[input::kFrameTargetCapacity];
    return input::nearestTarget(x, y, rects, enabled, copyTargets(targets, count, rects), margin);
}

int menuPointerOverTarget(float x, float y, const zen::PointerTarget* targets, const std::uint8_t* enabled, int count,
                          int margin) {
    input::TargetRect rects[input::kFrameTargetCapacity];
    return input::pointerOverTarget(x, y, rects, enabled, copyTargets(targets, count, rects), margin);
}

int versusCreatureLimit() { return vs::rules().creatureLimit; }

}  // namespace

void wireScreens() {
    q2d::ScreenPromptHooks hooks;
    hooks.collectingMenuTargets = input::targetFrameCollecting;
    hooks.addMenuTarget = [](int id, const q2d::WindowRect& rect) { input::addFrameTarget(id, targetRect(rect)); };
    hooks.buttonGlyphOfTexture = input::promptLetter;
    hooks.buttonMaskOfGlyph = input::promptButtons;
    hooks.isControllerDiagramScreen = input::isControllerDiagram;
    hooks.growPromptRect = grownPromptRect;
    hooks.recordButtonPrompt = recordScreenPrompt;
    hooks.showKeyboardPrompts = input::showKeyboardPrompts;
    hooks.addPromptTarget = addKeyboardPrompt;
    hooks.buttonPromptName = [](char letter, char* name) {
        char label[input::kPromptLabelSize] = {};
        input::promptLabel(letter, label);
        std::memcpy(name, label, sizeof label);
    };
    // Shift bindings act only while a message window is up.
    hooks.noteMessageWindow = input::markMessageWindow;
    q2d::setScreenPromptHooks(hooks);

    zen::setMenuPointerHooks({input::notePointerUse, menuNearestTarget, menuPointerOverTarget, input::takePointerBack});
    // The Onion's counting steps by ten while Y is held when the setting says so.
    zen::DrawContainer::stepTen = [] { return settings::onionStep10() != 0; };
    // The file select's day-browse arrows go on the port's text layer (opened here when no other
    // pass has it open).
    zen::setFileSelectTextHooks({[](const zen::FileSelectText* texts, int count, int width, int height) {
        const bool opened = !ui::textLayerOpen();
        if (opened) ui::beginTextLayer(width, height);
        for (int k = 0; k < count; ++k) {
            const zen::FileSelectText& t = texts[k];
            const ui::Rgba colour{t.rgba[0], t.rgba[1], t.rgba[2], t.rgba[3]};
            ui::drawTextWithShadow(t.x, t.y, t.text, colour, colour, t.size, t.height);
        }
        if (opened) ui::endTextLayer();
    }});
    // The rest of the answers come from the section flow, captains and characters when they exist.
    zen::ScreenGameQueries queries = zen::screenGameQueries();
    queries.twoCaptainMode = coop::isTwoCaptainMode;
    queries.captainOf = coop::captainOf;
    queries.language = [] { return static_cast<int>(settings::cachedLanguage()); };
    queries.applyCursorMode = input::applyCursorMode;
    queries.versusCreatureLimit = versusCreatureLimit;
    queries.missionActive = missionActive;
    queries.campaignZoneActive = campaignZoneActive;
    // The pause menu lets the running randomizer file's share code be copied with Ctrl+C.
    queries.pauseShortcuts = menu::copyShareCodeOnCtrlC;
    queries.challengeMode = [] { return gameflow().challengeMode != 0; };
    queries.postGameMessage = [](int message, int value) {
        if (GameInterface* game = gameflow().gameInterface) game->message(message, value);
    };
    queries.dayNumber = [] { return static_cast<int>(gameflow().day); };
    // The HUD's portraits: the art pictures, and an installed character's own portrait.
    queries.artTexture = [](const char* name) { return name != nullptr ? artTextureOf(name) : nullptr; };
    queries.customCharacterArt = [](int captainId) -> Texture* {
        const char* portrait = characterPortrait(captainId);
        return portrait != nullptr ? artTextureOf(portrait) : nullptr;
    };
    // A message window or a cut scene's camera holds the day.
    queries.messageHold = [] { return mainGame().tutorialWindow != nullptr || cinematicPlaying(); };
    queries.clockTime = [] { return gameflow().timeOfDay; };
    queries.hasPlayerState = [] { return playerState != nullptr; };
    queries.shipPartCollected = [](std::uint32_t id) {
        return playerState != nullptr && playerState->isPartCollected(FourCharId(id));
    };
    queries.dayTime = [] {
        const GameCoreSection* core = GameCoreSection::current;
        return core != nullptr && core->dayMgr != nullptr ? core->dayMgr->time : 0.0f;
    };
    zen::setScreenGameQueries(queries);

    // The Y menu's radar map over the day's captains; built anew on each Y press.
    zen::RadarWorld radar;
    radar.figures = [](zen::RadarFigures& figures) {
        for (int c = 0; c < GameStat::kColours; ++c) {
            figures.squad[c] = GameStat::formation.values[c];
            figures.withOnion[c] = GameStat::formation.values[c] + GameStat::container.values[c];
        }
        figures.field = GameStat::free.total() + GameStat::work.total() + GameStat::me.total();
        if (playerState == nullptr) return;
        figures.shipParts = playerState->partsCollected;
        figures.requiredParts = playerState->requiredPartCount;
        const ModuleLog log{"PlayerState"};
        for (int c = 0; c < GameStat::kColours; ++c) {
            if ((playerState->containerFlag >> c & 1) != 0)
                log.print("color %d : %x is on\n", c, playerState->containerFlag);
        }
    };
    radar.radarAvailable = [] { return playerState == nullptr || playerState->hasRadar(); };
    radar.stageIndex = [] {
        const StageInfo* stage = stageList().current;
        return stage != nullptr ? static_cast<int>(stage->courseId) : 0;
    };
    radar.captainCount = [] {
        const GameCoreSection* core = GameCoreSection::current;
        return core == nullptr ? 0 : (core->secondNavi != nullptr ? 2 : 1);
    };
    radar.captain = [](int index, float& x, float& z, float& facing) {
        const GameCoreSection* core = GameCoreSection::current;
        Navi* navi = core == nullptr ? nullptr : (index == 1 ? core->secondNavi : core->firstNavi);
        if (navi == nullptr) return false;
        const Vector3f at = navi->getPosition();
        x = at.x, z = at.z, facing = navi->faceDirection;
        return true;
    };
    radar.creatureLimit = settings::budlLimit;
    radar.zoomInput = input::zoomAxis;
    radar.onion = [](int colour, float& x, float& z) {
        ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(colour) : nullptr;
        if (onion == nullptr) return false;
        const Vector3f at = onion->getPosition();
        x = at.x, z = at.z;
        return true;
    };
    radar.ship = [](float& x, float& z) {
        ItemCreature* ship = itemMgr != nullptr ? itemMgr->getUfo() : nullptr;
        if (ship == nullptr) return false;
        const Vector3f at = ship->getPosition();
        x = at.x, z = at.z;
        return true;
    };
    // A dot per live Budl (not dying or dead) in its colour, then one per buried sprout, until
    // the pool is full.
    radar.creatures = [](float* xz, int* colours, int capacity) {
        int count = 0;
        const auto add = [&](const Vector3f& at, int colour) {
            if (count >= capacity) return;
            xz[2 * count] = at.x, xz[2 * count + 1] = at.z, colours[count] = colour;
            ++count;
        };
        forEachBudl([&](Budl& budl) {
            if (budl.isAlive() && budl.stateId != BudlStateId::kDying && budl.stateId != BudlStateId::kDead) {
                add(budl.getPosition(), budl.colour);
            }
        });
        if (itemMgr != nullptr) {
            for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
                auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
                if (item != nullptr && item->objType == ItemMgr::kSprout) add(item->getPosition(), -1);
            }
        }
        return count;
    };
    // The stage's part list; no creature carries a part yet, so each lies at the world origin.
    radar.shipPart = [](int index, float& x, float& z) {
        if (playerState == nullptr || index >= playerState->registeredParts) return false;
        x = z = 0.0f;
        return true;
    };
    zen::setRadarWorld(radar);
    GameMovieInterface::makeRadarMenu = [](int player) -> MenuWindow* {
        auto* menu = heapObject<zen::RadarMenu>(player, zen::radarWorld().stageIndex());
        menu->open();
        return menu;
    };

    // The day over's account screen (its save dialogue writes the day) over the day's report
    // pages, and the challenge result window.
    DayOverHooks& dayOver = dayOverHooks();
    dayOver.resultText = dayResultText;
    dayOver.buildAccountScreen = buildDayAccountScreen;
    dayOver.buildChallengeResult = buildDayChallengeResult;
    dayOver.buildFinalResult = buildDayFinalResult;
}

}  // namespace ambrel::shell
