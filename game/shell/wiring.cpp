/*
 * Connects the game's layers by filling the function tables (seams) that each layer exposes with
 * functions of other layers, so the layers need not include one another. Small adapters translate
 * types, guard null managers and read settings or flow state at call time. The wire functions
 * build or extend a table and hand it to its owner; wireProgram runs most of them in a fixed
 * order, while the crash, world, quick-save, application and main-loop wiring are separate entry
 * points. wiringSeams then reads the installed tables back, and wiringReport turns the empty ones
 * into text. A few file-level pointers and copies link the wiring to the callbacks and the report.
 */
#include "game/shell/wiring.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "game/audio/audio_stats.h"
#include "game/audio/mixer_driver.h"
#include "game/audio/movie_sound.h"
#include "game/audio/movie_sound_stream.h"
#include "game/audio/scene_audio_state.h"
#include "game/audio/se_system.h"
#include "game/audio/sequence_archive.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_system.h"
#include "game/audio/system_sounds.h"
#include "game/audio/wave_scenes.h"
#include "game/content/budlet_models.h"
#include "game/content/hd_models.h"
#include "game/content/texture_packs.h"
#include "game/content/texture_replacement.h"
#include "game/custom/custom_map_files.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_play.h"
#include "game/custom/vs_map_selection.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/boss_mgr.h"
#include "game/enemies/enemy_generator.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_personality.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gx_init.h"
#include "game/gx/gl/log_hooks.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/pad_record.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/readable_memory.h"
#include "game/gx/textures/texture_cache.h"
#include "game/gx/textures/texture_pack_index.h"
#include "game/port/achievements.h"
#include "game/port/card/card_service.h"
#include "game/port/card/game_state.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/port/coop_state.h"
#include "game/port/hard_mode.h"
#include "game/port/input_hook.h"
#include "game/port/menus/custom_maps_menu.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/mission_overlay.h"
#include "game/port/menus/modifiers_page.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/menus/part_race_menu.h"
#include "game/port/menus/randomizer_menu.h"
#include "game/port/menus/result_prompts.h"
#include "game/port/menus/setup_menu_dispatch.h"
#include "game/port/menus/speedrun_menu.h"
#include "game/port/menus/versus_overlay.h"
#include "game/port/next_run_rules.h"
#include "game/port/overlay/keycaps.h"
#include "game/port/overlay/overlay_renderer.h"
#include "game/port/overlay/quick_load_progress.h"
#include "game/port/progression/repair_run.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quick_save.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/quick_save_files.h"
#include "game/port/quicksave/save_record.h"
#include "game/port/randomizer_run.h"
#include "game/port/run_mode.h"
#include "game/port/run_options.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/port/state_hash.h"
#include "game/port/state_hash_log.h"
#include "game/port/two_pass_tick.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/ui/notification_log.h"
#include "game/port/versus_match.h"
#include "game/screens/card_worker.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/movie_hooks.h"
#include "game/screens/radar_menu.h"
#include "game/screens/screen_game_queries.h"
#include "game/screens/screen_prompt_hooks.h"
#include "game/screens/ux_scr_file_select_mgr.h"
#include "game/shell/crash_handler.h"
#include "game/shell/frame_scheduler.h"
#include "game/shell/input/button_prompts.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pad_rumble.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/input/recording_aids.h"
#include "game/shell/overlay/binding_pages.h"
#include "game/shell/overlay/data_page_actions.h"
#include "game/shell/overlay/menu_dispatch.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/overlay/settings_panel_draw.h"
#include "game/shell/overlay/setup_menu_signals.h"
#include "game/shell/overlay/texture_pack_pages.h"
#include "game/shell/overlay/world_frame_note.h"
#include "game/shell/port_helpers.h"
#include "game/shell/settings/content_settings.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/settings/settings_language.h"
#include "game/shell/settings/sim_settings.h"
#include "game/shell/tick_stats.h"
#include "game/shell/window.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/day_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/quick_save_view_sources.h"
#include "game/world/core/stage_init.h"
#include "game/world/core/world_hash.h"
#include "game/world/creatures/budl_mgr.h"
#include "game/world/creatures/pellet_mgr.h"
#include "game/world/flow/atx_command_stream.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/day_over_screens.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/game_movie_interface.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/mov_sample_section.h"
#include "game/world/flow/movie_game_hooks.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/progression_game.h"
#include "game/world/flow/quick_save_day.h"
#include "game/world/flow/save_file_loader.h"
#include "game/world/flow/stage_banner_wait.h"
#include "game/world/flow/stage_info.h"
#include "game/world/flow/title_menu_screen.h"
#include "game/world/flow/titles_section.h"
#include "game/world/flow/ux_test_section.h"
#include "game/world/generator.h"
#include "game/world/generator_cache.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "game/world/plug_budl_app.h"
#include "game/world/quick_save_view.h"
#include "platform/files.h"
#include "src/sysBrisel/camera/frustum.h"
#include "src/sysBrisel/console/audio_pump.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/console/pad_motor.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/console/retrace_watcher.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace ambrel::shell {

namespace {

// The subsystems that fill seams, as the seam list names them.
constexpr const char* kShell = "program shell (1)";
// The owner strings are carried in Seam::owner and printed by wiringReport for empty seams. In
// this file they are text only: no code here branches on them, so rewording one changes the report
// and nothing else.
constexpr const char* kEngine = "engine core (2)";
constexpr const char* kGraphics = "graphics on OpenGL (3)";
constexpr const char* kRenderer = "shapes and renderer (4)";
constexpr const char* kGameCore = "game core and generators (5)";
constexpr const char* kSectionFlow = "application and section flow (6)";
constexpr const char* kCaptains = "captains (7)";
constexpr const char* kCreatures = "creatures and carrying (8)";
constexpr const char* kEnemies = "enemies and strategies (11)";
constexpr const char* kCreatureAi = "creature AI actions (9)";
constexpr const char* kItems = "items and world objects (10)";
constexpr const char* kBosses = "bosses (13)";
constexpr const char* kAudio = "audio (14)";
constexpr const char* kScreens2d = "2D screens and HUD (15)";
constexpr const char* kMenuScreens = "menu, save and message screens (16)";
constexpr const char* kEffects = "effects, cut scenes and movies (17)";
constexpr const char* kSaves = "saves (18)";
constexpr const char* kOverlay = "settings overlay and setup menus (19)";
constexpr const char* kRunModes = "run modes and extras (20)";
constexpr const char* kTexturePacks = "texture packs and file sources (21)";
constexpr const char* kHdModels = "HD models and characters (22)";
constexpr const char* kCustomMaps = "custom maps in the game (28)";
constexpr const char* kMissions = "missions and campaigns (30)";

// Crash hooks are installed by a plain call with no table to read back, so this flag is what
// listShellSeams reports. It turns true in wireCrash and is not reset here.
bool gCrashWired = false;
// Null until wireApplication runs; the pointer is borrowed, so the application object has to
// outlive the callbacks that read it. applicationExists tests it, and the card image dump casts it
// to find the host link.
const AppFrame* gApplication = nullptr;
// A copy of the table wireMainLoop returned, kept so that listShellSeams can inspect it. Before
// wireMainLoop runs every hook in it is empty and is reported so; edits the caller makes to its
// own returned copy do not show up here.
MainLoopHooks gMainLoopHooks;
// The pad record array handed to wireMainLoop, borrowed and shared by pollPads and runInputHook.
// Those are called without arguments, so they find the records through this pointer. It must point
// to at least det::kPlayerCount records, since runInputHook views it as a span of that length.
PadRecord* gLoopPads = nullptr;

// --- what the seams are filled with ---------------------------------------------------------

std::int32_t quickLoadState() { return quicksave::quickLoadRequest.state; }
// A quick load replays the day from its start: what it plays on the way is not heard.
bool quickLoadReplaying() { return quicksave::audioMuted(); }
// window::Hooks::stopAudio holds one function pointer, so the two closing steps are joined here.
// wireWindow installs it for the window's shutdown.
void stopAudioOutput() {
    vaudio::shutdownOutput();
    vaudio::closePcAudioOutput();
}
// Points into the request's own path string: it is valid until that path is changed or the request
// is reset, so a caller that keeps the name has to copy it.
const char* quickLoadName() { return quicksave::quickLoadRequest.path.c_str(); }
// A quick load cancelled before it began is forgotten (the input layer has said so).
void dropPendingLoad() { quicksave::resetLoad(); }
// Adapts the two drawable-size queries of the graphics layer to the one two-output call that the
// input services expect.
void drawableSize(int& width, int& height) {
    width = gl::drawableWidth();
    height = gl::drawableHeight();
}

bool quickSaveActive() { return quicksave::active(); }
bool atTitle() { return gameflow().currentSectionType == kTitlesSection; }
// Both parts must hold: the section has to be the one-player section and its sub-section the card
// select. mainGameRunning makes the same kind of test for the day itself, so the two can never be
// true together.
bool atCardSelect() {
    const GameFlow& flow = gameflow();
    return flow.currentSectionType == kOnePlayerSection && flow.nextSubSection == kCardSelect;
}
// The versus options menu's rows 1..6, in the order of its table.
std::int32_t* vsSetting(int row) {
    // The returned pointer goes straight into settings::current, so a write through it takes
    // effect at once; storing it to disk is a separate step through the menu's saveSettings hook.
    settings::Settings& s = settings::current;
    std::int32_t* const rows[] = {&s.vsDuration, &s.vsRocketWin, &s.vsRocketHp,
                                  &s.vsBigPiece, &s.vsBudlLimit, &s.vsPellets};
    // Rows count from 1 while the array counts from 0: row 1 gives vsDuration, row 6 gives
    // vsPellets, and row 0 or 7 gives null. The range test comes before the index, so an invalid
    // row never touches the array.
    return row >= 1 && row <= 6 ? rows[row - 1] : nullptr;
}
// Gives the menu a pointer to the live setting behind an entry. The default branch answers for the
// clock-hiding entry, so an enumerator added to SpeedrunSetting needs its own case; without one
// its menu row would edit speedrunLsHideClock.
std::int32_t* speedrunSetting(menu::SpeedrunSetting which) {
    settings::Settings& s = settings::current;
    switch (which) {
        case menu::SpeedrunSetting::IntroHidden:
            return &s.speedrunIntroHidden;
        case menu::SpeedrunSetting::Category:
            return &s.speedrunCategory;
        case menu::SpeedrunSetting::SplitsShown:
            return &s.speedrunSplitsShown;
        case menu::SpeedrunSetting::LiveSplit:
            return &s.speedrunLiveSplit;
        default:
            return &s.speedrunLsHideClock;
    }
}
// The same index is used in both the keyboard and the controller binding table, so the two tables
// have to keep this action at the same position. speedrunResetBinding reads it and
// setSpeedrunResetBinding writes it.
constexpr int kSpeedrunResetAction = 25;
int speedrunResetBinding(bool gamepad) {
    const settings::Settings& s = settings::current;
    return gamepad ? s.padBindings[kSpeedrunResetAction] : s.keyBindings[kSpeedrunResetAction];
}
void setSpeedrunResetBinding(bool gamepad, int value) {
    settings::Settings& s = settings::current;
    (gamepad ? s.padBindings : s.keyBindings)[kSpeedrunResetAction] = value;
    // The input layer answers from binding tables of its own (see input::keyBindings in
    // primaryKey), so the edited settings are passed on right after the write. Without this step
    // the menu would show the new binding while the input layer still had the old one.
    input::copyBindingTables(s);
}
// Pad 0 is the first player's slot, so this answers for that player alone. wireSettings installs
// it as controllerConnected, while anyControllerOpen there is the broader question.
bool playerOneOnController() { return input::controllerForPad(0) != nullptr; }
std::int32_t controlModeInUse() { return input::controlMode(); }

// The view code takes references and the input layer takes pointers; this and the next adapter
// bridge the two and pass the result through unchanged.
bool pendingClick(float& x, float& y) { return input::pendingPointerClick(&x, &y); }
bool pointerPosition(float& x, float& y) { return input::pointerPosition(&x, &y); }

// Lines of the GL back end meant for the game's log stream (dropped while it does not exist).
void writeGameLog(const char* text) {
    // The stream is looked up on each call, so lines start to appear as soon as the game's log
    // exists, without wiring again. The stream's write wants an explicit length, which is why the
    // text is measured up to its terminator first.
    if (gLogStream == nullptr) return;
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    gLogStream->write(text, static_cast<int>(length));
}

// Counts frames started by the deterministic-mode layer, not the simulation tick, which other
// hooks read through det::currentTick. wireGraphics installs it as the graphics layer's frame
// number.
std::uint64_t applicationFrameNumber() { return det::framesStarted(); }
bool texturePackSwitchOn() { return texpack::textureReplacement.replacementOn; }
std::string activePackName() { return texpack::textureReplacement.activePack; }
// Converts each found pack to the graphics layer's own type, keeping just the id and the path.
// That leaves the replacement index free of the texture-pack catalogue's types, which sit above
// the graphics layer.
std::vector<gl::TexturePackFolder> scanTexturePacks(const std::string& folder) {
    std::vector<gl::TexturePackFolder> folders;
    for (const texpack::PackInfo& pack : texpack::scanPacks(folder, false)) folders.push_back({pack.id, pack.path});
    return folders;
}

// The versus match host asks this to learn whether there is an application yet; it turns true with
// wireApplication, not with wireProgram.
bool applicationExists() { return gApplication != nullptr; }
// The settings panel or the options overlay is open.
bool settingsFrontEndOpen() { return overlay::settingsPanelOpen() || overlay::isOpen(); }
// The one-player section plays the main game with its days.
bool mainGameRunning() {
    // Also decides whether menu keys apply in wireInput, and wireSettings installs it as
    // recordedDayRunning. A change to the condition therefore reaches input handling and settings
    // at once.
    const GameFlow& flow = gameflow();
    return flow.currentSectionType == kOnePlayerSection && flow.nextSubSection == kMainGame;
}
// Reads the system object at call time, so gsys has to exist whenever the match host asks, though
// not yet when the hook is installed.
int frameRateMode() { return gsys->frameRateMode; }
// Despite the name this is the steady clock: it never runs backwards and ignores changes of the
// system time, but its zero point is arbitrary. Use differences between two readings, not the
// value as a date.
double wallClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint32_t windowTicks() { return SDL_GetTicks(); }

// The end-of-frame pass's view of the shell.
bool idleCounterOn() { return settings::current.idleCounter != 0; }
// Polls without pad records, unlike pollPads, for places that must keep the window's events
// flowing outside the loop's own input step: the end-of-frame pass and the stage banner wait both
// use it.
void pumpWindowEvents() { input::pollFrame(nullptr); }
int keycapTargetCount() { return input::labelPlaceCount(); }
// Copies a recorded label place into the overlay's own type. Valid indices run from 0 up to
// keycapTargetCount, exclusive; no range check is made here.
overlay::KeycapTarget keycapTarget(int index) {
    const input::LabelPlace& place = input::labelPlace(index);
    return {place.letter, place.x, place.y, place.height, place.opacity};
}
// The 2D screens' prompt records, in the input layer's types.
input::TargetRect targetRect(const q2d::WindowRect& r) { return {r.x0, r.y0, r.x1, r.y1}; }
// Converts the glyph and its neighbours to the input layer's types, lets growPromptRect work out
// the clickable rectangle, and converts the result back. The fixed array avoids an allocation per
// prompt.
q2d::WindowRect grownPromptRect(const q2d::WindowRect& glyph, const q2d::PromptSibling* siblings, int count) {
    constexpr int kMaxSiblings = 32;  // more than a screen line holds
    input::PromptSibling converted[kMaxSiblings];
    // Entries past the array's size are left out rather than written beyond it: with 40 siblings
    // the first 32 shape the rectangle and the last 8 have no influence.
    const int n = std::min(count, kMaxSiblings);
    for (int i = 0; i < n; ++i) converted[i] = {targetRect(siblings[i].rect), siblings[i].buttonGlyph};
    const input::TargetRect grown = input::growPromptRect(targetRect(glyph), converted, n);
    return {grown.x0, grown.y0, grown.x1, grown.y1};
}
void recordScreenPrompt(std::uint16_t glyph, const q2d::WindowRect& rect, const char* screenName,
                        const char* textureName, bool clickable, const char* note) {
    // promptButtons takes a single character, so just the low byte of the 16-bit glyph code is
    // looked up: 0x0041 becomes 'A'. Codes above 0xFF would lose their upper byte here.
    input::recordDrawnPrompt(input::promptButtons(static_cast<char>(glyph)), targetRect(rect), screenName, textureName,
                             clickable, note);
}
// A keyboard prompt in place of a button glyph: the keycap pass draws the key there; a glyph that
// is not visible gets none.
void addKeyboardPrompt(char glyph, float centreX, float centreY, float height, float opacity) {
    input::addPromptTarget(glyph, centreX, centreY, height, height, opacity);
}

std::int32_t primaryKey(int action) {
    const settings::Bindings& keys = input::keyBindings();
    // Actions outside the table give 0. The sign is tested first, because a negative action cast
    // to an unsigned index would become a huge number; an action equal to the table's size is
    // refused as well.
    return action >= 0 && action < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(action)] : 0;
}
// The menus' targets as the pointer layer's rectangles (the same four corners).
int copyTargets(const zen::PointerTarget* from, int count, input::TargetRect* to) {
    // The count is capped at the capacity of the callers' arrays, and the capped value is returned
    // as the number to search. Order is preserved, so index i still matches entry i of the
    // callers' enabled flags, and an index found in the copy is valid for the menu's own list.
    const int n = std::min(count, input::kFrameTargetCapacity);
    for (int i = 0; i < n; ++i) to[i] = {from[i].x0, from[i].y0, from[i].x1, from[i].y1};
    return n;
}
int menuNearestTarget(float x, float y, const zen::PointerTarget* targets, const std::uint8_t* enabled, int count,
                      int margin) {
    input::TargetRect rects[input::kFrameTargetCapacity];
    // The array is passed and filled within the same call: copyTargets runs as an argument, and
    // arguments are finished before nearestTarget starts, so the search sees the converted
    // rectangles. Moving the conversion elsewhere must keep it ahead of the search.
    return input::nearestTarget(x, y, rects, enabled, copyTargets(targets, count, rects), margin);
}
int menuPointerOverTarget(float x, float y, const zen::PointerTarget* targets, const std::uint8_t* enabled, int count,
                          int margin) {
    input::TargetRect rects[input::kFrameTargetCapacity];
    // Relies on the same order as menuNearestTarget: copyTargets fills rects while the arguments
    // are evaluated, before pointerOverTarget reads them.
    return input::pointerOverTarget(x, y, rects, enabled, copyTargets(targets, count, rects), margin);
}
int versusCreatureLimit() { return vs::rules().creatureLimit; }

// The controllers menu's hand assignment of the players' devices.
void applyPlayerSources(int kind1, std::int32_t gamepad1, int kind2, std::int32_t gamepad2) {
    // Sets up the whole manual assignment before anything acts on it. The slots are written, open
    // reassignment requests of both players are dropped so they cannot compete with the choice
    // just made, and assignControllers comes last because it works from these values.
    input::manualAssignment = true;
    input::manualSlots[0] = {kind1, gamepad1};
    input::manualSlots[1] = {kind2, gamepad2};
    input::pendingReassignment[0] = input::pendingReassignment[1] = false;
    input::assignControllers();
}
const char* controllerName(std::int32_t gamepad) {
    // Returns null when no open controller has this id, and SDL itself may return null for a
    // nameless one, so the caller needs a fallback text. The name belongs to SDL and should not be
    // kept beyond the controller's life.
    SDL_GameController* c = input::findController(gamepad);
    return c != nullptr ? SDL_GameControllerName(c) : nullptr;
}
bool hdModelFileExists(int kind) {
    // An empty path means that there is no file to look for with this kind, so it is answered with
    // false before the file system is asked.
    const std::string path = hdModelPath(kind);
    return !path.empty() && platform::fileExists(path);
}

// Keyboard, mouse and controllers fill the four pad records; the poll also drains SDL's events
// (a closed window ends the loop) and answers the reset combination of the retrace watcher.
void pollPads() {
    // Runs through gLoopPads, so wireMainLoop has to have set it. The reset request is looked at
    // after the poll and merely raises the quit flag: the frame in progress goes on until the loop
    // checks shouldQuit.
    input::pollFrame(gLoopPads);
    if (resetExitRequested()) requestQuit();
}

void runInputHook() {
    // inputHook gets a view of exactly det::kPlayerCount records, which it may read or replace. It
    // normally returns nothing; a returned value is the process's exit code, and the run then ends
    // here without going back to the main loop, so code after the loop is not reached.
    if (const auto code = det::inputHook(std::span<PadRecord, det::kPlayerCount>(gLoopPads, det::kPlayerCount))) {
        std::fflush(stdout);
        std::exit(*code);
    }
}

void runStateHashLog() {
    // Maps the tick limit's verdict to one of three results: carry on, close the way a user would,
    // or end the process on the spot.
    switch (det::stateHashLog()) {
        case det::TickLimitAction::None:
            break;
        case det::TickLimitAction::Quit: {
            // A posted quit event takes the same route as a closed window: the next poll drains it
            // and the loop ends with its normal shutdown. The event is zeroed first, so no field
            // carries stray data, and SDL_PushEvent copies it, so the local may go out of scope.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            break;
        }
        case det::TickLimitAction::Exit:
            std::fflush(stdout);
            // Ends the process with its own exit code, so a script can tell that the limit was
            // reached. std::exit does not unwind the stack, so the loop's normal shutdown does not
            // run after it.
            std::exit(det::kTickLimitExitCode);
    }
}

// --- the check ------------------------------------------------------------------------------

class SeamList {
public:
    // Records one row of the report. ownerBuilt matters only when filled is false: it chooses
    // between the wording for a seam that should have been filled and for one whose owner is not
    // there yet. A seam listed with ownerBuilt false but filled is simply counted as filled.
    void add(std::string name, const char* owner, bool filled, bool ownerBuilt = true) {
        seams_.push_back({std::move(name), owner, filled, ownerBuilt});
    }
    // For members that are plain pointers, to functions or objects. It tests for null and nothing
    // more, so a stub counts as filled.
    template <typename T>
    void entry(const std::string& seam, const char* field, T value, const char* owner, bool ownerBuilt = true) {
        add(seam + "." + field, owner, value != nullptr, ownerBuilt);
    }
    // For std::function members, taken by reference so that the check does not copy the callable.
    // The test is the function's own conversion to bool, which is false while no target is set.
    template <typename F>
    void function(const std::string& seam, const char* field, const F& value, const char* owner,
                  bool ownerBuilt = true) {
        add(seam + "." + field, owner, static_cast<bool>(value), ownerBuilt);
    }
    // Moves the rows out, so the list should not be read or extended afterwards; wiringSeams calls
    // this last.
    std::vector<Seam> take() { return std::move(seams_); }

private:
    std::vector<Seam> seams_;
};

// Like the other list functions, this reads the table back from its owner rather than from the
// wiring code. The report therefore shows what is installed at the moment of asking, including
// changes another caller made after the wiring.
void listTitleSeams(SeamList& list) {
    const TitleMenuHooks& t = titleMenuHooks();
    const std::string title = "TitleMenuHooks";
    list.entry(title, "takeClickEvent", t.takeClickEvent, kShell);
    list.entry(title, "takePointerClick", t.takePointerClick, kShell);
    list.entry(title, "openOverlay", t.openOverlay, kOverlay);
    list.entry(title, "overlayOpen", t.overlayOpen, kOverlay);
    list.entry(title, "noteDisplayBaseline", t.noteDisplayBaseline, kOverlay);
    list.entry(title, "applyDisplay", t.applyDisplay, kOverlay);
}

// Covers the shell's own tables: window, input services, settings, texture packs, overlay and the
// main loop. A field added to one of these tables appears in the report only once a line for it is
// added here, with the owner that should fill it.
void listShellSeams(SeamList& list) {
    list.add("crash hooks", kShell, gCrashWired);

    const window::Hooks& w = window::hooks();
    const std::string win = "window::Hooks";
    list.entry(win, "installCursorHook", w.installCursorHook, kShell);
    list.entry(win, "releaseCursors", w.releaseCursors, kShell);
    list.entry(win, "framePresented", w.framePresented, kShell);
    list.entry(win, "stopAudio", w.stopAudio, kAudio);
    list.entry(win, "pacingSuspended", w.pacingSuspended, kRunModes);

    const input::Services& s = input::services();
    const std::string in = "input::Services";
    list.entry(in, "pumpAudio", s.pumpAudio, kAudio);
    list.entry(in, "menuKeysApply", s.menuKeysApply, kSectionFlow, false);
    list.entry(in, "overlayOpen", s.overlayOpen, kOverlay);
    list.entry(in, "overlayOwnsInput", s.overlayOwnsInput, kOverlay);
    list.entry(in, "textEntryActive", s.textEntryActive, kOverlay);
    list.entry(in, "stopTextInput", s.stopTextInput, kOverlay);
    list.entry(in, "setupMenuWantsClicks", s.setupMenuWantsClicks, kOverlay, false);
    list.entry(in, "menuClick", s.menuClick, kOverlay);
    list.entry(in, "overlayUpdate", s.overlayUpdate, kOverlay);
    list.entry(in, "showGyroBias", s.showGyroBias, kOverlay, false);
    list.entry(in, "quickLoadState", s.quickLoadState, kSaves);
    list.entry(in, "quickLoadName", s.quickLoadName, kSaves);
    list.entry(in, "requestQuickSave", s.requestQuickSave, kSaves);
    list.entry(in, "loadCancelRequested", s.loadCancelRequested, kSaves, false);
    list.entry(in, "requestLoadCancel", s.requestLoadCancel, kSaves, false);
    list.entry(in, "showMessage", s.showMessage, kSaves, false);
    list.entry(in, "dropPendingLoad", s.dropPendingLoad, kSaves);
    list.entry(in, "drawableSize", s.drawableSize, kGraphics);

    // This table is filled in several steps: the two connect calls of wireSettings come first,
    // then its own entries. Rows such as rowKindAndId and stepRow are not set in wireSettings
    // itself, so if they are empty, look at the connect calls.
    const settings::Host& h = settings::host();
    const std::string host = "settings::Host";
    list.entry(host, "recordedDayRunning", h.recordedDayRunning, kSectionFlow, false);
    list.entry(host, "missionEnemyHealthPct", h.missionEnemyHealthPct, kCustomMaps);
    list.entry(host, "missionCarrySpeedPct", h.missionCarrySpeedPct, kCustomMaps);
    list.entry(host, "controllerConnected", h.controllerConnected, kShell);
    list.entry(host, "anyControllerOpen", h.anyControllerOpen, kShell);
    list.entry(host, "gyroInUse", h.gyroInUse, kShell);
    list.entry(host, "controlModeInUse", h.controlModeInUse, kShell);
    list.entry(host, "applyControlMode", h.applyControlMode, kShell);
    list.entry(host, "scanBudletModels", h.scanBudletModels, kHdModels);
    list.entry(host, "quickSaveActive", h.quickSaveActive, kSaves);
    list.entry(host, "quickLoadUnderway", h.quickLoadUnderway, kSaves);
    list.entry(host, "dayBeingPlayed", h.dayBeingPlayed, kSectionFlow, false);
    list.entry(host, "modeAllowsQuickSave", h.modeAllowsQuickSave, kSaves, false);
    list.entry(host, "modeName", h.modeName, kSaves, false);
    list.entry(host, "quickLoadRefusal", h.quickLoadRefusal, kSaves);
    list.entry(host, "rowKindAndId", h.rowKindAndId, kShell);
    list.entry(host, "rowOptions", h.rowOptions, kShell);
    list.entry(host, "stepRow", h.stepRow, kShell);

    const texpack::Host& t = texpack::host();
    const std::string packs = "texpack::Host";
    list.entry(packs, "byteSizeText", t.byteSizeText, kShell);
    list.entry(packs, "configuredPack", t.configuredPack, kShell);
    list.entry(packs, "packSwitchOn", t.packSwitchOn, kShell);
    list.entry(packs, "configurePack", t.configurePack, kShell);

    const overlay::RowActions& a = overlay::rowActions();
    const std::string rows = "overlay::RowActions";
    list.entry(rows, "openSaveFolder", a.openSaveFolder, kOverlay);
    list.entry(rows, "resetAllSettings", a.resetAllSettings, kOverlay);
    list.entry(rows, "quickSaveNow", a.quickSaveNow, kOverlay);
    list.entry(rows, "quickLoadNow", a.quickLoadNow, kOverlay);
    list.entry(rows, "quickLoadPrompt", a.quickLoadPrompt, kSaves);

    const overlay::SharePackHooks& sp = overlay::sharePackHooks();
    const std::string share = "overlay::SharePackHooks";
    list.entry(share, "clearLines", sp.clearLines, kOverlay, false);
    list.entry(share, "importSharePack", sp.importSharePack, kCustomMaps);
    list.entry(share, "setMessage", sp.setMessage, kOverlay, false);
    list.entry(share, "setError", sp.setError, kOverlay, false);
    list.entry(share, "rebuildMissionList", sp.rebuildMissionList, kCustomMaps, false);

    // The prompt host is extended from its current value in wireOverlay, so entries set earlier
    // are kept and the rows here show the combined result.
    const quicksave::PromptHost& qp = quicksave::promptHost();
    const std::string prompt = "quicksave::PromptHost";
    list.entry(prompt, "atTitle", qp.atTitle, kSectionFlow);
    list.entry(prompt, "atCardSelect", qp.atCardSelect, kSectionFlow);
    list.entry(prompt, "dayCaptured", qp.dayCaptured, kSaves);
    list.entry(prompt, "post", qp.post, kOverlay);
    list.entry(rows, "startGyroCalibration", a.startGyroCalibration, kShell);
    list.entry(rows, "ticks", a.ticks, kShell);
    // The controller guide is a single callback without a table, so the overlay is asked whether
    // one is installed.
    list.add("overlay::setControllerGuide", kOverlay, overlay::controllerGuideInstalled(), false);

    const overlay::FrameHooks& f = overlay::frameHooks();
    const std::string frame = "overlay::FrameHooks";
    list.entry(frame, "hudHidden", f.hudHidden, kShell);
    list.entry(frame, "idleCounterOn", f.idleCounterOn, kShell);
    list.entry(frame, "swapBuffers", f.swapBuffers, kShell);
    list.entry(frame, "pumpEvents", f.pumpEvents, kShell);
    list.entry(frame, "showKeyboardPrompts", f.showKeyboardPrompts, kShell);
    list.entry(frame, "promptTargetCount", f.promptTargetCount, kShell);
    list.entry(frame, "promptTarget", f.promptTarget, kShell);
    list.entry(frame, "clearPromptTargets", f.clearPromptTargets, kShell);
    list.entry(frame, "primaryKey", f.primaryKey, kShell);
    list.entry(frame, "rowActsOnConfirm", f.rowActsOnConfirm, kShell);
    list.entry(frame, "keepSettingsPending", f.keepSettingsPending, kShell);
    list.entry(frame, "idleCounts", f.idleCounts, kCreatureAi, false);
    list.entry(frame, "gameFrameStamp", f.gameFrameStamp, kOverlay);
    list.entry(frame, "drawVersusOverlay", f.drawVersusOverlay, kOverlay);
    list.entry(frame, "drawMissionOverlay", f.drawMissionOverlay, kOverlay);
    list.entry(frame, "speedrunFrame", f.speedrunFrame, kRunModes, false);
    list.entry(frame, "drawQuickLoadProgress", f.drawQuickLoadProgress, kSaves);
    list.entry(frame, "repairNotice", f.repairNotice, kSaves, false);
    list.entry(frame, "clearRepairNotice", f.clearRepairNotice, kSaves, false);
    list.entry(frame, "settingsPanelOpen", f.settingsPanelOpen, kOverlay, false);
    list.entry(frame, "drawSettingsPanel", f.drawSettingsPanel, kOverlay, false);
    list.entry(frame, "keepFocusVisible", f.keepFocusVisible, kOverlay, false);
    list.entry(frame, "drawRowColumn", f.drawRowColumn, kOverlay, false);
    list.entry(frame, "drawDetailColumn", f.drawDetailColumn, kOverlay, false);
    list.entry(frame, "restartPending", f.restartPending, kOverlay, false);
    list.add("ui::shipPartIndex", kItems, ui::shipPartIndex != nullptr, false);
    list.add("ui::artTexture", kHdModels, ui::artTexture != nullptr, false);

    // The query is compared with null, not called, so the report does not depend on whether
    // deterministic mode is on.
    list.add("perf::setDeterministicModeQuery", kRunModes, perf::deterministicModeQuery() != nullptr);

    // Reads the kept copy of the loop's hooks. A report printed before wireMainLoop lists this
    // whole group as empty, although nothing is wrong with wireProgram.
    const MainLoopHooks& m = gMainLoopHooks;
    const std::string loop = "MainLoopHooks";
    list.function(loop, "audioFrame", m.audioFrame, kAudio);
    list.function(loop, "ensureCardFolders", m.ensureCardFolders, kSaves);
    list.function(loop, "pollInput", m.pollInput, kShell);
    // pads is a bare pointer among std::function members, hence the direct null test in place of
    // the function helper.
    list.add(loop + ".pads", kShell, m.pads != nullptr);
    list.function(loop, "inputHook", m.inputHook, kRunModes);
    list.function(loop, "setReplayTest", m.setReplayTest, kGraphics);
    list.function(loop, "countTick", m.countTick, kRunModes);
    list.function(loop, "endTick", m.endTick, kRunModes);
    list.function(loop, "stateHashLog", m.stateHashLog, kRunModes);
    list.function(loop, "quicksaveTick", m.quicksaveTick, kSaves);
    list.function(loop, "replayRecordedFrame", m.replayRecordedFrame, kGraphics);
    list.function(loop, "isDeterministic", m.isDeterministic, kRunModes);
    list.function(loop, "tickEveryPass", m.tickEveryPass, kRunModes);
    list.function(loop, "fixedStep", m.fixedStep, kRunModes);
    list.function(loop, "currentTick", m.currentTick, kRunModes);
    list.function(loop, "profileLogPath", m.profileLogPath, kRunModes);
    list.function(loop, "reportAudioStats", m.reportAudioStats, kAudio);
    list.function(loop, "tevProgramStats", m.tevProgramStats, kGraphics);
    list.function(loop, "textureStats", m.textureStats, kGraphics);
    list.function(loop, "rendererCounts", m.rendererCounts, kRenderer);
    // Filled only when wireMainLoop was given an allocator report, so a program that passes null
    // there sees this row as empty.
    list.function(loop, "allocatorReport", m.allocatorReport, kEngine);
}

// Reads gsys->hooks directly, so the system object has to exist before the report is asked for.
void listEngineSeams(SeamList& list) {
    const SystemHooks& s = gsys->hooks;
    const std::string sys = "SystemHooks";
    list.entry(sys, "cardInit", s.cardInit, kSaves);
    list.entry(sys, "padInit", s.padInit, kGraphics);
    list.entry(sys, "startSoundSystem", s.startSoundSystem, kAudio);
    list.entry(sys, "stopSoundSequences", s.stopSoundSequences, kAudio, false);
    // The virtual file source is installed by wireEngine through installVirtualStageFiles; it is a
    // member of the system object, not of its hook table.
    list.add("System::setVirtualFileSource", kCustomMaps, gsys->virtualFileSource != nullptr);

    const WorldHooks& w = worldHooks();
    const std::string world = "WorldHooks";
    list.entry(world, "informDeath", w.informDeath, kGameCore);
    list.entry(world, "dropHeldBomb", w.dropHeldBomb, kItems, false);
    list.entry(world, "updateSound", w.updateSound, kAudio);
    list.entry(world, "playSound", w.playSound, kAudio);
    list.entry(world, "releaseSoundEvent", w.releaseSoundEvent, kAudio);
    list.entry(world, "finishBoundParticles", w.finishBoundParticles, kEffects);

    const MainGameHooks& mainGame = mainGameHooks();
    const std::string mainGameSeam = "MainGameHooks";
    list.entry(mainGameSeam, "coopSplit", mainGame.coopSplit, kShell);
    list.entry(mainGameSeam, "coopMergeCamera", mainGame.coopMergeCamera, kShell);
    list.entry(mainGameSeam, "infiniteDay", mainGame.infiniteDay, kShell);
    list.entry(mainGameSeam, "eternalNight", mainGame.eternalNight, kShell);
    list.entry(mainGameSeam, "dayLength", mainGame.dayLength, kShell);
    list.entry(mainGameSeam, "shadows", mainGame.shadows, kShell);
    list.entry(mainGameSeam, "whistleRadiusPct", mainGame.whistleRadiusPct, kShell);
    list.entry(mainGameSeam, "skipTutorial", mainGame.skipTutorial, kOverlay, false);
    list.entry(mainGameSeam, "firstPersonView", mainGame.firstPersonView, kShell);
    list.entry(mainGameSeam, "hudHidden", mainGame.hudHidden, kShell);
    list.entry(mainGameSeam, "debugKeys", mainGame.debugKeys, kShell);
    list.entry(mainGameSeam, "keyToggled", mainGame.keyToggled, kShell);
    list.entry(mainGameSeam, "toggleHud", mainGame.toggleHud, kShell);
    list.entry(mainGameSeam, "toggleGraphicsLook", mainGame.toggleGraphicsLook, kShell);
    list.entry(mainGameSeam, "noteWorldFrame", mainGame.noteWorldFrame, kOverlay);
    list.entry(mainGameSeam, "markGameSceneDrawn", mainGame.markGameSceneDrawn, kOverlay);
    list.entry(mainGameSeam, "settingsOverlayOpen", mainGame.settingsOverlayOpen, kOverlay);
    list.entry(mainGameSeam, "freeCameraOn", mainGame.freeCameraOn, kShell);
    list.entry(mainGameSeam, "saveCamera", mainGame.saveCamera, kShell);
    list.entry(mainGameSeam, "freeCameraKey", mainGame.freeCameraKey, kShell);
    list.entry(mainGameSeam, "functionKeyDown", mainGame.functionKeyDown, kShell);
    list.entry(mainGameSeam, "enableFreeCamera", mainGame.enableFreeCamera, kShell);
    list.entry(mainGameSeam, "disableFreeCamera", mainGame.disableFreeCamera, kShell);
    list.entry(mainGameSeam, "stepFreeCamera", mainGame.stepFreeCamera, kShell);
    list.entry(mainGameSeam, "freeCameraPose", mainGame.freeCameraPose, kShell);
    list.entry(mainGameSeam, "loadCamera", mainGame.loadCamera, kShell);
    list.entry(mainGameSeam, "applyCursorMode", mainGame.applyCursorMode, kShell);

    const GeneratorHooks& g = generatorHooks();
    list.entry("GeneratorHooks", "placeFirstCaptain", g.placeFirstCaptain, kCaptains, false);
    list.entry("GeneratorHooks", "bombRespawnSeconds", g.bombRespawnSeconds, kShell);
    list.entry("GeneratorHooks", "bombHome", g.bombHome, kItems, false);
    list.entry("GeneratorHooks", "enemyKindName", g.enemyKindName, kEnemies, false);
    const GeneratorCacheHooks& c = generatorCacheHooks();
    list.entry("GeneratorCacheHooks", "preloadShipPart", c.preloadShipPart, kCreatures, false);
    list.entry("GeneratorCacheHooks", "newShipPart", c.newShipPart, kCreatures, false);
    list.entry("GeneratorCacheHooks", "placeShipPart", c.placeShipPart, kCreatures, false);
    list.entry("QuickSaveViewHooks", "sources", quickSaveViewHooks().sources, kGameCore);
    const zen::MovieHooks& movies = zen::movieHooks();
    const std::string movieSeam = "zen::MovieHooks";
    list.entry(movieSeam, "message", movies.message, kSectionFlow);
    list.entry(movieSeam, "stageNumber", movies.stageNumber, kSectionFlow);
    list.entry(movieSeam, "stopRumble", movies.stopRumble, kSectionFlow);
    list.entry(movieSeam, "releaseCaptains", movies.releaseCaptains, kCaptains);
    list.entry(movieSeam, "goalItemPose", movies.goalItemPose, kItems);
    list.entry(movieSeam, "addMovieFlags", movies.addMovieFlags, kSectionFlow);
    list.entry(movieSeam, "clearMovieFlags", movies.clearMovieFlags, kSectionFlow);
    list.entry(movieSeam, "setPaused", movies.setPaused, kSectionFlow);
    // The item cut-scene handler, the ship and the captain's day-end move are in least form until
    // the items' and captains' own code lands; the movie variant and the three ship-part flags of
    // the movie sound wait for the items' ship-part code.
    list.entry(movieSeam, "itemEvent", movies.itemEvent, kItems, false);
    list.entry(movieSeam, "itemSkipping", movies.itemSkipping, kItems, false);
    list.entry(movieSeam, "itemCreatureStep", movies.itemCreatureStep, kItems, false);
    list.entry(movieSeam, "lastShipPart", movies.lastShipPart, kItems, false);
    list.entry(movieSeam, "markDayEndCaptain", movies.markDayEndCaptain, kCaptains, false);
    list.entry(movieSeam, "captainActor", movies.captainActor, kCaptains, false);
    list.entry(movieSeam, "drawShip", movies.drawShip, kItems, false);
    list.entry(movieSeam, "stopShipJets", movies.stopShipJets, kItems, false);
    list.entry(movieSeam, "dayNumber", movies.dayNumber, kSectionFlow);
    list.entry(movieSeam, "soundVariant", movies.soundVariant, kItems, false);
    list.entry(movieSeam, "shipPartFlags", movies.shipPartFlags, kItems, false);

    list.entry("AudioPumpHooks", "frameUpdate", audioPumpHooks.frameUpdate, kAudio);
    const vaudio::SceneAudioOps& ops = vaudio::sceneAudio().ops;
    list.entry("vaudio::SceneAudioOps", "mixAndQueue", ops.mixAndQueue, kAudio);
    list.entry("vaudio::SceneAudioOps", "loadBank", ops.loadBank, kAudio);
    list.entry("vaudio::SceneAudioOps", "loadWaveScene", ops.loadWaveScene, kAudio);
    list.entry("SeSystem::Hooks", "nearestBossDistance", SeSystem::hooks.nearestBossDistance, kBosses, false);
    list.entry("AudioPumpHooks", "pumpOutput", audioPumpHooks.pumpOutput, kAudio);

    // runModeQueries is a global that wireEngine fills field by field, with no setter in between,
    // so each query is live from its assignment on.
    const RunModeQueries& q = runModeQueries;
    const std::string modes = "RunModeQueries";
    list.entry(modes, "isDeterministic", q.isDeterministic, kRunModes);
    list.entry(modes, "isFirstDrawPass", q.isFirstDrawPass, kRunModes);
    list.entry(modes, "isTwoCaptainMode", q.isTwoCaptainMode, kRunModes);
    list.entry(modes, "missionActive", q.missionActive, kCustomMaps);
    list.entry(modes, "currentTick", q.currentTick, kRunModes);
    list.entry(modes, "isCameraOverrideActive", q.isCameraOverrideActive, kShell);
    list.entry(modes, "isSpeedrunActive", q.isSpeedrunActive, kRunModes);
    list.entry(modes, "saveShapeMatrices", q.saveShapeMatrices, kRunModes);

    // Single callbacks with a setter and a getter: the reader and the rumble handler are installed
    // at the end of wireInput, the card worker's start in wireSaves.
    list.add("pad::setStatusReader", kShell, pad::statusReader() != nullptr);
    list.add("pad::setRumbleHandler", kShell, pad::rumbleHandler() != nullptr);
    list.add("card::setWorkerStart", kSaves, card::workerStart() != nullptr);
    const card::CardRequestHooks& requests = card::cardRequestHooks();
    const std::string cardRequests = "card::CardRequestHooks";
    list.entry(cardRequests, "post", requests.post, kSaves);
    list.entry(cardRequests, "wait", requests.wait, kSaves);
    list.entry(cardRequests, "idle", requests.idle, kSaves);
    list.entry(cardRequests, "result", requests.result, kSaves);
    list.add("card::setPrefsRecordWriter", kSectionFlow, card::prefsRecordWriter() != nullptr);
    list.add("card::setPrefsRecordReader", kSectionFlow, card::prefsRecordReader() != nullptr);
    list.add("card::setPrefsRecordMerger", kSectionFlow, card::prefsRecordMerger() != nullptr);
    list.add("card::setProgressTotals", kSectionFlow, card::progressTotals() != nullptr);
    const pc::progression::RepairHooks& repair = pc::progression::repairHooks();
    list.entry("progression::RepairHooks", "ready", repair.ready, kSectionFlow);
    list.entry("progression::RepairHooks", "gatherFacts", repair.gatherFacts, kSectionFlow);
    list.entry("progression::RepairHooks", "executor", repair.executor, kSectionFlow);
    list.entry("progression::RepairHooks", "milliseconds", repair.milliseconds, kShell);
    const card::GameStateHooks& state = card::gameStateHooks();
    const std::string gameState = "card::GameStateHooks";
    list.entry(gameState, "progressExists", state.progressExists, kSectionFlow);
    list.entry(gameState, "readPlayState", state.readPlayState, kSectionFlow);
    list.entry(gameState, "resetForLoad", state.resetForLoad, kSectionFlow);
    list.entry(gameState, "loadPlayState", state.loadPlayState, kSectionFlow);
    list.entry(gameState, "currentRunRules", state.currentRunRules, kRunModes, false);
    list.entry(gameState, "applyRunRules", state.applyRunRules, kRunModes, false);
    list.entry(gameState, "afterLoad", state.afterLoad, kSectionFlow, false);
    // The first section's write function stands for the entire section table: if it is set, the
    // row counts as filled. The remaining sections are not checked.
    list.add("card::GameStateHooks.sections", kSectionFlow, state.sections[0].write != nullptr);
    const StoryHooks& story = storyHooks();
    const std::string storySeam = "StoryHooks";
    list.entry(storySeam, "fpsMode", story.fpsMode, kShell);
    list.entry(storySeam, "refreshRate", story.refreshRate, kShell);
    list.entry(storySeam, "setTargetRefreshRate", story.setTargetRefreshRate, kShell);
    list.entry(storySeam, "setMonitorPacing", story.setMonitorPacing, kShell);
    list.entry(storySeam, "shouldQuit", story.shouldQuit, kShell);
    list.entry(storySeam, "skipTutorial", story.skipTutorial, kOverlay, false);
    list.entry(storySeam, "setSkipTutorial", story.setSkipTutorial, kOverlay, false);
    list.entry(storySeam, "buildMainGame", story.buildMainGame, kSectionFlow);
    list.entry(storySeam, "openCustomMaps", story.openCustomMaps, kOverlay);
    list.entry(storySeam, "drawCustomMaps", story.drawCustomMaps, kOverlay);
    const menu::MenuHooks& menus = menu::menuHooks();
    const std::string menuSeam = "menu::MenuHooks";
    list.entry(menuSeam, "readSignals", menus.readSignals, kOverlay);
    list.entry(menuSeam, "resetInput", menus.resetInput, kOverlay);
    list.entry(menuSeam, "pressedScancode", menus.pressedScancode, kOverlay);
    list.entry(menuSeam, "pressedGamepadInput", menus.pressedGamepadInput, kOverlay);
    list.entry(menuSeam, "confirmHeld", menus.confirmHeld, kOverlay);
    list.entry(menuSeam, "saveSettings", menus.saveSettings, kShell);
    list.entry(menuSeam, "readSourceSignals", menus.readSourceSignals, kOverlay);
    list.entry(menuSeam, "escapePressed", menus.escapePressed, kOverlay);
    list.entry(menuSeam, "deletePressed", menus.deletePressed, kOverlay);
    list.entry(menuSeam, "lastDevicePress", menus.lastDevicePress, kShell);
    list.entry(menuSeam, "applyPlayerSources", menus.applyPlayerSources, kShell);
    list.entry(menuSeam, "resetControllerAssignment", menus.resetControllerAssignment, kShell);
    list.entry(menuSeam, "controllerName", menus.controllerName, kShell);
    list.entry(menuSeam, "hdModelFileExists", menus.hdModelFileExists, kHdModels);
    list.entry(menuSeam, "secondGameData", menus.secondGameData, kHdModels, false);
    list.entry(menuSeam, "scanCharacters", menus.scanCharacters, kHdModels, false);
    list.entry(menuSeam, "customCharacterCount", menus.customCharacterCount, kHdModels, false);
    list.entry(menuSeam, "clearCaptainModelCache", menus.clearCaptainModelCache, kHdModels, false);
    list.entry(menuSeam, "openFilePicker", menus.openFilePicker, kShell);
    list.entry(menuSeam, "missionMapSetting", menus.missionMapSetting, kShell);
    list.entry(menuSeam, "takeTypedText", menus.takeTypedText, kShell);
    // startZoneMission and menu::scanVersusMaps are bare global function pointers, filled by
    // wireOverlay; the names in the first column are for the report only.
    list.entry("ambrel::LoadedCampaign", "startZoneMission", startZoneMission, kCustomMaps);
    list.entry("menu::PartRace", "scanVersusMaps", menu::scanVersusMaps, kCustomMaps);
    list.entry("menu::Consumers", "setupMenus", menu::consumers().setupMenus, kOverlay);
    list.entry("menu::Consumers", "resultPrompts", menu::consumers().resultPrompts, kOverlay);
    const card::SaveHooks& save = card::saveHooks();
    const std::string saveHooks = "card::SaveHooks";
    list.entry(saveHooks, "currentDay", save.currentDay, kSectionFlow);
    list.entry(saveHooks, "dayImagesAllowed", save.dayImagesAllowed, kRunModes, false);
    list.entry(saveHooks, "deleteQuickSaves", save.deleteQuickSaves, kSaves, false);

    const q2d::ScreenPromptHooks& prompts = q2d::screenPromptHooks();
    const std::string screens = "q2d::ScreenPromptHooks";
    list.entry(screens, "collectingMenuTargets", prompts.collectingMenuTargets, kShell);
    list.entry(screens, "addMenuTarget", prompts.addMenuTarget, kShell);
    list.entry(screens, "buttonGlyphOfTexture", prompts.buttonGlyphOfTexture, kShell);
    list.entry(screens, "buttonMaskOfGlyph", prompts.buttonMaskOfGlyph, kShell);
    list.entry(screens, "isControllerDiagramScreen", prompts.isControllerDiagramScreen, kShell);
    list.entry(screens, "growPromptRect", prompts.growPromptRect, kShell);
    list.entry(screens, "recordButtonPrompt", prompts.recordButtonPrompt, kShell);
    list.entry(screens, "showKeyboardPrompts", prompts.showKeyboardPrompts, kShell);
    list.entry(screens, "addPromptTarget", prompts.addPromptTarget, kShell);
    list.entry(screens, "buttonPromptName", prompts.buttonPromptName, kShell);
    list.entry(screens, "noteMessageWindow", prompts.noteMessageWindow, kShell);

    // These rows mirror the table wireWorld hands to the application. wireProgram does not call
    // wireWorld, so a report printed before it shows the group as empty.
    const AppHooks& app = PlugBudlApp::hooks();
    const std::string appHooks = "AppHooks";
    list.entry(appHooks, "tickStatsEnabled", app.tickStatsEnabled, kShell);
    list.entry(appHooks, "pushSample", app.pushSample, kShell);
    list.entry(appHooks, "perfHudEnabled", app.perfHudEnabled, kShell);
    list.entry(appHooks, "channelStats", app.channelStats, kShell);
    list.entry(appHooks, "nowSeconds", app.nowSeconds, kShell);
    list.entry(appHooks, "flushBatch", app.flushBatch, kGraphics);
    list.entry(appHooks, "gpuTimerBeginFrame", app.gpuTimerBeginFrame, kGraphics, false);
    list.entry(appHooks, "gpuTimerEndFrame", app.gpuTimerEndFrame, kGraphics, false);
    list.entry(appHooks, "recordFrameStats", app.recordFrameStats, kGraphics, false);
    list.entry(appHooks, "invalidateStateCache", app.invalidateStateCache, kGraphics, false);
    list.entry(appHooks, "armViewRestore", app.armViewRestore, kSaves, false);
    list.entry(appHooks, "applyViewRestore", app.applyViewRestore, kSaves, false);
    list.entry(appHooks, "vsEndOfTick", app.vsEndOfTick, kRunModes, false);
}

// Covers the graphics layer's accessors. Several of them return references that wireGraphics
// assigns through, so the same call serves for filling and for reading back.
void listGraphicsSeams(SeamList& list) {
    list.entry("gl::PerfHooks", "tickStatsEnabled", gl::perfHooks().tickStatsEnabled, kShell);
    list.entry("gl::PerfHooks", "pushSample", gl::perfHooks().pushSample, kShell);
    list.entry("gl::LogHooks", "writeLog", gl::logHooks().writeLog, kEngine);
    list.add("gl::applicationFrameNumberHook()", kRunModes, gl::applicationFrameNumberHook() != nullptr);
    list.entry("gl::TextureFiltering", "textureNames", gl::textureFiltering().textureNames, kGraphics);
    list.entry("gl::TextureFiltering", "flushBatch", gl::textureFiltering().flushBatch, kGraphics);
    list.entry("gl::TextureFiltering", "applyTextureFilter", gl::textureFiltering().applyTextureFilter, kGraphics);
    list.add("gl::setPadRecordMemory", kShell, gl::padRecordMemory() != nullptr);

    const gl::TexturePackCatalogue& c = gl::texturePackCatalogue();
    const std::string packs = "gl::TexturePackCatalogue";
    list.function(packs, "switchOn", c.switchOn, kTexturePacks);
    list.function(packs, "activePackName", c.activePackName, kTexturePacks);
    list.function(packs, "scanPacks", c.scanPacks, kTexturePacks);
    list.function(packs, "isGameIdFolder", c.isGameIdFolder, kTexturePacks);

    list.entry("view::PointerInput", "pendingClick", ambrel::gx::context().pointerInput.pendingClick, kShell);
    list.entry("view::PointerInput", "consumeClick", ambrel::gx::context().pointerInput.consumeClick, kShell);
    list.entry("view::PointerInput", "position", ambrel::gx::context().pointerInput.position, kShell);
    // The file select raises the heartbeat on which the present runs its pixel probes.
    list.add("gx::context().fileSelectHeartbeat (the file select's pixel probes)", kMenuScreens, false, false);
}

// Reads the pointer, radar, text and game-query tables of the 2D screens, which wireScreens fills.
void listScreenSeams(SeamList& list) {
    const zen::MenuPointerHooks& p = zen::menuPointerHooks();
    const std::string pointer = "zen::MenuPointerHooks";
    list.entry(pointer, "notePointerUse", p.notePointerUse, kShell);
    list.entry(pointer, "nearestTarget", p.nearestTarget, kShell);
    list.entry(pointer, "pointerOverTarget", p.pointerOverTarget, kShell);
    list.entry(pointer, "takePointerBack", p.takePointerBack, kShell);

    const zen::RadarWorld& radar = zen::radarWorld();
    const std::string radarSeam = "zen::RadarWorld";
    list.entry(radarSeam, "figures", radar.figures, kSectionFlow);
    list.entry(radarSeam, "stageIndex", radar.stageIndex, kSectionFlow);
    list.entry(radarSeam, "captain", radar.captain, kCaptains);
    list.entry(radarSeam, "captainCount", radar.captainCount, kCaptains);
    list.entry(radarSeam, "creatureLimit", radar.creatureLimit, kShell);
    list.entry(radarSeam, "radarAvailable", radar.radarAvailable, kItems, false);
    list.entry(radarSeam, "onion", radar.onion, kItems);
    list.entry(radarSeam, "ship", radar.ship, kItems);
    list.entry(radarSeam, "creatures", radar.creatures, kCreatures);
    list.entry(radarSeam, "shipPart", radar.shipPart, kItems);
    list.entry(radarSeam, "zoomInput", radar.zoomInput, kShell, false);
    // A static function pointer of the class, not part of a table. wireScreens sets it right after
    // the radar's world access, which the built menu depends on.
    list.entry("GameMovieInterface", "makeRadarMenu", GameMovieInterface::makeRadarMenu, kMenuScreens);
    list.entry("zen::FileSelectTextHooks", "drawShadowTexts", zen::fileSelectTextHooks().drawShadowTexts, kShell);

    const zen::ScreenGameQueries& q = zen::screenGameQueries();
    const std::string game = "zen::ScreenGameQueries";
    list.entry(game, "hasPlayerState", q.hasPlayerState, kItems, false);
    list.entry(game, "shipPartCollected", q.shipPartCollected, kItems, false);
    list.entry(game, "hasCaptainManager", q.hasCaptainManager, kCaptains, false);
    list.entry(game, "captain", q.captain, kCaptains, false);
    list.entry(game, "messageHold", q.messageHold, kSectionFlow, false);
    list.entry(game, "clockTime", q.clockTime, kSectionFlow, false);
    list.entry(game, "dayNumber", q.dayNumber, kSectionFlow, false);
    list.entry(game, "challengeMode", q.challengeMode, kSectionFlow);
    list.entry(game, "postGameMessage", q.postGameMessage, kSectionFlow);
    list.entry(game, "dayTime", q.dayTime, kSectionFlow, false);
    list.entry(game, "twoCaptainMode", q.twoCaptainMode, kRunModes);
    list.entry(game, "missionActive", q.missionActive, kCustomMaps);
    list.entry(game, "campaignZoneActive", q.campaignZoneActive, kMissions);
    list.entry(game, "language", q.language, kShell);
    list.entry(game, "applyCursorMode", q.applyCursorMode, kShell);
    list.entry(game, "pauseShortcuts", q.pauseShortcuts, kOverlay);
    list.entry(game, "versusCreatureLimit", q.versusCreatureLimit, kRunModes);
    list.entry(game, "captainOf", q.captainOf, kRunModes);
    list.entry(game, "artTexture", q.artTexture, kHdModels, false);
    list.entry(game, "customCharacterArt", q.customCharacterArt, kHdModels, false);
    // The filled flag is a constant false, as it is for the file-select heartbeat in
    // listGraphicsSeams. Both rows are therefore empty in every report, and the count of empty
    // seams is never below 2.
    list.add("vaudio::SystemSoundHooks (system sounds of the menus and the HUD)", kAudio, false, false);
}

// The renderer's hooks are static members that wireRenderer assigns directly; the frustum query
// has its own setter and getter.
void listRendererSeams(SeamList& list) {
    list.entry("BGXGraphics::hooks", "present", BGXGraphics::hooks.present, kOverlay);
    list.entry("BGXGraphics::hooks", "setSwapInterval", BGXGraphics::hooks.setSwapInterval, kShell);
    list.add("ViewFrustum::setSimulationPassQuery", kRunModes, ViewFrustum::simulationPassQuery() != nullptr);
}

// Reads the game core's table together with the day-over, captain, generator and stage banner
// hooks. The day-over table is filled by wireRunModes, wireScreens and wireGameCore in turn, so a
// missing entry may belong to any of the three.
void listGameCoreSeams(SeamList& list) {
    const GameCoreHooks& g = gameCoreHooks();
    const std::string core = "GameCoreHooks";
    list.entry(core, "budlLimit", g.budlLimit, kShell);
    list.entry(core, "allOnions", g.allOnions, kShell);
    list.entry(core, "noDayAdvance", g.noDayAdvance, kShell);
    list.entry(core, "spawnEnemy", g.spawnEnemy, kEnemies);
    list.entry(core, "spawnBoss", g.spawnBoss, kBosses, false);
    const DayOverHooks& d = dayOverHooks();
    const std::string dayOver = "DayOverHooks";
    list.entry(dayOver, "applyPointerMode", d.applyPointerMode, kShell);
    list.entry(dayOver, "noDayAdvance", d.noDayAdvance, kShell);
    list.entry(dayOver, "saveDay", d.saveDay, kSaves);
    list.entry(dayOver, "erasePermadeathSlot", d.erasePermadeathSlot, kSaves);
    list.entry(dayOver, "buildAccountScreen", d.buildAccountScreen, kMenuScreens);
    list.entry(dayOver, "resultText", d.resultText, kMenuScreens);
    list.entry(dayOver, "saveScreenExists", d.saveScreenExists, kMenuScreens, false);
    list.entry(dayOver, "saveScreenUpdate", d.saveScreenUpdate, kMenuScreens, false);
    list.entry(dayOver, "saveScreenDraw", d.saveScreenDraw, kMenuScreens, false);
    list.entry(dayOver, "buildChallengeResult", d.buildChallengeResult, kScreens2d);
    list.entry(dayOver, "buildFinalResult", d.buildFinalResult, kScreens2d);
    list.entry(dayOver, "isPermadeath", d.isPermadeath, kRunModes, false);
    list.entry(dayOver, "randomizerInitialSavePending", d.randomizerInitialSavePending, kRunModes, false);
    list.entry(dayOver, "writeRandomizerSpoiler", d.writeRandomizerSpoiler, kRunModes, false);
    list.entry(dayOver, "stageEndSplit", d.stageEndSplit, kRunModes);
    list.entry(dayOver, "challengeSplit", d.challengeSplit, kRunModes, false);
    list.entry(dayOver, "unlockAchievement", d.unlockAchievement, kRunModes, false);
    list.entry(dayOver, "clearSkipTutorial", d.clearSkipTutorial, kOverlay);
    list.entry(dayOver, "dumpCardImage", d.dumpCardImage, kSectionFlow, false);
    list.entry(core, "unlockZones", g.unlockZones, kShell);
    list.entry(core, "lockSimSettings", g.lockSimSettings, kShell);
    list.entry(core, "applyPointerMode", g.applyPointerMode, kShell);
    list.entry(core, "resetMouseDelta", g.resetMouseDelta, kShell);
    list.entry(core, "setActivePlayer", g.setActivePlayer, kShell);
    list.entry(core, "mouseWheelAction", g.mouseWheelAction, kShell);
    list.entry(core, "takeScrollSteps", g.takeScrollSteps, kShell);
    list.entry(core, "takePitchLook", g.takePitchLook, kShell);
    list.entry(core, "takeTurnAxis", g.takeTurnAxis, kShell);
    list.entry(core, "takeLookReset", g.takeLookReset, kShell);
    list.entry(core, "freeCameraSetting", g.freeCameraSetting, kShell);
    list.entry(core, "faceCursorSetting", g.faceCursorSetting, kShell);
    list.entry(core, "sumFollowers", g.sumFollowers, kCaptains);
    list.entry(core, "captainAimPoint", g.captainAimPoint, kCaptains);
    list.entry(core, "reaimCursorAhead", g.reaimCursorAhead, kCaptains);
    list.entry(core, "turnCaptainAim", g.turnCaptainAim, kCaptains);
    list.entry("NaviHooks", "throwSpeedScale", naviHooks().throwSpeedScale, kShell);
    list.entry("NaviHooks", "naviSpeedScale", naviHooks().naviSpeedScale, kShell);
    list.entry(core, "makeEnemyMgr", g.makeEnemyMgr, kEnemies);
    list.entry(core, "makeBossMgr", g.makeBossMgr, kBosses);
    list.entry(core, "restartBossFirstDraw", g.restartBossFirstDraw, kBosses);
    list.entry(core, "resumeEnemyKinds", g.resumeEnemyKinds, kEnemies);
    list.entry(core, "tekiFactoryMember", g.tekiFactoryMember, kEnemies);
    list.entry(core, "loadEnemyResources", g.loadEnemyResources, kEnemies);
    list.entry(core, "enemyKindUsed", g.enemyKindUsed, kEnemies);
    list.entry(core, "useEnemyKind", g.useEnemyKind, kEnemies);
    list.entry("GeneratorHooks", "placeFirstCaptain", generatorHooks().placeFirstCaptain, kGameCore);
    list.entry("GeneratorHooks", "createBoss", generatorHooks().createBoss, kBosses);
    list.entry("GeneratorHooks", "countBossUse", generatorHooks().countBossUse, kBosses);
    list.entry("GeneratorHooks", "bombHome", generatorHooks().bombHome, kItems);
    list.entry("GeneratorCacheHooks", "preloadShipPart", generatorCacheHooks().preloadShipPart, kCreatures);
    list.entry("GeneratorCacheHooks", "newShipPart", generatorCacheHooks().newShipPart, kCreatures);
    list.entry("GeneratorCacheHooks", "placeShipPart", generatorCacheHooks().placeShipPart, kCreatures);
    const StageBannerHooks& banner = stageBannerHooks();
    list.entry("StageBannerHooks", "pumpEvents", banner.pumpEvents, kShell);
    list.entry("StageBannerHooks", "shouldQuit", banner.shouldQuit, kShell);
    list.entry("StageBannerHooks", "nowSeconds", banner.nowSeconds, kShell);
}

void listRunModeSeams(SeamList& list) {
    list.add("det::setExtendedControlsProvider", kShell, det::extendedControlsProvider() != nullptr);
    list.add("det::setCameraYawCapture", kCaptains, det::cameraYawCapture() != nullptr);
    // Empty unless Quick Save is on for this run.
    list.add("quicksave::setQuickSaveHooks", kSaves,
             quicksave::quickSaveHooks().simSettings != nullptr || !quicksave::active());
    // With quick save off, an empty table is the normal state, so it counts as filled and does not
    // show up as missing. With quick save on, the day source has to be set; the tick sink on the
    // next line follows the same rule.
    list.add("quicksave::setDaySources", kSaves, quicksave::daySources().day != nullptr || !quicksave::active());
    list.add("det::setTickSink", kSaves, det::tickSink() != nullptr || !quicksave::active());
    // The load hooks are listed only while quick save is active, so the total in the report's
    // first line is 10 higher then. wireQuickSave fills them and is not part of wireProgram.
    if (quicksave::active()) {
        const quicksave::LoadHooks& l = quicksave::loadHooks();
        const std::string load = "quicksave::LoadHooks";
        list.entry(load, "inOnePlayerDay", l.inOnePlayerDay, kSectionFlow);
        list.entry(load, "setSkipFlag", l.setSkipFlag, kSectionFlow);
        list.entry(load, "enterSavedDay", l.enterSavedDay, kSectionFlow);
        list.entry(load, "writeClock", l.writeClock, kSectionFlow);
        list.entry(load, "applyCarried", l.applyCarried, kCaptains, false);
        list.entry(load, "applyPrecision", l.applyPrecision, kSectionFlow);
        list.entry(load, "restoreView", l.restoreView, kGameCore);
        list.entry(load, "restoreControl", l.restoreControl, kShell);
        list.entry(load, "clearCameraOverride", l.clearCameraOverride, kShell);
        list.entry(load, "countVersusEnd", l.countVersusEnd, kRunModes);
    }

    // Filled in two steps: wireRunModes installs a new host, and wireAudio later adds
    // playSystemSound to it. An empty last row with the others filled points to the second step.
    const vs::MatchHost& v = vs::matchHost();
    const std::string match = "vs::MatchHost";
    list.entry(match, "applicationExists", v.applicationExists, kSectionFlow);
    list.entry(match, "frameRateMode", v.frameRateMode, kShell);
    list.entry(match, "wallClockSeconds", v.wallClockSeconds, kShell);
    list.entry(match, "paused", v.paused, kSectionFlow, false);
    list.entry(match, "setPaused", v.setPaused, kSectionFlow, false);
    list.entry(match, "overlayOpen", v.overlayOpen, kOverlay, false);
    list.entry(match, "sceneDrawnTick", v.sceneDrawnTick, kGameCore, false);
    list.entry(match, "playSystemSound", v.playSystemSound, kAudio);
}

// Seconds on the steady clock with an arbitrary start, for measuring spans. The application hooks
// and the stage banner share it, so their readings can be compared with each other.
double nowSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

AppHooks::ChannelStats channelStats(int channel) {
    // Takes one summary and copies it field by field into the application's own type, so the world
    // code can show the figures without knowing the statistics module. Since a single summary is
    // read, the mean, percentiles and worst value belong to the same set of samples.
    const perf::Summary summary = perf::recentSummary(channel);
    AppHooks::ChannelStats stats;
    stats.count = summary.n;
    stats.mean = summary.mean;
    stats.p50 = summary.p50;
    stats.p95 = summary.p95;
    stats.p99 = summary.p99;
    stats.worst = summary.worst;
    stats.overBudget = summary.overBudget;
    return stats;
}

}  // namespace

// --- the registrations ----------------------------------------------------------------------

void wireCrash() {
    // Kept outside wireProgram so that it can be called ahead of the rest. The flag is set after
    // the installation, so the report does not claim hooks that were never reached.
    crash::installHooks();
    gCrashWired = true;
}

void wireWindow() {
    // Starts from an empty table and sets all five entries, so it replaces whatever was installed
    // before. Pacing is suspended by the same det::tickEveryPass query that wireMainLoop gives to
    // the loop, which keeps presenting and ticking in agreement.
    window::Hooks hooks;
    hooks.pacingSuspended = &det::tickEveryPass;
    hooks.installCursorHook = input::installCursorHook;
    hooks.releaseCursors = input::releaseCursors;
    hooks.framePresented = input::promptFramePresented;
    hooks.stopAudio = stopAudioOutput;
    window::setHooks(hooks);
}

void wireInput(PadRecord* pads) {
    // Builds the services from scratch: an entry not assigned here keeps its default, even if
    // something had filled it earlier. Every lambda below captures nothing, which is what lets it
    // convert to a plain function pointer.
    input::Services services;
    services.quickLoadState = quickLoadState;
    services.quickLoadName = quickLoadName;
    services.dropPendingLoad = dropPendingLoad;
    services.loadCancelRequested = quicksave::cancelRequested;
    services.requestLoadCancel = quicksave::requestCancel;
    // The text goes in as an argument and not as the format, so a percent sign in a file name or
    // message is printed as it is.
    services.showMessage = [](int kind, const char* text) { quicksave::notify(kind, "%s", text); };
    services.requestQuickSave = quicksave::requestSave;
    services.drawableSize = drawableSize;
    services.overlayOpen = settingsFrontEndOpen;
    // The overlay keeps the pad for itself while a binding is being captured, while a menu waits
    // for buttons to be let go, or while a set-up menu holds the pad; any one of the three is
    // enough.
    services.overlayOwnsInput = [] {
        return overlay::bindingCapture.page != 0 || menu::waitRelease || menu::setupMenuHoldsPad();
    };
    // The records are noted before the dispatch, so that the menus work with this frame's pads. In
    // the other order they would run on those of the previous update.
    services.overlayUpdate = [](PadRecord* pads) {
        menu::notePadRecords(pads);
        menu::dispatchInput();
    };
    services.menuClick = menu::noteMenuClick;
    // Menu keys apply wherever the main game is not running, and during a day only while it is
    // paused or its pause menu is open. At the title the first test already gives true; in an
    // unpaused day all three are false, so the keys keep their gameplay meaning.
    services.menuKeysApply = [] {
        const GameFlow& flow = gameflow();
        return !mainGameRunning() || flow.paused != 0 || flow.pauseMenuOpen != 0;
    };
    services.pumpAudio = vaudio::pumpOutput;
    services.stopTextInput = menu::endRandomizerTextEntry;
    // The randomizer's code entry takes the typed text while it runs.
    services.textEntryActive = [] { return menu::randomizerMenu().open && menu::randomizerMenu().entryActive; };
    input::setServices(services);

    // The pad callbacks are installed after the services they may lead into. installPadStatus
    // takes the same record array as the main loop, so both must be given the same pointer.
    input::installPadRumble();
    input::installPadStatus(pads);
}

void wireSettings() {
    // The connect calls run before the host is copied. The copy then carries whatever they filled,
    // and the assignments below add to it; copying first and setting afterwards would overwrite
    // their entries with the older state.
    connectContent();
    overlay::connectSettings();
    settings::Host host = settings::host();
    host.controllerConnected = playerOneOnController;
    host.recordedDayRunning = mainGameRunning;
    // A mission's or campaign zone's run modifiers, as the custom maps menu and the zone start set them.
    host.missionEnemyHealthPct = [] {
        // campaignZone picks which set of modifiers counts: the campaign's own during a campaign
        // zone, otherwise those the custom maps menu holds. The choice is made on each call, so
        // starting another mission needs no new wiring. The carry speed below follows the same
        // rule.
        return missionRequest.campaignZone ? campaignRunModifiers.enemyHealth : menu::missionRunModifiers.enemyHealth;
    };
    host.missionCarrySpeedPct = [] {
        return missionRequest.campaignZone ? campaignRunModifiers.carrySpeed : menu::missionRunModifiers.carrySpeed;
    };
    host.anyControllerOpen = input::controllerConnected;
    host.gyroInUse = input::gyroSensorInUse;
    host.controlModeInUse = controlModeInUse;
    host.applyControlMode = input::applyControlMode;
    host.quickSaveActive = quickSaveActive;
    host.quickLoadUnderway = quicksave::loadUnderway;
    host.quickLoadRefusal = quicksave::statusText;
    host.dayBeingPlayed = [] { return quicksave::dayCapture().capturing; };
    host.modeAllowsQuickSave = [] { return quicksave::dayCapture().canSave; };
    // Returns a pointer into the day capture's reason string, which stays good until that string
    // changes. The caller should use it at once or copy it.
    host.modeName = [] { return quicksave::dayCapture().reason.c_str(); };
    settings::setHost(host);
}

void wireOverlay() {
    // The setup menus write the settings; their frame signals come with the menu input routines.
    menu::MenuHooks menus = menu::menuHooks();
    // The menus work with int while the setting has its own width, so the getter and setter
    // convert. The table was copied from the installed one, which keeps entries that this function
    // does not assign.
    menus.coopPlayers = [] { return int(settings::current.coopPlayers); };
    menus.setCoopPlayers = [](int count) { settings::current.coopPlayers = count; };
    menus.saveSettings = [] { settings::save(); };
    menus.vsSetting = vsSetting;
    menus.vsMapSetting = [] { return &settings::current.vsMap; };
    menus.languageCode = [] { return int(settings::cachedLanguage()); };
    menus.speedrunSetting = speedrunSetting;
    menus.resetBinding = speedrunResetBinding;
    menus.setResetBinding = setSpeedrunResetBinding;
    menus.keyName = [](int code) { return input::bindingName(code); };
    menus.budletLimit = settings::budlLimit;
    // Their input: the menu input routines read per menu, the speedrun menu's capture reads, the
    // device presses and player sources of the controllers menu.
    menus.readSignals = menu::readSetupMenuSignals;
    // Replaces the defaults with the menu input routines; before this point the set-up menus have
    // their settings but not these signal sources.
    menus.readSourceSignals = menu::readSourceSignals;
    menus.resetInput = menu::resetInputRepeat;
    menus.pressedScancode = menu::pressedScancode;
    menus.pressedGamepadInput = menu::pressedGamepadInput;
    menus.escapePressed = menu::escapePressed;
    menus.deletePressed = menu::deletePressed;
    menus.confirmHeld = menu::setupConfirmHeld;
    menus.lastDevicePress = menu::lastDevicePress;
    menus.applyPlayerSources = applyPlayerSources;
    menus.resetControllerAssignment = input::resetControllerAssignment;
    menus.controllerName = controllerName;
    menus.hdModelFileExists = hdModelFileExists;
    menus.openFilePicker = openFilePicker;
    menus.missionMapSetting = [] { return &settings::current.missionMap; };
    menus.takeTypedText = [] {
        static std::string typed;
        // The text is moved into a static string because a plain pointer is returned: it stays
        // valid until the next call, which overwrites it. The input buffer is cleared right after,
        // so each typed character is delivered once. Typing "ab", reading, then typing "c" gives
        // "ab" and then "c".
        typed = input::textEntry();
        input::clearTextEntry();
        return typed.c_str();
    };
    // The second game's data, the custom characters and the captains' model cache come with the HD
    // models and characters.
    menu::setMenuHooks(menus);
    // The settings overlay's share-pack import installs into the custom maps and shows its
    // outcome in the custom maps menu.
    overlay::SharePackHooks sharePacks = overlay::sharePackHooks();
    // The import goes through importSharePackInLanguage, and these callbacks let it clear the old
    // lines, report its result and refresh the lists of the custom maps menu. The rebuild matters
    // after an import: the menu would otherwise keep listing the maps known before it.
    sharePacks.clearLines = menu::clearCustomMapsLines;
    sharePacks.importSharePack = menu::importSharePackInLanguage;
    sharePacks.setMessage = menu::setCustomMapsNotice;
    sharePacks.setError = menu::setCustomMapsStatus;
    sharePacks.rebuildMissionList = menu::rebuildCustomMapsLists;
    overlay::setSharePackHooks(sharePacks);
    // The versus options and part race menus list the built-in arena and the versus maps.
    menu::scanVersusMaps = [] {
        std::vector<menu::VsMapEntry> maps;
        // Each map is copied into the menu's own entry type, with its error text kept, so the menu
        // can list a map that failed to load along with the reason. The versus menus get a new
        // list on each call.
        for (const MissionEntry& e : versusMapList(true)) {
            maps.push_back(menu::VsMapEntry{e.id, e.displayName, e.author, e.picture, e.error});
        }
        return maps;
    };
    // A campaign zone chosen on the zone map starts as a mission day of its map.
    startZoneMission = startZoneMissionDay;
    // The two consumers are given by position: the set-up menus first, the result prompts second,
    // the same order in which listEngineSeams reads them back.
    menu::setConsumers({menu::setupMenusInput, menu::resultPromptsInput});

    // A new table, so that an action not assigned here is empty and not left over from an earlier
    // wiring.
    overlay::RowActions actions;
    actions.openSaveFolder = overlay::openSaveFolder;
    actions.resetAllSettings = overlay::resetAllSettings;
    actions.quickSaveNow = overlay::quickSaveNow;
    actions.quickLoadNow = overlay::quickLoadNow;
    actions.quickLoadPrompt = quicksave::loadPromptText;
    actions.startGyroCalibration = input::startGyroCalibration;
    actions.ticks = windowTicks;
    overlay::setRowActions(actions);

    quicksave::PromptHost prompt = quicksave::promptHost();
    prompt.atTitle = atTitle;
    prompt.atCardSelect = atCardSelect;
    prompt.dayCaptured = [](quicksave::DayFacts& facts) {
        const quicksave::DayCapture& day = quicksave::dayCapture();
        // Returns false without touching facts when no day is being captured, so the caller may
        // read the fields only after a true result.
        if (!day.capturing) return false;
        facts.slot = day.slot;
        facts.day = static_cast<int>(day.day);
        facts.inPlay = quicksave::inPlay();
        // An empty refusal means that the day can be saved; otherwise it carries the capture's
        // reason, so one string gives both the answer and its explanation.
        facts.refusal = day.canSave ? std::string() : day.reason;
        return true;
    };
    prompt.post = ui::postNotification;
    quicksave::setPromptHost(prompt);

    overlay::FrameHooks frame;
    frame.hudHidden = record::hudHidden;
    frame.idleCounterOn = idleCounterOn;
    // Completes the route of a frame: the renderer's present hook is overlay::drawAndHandle, and
    // this entry is how that pass reaches window::present with its swap and pacing. Pointing the
    // renderer straight at the window would leave out the overlay.
    frame.swapBuffers = window::present;
    frame.pumpEvents = pumpWindowEvents;
    frame.showKeyboardPrompts = input::showKeyboardPrompts;
    frame.promptTargetCount = keycapTargetCount;
    frame.promptTarget = keycapTarget;
    frame.clearPromptTargets = input::clearLabelPlaces;
    frame.drawQuickLoadProgress = quicksave::drawProgress;
    frame.primaryKey = primaryKey;
    frame.rowActsOnConfirm = overlay::rowActsOnConfirm;
    frame.keepSettingsPending = settings::displayChangeWaiting;
    frame.settingsPanelOpen = overlay::settingsPanelOpen;
    frame.drawSettingsPanel = overlay::drawSettingsPanel;
    // Wrapped in a lambda to give the exact parameterless signature the table wants.
    frame.keepFocusVisible = [] { overlay::keepFocusVisible(); };
    frame.drawRowColumn = overlay::drawRowColumn;
    frame.drawDetailColumn = overlay::drawDetailColumn;
    frame.restartPending = overlay::restartPending;
    frame.gameFrameStamp = menu::gameFrameStamp;
    frame.drawVersusOverlay = menu::drawVersusOverlay;
    frame.drawMissionOverlay = menu::drawMissionOverlay;
    frame.repairNotice = pc::progression::repairNotice;
    frame.clearRepairNotice = pc::progression::clearRepairNotice;
    overlay::setFrameHooks(frame);
    overlay::setControllerGuide([] {
        // The guide is rebuilt on each request and then returned, so it follows binding changes
        // made since the last time it was shown.
        overlay::buildControllerGuide();
        return overlay::guideLines;
    });
}

void wireEngine() {
    // Needs gsys, and has to run before the system uses its card, pad or sound start-up hooks,
    // because those are reached through this table.
    SystemHooks hooks;
    hooks.cardInit = CARDInit;
    hooks.padInit = PADInit;
    hooks.startSoundSystem = vaudio::startSoundSystem;
    gsys->setHooks(hooks);
    // Puts the custom maps' virtual files in front of the system as a file source; the engine
    // report checks it through gsys->virtualFileSource.
    installVirtualStageFiles();
    // The queries are assigned straight into the global, field by field. They are stored as
    // functions and not as values, so engine code sees a mode change without any further wiring.
    runModeQueries.isDeterministic = det::isDeterministic;
    runModeQueries.isFirstDrawPass = det::isFirstDrawPass;
    runModeQueries.isTwoCaptainMode = coop::isTwoCaptainMode;
    runModeQueries.missionActive = missionActive;
    runModeQueries.currentTick = det::currentTick;
    runModeQueries.isCameraOverrideActive = record::cameraOverrideActive;
    runModeQueries.isSpeedrunActive = speedrun::isActive;
    runModeQueries.saveShapeMatrices = det::saveShapeMatrix;
}

void wireGraphics(PadRecord* pads) {
    // The brace lists are filled by position: log check before sample push here, and texture
    // names, batch flush and filter in the table below. Two members with the same signature could
    // be swapped without a compile error, so keep to the declared order.
    gl::perfHooks() = {perf::tickStatsEnabled, perf::pushSample};
    gl::setLogHooks({writeGameLog});
    gl::applicationFrameNumberHook() = applicationFrameNumber;
    gl::textureFiltering() = {gl::textureNames, gl::flushBatch, gl::applyTextureFilter};
    gl::setPadRecordMemory(pads);
    // The arena bounds are read once, at this call. They have to be set up beforehand, and a later
    // change of the bounds would need another call.
    gx::setArenaRange(os::getArenaLo(), os::getArenaHi());

    // The replacement index is built at the renderer's start from the catalogue, which sits above it.
    gl::TexturePackCatalogue catalogue;
    // The catalogue's functions are called when the index is built, so it sees the pack switch and
    // the active pack of that moment and not those in force during wiring.
    catalogue.switchOn = texturePackSwitchOn;
    catalogue.activePackName = activePackName;
    catalogue.scanPacks = scanTexturePacks;
    catalogue.isGameIdFolder = texpack::isGameIdFolder;
    gl::setTexturePackCatalogue(catalogue);

    // In order: look at the waiting click, consume it, and read the position. Looking and
    // consuming are separate calls, so view code can test a click without taking it away from
    // others.
    ambrel::gx::context().pointerInput = {pendingClick, input::clearPointerClick, pointerPosition};
}

void wireRenderer() {
    // Presenting goes through the overlay, which draws on top of the finished frame; the swap
    // interval goes straight to the window.
    BGXGraphics::hooks.present = overlay::drawAndHandle;
    BGXGraphics::hooks.setSwapInterval = window::applySwapInterval;
    ViewFrustum::setSimulationPassQuery(&det::isDeterministicFirstPass);
}

void wireRunModes() {
    perf::setDeterministicModeQuery(&det::isDeterministic);
    input::installExtendedControls();
    // A new host replaces the whole table, including a system sound set earlier. wireAudio adds
    // that entry to the installed host, so this function has to run before it, as it does in
    // wireProgram.
    vs::MatchHost host;
    host.applicationExists = applicationExists;
    host.frameRateMode = frameRateMode;
    host.wallClockSeconds = wallClockSeconds;
    host.paused = [] { return gameflow().paused != 0; };
    // The flow stores the pause as an integer, so the match code's bool is turned into 1 or 0
    // here; it is the same flag that menuKeysApply tests in wireInput.
    host.setPaused = [](bool on) { gameflow().paused = on ? 1 : 0; };
    host.overlayOpen = [] { return gameflow().pauseMenuOpen != 0; };
    host.sceneDrawnTick = ui::gameSceneDrawnTick;
    vs::setMatchHost(host);
    // Written through the live reference, so it leaves alone the day-over entries that wireScreens
    // and wireGameCore fill, whichever runs first.
    dayOverHooks().stageEndSplit = speedrun::splitAtDayEnd;
}

// The control state a quick load hands back to the player when its replay has caught up.
void restoreControlState(int mode, bool firstPerson1, bool firstPerson2, const float (&aim)[4]) {
    // Changes the mode only when it differs from the one in force and is 0 or 1. A saved 1 while 0
    // is in force switches to 1; a saved 1 while 1 is in force does nothing; a saved 2 is ignored
    // and the player keeps the present mode.
    if (mode != input::effectiveControlMode() && (mode == 0 || mode == 1)) input::setControlMode(mode);
    // A saved first-person view comes back only if the first-person setting is on now. With the
    // setting off both players get 0, even if the save had the view on.
    const bool firstPersonOn = settings::current.firstPerson != 0;
    settings::firstPersonView[0] = firstPerson1 && firstPersonOn ? 1 : 0;
    settings::firstPersonView[1] = firstPerson2 && firstPersonOn ? 1 : 0;
    (void)aim;
}

void wireQuickSave() {
    // The recorder receives the ticks from here on. This function is not part of wireProgram: the
    // run-mode report accepts these seams as empty while quick save is off.
    det::setTickSink(&quicksave::recordTick);
    // A quick save is loaded only under the sim-affecting settings it was made with.
    quicksave::setQuickSaveHooks({settings::simcfg});
    // The day's start as the story holds it. The captains' colour wheel and the input layer's
    // control block come with their owners; their blocks hold zeros until then.
    quicksave::DaySources day;
    // Describes the mode in which the day starts, so that a load can set it up again. Everything
    // is read when the recorder asks, not when the hook is installed.
    day.modeInfo = [] {
        quicksave::ModeInfo mode;
        // The pending two-player choice and the captains chosen for the day.
        mode.coop = coop::twoPlayersChosen() ? 1 : 0;
        // A versus day needs both the two-player choice and a pending second captain, so versus
        // always implies coop. In single play coop, versus and the second captain are all 0,
        // whatever the pending choices say.
        mode.vs = mode.coop != 0 && coop::secondCaptainPending() ? 1 : 0;
        mode.captain0 = coop::captainOf(0);
        mode.captain1 = mode.coop != 0 ? coop::captainOf(1) : 0;
        // A versus match names its arena by the hash of the map's text (its document, or a built-in map's id).
        if (mode.vs != 0) {
            const vs::VsMapSelection& map = vs::vsMapSelection;
            const std::string text =
                map.path.empty() ? map.mapId : platform::readTextFile(map.path).value_or(std::string());
            // Room for 16 hex digits and the terminator. The width is fixed with leading zeros, so
            // a hash of 0x2a becomes 000000000000002a and the arena text always has the same
            // length.
            char hash[17];
            std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(quicksave::textHash(text)));
            mode.arena = hash;
        }
        mode.skip = settings::skipTutorialFlag() ? 1 : 0;
        return mode;
    };
    day.inputReplay = [] { return det::runOptions().inputReplay.has_value(); };
    day.challengeMode = [] { return gameflow().challengeMode != 0; };
    // -1 means that the day belongs to no save file; otherwise this is the index of the file in
    // play.
    day.cardFile = [] { return gameflow().gamePrefs.saveFileInUse != 0 ? std::int32_t(playState().fileIndex) : -1; };
    day.clockWords = flow::dayClockWords;
    day.tutorialFlag = [] { return std::uint8_t(playerState != nullptr ? playerState->tutorialMode : 0); };
    day.precisionBlock = flow::dayPrecisionBlock;
    day.day = [] { return std::uint32_t(gameflow().day); };
    // Without a current stage the result is 0, the same value as for a stage whose index is 0, so
    // 0 alone does not prove that a stage is loaded.
    day.stage = [] { return std::uint32_t(stageList().current != nullptr ? stageList().current->index : 0); };
    day.stateHash = det::stateHash;
    day.viewBlock = writeQuickSaveView;
    // Version, control mode, both first-person flags and the four players' aim accumulators (which
    // the extended controls only hand out by taking them: kept as 0 here).
    day.controlBlock = [](std::vector<std::uint8_t>& block) {
        // The block is eight 32-bit words, 32 bytes in all, in this order: version, control mode,
        // the two first-person flags, then four zeros. Adding, removing or moving a word changes
        // the stored layout and so has to go along with a new kControlVersion.
        const std::int32_t words[] = {std::int32_t(quicksave::kControlVersion),
                                      input::effectiveControlMode(),
                                      settings::firstPersonActive(0) != 0 ? 1 : 0,
                                      settings::firstPersonActive(1) != 0 ? 1 : 0,
                                      0,
                                      0,
                                      0,
                                      0};
        block.clear();
        for (const std::int32_t word : words) {
            // Writes the lowest byte first by shifting, so the stored form does not depend on the
            // machine's byte order: a word of 1 becomes 01 00 00 00. The conversion to unsigned
            // comes before the shift, so negative values are split cleanly too.
            for (int i = 0; i < 4; ++i) block.push_back(static_cast<std::uint8_t>(std::uint32_t(word) >> (8 * i)));
        }
    };
    day.notify = [](bool warning, const char* text) { ui::postNotification(warning, text); };
    quicksave::setDaySources(day);

    // The walk of a quick load through the sections and the restore of its day.
    quicksave::LoadHooks load;
    load.inOnePlayerDay = [] {
        const GameFlow& flow = gameflow();
        return flow.currentSectionType == kOnePlayerSection && flow.nextSubSection == kMainGame;
    };
    load.setSkipFlag = [](bool on) {
        // The story hooks are looked up when the load runs, not now, so wireWorld may fill them
        // after this function. While they are empty the request has no effect.
        if (storyHooks().setSkipTutorial != nullptr) storyHooks().setSkipTutorial(on);
    };
    // The entries of this table are the steps of a quick load: enter the saved day, put back its
    // clock and precise values, and finally give the view and the controls back to the player.
    load.enterSavedDay = flow::enterSavedDay;
    load.writeClock = flow::writeDayClockWords;
    load.applyPrecision = flow::applyPrecisionBlock;
    load.restoreView = restoreGameCoreQuickSaveView;
    load.restoreControl = restoreControlState;
    load.clearCameraOverride = record::endCameraOverride;
    load.countVersusEnd = vs::countTitleExit;
    quicksave::setLoadHooks(load);
}

void wireWorld() {
    // Not called by wireProgram; the application, main-game, story and title tables and the
    // section list all depend on this function being called as well.
    AppHooks hooks;
    hooks.tickStatsEnabled = perf::tickStatsEnabled;
    hooks.pushSample = perf::pushSample;
    hooks.perfHudEnabled = perf::perfHudEnabled;
    hooks.channelStats = channelStats;
    hooks.nowSeconds = nowSeconds;
    hooks.flushBatch = gl::flushBatch;
    // The GPU frame timer, the renderer's frame statistics, the state-cache invalidation, the quick
    // load's view restore and the Versus end of tick come with their owners.
    PlugBudlApp::setHooks(hooks);

    // The main game's passes read the settings, the first-person view and the recording aid's HUD switch.
    MainGameHooks mainGame;
    mainGame.coopSplit = settings::coopSplit;
    mainGame.coopMergeCamera = settings::coopMergeCamera;
    mainGame.infiniteDay = settings::infiniteDay;
    mainGame.eternalNight = settings::eternalNight;
    mainGame.dayLength = settings::dayLength;
    mainGame.shadows = settings::shadows;
    mainGame.whistleRadiusPct = settings::whistleRadiusPct;
    mainGame.firstPersonView = settings::firstPersonActive;
    mainGame.hudHidden = record::hudHidden;
    mainGame.debugKeys = settings::debugKeys;
    // Wrapped so that the hook has the plain int signature, whatever input::keyToggled takes or
    // returns beyond that.
    mainGame.keyToggled = [](int slot) { return input::keyToggled(slot); };
    mainGame.toggleHud = record::toggleHud;
    mainGame.toggleGraphicsLook = record::toggleGraphicsLook;
    mainGame.noteWorldFrame = overlay::noteWorldFrame;
    mainGame.markGameSceneDrawn = ui::markGameSceneDrawn;
    mainGame.settingsOverlayOpen = settingsFrontEndOpen;
    mainGame.freeCameraOn = record::cameraOverrideActive;
    mainGame.saveCamera = record::saveCamera;
    mainGame.loadCamera = record::restoreCamera;
    mainGame.applyCursorMode = input::applyCursorMode;
    mainGame.freeCameraKey = input::takeF3Edge;
    mainGame.functionKeyDown = [](int n) {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        // SDL numbers F1 to F12 consecutively, so n = 1 gives F1 and n = 12 gives F12; F13 and up
        // are numbered elsewhere, which is why n stops at 12. The code is also held below the
        // array length SDL reports before the array is read.
        const int code = int(SDL_SCANCODE_F1) + n - 1;
        return n >= 1 && n <= 12 && keys != nullptr && code < count && keys[code] != 0;
    };
    mainGame.enableFreeCamera = record::startCameraOverride;
    mainGame.disableFreeCamera = record::endCameraOverride;
    mainGame.stepFreeCamera = [](float dt) { record::stepFreeCamera(dt); };
    mainGame.freeCameraPose = [] {
        // Hands out the pose by value, so the main game cannot move the camera through it; steps
        // go through stepFreeCamera.
        const record::CameraOverride& c = record::cameraOverride;
        return FreeCameraPose{c.x, c.y, c.z, c.pitch, c.yaw, c.roll};
    };
    mainGame.skipTutorial = [] { return int(settings::skipTutorialFlag()); };
    setMainGameHooks(mainGame);

    // The story: frame pacing from the settings and the window, and the main game with its day; the
    // skip-tutorial setting comes with the new-game options.
    StoryHooks story;
    // Stored as functions, so a changed frame-rate setting or a new refresh rate after a monitor
    // switch is seen on the next query.
    story.fpsMode = settings::fpsMode;
    story.refreshRate = window::refreshRate;
    story.setTargetRefreshRate = setTargetRefreshRate;
    story.setMonitorPacing = setMonitorPacing;
    story.shouldQuit = shouldQuit;
    story.skipTutorial = settings::skipTutorialFlag;
    story.setSkipTutorial = settings::setSkipTutorial;
    story.buildMainGame = NewBudlGameSection::build;
    // Mission mode opens the custom maps menu (its missions and campaigns) before the players' set-up.
    story.openCustomMaps = menu::openImportedPacks;
    story.drawCustomMaps = menu::drawCustomMaps;
    setStoryHooks(story);
    flow::installGameStateHooks();
    card::SaveHooks save = card::saveHooks();
    // The save hooks are copied, extended by one entry and set again. wireSaves does the same with
    // its own entries, so the two may run in either order without losing anything.
    save.currentDay = [] { return std::int32_t(gameflow().day); };
    card::setSaveHooks(save);

    // The top-level sections: the maker's logo, the titles and the story; the others are not in this
    // program yet.
    GameFlow::registerSection(kLogoSection, "KorLogoSection", KorLogoSection::build);
    GameFlow::registerSection(kTitlesSection, "TitlesSection", TitlesSection::build);
    // The title's quit entry raises the same flag as a closed window, so the program leaves
    // through the main loop's normal end.
    TitleMenuScreen::quitHook = requestQuit;
    TitleMenuHooks titleHooks;
    titleHooks.takeClickEvent = input::takeClickEvent;
    // Null outputs: the title needs to know that there was a click, not where. The click is taken,
    // so a second call does not see it again.
    titleHooks.takePointerClick = [] { return input::takePointerClick(nullptr, nullptr); };
    // The options entries open the settings overlay; the display baseline is taken before and the
    // display applied after it.
    titleHooks.openOverlay = [](std::int32_t page) { overlay::open(page); };
    titleHooks.overlayOpen = overlay::isOpen;
    titleHooks.noteDisplayBaseline = settings::beginEdits;
    titleHooks.applyDisplay = settings::applyDisplay;
    setTitleMenuHooks(titleHooks);
    // The movie player and the cinematics reach the game's movie interface, stage and flags.
    zen::setMovieHooks(flow::movieGameHooks());
    // The video section: the chunked reader streams the file, the movie audio stream plays the
    // decode thread's audio ring and gives the frame clock.
    MovSampleSection::Hooks video;
    video.beginRead = [](const char* path) {
        // The videos lie beside the data folder, at the disc's root: "../" from the data folder.
        const std::string name = path;
        // rfind with position 0 is a test for the prefix: "../movies/a.bin" is opened as
        // "movies/a.bin", and a name without the prefix is used as it is. The pointer refers to
        // the local string, so it is valid only for the duration of this call.
        vaudio::openMovieFile(name.rfind("../", 0) == 0 ? name.c_str() + 3 : name.c_str());
    };
    // The reads are synchronous on the decode thread: the reader is idle whenever the thread is not
    // in one, and the file closes once the thread has been joined.
    video.endRead = [] {};
    video.closeRead = vaudio::closeMovieFile;
    // The playback entries are used while a video runs: data comes from the reader, and the frame
    // timing follows the audio stream's clock, which keeps the picture in step with the sound.
    video.playback.read = vaudio::readMovieFile;
    video.playback.audioState = vaudio::movieStreamState;
    video.playback.frameClock = vaudio::movieFrameClock;
    video.playback.stopAudio = vaudio::stopMovieStream;
    video.playback.ticks = os::getTick;
    video.playback.audioCounter = [] { return std::uint32_t(vaudio::blockCounter()); };
    video.openAudio = [](vaudio::MemorySource* ring, std::uint32_t size, std::uint32_t samples, std::uint32_t rate,
                         int format) { vaudio::openMovieStream(ring, size, samples, rate, format); };
    video.setVolumes = vaudio::setMovieStreamVolumes;
    video.playback.startVolume = vaudio::requestMovieStartVolumes;
    // These two belong together: music faded for a video has to be brought back by the second one
    // when the video ends, or the section after it starts with the music still down.
    video.fadeMusic = vaudio::fadeMusicForVideo;
    video.unfadeMusic = vaudio::unfadeMusicAfterVideo;
    MovSampleSection::setHooks(video);
    GameFlow::registerSection(kMovieSampleSection, "MovSampleSection", MovSampleSection::build);
    GameFlow::registerSection(kAnimationTestSection, "BaniTestSection", nullptr);
    GameFlow::registerSection(kOnePlayerSection, "OnePlayerSection", OnePlayerSection::build);
    GameFlow::registerSection(kScreenTestSection, "zen::UxTestSection", zen::UxTestSection::build);
}

void wireScreens() {
    // A new prompt table; the adapters above convert between the screens' rectangles and the input
    // layer's, so neither side includes the other's types.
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
        // Copies the entire label buffer and not just the text, so the caller's array must hold at
        // least kPromptLabelSize bytes. The buffer is zeroed first, so the bytes after a short
        // label are zeros.
        char label[input::kPromptLabelSize] = {};
        input::promptLabel(letter, label);
        std::memcpy(name, label, sizeof label);
    };
    // Shift bindings act only while a message window is up.
    hooks.noteMessageWindow = input::markMessageWindow;
    q2d::setScreenPromptHooks(hooks);

    zen::setMenuPointerHooks({input::notePointerUse, menuNearestTarget, menuPointerOverTarget, input::takePointerBack});
    // The file select's day-browse arrows go on the port's text layer (opened here when no other
    // pass has it open).
    zen::setFileSelectTextHooks({[](const zen::FileSelectText* texts, int count, int width, int height) {
        // Remembers whether this call opened the layer and closes it only in that case. If another
        // pass already has it open, the texts join that pass, its size stays in force, and its
        // owner closes it.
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
    // Added to a copy of the installed queries, so answers set elsewhere stay.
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
        // Without a game interface, as outside a running game, the message is dropped. Testing in
        // the condition also makes sure that the pointer used is the one checked.
        if (GameInterface* game = gameflow().gameInterface) game->message(message, value);
    };
    queries.dayNumber = [] { return static_cast<int>(gameflow().day); };
    // A message window or a cut scene's camera holds the day.
    queries.messageHold = [] { return mainGame().tutorialWindow != nullptr || cinematicPlaying(); };
    queries.clockTime = [] { return gameflow().timeOfDay; };
    queries.hasPlayerState = [] { return playerState != nullptr; };
    queries.shipPartCollected = [](std::uint32_t id) {
        // The screens pass a plain 32-bit id, which becomes the part's id type here. Without a
        // player state no part counts as collected.
        return playerState != nullptr && playerState->hasUfoPart(FourCharId(id));
    };
    queries.dayTime = [] {
        // Both the game core and its day manager may be missing between sections; the screens then
        // get 0.0 and not a stale time.
        const GameCoreSection* core = GameCoreSection::current;
        return core != nullptr && core->dayMgr != nullptr ? core->dayMgr->time : 0.0f;
    };
    zen::setScreenGameQueries(queries);

    // The Y menu's radar map over the day's captains; built anew on each Y press.
    zen::RadarWorld radar;
    radar.figures = [](zen::RadarFigures& figures) {
        for (int c = 0; c < GameStat::kColours; ++c) {
            // The squad figure is the formation alone, and withOnion adds the ones stored in the
            // container: with 20 in formation and 35 stored, the map shows 20 and 55. The field
            // total below is a separate sum of the free, working and third group.
            figures.squad[c] = GameStat::formation.values[c];
            figures.withOnion[c] = GameStat::formation.values[c] + GameStat::container.values[c];
        }
        figures.field = GameStat::free.total() + GameStat::work.total() + GameStat::me.total();
        // Without a player state the part counts are left as the caller set them, so the caller
        // should pass figures that already hold sensible values.
        if (playerState == nullptr) return;
        figures.shipParts = playerState->shipPartCount;
        figures.requiredParts = playerState->requiredPartCount;
        const ModuleLog log{"PlayerState"};
        for (int c = 0; c < GameStat::kColours; ++c) {
            // The shift binds tighter than the mask, so this tests bit c of the flag: with a flag
            // of 5, colours 0 and 2 are logged. The log is written each time the figures are asked
            // for, not once per day.
            if ((playerState->containerFlag >> c & 1) != 0)
                log.print("color %d : %x is on\n", c, playerState->containerFlag);
        }
    };
    radar.stageIndex = [] {
        const StageInfo* stage = stageList().current;
        return stage != nullptr ? static_cast<int>(stage->courseId) : 0;
    };
    radar.captainCount = [] {
        const GameCoreSection* core = GameCoreSection::current;
        // 0 without a game core, 1 with a single captain and 2 when the second one exists, so the
        // map loops over as many captains as the day has.
        return core == nullptr ? 0 : (core->secondNavi != nullptr ? 2 : 1);
    };
    radar.captain = [](int index, float& x, float& z, float& facing) {
        const GameCoreSection* core = GameCoreSection::current;
        // Index 1 means the second captain and any other index the first. When the captain is
        // missing the result is false and the three outputs keep their old values, so the caller
        // has to test the result first.
        Navi* navi = core == nullptr ? nullptr : (index == 1 ? core->secondNavi : core->firstNavi);
        if (navi == nullptr) return false;
        const Vector3f at = navi->getPosition();
        x = at.x, z = at.z, facing = navi->faceDirection;
        return true;
    };
    radar.creatureLimit = settings::budlLimit;
    radar.onion = [](int colour, float& x, float& z) {
        // Looks up the goal item of this colour on each call; false, with the outputs untouched,
        // when there is no item manager or that colour has no item on this stage.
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
        // The positions are interleaved, so xz must hold 2 * capacity floats and colours must hold
        // capacity entries. Dot 3 goes to xz[6], xz[7] and colours[3].
        int count = 0;
        const auto add = [&](const Vector3f& at, int colour) {
            // Once the pool is full, further dots are dropped while the walk goes on. Live
            // creatures are added first, so it is the buried sprouts that go missing when space
            // runs out.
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
                // Sprouts are marked with -1 in place of a colour, so the map has to test for it
                // before it uses the value as a colour index.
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
        // Allocates from the heap current at the time of the press and reads the stage index then
        // too, so the map fits the stage being played. The menu is opened before it is returned;
        // the caller gets a window that is already running.
        auto* menu = heapObject<zen::RadarMenu>(player, zen::radarWorld().stageIndex());
        menu->open();
        return menu;
    };

    // The day over's account screen (its save dialogue writes the day) over the day's report
    // pages, and the challenge result window.
    DayOverHooks& dayOver = dayOverHooks();
    // Set through the live reference, so the settings, save and erase entries that wireGameCore
    // adds later to the same table are not disturbed.
    dayOver.resultText = dayResultText;
    dayOver.buildAccountScreen = buildDayAccountScreen;
    dayOver.buildChallengeResult = buildDayChallengeResult;
    dayOver.buildFinalResult = buildDayFinalResult;
}

void wireSaves() {
    // The worker's start and the four request calls form one path: a request is posted, the caller
    // waits or asks whether the worker is idle, and then reads the result. They have to come from
    // the same worker, so replace them together.
    card::setWorkerStart(card::startWorker);
    card::CardRequestHooks requests;
    requests.post = card::postRequest;
    requests.wait = card::waitWorker;
    requests.idle = card::workerIdle;
    requests.result = card::lastRequestResult;
    card::setCardRequestHooks(requests);
    // The stored form of the flow's preferences goes at the start of every prefs copy.
    card::setPrefsRecordWriter(writePrefsRecord);
    // Writer, reader and merger handle the same stored record, so a change to its layout has to be
    // made in all three.
    card::setPrefsRecordReader(readPrefsRecord);
    card::setPrefsRecordMerger(mergePrefsRecord);
    // The progression repair reads and mends the running story through the flow's records.
    pc::progression::RepairHooks repair;
    // The repair asks ready before it goes on to the facts and the executor, which change the
    // running story; these three come from the flow, while the slot and the day are read from the
    // play state.
    repair.ready = flow::progressionReady;
    repair.gatherFacts = flow::gatherProgressionFacts;
    repair.executor = flow::progressionExecutor;
    repair.fileSlot = [] { return std::int32_t(playState().fileIndex); };
    repair.savedDay = [] { return std::int32_t(playState().second); };
    repair.milliseconds = windowTicks;
    pc::progression::setRepairHooks(repair);
    // The run's rules travel with every saved copy: permadeath and the randomizer record as the card
    // loader found them, hard mode as the run modes hold it.
    card::GameStateHooks state = card::gameStateHooks();
    state.currentRunRules = [] {
        card::RunRules rules = card::cardCheck().runRules;
        // Starts from the rules the card loader found and overrides hard mode with the live state,
        // so a mode chosen after loading is the one that is written with the save.
        rules.hardMode = runmodes::isHard();
        return rules;
    };
    state.applyRunRules = [](const card::RunRules& rules) {
        // Hard mode is written to two places, the card check and the run-mode state, because
        // currentRunRules and the game read it from different ones. Leaving one out would let the
        // next save and the running game disagree.
        card::cardCheck().runRules.permadeath = rules.permadeath;
        card::cardCheck().runRules.hardMode = rules.hardMode;
        runmodes::setHard(rules.hardMode);
        randomizer::applyLoadedRun(rules);
    };
    card::setGameStateHooks(state);
    card::SaveHooks save = card::saveHooks();
    save.deleteQuickSaves = quicksave::deleteForSlot;
    save.dayImagesAllowed = [] {
        // Each of the three conditions is enough to refuse: an active speedrun, a challenge
        // category, or a permadeath file. The check runs at save time, so it follows the file
        // currently loaded.
        return !speedrun::isActive() && !speedrun::isChallengeCategory() && !card::cardCheck().runRules.permadeath;
    };
    card::setSaveHooks(save);
}

// The captains: their settings, the camera's questions about a captain and the camera yaws of
// the deterministic input.
void wireCaptains(GameCoreHooks& core) {
    // Fills the captains' own table and adds entries to the caller's core table. wireGameCore
    // installs that table after this call; entries added later would reach its local copy alone.
    NaviHooks navi;
    navi.throwSpeedScale = settings::throwSpeedScale;
    navi.naviSpeedScale = settings::naviSpeedScale;
    setNaviHooks(navi);
    det::setCameraYawCapture(Navi::publishCameraYaws);
    // The camera passes a plain Creature, and the cast is unchecked, so the caller must pass a
    // captain; the same holds for the other three functions below.
    core.sumFollowers = [](const Creature& captain, float range, Vector3f& sum) {
        const auto& navi = static_cast<const Navi&>(captain);
        int count = 0;
        if (navi.plate == nullptr) return 0;
        for (int i = navi.plate->getFirst(); !navi.plate->isDone(i); i = navi.plate->getNext(i)) {
            const Creature* member = navi.plate->get(i);
            if (member == nullptr) continue;
            const float dx = member->position.x - captain.position.x;
            const float dz = member->position.z - captain.position.z;
            // Compares squared lengths on the ground plane, which avoids a root and ignores
            // height. With a range of 50, a member 30 away in x and 40 in z gives 2500 against
            // 2500 and still counts; at 31 and 40 it is left out.
            if (dx * dx + dz * dz > range * range) continue;
            // Adds to the caller's vector and does not clear it, so the caller starts it at the
            // value it wants. The returned count says how many positions were added, for an
            // average that must not divide by 0.
            sum = sum + member->position;
            ++count;
        }
        return count;
    };
    core.captainAimPoint = [](const Creature& captain, Vector3f& point) {
        const auto& navi = static_cast<const Navi&>(captain);
        point = captain.position + navi.cursorOffset;
        return true;
    };
    core.reaimCursorAhead = [](Creature& captain) {
        auto& navi = static_cast<Navi&>(captain);
        const float d = navi.cursorDistance;
        // Places the cursor d units ahead along the facing, where an angle of 0 points along z and
        // a quarter turn along x: with d = 100 these give (0, 0, 100) and (100, 0, 0). Offset and
        // target are set to the same value, so there is no remaining difference to close.
        navi.cursorOffset = navi.cursorTarget =
            Vector3f{std::sin(captain.faceDirection) * d, 0.0f, std::cos(captain.faceDirection) * d};
    };
    core.turnCaptainAim = [](Creature& captain, float angle) { static_cast<Navi&>(captain).rotateCursor(angle); };
}

void wireGameCore() {
    quickSaveViewHooks().sources = gameCoreQuickSaveView;
    // worldHooks and generatorHooks return live references, so each assignment acts at once and
    // leaves the entries of other wire functions, such as the sound ones, in place.
    worldHooks().informDeath = [](Generator& generator, Creature& creature) { generator.informDeath(creature); };
    generatorHooks().bombRespawnSeconds = [] { return static_cast<float>(settings::bombRespawnSec()); };
    generatorHooks().placeFirstCaptain = placeFirstCaptain;
    generatorHooks().bombHome = ItemMgr::bombHome;
    generatorHooks().createBoss = [](int kind, BirthInfo& info, const GenObjectBoss& part) -> Creature* {
        // The manager is made per game core by makeBossMgr below and may be missing; the generator
        // then gets null and has to cope with no boss. It is looked up on each call, so a newly
        // made manager is picked up without wiring again.
        return bossMgr != nullptr ? bossMgr->create(kind, info, part) : nullptr;
    };
    generatorHooks().countBossUse = [](int kind, int count) {
        if (bossMgr != nullptr) bossMgr->countUse(kind, count);
    };
    GeneratorCacheHooks& cache = generatorCacheHooks();
    cache.preloadShipPart = PelletMgr::preloadShipPart;
    cache.newShipPart = PelletMgr::newShipPart;
    cache.placeShipPart = PelletMgr::placeShipPart;

    // Collected in a local table first and installed in one go after wireCaptains has added its
    // part, so the core never sees it half filled.
    GameCoreHooks core;
    core.budlLimit = settings::budlLimit;
    core.allOnions = settings::allOnions;
    core.noDayAdvance = settings::noDayAdvance;
    core.unlockZones = settings::unlockZones;
    core.lockSimSettings = settings::lockForRecordedDay;
    core.applyPointerMode = input::applyPointerMode;
    core.resetMouseDelta = input::resetMouseDelta;
    core.setActivePlayer = input::setActivePlayer;
    core.mouseWheelAction = settings::mouseWheelAction;
    core.takeScrollSteps = input::takeScrollSteps;
    core.takePitchLook = input::takePitchLook;
    core.takeTurnAxis = input::takeYawLook;
    core.takeLookReset = input::takeRecenterEdge;
    core.freeCameraSetting = settings::freeCamera;
    core.faceCursorSetting = settings::faceCursor;
    // The captains' part of the camera comes with the captains' own code.
    // The enemy and boss managers, made on the heap the game core selects.
    core.makeEnemyMgr = []() -> ObjectMgr* {
        // Sets the global manager as well as returning it, since the spawn, kind and factory hooks
        // here all work through the global. The parameters are given their defaults before the
        // manager is handed over.
        tekiMgr = heapObject<TekiMgr>(TekiMgr::kPoolSize);
        tekiMgr->useDefaultParameters();
        return tekiMgr;
    };
    core.makeBossMgr = []() -> ObjectMgr* {
        bossMgr = heapObject<BossMgr>();
        return bossMgr;
    };
    core.restartBossFirstDraw = [] {
        // Raises the manager's first-draw flag again, so the bosses' next draw is treated as their
        // first; without a manager there is nothing to do.
        if (bossMgr != nullptr) bossMgr->firstDraw = 1;
    };
    core.resumeEnemyKinds = [] {
        // Switches every enemy kind on again in one sweep, whatever had switched some of them off.
        if (tekiMgr != nullptr) std::fill(std::begin(tekiMgr->kindSwitches), std::end(tekiMgr->kindSwitches), 1);
    };
    core.tekiFactoryMember = GenObjectTeki::factoryMember;
    // The enemies of the custom maps and the spawn records; the bosses' create comes with their code.
    core.spawnEnemy = [](int kind, const Vector3f& at, float facing) -> Creature* {
        // Null when there is no manager or it has no enemy of this kind to give, so callers have
        // to test the result.
        BTeki* teki = tekiMgr != nullptr ? tekiMgr->newTeki(kind) : nullptr;
        if (teki == nullptr) return nullptr;
        // The position is handed over through the personality alone, and it is set before reset,
        // which puts the enemy into its starting state. Velocity and facing are written after
        // reset and startAI, so the values asked for here are the ones that remain.
        if (teki->personality != nullptr) {
            teki->personality->position = at;
            teki->personality->direction = facing;
        }
        teki->reset();
        teki->startAI(0);
        teki->velocity = Vector3f{0.0f, 0.0f, 0.0f};
        teki->faceDirection = facing;
        return teki;
    };
    core.loadEnemyResources = [] {
        if (bossMgr != nullptr) bossMgr->loadBosses();
    };
    core.enemyKindUsed = [](int kind) {
        // The range test guards the array: a kind of -1 or kKindCount is simply reported as
        // unused. useEnemyKind below ignores the same values in silence.
        return tekiMgr != nullptr && kind >= 0 && kind < TekiMgr::kKindCount && tekiMgr->usingType[kind] != 0;
    };
    core.useEnemyKind = [](int kind) {
        if (tekiMgr != nullptr && kind >= 0 && kind < TekiMgr::kKindCount) tekiMgr->usingType[kind] = 1;
    };
    wireCaptains(core);
    setGameCoreHooks(core);

    // The state hash's world fields and the managers' walks.
    det::registerWorldHashSource(det::worldHashFields);
    det::registerExtraHash(det::worldExtraHash);
    // One hash function per component, so that when two runs drift apart the differing component
    // shows which group of objects caused it.
    det::registerHashComponent(det::HashComponent::Captains, NaviMgr::stateHash);
    det::registerHashComponent(det::HashComponent::Budlet, BudlMgr::stateHash);
    det::registerHashComponent(det::HashComponent::Enemies, TekiMgr::stateHash);
    det::registerHashComponent(det::HashComponent::Objects, BossMgr::stateHash);

    // The day over: the settings it reads, the pointer mode, the day's save and the permadeath erase;
    // its screens and run-mode queries come with their owners (wireScreens, wireRunModes).
    DayOverHooks& dayOver = dayOverHooks();
    dayOver.applyPointerMode = input::applyPointerMode;
    dayOver.noDayAdvance = settings::noDayAdvance;
    dayOver.unlockAchievement = achievements::unlock;
    dayOver.isPermadeath = runmodes::isPermadeath;
    // Only with a host debugging link (a PC has none unless a router is installed).
    dayOver.dumpCardImage = [] {
        // The cast of a null pointer gives null, so one test covers both no application yet and an
        // application of another type.
        const auto* app = dynamic_cast<const BaseApp*>(gApplication);
        if (app == nullptr || app->commandStream == nullptr) return;
        // Writes the whole card image of kSaveFileSize bytes and then flushes, so that the host
        // does not wait for a remainder in the buffer.
        app->commandStream->write(card::cardImage(), static_cast<int>(card::kSaveFileSize));
        app->commandStream->flush();
    };
    dayOver.clearSkipTutorial = settings::clearSkipTutorial;
    // The slot and the spare copy the save screen chose (the state refuses a spare outside 1..4).
    dayOver.saveDay = [] {
        // The slot and spare numbers are read when the save runs, so they are the ones from the
        // screen that was just closed.
        const GamePrefs& prefs = gameflow().gamePrefs;
        return card::saveDay(prefs.saveSlot, prefs.spareFile);
    };
    // The fallen run's file is erased and the next card select tells the player so.
    dayOver.erasePermadeathSlot = [](int slot) {
        card::SaveSlotSummary table[card::kSummaryCount];
        // The table has to be filled before it is looked at: the slot's entry tells which stored
        // copy is to be erased, and a copy of -1 means that nothing is stored there.
        card::loadBestSave(table);
        // The bounds are tested before the index is used. In each of these cases false is
        // returned, nothing is erased, and the loss is not marked for the next card select.
        if (slot < 0 || slot >= card::kSummaryCount || table[slot].copy == -1) return false;
        card::eraseSlot(table[slot]);
        menu::markExpeditionLost();
        return true;
    };

    StageBannerHooks banner;
    // The wait pumps events itself, so the window stays responsive and a close request during the
    // banner is noticed through shouldQuit.
    banner.pumpEvents = pumpWindowEvents;
    banner.shouldQuit = ambrel::shouldQuit;
    banner.nowSeconds = nowSeconds;
    setStageBannerHooks(banner);
}

// The music sequence of a music id into the next music buffer, for the section flow's preparation.
static int loadMusicBank(std::uint32_t bank, void* /*buffer*/) {
    // Returns the sequence's size in bytes, or 0 when it is not resident, which the caller can
    // take as a failure. The buffer argument is unused: the audio layer keeps the data itself.
    const int n = static_cast<int>(bank);
    vaudio::loadMusicSequence(n);
    // Ids below 2 are served by resident sequence 2, here and in the size below. Bank 0 thus asks
    // to load music 0, finds the data under 2, records it in loadedBanks[0] and returns the size
    // of 2. Bank 5 uses 5 throughout.
    const std::uint8_t* resident = vaudio::residentSequence(n < 2 ? 2 : n);
    // Just the recording is limited to the table's range; the size is returned for larger ids as
    // well. Since bank is unsigned, one comparison is enough. The cast removes const because the
    // table stores writable pointers.
    if (bank < static_cast<std::uint32_t>(vaudio::kBankIds)) {
        vaudio::sceneAudio().loadedBanks[bank] = const_cast<std::uint8_t*>(resident);
    }
    return resident != nullptr ? static_cast<int>(vaudio::sequenceSize(n < 2 ? 2 : n)) : 0;
}

void wireEffects() {
    // A dying creature takes the first particle effect bound to it along.
    worldHooks().finishBoundParticles = [](Creature& creature) {
        // Does nothing while no effect manager exists, so creatures can die in sections without
        // effects. Particles bound to a creature must not outlast it, as they are tied to it by
        // address.
        if (EffectMgr* effects = EffectMgr::instance()) effects->ptclMgr.killBoundTo(&creature);
    };
}

void wireAudio() {
    // Extends the world hooks by reference; the death and particle entries set by wireGameCore and
    // wireEffects stay as they are.
    WorldHooks& world = worldHooks();
    world.updateSound = [](SeContext& context) { context.update(); };
    world.playSound = [](SeContext& context, int soundId) { context.playSe(soundId); };
    world.releaseSoundEvent = [](SeContext& context) { context.releaseEvent(); };
    vaudio::SceneAudioOps& ops = vaudio::sceneAudio().ops;
    ops.mixAndQueue = vaudio::mixAndQueue;
    ops.loadBank = loadMusicBank;
    ops.loadWaveScene = [](std::uint32_t bank, int row, bool makeCurrent) {
        return vaudio::loadScene(static_cast<int>(bank), row, makeCurrent);
    };
    audioPumpHooks.pumpOutput = vaudio::pumpOutput;
    audioPumpHooks.frameUpdate = vaudio::frameUpdate;
    // Copies the host that wireRunModes installed, adds the sound and installs it again. With a
    // new host in place of the copy, the match would lose its clock and its pause control.
    vs::MatchHost host = vs::matchHost();
    host.playSystemSound = playSysSeByIndex;
    vs::setMatchHost(host);
    // Lets the audio layer ask whether a quick load is replaying the day, so it can stay silent on
    // the way; the question is put anew each time, so the sound returns without a further call.
    vaudio::setReplayQuery(quickLoadReplaying);
}

// --- Creatures: the settings and play-mode queries the Budlets read.
void wireCreatures() {
    BudlRules rules;
    // The rules are integers, so the bool queries are turned into 1 and 0.
    rules.twoCaptains = [] { return coop::isTwoCaptainMode() ? 1 : 0; };
    rules.invincible = settings::budlInvincible;
    rules.allFlowers = settings::allFlowers;
    rules.bluesOnlyWater = settings::bluesOnlyWater;
    // Exactly 1 counts as the day ending; other values of the field, or no player state, give 0.
    rules.dayEnding = [] { return playerState != nullptr && playerState->dayEnding == 1 ? 1 : 0; };
    Budl::rules = rules;
}
// --- End of creatures.

void wireApplication(AppFrame& app) { gApplication = &app; }

void wireProgram(PadRecord* pads) {
    // The run modes come first because they install a new match host, which wireAudio extends at
    // the end. The other tables are either replaced whole by one function or extended in place.
    // When adding a step, check whether it replaces a table that another step has already added
    // to.
    wireRunModes();
    wireEngine();
    wireSaves();
    wireScreens();
    wireWindow();
    wireInput(pads);
    wireSettings();
    wireOverlay();
    wireGraphics(pads);
    wireRenderer();
    wireGameCore();
    wireCreatures();
    wireEffects();
    wireAudio();
}

MainLoopHooks wireMainLoop(PadRecord* pads, void (*allocatorReport)()) {
    // Set before the hooks are built, because pollPads and runInputHook read this pointer and not
    // hooks.pads. Pass the same array that wireProgram received, or the loop and the pad status
    // reader would look at different records.
    gLoopPads = pads;
    MainLoopHooks hooks;
    // Both card slots' folders are ensured together, so the second slot works even if nothing was
    // ever saved to it.
    hooks.ensureCardFolders = [] {
        card::ensureSlotADir();
        card::ensureSlotBDir();
    };
    // The same update function is also installed as the audio pump's frameUpdate in wireAudio, so
    // a replacement has to be made in both places.
    hooks.audioFrame = vaudio::frameUpdate;
    hooks.reportAudioStats = vaudio::printAudioStats;
    hooks.pollInput = pollPads;
    hooks.pads = pads;
    hooks.inputHook = runInputHook;
    hooks.countTick = det::countTick;
    hooks.endTick = det::endTickInput;
    hooks.stateHashLog = runStateHashLog;
    hooks.quicksaveTick = quicksave::tick;
    hooks.isDeterministic = det::isDeterministic;
    hooks.tickEveryPass = det::tickEveryPass;
    hooks.fixedStep = det::fixedStep;
    hooks.currentTick = det::currentTick;
    hooks.profileLogPath = []() -> const char* {
        const auto& path = det::profileLogPath();
        // Null tells the loop that no profile log was asked for, as opposed to an empty file name.
        return path ? path->c_str() : nullptr;
    };
    hooks.tevProgramStats = [](bool& specialised, std::size_t& programs) {
        specialised = gl::tevSpecialisationActive();
        programs = gl::tevProgramCount();
    };
    hooks.textureStats = [](TextureCounts& counts) {
        gx::textureStats(counts.live, counts.bytesInUse, counts.peakBytes, counts.made, counts.freed);
    };
    hooks.rendererCounts = [](RendererCounts& counts) {
        const Graphics* gfx = gsys->gfx;
        // False means that there is no graphics object yet, and counts is then left untouched. On
        // success each peak is paired with its capacity, matrices first and shapes second, so the
        // caller can show how close a frame came to the limit.
        if (gfx == nullptr) return false;
        counts = {gfx->stats.peakMatrices, gfx->matrixCapacity, gfx->stats.peakShapes, gfx->sortedCapacity};
        return true;
    };
    hooks.setReplayTest = gx::setReplayTest;
    hooks.replayRecordedFrame = gl::replayRecordedFrame;
    // With no report function given, the hook stays empty, and the seam list shows it as such.
    if (allocatorReport != nullptr) hooks.allocatorReport = allocatorReport;
    // Kept for the seam list only: the loop works with the returned copy, so both have to be taken
    // after the last assignment above.
    gMainLoopHooks = hooks;
    return hooks;
}

std::vector<Seam> wiringSeams() {
    // Builds the list anew on each call, so calling it again after more wiring gives the current
    // state. The order of the calls below is the order of the rows in the report. gsys must exist
    // by now, as the engine part reads its hooks.
    SeamList list;
    listShellSeams(list);
    listEngineSeams(list);
    listGraphicsSeams(list);
    listRendererSeams(list);
    listRunModeSeams(list);
    listGameCoreSeams(list);
    listScreenSeams(list);
    listTitleSeams(list);
    return list.take();
}

std::string wiringReport() {
    const std::vector<Seam> seams = wiringSeams();
    std::size_t empty = 0;
    std::string lines;
    // The rows are collected before the heading is made, since the heading needs the finished
    // count. Filled seams are skipped, so a long report means many gaps.
    for (const Seam& seam : seams) {
        if (seam.filled) continue;
        ++empty;
        // An empty seam whose owner exists is marked MISSING and points to a forgotten assignment,
        // while the other wording marks one that is expected to be empty for now.
        lines += "[PC Wiring]   " + seam.name + ": empty, filled by " + seam.owner +
                 (seam.ownerBuilt ? " - MISSING, its owner exists\n" : ", not built yet\n");
    }
    // Ample room: the fixed text takes 29 characters and two 20-digit counts 40 more, so with the
    // terminator 70 of the 96 bytes are used at most.
    char head[96];
    std::snprintf(head, sizeof head, "[PC Wiring] %zu of %zu seams empty\n", empty, seams.size());
    return head + lines;
}

void printWiringReport() {
    // Written with fputs and not as a format, so the seam names are printed literally. The flush
    // puts the report out at once, even if stdout is a file or pipe and the program ends abruptly
    // later.
    std::fputs(wiringReport().c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace ambrel::shell
