// The check of the wiring: every seam as it stands, and the report of those still empty.
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/scene_audio_state.h"
#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/content/budlet_models.h"
#include "game/content/hd_model_kinds.h"
#include "game/content/texture_packs.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_start.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/boss.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gx_init.h"
#include "game/gx/gl/log_hooks.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/textures/texture_pack_index.h"
#include "game/port/achievements.h"
#include "game/port/card/game_state.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/save_requests.h"
#include "game/port/input_hook.h"
#include "game/port/menus/captain_select.h"
#include "game/port/menus/modifiers_page.h"
#include "game/port/menus/part_race_menu.h"
#include "game/port/menus/versus_overlay.h"
#include "game/port/menus/zone_map.h"
#include "game/port/overlay/overlay_renderer.h"
#include "game/port/overlay/speedrun_overlay.h"
#include "game/port/progression/repair_run.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/quick_load.h"
#include "game/port/speedrun_frame.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/versus_match.h"
#include "game/screens/draw_container.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/movie_hooks.h"
#include "game/screens/radar_menu.h"
#include "game/screens/screen_game_queries.h"
#include "game/screens/screen_prompt_hooks.h"
#include "game/screens/ux_scr_file_select_mgr.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/overlay/menu_dispatch.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/texture_pack_pages.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/tick_stats.h"
#include "game/shell/window.h"
#include "game/shell/wiring/member_count.h"
#include "game/shell/wiring/shared.h"
#include "game/shell/wiring/wiring.h"
#include "game/world/actions/act_attack.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/spawn_watch_queries.h"
#include "game/world/flow/game_movie_interface.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/mov_sample_section.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/flow/stage_banner_wait.h"
#include "game/world/flow/title_menu_screen.h"
#include "game/world/generator.h"
#include "game/world/generator_cache.h"
#include "game/world/items/item_mgr.h"
#include "game/world/plug_budl_app.h"
#include "game/world/quick_save_view.h"
#include "src/sysBrisel/console/audio_pump.h"
#include "src/sysBrisel/console/pad_motor.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/world/stick_sound_vector.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace ambrel::shell {

namespace {

// The subsystems that fill seams, as the seam list names them.
constexpr const char* kShell = "program shell (1)";

// This string reaches the report as it stands: an empty `SystemHooks` seam owned here would print
// "filled by engine core (2)". The owner says which subsystem has to supply the value, which need
// not be the one that declares the struct, so one struct often lists hooks under several owners.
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

// Collects one record per seam, plus one expected size per hooks struct, and compares the two when
// the list is taken. Adding a record never fails and never judges the value beyond filled or
// empty; the judging of completeness waits for `take()`, so entries of one struct may be spread
// over several functions and come before or after its `members` call.
class SeamList {
public:
    // The base of the other listing calls and the direct way in for a seam that is not a field of
    // a hooks struct. `ownerBuilt` changes the wording of an empty seam from "MISSING, its owner
    // exists" to "not built yet"; the seam is counted as empty either way. A name of the form
    // "Seam.field" counts towards the struct "Seam", even when the caller puts it together by
    // hand.
    void add(std::string name, const char* owner, bool filled, bool ownerBuilt = true) {
        // `byDefault` is not given here and keeps its initial value, so a seam added this way is
        // told apart from one that `defaulted` records.
        seams_.push_back({std::move(name), owner, filled, ownerBuilt});
    }
    // For fields that can be compared with `nullptr`, such as plain function pointers. The field
    // name is passed as text beside the value, and nothing ties the two together, so a copied line
    // must have both changed: the name decides the count in `take()` and the value decides whether
    // the seam reads as filled.
    template <typename T>
    void entry(const std::string& seam, const char* field, T value, const char* owner, bool ownerBuilt = true) {
        add(seam + "." + field, owner, value != nullptr, ownerBuilt);
    }
    // For callable objects that are tested by conversion to bool, such as `std::function`. The
    // value is taken by reference so that listing a hook does not copy its target, and the
    // explicit cast is needed because that conversion is not implicit outside a condition.
    template <typename F>
    void function(const std::string& seam, const char* field, const F& value, const char* owner,
                  bool ownerBuilt = true) {
        add(seam + "." + field, owner, static_cast<bool>(value), ownerBuilt);
    }
    // A hook whose owner does what the program needs while it is empty (the real clock, the sound
    // played for real, the USA edition's form): only tests or another edition fill it.
    template <typename T>
    void defaulted(const std::string& seam, const char* field, const T& value, const char* owner) {
        // The seam is recorded as filled in both cases, so it can't show up among the empty ones.
        // The last value marks it as running on its owner's default when the hook is empty; once a
        // test or an edition sets the hook, the mark is false and the seam counts like an ordinary
        // filled one.
        seams_.push_back({seam + "." + field, owner, true, true, !static_cast<bool>(value)});
    }
    // The hooks struct `T` is listed member by member under `seam`: a member not listed is reported.
    // `elements` counts the further initializers its array members take (one entry lists an array).
    template <typename T>
    void members(const std::string& seam, const T&, const char* owner, std::size_t elements = 0) {
        // The reference to the struct serves to deduce `T`; its value is not read. `elements` must
        // not exceed the member count, because the subtraction is unsigned and would wrap round to
        // a huge number that no listing could match.
        groups_.push_back({seam, owner, memberCount<T>() - elements});
    }
    // Finishes the list and hands it over. For each registered struct it gathers the distinct
    // names that start with "Seam." and compares their number with the expected size. Say
    // `progression::RepairHooks` gained a seventh member while its six entries stayed: 7 differs
    // from 6, and the result gets an empty seam named "progression::RepairHooks (7 members, 6
    // listed)".
    std::vector<Seam> take() {
        for (const Group& group : groups_) {
            // A set, so that a field listed twice counts once. With a plain counter a doubled line
            // could make up for a field that was left out, and the struct would appear complete.
            std::set<std::string> listed;
            for (const Seam& seam : seams_) {
                // The dot is part of the compared prefix. It keeps a struct from counting seams of
                // another whose name merely begins the same way, and it also leaves out the
                // mismatch records added below, whose names go on with " (" instead.
                if (seam.name.compare(0, group.seam.size() + 1, group.seam + ".") == 0) listed.insert(seam.name);
            }
            // A difference in either direction is reported: too few names when the struct has
            // grown, too many when a field was removed from the struct or a name here was misspelt
            // beside the right one. The check is on numbers, so the names themselves have to be
            // kept in step with the struct by hand.
            if (listed.size() == group.members) continue;
            // The mismatch becomes an ordinary empty seam, so `wiringReport` needs no separate
            // case for it. `ownerBuilt` stays true, which makes it read as missing, under the
            // owner given to `members` and not under the owners of the single fields. Growing
            // `seams_` here is fine because the running outer loop walks `groups_`.
            add(group.seam + " (" + std::to_string(group.members) + " members, " + std::to_string(listed.size()) +
                    " listed)",
                group.owner, false);
        }
        // A member is not moved on return by itself, so the move is spelled out to avoid copying
        // the strings. It leaves the list without its seams; a second `take()` on the same object
        // would find the groups still there and nothing listed for them.
        return std::move(seams_);
    }

private:
    // What `members` remembers until `take()`: the prefix to look for, the owner to name on a
    // mismatch and the number of distinct names expected.
    struct Group {
        std::string seam;
        const char* owner;
        // The expected number of listed names, already reduced by the extra array initializers and
        // by plain value members.
        std::size_t members;
    };
    // In the order of the listing calls, which is also the order of the report's lines; size
    // mismatches come after them.
    std::vector<Seam> seams_;
    std::vector<Group> groups_;
};

// Lists the title menu's hooks. The struct as a whole is put under the shell, while the four
// display and overlay hooks are the overlay's to fill, so an empty `openOverlay` and a wrong
// member count are reported under different owners.
void listTitleSeams(SeamList& list) {
    const TitleMenuHooks& t = titleMenuHooks();
    const std::string title = "TitleMenuHooks";
    list.members(title, t, kShell);
    list.entry(title, "takeClickEvent", t.takeClickEvent, kShell);
    list.entry(title, "takePointerClick", t.takePointerClick, kShell);
    list.entry(title, "openOverlay", t.openOverlay, kOverlay);
    list.entry(title, "overlayOpen", t.overlayOpen, kOverlay);
    list.entry(title, "noteDisplayBaseline", t.noteDisplayBaseline, kOverlay);
    list.entry(title, "applyDisplay", t.applyDisplay, kOverlay);
}

void listShellSeams(SeamList& list) {
    // A flag and not a hook: the crash handling has no pointer to test, so its wiring is judged by
    // `gCrashWired`. The name has no dot and thus belongs to no struct's count.
    list.add("crash hooks", kShell, gCrashWired);

    // Five fields with three owners: the window is the shell's, but stopping the sound falls to
    // the audio and the question whether pacing is suspended to the run modes.
    const window::Hooks& w = window::hooks();
    const std::string win = "window::Hooks";
    list.members(win, w, kShell);
    list.entry(win, "installCursorHook", w.installCursorHook, kShell);
    list.entry(win, "releaseCursors", w.releaseCursors, kShell);
    list.entry(win, "framePresented", w.framePresented, kShell);
    list.entry(win, "stopAudio", w.stopAudio, kAudio);
    list.entry(win, "pacingSuspended", w.pacingSuspended, kRunModes);

    const input::Services& s = input::services();
    const std::string in = "input::Services";
    list.members(in, s, kShell);
    list.entry(in, "pumpAudio", s.pumpAudio, kAudio);
    // Passed with `ownerBuilt` false, so while this hook is empty its line ends in "not built yet"
    // instead of "MISSING, its owner exists". The flag is a fixed statement in this list and is
    // not worked out from anything; it has to be changed here when the owner comes to exist.
    list.entry(in, "menuKeysApply", s.menuKeysApply, kSectionFlow, false);
    list.entry(in, "overlayOpen", s.overlayOpen, kOverlay);
    list.entry(in, "overlayOwnsInput", s.overlayOwnsInput, kOverlay);
    list.entry(in, "textEntryActive", s.textEntryActive, kOverlay);
    list.entry(in, "stopTextInput", s.stopTextInput, kOverlay);
    list.entry(in, "setupMenuWantsClicks", s.setupMenuWantsClicks, kOverlay);
    list.entry(in, "menuClick", s.menuClick, kOverlay);
    list.entry(in, "overlayUpdate", s.overlayUpdate, kOverlay);
    list.entry(in, "showGyroBias", s.showGyroBias, kOverlay);
    list.entry(in, "quickLoadState", s.quickLoadState, kSaves);
    list.entry(in, "quickLoadName", s.quickLoadName, kSaves);
    list.entry(in, "requestQuickSave", s.requestQuickSave, kSaves);
    // The three hooks from here to `showMessage` are marked as having no built owner, unlike the
    // quick load hooks above them and `dropPendingLoad` after them. The difference lies in the
    // report's wording, not in the count.
    list.entry(in, "loadCancelRequested", s.loadCancelRequested, kSaves, false);
    list.entry(in, "requestLoadCancel", s.requestLoadCancel, kSaves, false);
    list.entry(in, "showMessage", s.showMessage, kSaves, false);
    list.entry(in, "dropPendingLoad", s.dropPendingLoad, kSaves);
    list.entry(in, "drawableSize", s.drawableSize, kGraphics);

    const settings::Host& h = settings::host();
    const std::string host = "settings::Host";
    list.members(host, h, kShell);
    // The settings ask the game about its state through this struct, and so its eighteen fields
    // name five owners. Each is tested for presence alone; none of the questions is asked while
    // the list is made, so listing has no effect on the running game.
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
    list.members(packs, t, kShell);
    list.entry(packs, "byteSizeText", t.byteSizeText, kShell);
    list.entry(packs, "configuredPack", t.configuredPack, kShell);
    list.entry(packs, "packSwitchOn", t.packSwitchOn, kShell);
    list.entry(packs, "configurePack", t.configurePack, kShell);

    // Only the first five of this struct's seven fields are listed at this point. The other two,
    // `startGyroCalibration` and `ticks`, follow after the quick load prompt's hooks, and the
    // count in `take()` brings them together by name.
    const overlay::RowActions& a = overlay::rowActions();
    const std::string rows = "overlay::RowActions";
    list.members(rows, a, kOverlay);
    list.entry(rows, "openSaveFolder", a.openSaveFolder, kOverlay);
    list.entry(rows, "resetAllSettings", a.resetAllSettings, kOverlay);
    list.entry(rows, "quickSaveNow", a.quickSaveNow, kOverlay);
    list.entry(rows, "quickLoadNow", a.quickLoadNow, kOverlay);
    list.entry(rows, "quickLoadPrompt", a.quickLoadPrompt, kSaves);

    // Three of the five hooks belong to the overlay that shows the import and two to the custom
    // maps that carry it out. `importSharePack` is the one marked as having a built owner, so it
    // alone of the five is called missing when empty.
    const overlay::SharePackHooks& sp = overlay::sharePackHooks();
    const std::string share = "overlay::SharePackHooks";
    list.members(share, sp, kOverlay);
    list.entry(share, "clearLines", sp.clearLines, kOverlay, false);
    list.entry(share, "importSharePack", sp.importSharePack, kCustomMaps);
    list.entry(share, "setMessage", sp.setMessage, kOverlay, false);
    list.entry(share, "setError", sp.setError, kOverlay, false);
    list.entry(share, "rebuildMissionList", sp.rebuildMissionList, kCustomMaps, false);

    const quicksave::PromptHost& qp = quicksave::promptHost();
    const std::string prompt = "quicksave::PromptHost";
    list.members(prompt, qp, kSaves);
    list.entry(prompt, "atTitle", qp.atTitle, kSectionFlow);
    list.entry(prompt, "atCardSelect", qp.atCardSelect, kSectionFlow);
    list.entry(prompt, "dayCaptured", qp.dayCaptured, kSaves);
    list.entry(prompt, "post", qp.post, kOverlay);
    // These two belong to `overlay::RowActions`, listed above, and not to the prompt host around
    // them. They must keep the `rows` prefix: under `prompt` the one struct would show two names
    // too few and the other two too many.
    list.entry(rows, "startGyroCalibration", a.startGyroCalibration, kShell);
    list.entry(rows, "ticks", a.ticks, kShell);
    // The guide is set through a function and asked for through a yes-or-no query, so the result
    // is passed straight on as `filled`. The seam is named after the setter, which is the call a
    // maintainer has to look for when it reads as empty.
    list.add("overlay::setControllerGuide", kOverlay, overlay::controllerGuideInstalled(), false);

    // The overlay runs its frame through these twenty-eight hooks. They name six owners, and this
    // makes the owner column the useful part of a line: an empty `idleCounts` points to the
    // creature AI, an empty `drawQuickLoadProgress` to the saves.
    const overlay::FrameHooks& f = overlay::frameHooks();
    const std::string frame = "overlay::FrameHooks";
    list.members(frame, f, kOverlay);
    list.entry(frame, "hudHidden", f.hudHidden, kShell);
    list.entry(frame, "idleCounterOn", f.idleCounterOn, kShell);
    list.entry(frame, "swapBuffers", f.swapBuffers, kShell);
    list.entry(frame, "pumpEvents", f.pumpEvents, kShell);
    list.entry(frame, "promptTargetCount", f.promptTargetCount, kShell);
    list.entry(frame, "promptTarget", f.promptTarget, kShell);
    list.entry(frame, "clearPromptTargets", f.clearPromptTargets, kShell);
    list.entry(frame, "primaryKey", f.primaryKey, kShell);
    list.entry(frame, "rowActsOnConfirm", f.rowActsOnConfirm, kShell);
    list.entry(frame, "keepSettingsPending", f.keepSettingsPending, kShell);
    list.entry(frame, "idleCounts", f.idleCounts, kCreatureAi);
    list.entry(frame, "gameFrameStamp", f.gameFrameStamp, kOverlay);
    list.entry(frame, "drawVersusOverlay", f.drawVersusOverlay, kOverlay);
    list.entry(frame, "drawMissionOverlay", f.drawMissionOverlay, kOverlay);
    list.entry(frame, "speedrunFrame", f.speedrunFrame, kRunModes);
    list.entry(frame, "drawQuickLoadProgress", f.drawQuickLoadProgress, kSaves);
    // The notices come in pairs of one hook that reads and one that clears, with the same owner
    // and the same built flag for both. The pair has to be wired together, since a notice that can
    // be shown but not cleared has no way to be taken down through this struct.
    list.entry(frame, "repairNotice", f.repairNotice, kSaves, false);
    list.entry(frame, "clearRepairNotice", f.clearRepairNotice, kSaves, false);
    list.entry(frame, "refusedSaveNotice", f.refusedSaveNotice, kShell, false);
    list.entry(frame, "clearRefusedSaveNotice", f.clearRefusedSaveNotice, kShell, false);
    list.entry(frame, "mapStartRefusedNotice", f.mapStartRefusedNotice, kMissions, false);
    list.entry(frame, "clearMapStartRefusedNotice", f.clearMapStartRefusedNotice, kMissions, false);
    list.entry(frame, "settingsPanelOpen", f.settingsPanelOpen, kOverlay, false);
    list.entry(frame, "drawSettingsPanel", f.drawSettingsPanel, kOverlay, false);
    list.entry(frame, "keepFocusVisible", f.keepFocusVisible, kOverlay, false);
    list.entry(frame, "drawRowColumn", f.drawRowColumn, kOverlay, false);
    list.entry(frame, "drawDetailColumn", f.drawDetailColumn, kOverlay, false);
    list.entry(frame, "restartPending", f.restartPending, kOverlay, false);
    // This and the next are free pointers in `ui` and not fields of the frame hooks, so they go in
    // with `add` and under full names. Listed under the `frame` prefix, they would raise that
    // struct's count from 28 to 30 and make it mismatch.
    list.add("ui::shipPartIndex", kItems, ui::shipPartIndex != nullptr);
    list.add("ui::artTexture", kHdModels, ui::artTexture != nullptr);

    // Seams that have a setter and a getter but no struct are named after the setter and tested
    // through the getter. No member count stands behind them, so a new one of this kind goes
    // unnoticed until a line is added for it.
    list.add("perf::setDeterministicModeQuery", kRunModes, perf::deterministicModeQuery() != nullptr);
    list.add("speedrun::setCategoryQuery", kRunModes, speedrun::categoryQuery() != nullptr);
    list.add("speedrun::setSplitsTimerSettingsQuery", kRunModes, speedrun::splitsTimerSettingsQuery() != nullptr);
    const speedrun::RunEventHost& runEvents = speedrun::runEventHost();
    list.members("speedrun::RunEventHost", runEvents, kRunModes);
    list.entry("speedrun::RunEventHost", "collectedParts", runEvents.collectedParts, kRunModes);
    list.entry("speedrun::RunEventHost", "currentArea", runEvents.currentArea, kRunModes);
    list.entry("speedrun::RunEventHost", "currentDay", runEvents.currentDay, kRunModes);
    // The speedrun hooks are split over three structs, and each must have its own `members` call
    // and its own prefix: `RunEventHost` with three fields, this one with seven and
    // `OverlayInputHost` with two.
    const speedrun::FrameHost& srFrame = speedrun::frameHost();
    list.members("speedrun::FrameHost", srFrame, kRunModes);
    list.entry("speedrun::FrameHost", "resetHeld", srFrame.resetHeld, kRunModes);
    list.entry("speedrun::FrameHost", "keyDown", srFrame.keyDown, kRunModes);
    list.entry("speedrun::FrameHost", "tutorial", srFrame.tutorial, kRunModes);
    list.entry("speedrun::FrameHost", "challengeMode", srFrame.challengeMode, kRunModes);
    list.entry("speedrun::FrameHost", "skipTutorial", srFrame.skipTutorial, kRunModes);
    list.entry("speedrun::FrameHost", "deterministic", srFrame.deterministic, kRunModes);
    list.entry("speedrun::FrameHost", "drawOverlay", srFrame.drawOverlay, kRunModes);
    const speedrun::OverlayInputHost& srInput = speedrun::overlayInputHost();
    list.members("speedrun::OverlayInputHost", srInput, kRunModes);
    list.entry("speedrun::OverlayInputHost", "firstController", srInput.firstController, kRunModes);
    list.entry("speedrun::OverlayInputHost", "lastInputFromGamepad", srInput.lastInputFromGamepad, kRunModes);

    const MainLoopHooks& m = gMainLoopHooks;
    const std::string loop = "MainLoopHooks";
    list.members(loop, m, kShell);
    // The main loop's hooks go through `function`, as their presence is tested by conversion to
    // bool. `isDeterministic` and `currentTick` also exist in `RunModeQueries`; the two structs
    // are filled separately, so one may be set while the other is still empty.
    list.function(loop, "audioFrame", m.audioFrame, kAudio);
    list.function(loop, "ensureCardFolders", m.ensureCardFolders, kSaves);
    list.function(loop, "pollInput", m.pollInput, kShell);
    // Compared with `nullptr`, unlike its neighbours, so it goes in through `add`. The ".pads" is
    // joined on by hand to keep the name under the struct's prefix; without the dot the loop's
    // hooks would come out one short.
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
    list.function(loop, "allocatorReport", m.allocatorReport, kEngine);
}

// Lists the engine's seams along with those of the cards, the menus, the story and the
// application. Some structs are registered here with few or none of their fields, because the rest
// are listed in `listGameCoreSeams`; both functions must therefore fill the same `SeamList`.
void listEngineSeams(SeamList& list) {
    // `gsys` is used without a test, here and for the virtual file source below, so the system
    // object has to exist before the seams are listed.
    const SystemHooks& s = gsys->hooks;
    const std::string sys = "SystemHooks";
    list.members(sys, s, kEngine);
    list.entry(sys, "cardInit", s.cardInit, kSaves);
    list.entry(sys, "padInit", s.padInit, kGraphics);
    list.entry(sys, "startSoundSystem", s.startSoundSystem, kAudio);
    list.entry(sys, "stopSoundSequences", s.stopSoundSequences, kAudio);
    list.add("System::setVirtualFileSource", kCustomMaps, gsys->virtualFileSource != nullptr);

    const WorldHooks& w = worldHooks();
    const std::string world = "WorldHooks";
    list.members(world, w, kEngine);
    list.entry(world, "informDeath", w.informDeath, kGameCore);
    list.entry(world, "dropHeldBomb", w.dropHeldBomb, kItems);
    list.entry(world, "updateSound", w.updateSound, kAudio);
    list.entry(world, "playSound", w.playSound, kAudio);
    list.entry(world, "releaseSoundEvent", w.releaseSoundEvent, kAudio);
    list.entry(world, "finishBoundParticles", w.finishBoundParticles, kEffects);
    list.entry(world, "budlStateId", w.budlStateId, kCreatures);
    list.entry(world, "countBudlFall", w.countBudlFall, kCreatures);
    list.entry(world, "pelletName", w.pelletName, kCreatures);
    // This and the next are static pointers of their classes, with no hooks struct around them.
    // Each is listed alone, under the class's name and the owner that supplies the value: the
    // captains for the rumble's position, the audio for the stick.
    list.add("RumbleMgr::captainPosition", kCaptains, RumbleMgr::captainPosition != nullptr);
    list.add("SeMgr::stickInput", kAudio, SeMgr::stickInput != nullptr);
    // Goes through `defaulted` because an empty hook is a working state here. It adds to the
    // "filled by their owner's default" number and not to the empty ones.
    list.defaulted("System", "discMessageDraw", System::discMessageDraw(), kShell);

    const MainGameHooks& mainGame = mainGameHooks();
    const std::string mainGameSeam = "MainGameHooks";
    list.members(mainGameSeam, mainGame, kShell);
    // The first of twenty-seven fields. Most are settings or keys that the shell answers for;
    // those with the overlay as owner are `skipTutorial`, `noteWorldFrame`, `markGameSceneDrawn`
    // and `settingsOverlayOpen`.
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

    // Registered here with three of its fields; the other five, from `placeFirstCaptain` to
    // `bombHome`, come in `listGameCoreSeams`. The eight names are counted together in `take()`.
    // Calling `members` a second time over there would report a mismatch twice.
    const GeneratorHooks& g = generatorHooks();
    list.members("GeneratorHooks", g, kGameCore);
    list.entry("GeneratorHooks", "bombRespawnSeconds", g.bombRespawnSeconds, kShell);
    list.entry("GeneratorHooks", "enemyKindName", g.enemyKindName, kEnemies);
    list.entry("GeneratorHooks", "beforeStageFiles", g.beforeStageFiles, kRunModes);
    // Here the struct gives its size alone. Its three ship part hooks are listed in
    // `listGameCoreSeams`, and if that function did not run, this line by itself would yield "(3
    // members, 0 listed)".
    list.members("GeneratorCacheHooks", generatorCacheHooks(), kCreatures);
    list.members("QuickSaveViewHooks", quickSaveViewHooks(), kGameCore);
    list.entry("QuickSaveViewHooks", "sources", quickSaveViewHooks().sources, kGameCore);
    const zen::MovieHooks& movies = zen::movieHooks();
    const std::string movieSeam = "zen::MovieHooks";
    list.members(movieSeam, movies, kEffects);
    list.entry(movieSeam, "message", movies.message, kSectionFlow);
    list.entry(movieSeam, "stageNumber", movies.stageNumber, kSectionFlow);
    list.entry(movieSeam, "stopRumble", movies.stopRumble, kSectionFlow);
    list.entry(movieSeam, "releaseCaptains", movies.releaseCaptains, kCaptains);
    list.entry(movieSeam, "goalItemPose", movies.goalItemPose, kItems);
    list.entry(movieSeam, "addMovieFlags", movies.addMovieFlags, kSectionFlow);
    list.entry(movieSeam, "clearMovieFlags", movies.clearMovieFlags, kSectionFlow);
    list.entry(movieSeam, "setPaused", movies.setPaused, kSectionFlow);
    // The item cut-scene handler, the ship and the captain's day-end move are in least form until
    // the items' and captains' own code lands.
    list.entry(movieSeam, "itemEvent", movies.itemEvent, kItems, false);
    // The hooks marked false in this struct read as "not built yet" while empty. They still have
    // to be listed: the struct's twenty names include them, and leaving one out would turn it into
    // a count mismatch that is reported as missing.
    list.entry(movieSeam, "itemSkipping", movies.itemSkipping, kItems, false);
    list.entry(movieSeam, "itemCreatureStep", movies.itemCreatureStep, kItems, false);
    list.entry(movieSeam, "lastShipPart", movies.lastShipPart, kItems, false);
    list.entry(movieSeam, "markDayEndCaptain", movies.markDayEndCaptain, kCaptains, false);
    list.entry(movieSeam, "captainActor", movies.captainActor, kCaptains, false);
    list.entry(movieSeam, "drawShip", movies.drawShip, kItems, false);
    list.entry(movieSeam, "stopShipJets", movies.stopShipJets, kItems, false);
    list.entry(movieSeam, "dayNumber", movies.dayNumber, kSectionFlow);
    list.entry(movieSeam, "soundVariant", movies.soundVariant, kItems);
    list.entry(movieSeam, "shipPartFlags", movies.shipPartFlags, kItems);
    list.entry(movieSeam, "effectsKilled", movies.effectsKilled, kItems);

    // Four audio structs are listed in turn from here on, with their lines mixed: `frameUpdate`
    // and `pumpOutput` belong to this one although other structs' fields stand between them. The
    // prefix written in each line decides where it counts, not the place.
    list.members("AudioPumpHooks", audioPumpHooks, kAudio);
    list.members("SeSystem::Hooks", SeSystem::hooks, kBosses);
    list.entry("AudioPumpHooks", "frameUpdate", audioPumpHooks.frameUpdate, kAudio);
    const vaudio::SceneAudioOps& ops = vaudio::sceneAudio().ops;
    list.members("vaudio::SceneAudioOps", ops, kAudio);
    list.entry("vaudio::SceneAudioOps", "mixAndQueue", ops.mixAndQueue, kAudio);
    list.entry("vaudio::SceneAudioOps", "loadBank", ops.loadBank, kAudio);
    list.entry("vaudio::SceneAudioOps", "loadWaveScene", ops.loadWaveScene, kAudio);
    list.entry("SeSystem::Hooks", "nearestBossDistance", SeSystem::hooks.nearestBossDistance, kBosses);
    list.entry("AudioPumpHooks", "pumpOutput", audioPumpHooks.pumpOutput, kAudio);
    const vaudio::SystemSoundHooks& systemSounds = vaudio::systemSoundHooks();
    list.members("vaudio::SystemSoundHooks", systemSounds, kAudio);
    // Both fields of this struct are defaulted, and they still count towards its size, since
    // `defaulted` builds the same "Seam.field" name as `entry`.
    list.defaulted("vaudio::SystemSoundHooks", "playSystemSe", systemSounds.playSystemSe, kAudio);
    list.defaulted("vaudio::SystemSoundHooks", "playSysSeByIndex", systemSounds.playSysSeByIndex, kAudio);

    const RunModeQueries& q = runModeQueries;
    const std::string modes = "RunModeQueries";
    // The simulation and drawing code asks about the run through these nine queries. The custom
    // maps and the shell answer one each, `missionActive` and `isCameraOverrideActive`; the
    // remaining seven fall to the run modes.
    list.members(modes, q, kRunModes);
    list.entry(modes, "isDeterministic", q.isDeterministic, kRunModes);
    list.entry(modes, "isFirstDrawPass", q.isFirstDrawPass, kRunModes);
    list.entry(modes, "isTwoCaptainMode", q.isTwoCaptainMode, kRunModes);
    list.entry(modes, "missionActive", q.missionActive, kCustomMaps);
    list.entry(modes, "currentTick", q.currentTick, kRunModes);
    list.entry(modes, "isCameraOverrideActive", q.isCameraOverrideActive, kShell);
    list.entry(modes, "isSpeedrunActive", q.isSpeedrunActive, kRunModes);
    list.entry(modes, "saveShapeMatrices", q.saveShapeMatrices, kRunModes);
    list.entry(modes, "forceOnWhenDeterministic", q.forceOnWhenDeterministic, kRunModes);

    list.add("pad::setStatusReader", kShell, pad::statusReader() != nullptr);
    list.add("pad::setRumbleHandler", kShell, pad::rumbleHandler() != nullptr);
    // `wireSaves` sets this and the four request hooks below. Those go from the card code to the
    // worker: `post` hands in a request, `wait` and `idle` follow the worker, and `result` gives
    // the outcome of the last one.
    list.add("card::setWorkerStart", kSaves, card::workerStart() != nullptr);
    const card::CardRequestHooks& requests = card::cardRequestHooks();
    const std::string cardRequests = "card::CardRequestHooks";
    list.members(cardRequests, requests, kSaves);
    list.entry(cardRequests, "post", requests.post, kSaves);
    list.entry(cardRequests, "wait", requests.wait, kSaves);
    list.entry(cardRequests, "idle", requests.idle, kSaves);
    list.entry(cardRequests, "result", requests.result, kSaves);
    // The writer, the reader and the merger of the flow's preference record are set one by one in
    // `wireSaves`. They deal with one stored form, so they are to be changed together; the list
    // can tell that each is present but not that they agree.
    list.add("card::setPrefsRecordWriter", kSectionFlow, card::prefsRecordWriter() != nullptr);
    list.add("card::setPrefsRecordReader", kSectionFlow, card::prefsRecordReader() != nullptr);
    list.add("card::setPrefsRecordMerger", kSectionFlow, card::prefsRecordMerger() != nullptr);
    list.add("card::setProgressTotals", kSectionFlow, card::progressTotals() != nullptr);
    // `wireSaves` fills these six. The owners follow where each answer comes from: the file slot
    // and the saved day are read from the play state, the milliseconds from the window's clock,
    // and the rest from the section flow's records.
    const pc::progression::RepairHooks& repair = pc::progression::repairHooks();
    list.members("progression::RepairHooks", repair, kSectionFlow);
    list.entry("progression::RepairHooks", "ready", repair.ready, kSectionFlow);
    list.entry("progression::RepairHooks", "gatherFacts", repair.gatherFacts, kSectionFlow);
    list.entry("progression::RepairHooks", "executor", repair.executor, kSectionFlow);
    list.entry("progression::RepairHooks", "milliseconds", repair.milliseconds, kShell);
    list.entry("progression::RepairHooks", "fileSlot", repair.fileSlot, kSaves);
    list.entry("progression::RepairHooks", "savedDay", repair.savedDay, kSaves);
    const card::GameStateHooks& state = card::gameStateHooks();
    const std::string gameState = "card::GameStateHooks";
    // The `sections` array takes one initializer for each of its elements but is listed as one
    // seam, so the others are subtracted. With three sections, for instance, the struct would
    // count 7 + 3 = 10 initializers; less 2 that makes 8, the seven entries below and the one line
    // for the array.
    list.members(gameState, state, kSectionFlow, card::kGameStateSections - 1);
    list.entry(gameState, "progressExists", state.progressExists, kSectionFlow);
    list.entry(gameState, "readPlayState", state.readPlayState, kSectionFlow);
    list.entry(gameState, "resetForLoad", state.resetForLoad, kSectionFlow);
    list.entry(gameState, "loadPlayState", state.loadPlayState, kSectionFlow);
    // `wireSaves` sets this and `applyRunRules` on a copy of the hooks already in place and then
    // puts the copy back. Starting from an empty struct there would clear the section flow's
    // hooks, and these would then show up here as empty.
    list.entry(gameState, "currentRunRules", state.currentRunRules, kRunModes, false);
    list.entry(gameState, "applyRunRules", state.applyRunRules, kRunModes, false);
    list.entry(gameState, "afterLoad", state.afterLoad, kSectionFlow, false);
    // One line stands for the whole array and looks at the first element's `write`. The elements
    // after it are not tested, so the line says that the table was set, not that each of its
    // sections is complete.
    list.add("card::GameStateHooks.sections", kSectionFlow, state.sections[0].write != nullptr);
    const StoryHooks& story = storyHooks();
    const std::string storySeam = "StoryHooks";
    list.members(storySeam, story, kSectionFlow);
    list.entry(storySeam, "fpsMode", story.fpsMode, kShell);
    list.entry(storySeam, "refreshRate", story.refreshRate, kShell);
    list.entry(storySeam, "setTargetRefreshRate", story.setTargetRefreshRate, kShell);
    list.entry(storySeam, "setMonitorPacing", story.setMonitorPacing, kShell);
    list.entry(storySeam, "skipTutorial", story.skipTutorial, kOverlay, false);
    // The quick load's `setSkipFlag` in `wireQuickSave` tests this pointer before it calls it.
    // While the hook is empty a load therefore goes on without an error and leaves the flag as it
    // was, and the line in this report is where that can be noticed.
    list.entry(storySeam, "setSkipTutorial", story.setSkipTutorial, kOverlay, false);
    list.entry(storySeam, "buildMainGame", story.buildMainGame, kSectionFlow);
    list.entry(storySeam, "openCustomMaps", story.openCustomMaps, kOverlay);
    list.entry(storySeam, "drawCustomMaps", story.drawCustomMaps, kOverlay);
    const MovSampleSection::Hooks& video = MovSampleSection::hooks();
    const std::string videoSeam = "MovSampleSection::Hooks";
    list.members(videoSeam, video, kAudio);
    list.entry(videoSeam, "beginRead", video.beginRead, kAudio);
    list.entry(videoSeam, "endRead", video.endRead, kAudio);
    list.entry(videoSeam, "closeRead", video.closeRead, kAudio);
    // Passed as filled without a test, since a nested struct can't be compared with null. The line
    // is needed for the count: without it the video hooks would show seven names for eight
    // members. Its contents are checked under their own prefix just below.
    list.add(videoSeam + ".playback", kAudio, true);  // a struct of hooks: listed as H4mPlaybackHooks
    list.entry(videoSeam, "openAudio", video.openAudio, kAudio);
    list.entry(videoSeam, "setVolumes", video.setVolumes, kAudio);
    list.entry(videoSeam, "fadeMusic", video.fadeMusic, kAudio);
    list.entry(videoSeam, "unfadeMusic", video.unfadeMusic, kAudio);
    const std::string playback = "H4mPlaybackHooks";
    list.members(playback, video.playback, kAudio);
    list.entry(playback, "read", video.playback.read, kAudio);
    list.entry(playback, "audioState", video.playback.audioState, kAudio);
    list.entry(playback, "frameClock", video.playback.frameClock, kAudio);
    list.entry(playback, "stopAudio", video.playback.stopAudio, kAudio);
    list.entry(playback, "startVolume", video.playback.startVolume, kAudio);
    list.entry(playback, "ticks", video.playback.ticks, kShell);
    list.entry(playback, "audioCounter", video.playback.audioCounter, kAudio);
    // The USA edition keeps its language in one bit with no hook; the European edition fills them.
    const LanguageHooks& language = GamePrefs::languageHooks();
    const std::string languageSeam = "LanguageHooks";
    // The third argument usually takes off extra array initializers; here it takes off three
    // members that are plain values and can't be empty in the sense of a hook. What is left must
    // equal the five defaulted lines below, so a new value member needs the 3 raised and a new
    // hook needs a line.
    list.members(languageSeam, language, kShell, 3);  // its mask, modes and edition flag are values
    list.defaulted(languageSeam, "chooseStartMode", language.chooseStartMode, kShell);
    list.defaulted(languageSeam, "modeAfterRead", language.modeAfterRead, kShell);
    list.defaulted(languageSeam, "followMode", language.followMode, kShell);
    list.defaulted(languageSeam, "setUpLanguageFiles", language.setUpLanguageFiles, kShell);
    list.defaulted(languageSeam, "loadingPicture", language.loadingPicture, kShell);
    // Listed with `entry` to get the "Class.field" name, but no `members` call goes with it: the
    // class is not a hooks struct, and counting its members would say nothing about the wiring.
    list.entry("TitleMenuScreen", "quitHook", TitleMenuScreen::quitHook, kShell);
    // Null makes the standard message window's manager.
    list.defaulted("GameMovieInterface", "makeMessageMgr", GameMovieInterface::makeMessageMgr, kMenuScreens);
    const menu::MenuHooks& menus = menu::menuHooks();
    const std::string menuSeam = "menu::MenuHooks";
    // Expects thirty-nine names, which come in two runs: twenty-four directly below and fifteen
    // more after the clocks and the mission pointers, beginning with `resetControllerAssignment`.
    list.members(menuSeam, menus, kOverlay);
    list.entry(menuSeam, "readSignals", menus.readSignals, kOverlay);
    list.entry(menuSeam, "inputReplaying", menus.inputReplaying, kOverlay);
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
    list.entry(menuSeam, "coopPlayers", menus.coopPlayers, kShell);
    list.entry(menuSeam, "setCoopPlayers", menus.setCoopPlayers, kShell);
    list.entry(menuSeam, "vsSetting", menus.vsSetting, kShell);
    list.entry(menuSeam, "vsMapSetting", menus.vsMapSetting, kShell);
    list.entry(menuSeam, "languageCode", menus.languageCode, kShell);
    list.entry(menuSeam, "speedrunSetting", menus.speedrunSetting, kShell);
    list.entry(menuSeam, "resetBinding", menus.resetBinding, kShell);
    list.entry(menuSeam, "setResetBinding", menus.setResetBinding, kShell);
    list.entry(menuSeam, "keyName", menus.keyName, kShell);
    list.entry(menuSeam, "budletLimit", menus.budletLimit, kShell);
    list.entry(menuSeam, "customCharacterName", menus.customCharacterName, kHdModels);
    list.entry(menuSeam, "customCharacterPortrait", menus.customCharacterPortrait, kHdModels);
    // The menus' millisecond clocks: SDL's unless a test sets its own.
    list.defaulted("menu", "clock", menu::clock(), kOverlay);
    // The clocks are recorded under "menu", which differs from the "menu::MenuHooks." prefix, so
    // they don't add to the menu hooks' count. The four are separate variables: a test that sets
    // one leaves the other menus on their own clock.
    list.defaulted("menu", "captainMenuClock", menu::captainMenuClock, kOverlay);
    list.defaulted("menu", "overlayClock", menu::overlayClock, kOverlay);
    list.defaulted("menu", "zoneMapClock", menu::zoneMapClock, kOverlay);
    // The custom maps menu's mission start: without it Continue and Start are refused.
    list.add("menu::startMissionDay", kMissions, menu::startMissionDay != nullptr);
    // From here to `missionRecordSource` the mission code's free pointers are listed one by one.
    // Each is a seam of its own, so a mission start can be wired while, for example, the source of
    // saved mission days is still empty.
    list.add("ambrel::missionDayStarter", kMissions, missionDayStarter != nullptr);
    list.add("ambrel::savedMissionDaySource", kMissions, savedMissionDaySource != nullptr);
    list.add("ambrel::missionLanguageSpanish", kMissions, missionLanguageSpanish != nullptr);
    list.add("ambrel::missionEndOptionTaker", kMissions, missionEndOptionTaker != nullptr);
    list.add("ambrel::missionRecordSource", kMissions, missionRecordSource != nullptr);
    // The second run of the menu hooks starts here and uses the `menuSeam` prefix again, which is
    // what joins it to the first.
    list.entry(menuSeam, "resetControllerAssignment", menus.resetControllerAssignment, kShell);
    list.entry(menuSeam, "controllerName", menus.controllerName, kShell);
    list.entry(menuSeam, "hdModelFileExists", menus.hdModelFileExists, kHdModels);
    list.entry(menuSeam, "secondGameData", menus.secondGameData, kHdModels);
    list.entry(menuSeam, "scanCharacters", menus.scanCharacters, kHdModels);
    list.entry(menuSeam, "customCharacterCount", menus.customCharacterCount, kHdModels);
    list.entry(menuSeam, "clearCaptainModelCache", menus.clearCaptainModelCache, kHdModels);
    list.entry(menuSeam, "captainPreviewShape", menus.captainPreviewShape, kHdModels);
    list.entry(menuSeam, "drawPreviewModel", menus.drawPreviewModel, kHdModels);
    list.entry(menuSeam, "forgetCaptainPreviews", menus.forgetCaptainPreviews, kHdModels);
    list.entry(menuSeam, "advanceCaptainPreviews", menus.advanceCaptainPreviews, kHdModels);
    list.entry(menuSeam, "openFilePicker", menus.openFilePicker, kShell);
    list.entry(menuSeam, "missionMapSetting", menus.missionMapSetting, kShell);
    list.entry(menuSeam, "takeTypedText", menus.takeTypedText, kShell);
    list.entry(menuSeam, "liveSplitConnected", menus.liveSplitConnected, kRunModes);
    // A single pointer, tested without a struct behind it. The first argument is a heading for the
    // report, and nothing checks that it names a type.
    list.entry("ambrel::LoadedCampaign", "startZoneMission", startZoneMission, kMissions);
    list.entry("menu::PartRace", "scanVersusMaps", menu::scanVersusMaps, kCustomMaps);
    list.members("menu::Consumers", menu::consumers(), kOverlay);
    list.entry("menu::Consumers", "setupMenus", menu::consumers().setupMenus, kOverlay);
    list.entry("menu::Consumers", "resultPrompts", menu::consumers().resultPrompts, kOverlay);
    // `wireSaves` sets `deleteQuickSaves` and `dayImagesAllowed` on a copy of the present hooks,
    // and `currentDay` has the section flow as its owner. The copy lets either side be wired first
    // without undoing the other.
    const card::SaveHooks& save = card::saveHooks();
    const std::string saveHooks = "card::SaveHooks";
    list.members(saveHooks, save, kSaves);
    list.entry(saveHooks, "currentDay", save.currentDay, kSectionFlow);
    list.entry(saveHooks, "dayImagesAllowed", save.dayImagesAllowed, kRunModes, false);
    list.entry(saveHooks, "deleteQuickSaves", save.deleteQuickSaves, kSaves, false);

    // `wireScreens` assigns these eleven fields to a new struct and installs it whole, so a later
    // call replaces the earlier hooks instead of adding to them. A new field needs both an
    // assignment there and a line here.
    const q2d::ScreenPromptHooks& prompts = q2d::screenPromptHooks();
    const std::string screens = "q2d::ScreenPromptHooks";
    list.members(screens, prompts, kShell);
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

    // The application's hooks for measuring, for the graphics frame and for restoring the view
    // after a load. `tickStatsEnabled` and `pushSample` appear again in `gl::PerfHooks`; they are
    // distinct seams that must both be set, since one carries nothing over to the other.
    const AppHooks& app = PlugBudlApp::hooks();
    const std::string appHooks = "AppHooks";
    list.members(appHooks, app, kShell);
    list.entry(appHooks, "tickStatsEnabled", app.tickStatsEnabled, kShell);
    list.entry(appHooks, "pushSample", app.pushSample, kShell);
    list.entry(appHooks, "perfHudEnabled", app.perfHudEnabled, kShell);
    list.entry(appHooks, "channelStats", app.channelStats, kShell);
    list.entry(appHooks, "nowSeconds", app.nowSeconds, kShell);
    list.entry(appHooks, "flushBatch", app.flushBatch, kGraphics);
    list.entry(appHooks, "gpuTimerBeginFrame", app.gpuTimerBeginFrame, kGraphics);
    list.entry(appHooks, "gpuTimerEndFrame", app.gpuTimerEndFrame, kGraphics);
    list.entry(appHooks, "recordFrameStats", app.recordFrameStats, kGraphics);
    list.entry(appHooks, "invalidateStateCache", app.invalidateStateCache, kGraphics);
    list.entry(appHooks, "armViewRestore", app.armViewRestore, kSaves);
    list.entry(appHooks, "applyViewRestore", app.applyViewRestore, kSaves);
    list.entry(appHooks, "vsEndOfTick", app.vsEndOfTick, kRunModes);
}

// Registers four structs first and lists their fields afterwards, in another order and with single
// seams in between. This works because sizes are compared in `take()`, after the last line has
// been added.
void listGraphicsSeams(SeamList& list) {
    list.members("gl::PerfHooks", gl::perfHooks(), kShell);
    list.members("gl::LogHooks", gl::logHooks(), kEngine);
    list.members("gl::TextureFiltering", gl::textureFiltering(), kGraphics);
    list.members("view::PointerInput", ambrel::gx::context().pointerInput, kShell);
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
    list.members(packs, c, kTexturePacks);
    // The pack catalogue's hooks are tested by conversion to bool, unlike the pointer fields
    // around them, and so use `function`.
    list.function(packs, "switchOn", c.switchOn, kTexturePacks);
    list.function(packs, "activePackName", c.activePackName, kTexturePacks);
    list.function(packs, "scanPacks", c.scanPacks, kTexturePacks);
    list.function(packs, "isGameIdFolder", c.isGameIdFolder, kTexturePacks);

    list.entry("view::PointerInput", "pendingClick", ambrel::gx::context().pointerInput.pendingClick, kShell);
    list.entry("view::PointerInput", "consumeClick", ambrel::gx::context().pointerInput.consumeClick, kShell);
    list.entry("view::PointerInput", "position", ambrel::gx::context().pointerInput.position, kShell);
}

void listScreenSeams(SeamList& list) {
    // `wireScreens` fills this struct by position, not by field name, and its two middle functions
    // have the same parameters and result. The compiler would accept them swapped, and the test
    // here sees only that they are not null, so the order there has to follow the struct's.
    const zen::MenuPointerHooks& p = zen::menuPointerHooks();
    const std::string pointer = "zen::MenuPointerHooks";
    list.members(pointer, p, kShell);
    list.entry(pointer, "notePointerUse", p.notePointerUse, kShell);
    list.entry(pointer, "nearestTarget", p.nearestTarget, kShell);
    list.entry(pointer, "pointerOverTarget", p.pointerOverTarget, kShell);
    list.entry(pointer, "takePointerBack", p.takePointerBack, kShell);

    // `wireScreens` sets these eleven fields in one go, while the owners name the subsystem each
    // answer is drawn from: the captains' positions, the items' onions and ship, the creatures'
    // dots. The radar's functions cope with absent game objects by themselves, so a filled seam
    // does not mean that there is anything to draw.
    const zen::RadarWorld& radar = zen::radarWorld();
    const std::string radarSeam = "zen::RadarWorld";
    list.members(radarSeam, radar, kSectionFlow);
    list.entry(radarSeam, "figures", radar.figures, kSectionFlow);
    list.entry(radarSeam, "stageIndex", radar.stageIndex, kSectionFlow);
    list.entry(radarSeam, "captain", radar.captain, kCaptains);
    list.entry(radarSeam, "captainCount", radar.captainCount, kCaptains);
    list.entry(radarSeam, "creatureLimit", radar.creatureLimit, kShell);
    list.entry(radarSeam, "radarAvailable", radar.radarAvailable, kItems);
    list.entry(radarSeam, "onion", radar.onion, kItems);
    list.entry(radarSeam, "ship", radar.ship, kItems);
    list.entry(radarSeam, "creatures", radar.creatures, kCreatures);
    list.entry(radarSeam, "shipPart", radar.shipPart, kItems);
    list.entry(radarSeam, "zoomInput", radar.zoomInput, kShell);
    // Set in `wireScreens` after the radar's own hooks. The function it holds asks
    // `zen::radarWorld()` for the stage when the menu is opened, so it depends on that struct
    // being filled by then and not on the moment it is set.
    list.entry("GameMovieInterface", "makeRadarMenu", GameMovieInterface::makeRadarMenu, kMenuScreens);
    list.entry("zen::DrawContainer", "stepTen", zen::DrawContainer::stepTen, kShell);
    list.entry("zen::FileSelectTextHooks", "drawShadowTexts", zen::fileSelectTextHooks().drawShadowTexts, kShell);

    const zen::ScreenGameQueries& q = zen::screenGameQueries();
    const std::string game = "zen::ScreenGameQueries";
    list.members(game, q, kSectionFlow);
    list.entry(game, "hasPlayerState", q.hasPlayerState, kItems, false);
    list.entry(game, "shipPartCollected", q.shipPartCollected, kItems, false);
    // This and `captain` are the two of the twenty queries that `wireScreens` does not set. It
    // begins with a copy of the queries in force, and so keeps these two if the captains' side has
    // put them in before.
    list.entry(game, "hasCaptainManager", q.hasCaptainManager, kCaptains);
    list.entry(game, "captain", q.captain, kCaptains);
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
    list.entry(game, "artTexture", q.artTexture, kHdModels);
    list.entry(game, "customCharacterArt", q.customCharacterArt, kHdModels);
}

void listRendererSeams(SeamList& list) {
    list.members("BGXGraphics::hooks", BGXGraphics::hooks, kRenderer);
    list.entry("BGXGraphics::hooks", "present", BGXGraphics::hooks.present, kOverlay);
    list.entry("BGXGraphics::hooks", "setSwapInterval", BGXGraphics::hooks.setSwapInterval, kShell);
    // A static query on the frustum class, listed with the renderer because that is who asks; the
    // answer belongs to the run modes.
    list.add("ViewFrustum::setSimulationPassQuery", kRunModes, ViewFrustum::simulationPassQuery() != nullptr);
}

void listGameCoreSeams(SeamList& list) {
    // Thirty fields in three runs, with other structs' entries between them: five here, sixteen
    // from `unlockZones` on and nine from `makeEnemyMgr` on. The `core` prefix marks them; a field
    // added to the struct may be listed in whichever run suits it.
    const GameCoreHooks& g = gameCoreHooks();
    const std::string core = "GameCoreHooks";
    list.members(core, g, kShell);
    list.entry(core, "budlLimit", g.budlLimit, kShell);
    list.entry(core, "allOnions", g.allOnions, kShell);
    list.entry(core, "noDayAdvance", g.noDayAdvance, kShell);
    list.entry(core, "spawnEnemy", g.spawnEnemy, kEnemies);
    list.entry(core, "spawnBoss", g.spawnBoss, kBosses);
    const SpawnWatchQueries& watch = spawnWatchQueries();
    list.members("SpawnWatchQueries", watch, kItems);
    list.entry("SpawnWatchQueries", "buildingDestroyed", watch.buildingDestroyed, kItems);
    list.entry("SpawnWatchQueries", "workObjectFinished", watch.workObjectFinished, kItems);
    list.entry("SpawnWatchQueries", "stateWord", watch.stateWord, kItems);
    const DayOverHooks& d = dayOverHooks();
    const std::string dayOver = "DayOverHooks";
    list.members(dayOver, d, kSectionFlow);
    // `applyPointerMode` and `noDayAdvance` are also fields of `GameCoreHooks`. The prefix keeps
    // the two records apart, and each struct has to be given its own copy of the function.
    list.entry(dayOver, "applyPointerMode", d.applyPointerMode, kShell);
    list.entry(dayOver, "noDayAdvance", d.noDayAdvance, kShell);
    list.entry(dayOver, "saveDay", d.saveDay, kSaves);
    list.entry(dayOver, "readBestSaves", d.readBestSaves, kSaves);
    list.entry(dayOver, "erasePermadeathSlot", d.erasePermadeathSlot, kSaves);
    // This and the next three are filled by `wireScreens` directly through the reference from
    // `dayOverHooks()`. No struct is replaced there, so the saving, split and achievement hooks of
    // other owners stay as they are.
    list.entry(dayOver, "buildAccountScreen", d.buildAccountScreen, kMenuScreens);
    list.entry(dayOver, "resultText", d.resultText, kMenuScreens);
    list.entry(dayOver, "buildChallengeResult", d.buildChallengeResult, kScreens2d);
    list.entry(dayOver, "buildFinalResult", d.buildFinalResult, kScreens2d);
    list.entry(dayOver, "isPermadeath", d.isPermadeath, kRunModes, false);
    list.entry(dayOver, "randomizerInitialSavePending", d.randomizerInitialSavePending, kRunModes);
    list.entry(dayOver, "writeRandomizerSpoiler", d.writeRandomizerSpoiler, kRunModes);
    list.entry(dayOver, "stageEndSplit", d.stageEndSplit, kRunModes);
    list.entry(dayOver, "challengeSplit", d.challengeSplit, kRunModes);
    list.entry(dayOver, "unlockAchievement", d.unlockAchievement, kRunModes, false);
    list.entry(dayOver, "reportChallengeScore", d.reportChallengeScore, kRunModes, false);
    const achievements::Eligibility& eligibility = achievements::eligibility();
    list.members("achievements::Eligibility", eligibility, kShell);
    list.entry("achievements::Eligibility", "customMapRunning", eligibility.customMapRunning, kCustomMaps);
    list.entry("achievements::Eligibility", "cheatsOn", eligibility.cheatsOn, kShell);
    list.entry("achievements::Eligibility", "ticksMs", eligibility.ticksMs, kShell);
    // The last of the seventeen day over hooks; the achievements' conditions above it are a struct
    // of their own with three fields.
    list.entry(dayOver, "clearSkipTutorial", d.clearSkipTutorial, kOverlay);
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
    const NaviHooks& navi = naviHooks();
    list.members("NaviHooks", navi, kCaptains);
    // The captains' twenty-nine hooks begin here, the later ones read through `naviHooks()`
    // instead of the local name. `whistleRadiusPct` and `eternalNight` are in `MainGameHooks` as
    // well and must be set in both places.
    list.entry("NaviHooks", "whistleRadiusPct", navi.whistleRadiusPct, kShell);
    list.entry("NaviHooks", "instantWhistle", navi.instantWhistle, kShell);
    list.entry("NaviHooks", "p2Selection", navi.p2Selection, kShell);
    list.entry("NaviHooks", "quickGrab", navi.quickGrab, kShell);
    list.entry("NaviHooks", "throwCancelB", navi.throwCancelB, kShell);
    list.entry("NaviHooks", "throwWhileMoving", navi.throwWhileMoving, kShell);
    list.entry("NaviHooks", "holdToPluck", navi.holdToPluck, kShell);
    list.entry("NaviHooks", "whistlePluck", navi.whistlePluck, kShell);
    list.entry("NaviHooks", "throwSpeedScale", naviHooks().throwSpeedScale, kShell);
    list.entry("NaviHooks", "naviSpeedScale", naviHooks().naviSpeedScale, kShell);
    list.entry("NaviHooks", "drawHdCaptain", naviHooks().drawHdCaptain, kHdModels);
    list.entry("NaviHooks", "freeCamera", naviHooks().freeCamera, kShell);
    list.entry("NaviHooks", "firstPersonLook", naviHooks().firstPersonLook, kShell);
    list.entry("NaviHooks", "addCameraTurn", naviHooks().addCameraTurn, kShell);
    list.entry("NaviHooks", "formationToCursorHeld", naviHooks().formationToCursorHeld, kShell);
    list.entry("NaviHooks", "mousePlayer", naviHooks().mousePlayer, kShell);
    list.entry("NaviHooks", "mouseDelta", naviHooks().mouseDelta, kShell);
    list.entry("NaviHooks", "pointerMode", naviHooks().pointerMode, kShell);
    list.entry("NaviHooks", "mouseStick", naviHooks().mouseStick, kShell);
    list.entry("NaviHooks", "naviHealthPct", naviHooks().naviHealthPct, kShell);
    list.entry("NaviHooks", "eternalNight", naviHooks().eternalNight, kShell);
    list.entry("NaviHooks", "fireflies", naviHooks().fireflies, kShell);
    list.entry("NaviHooks", "lockOnMode", naviHooks().lockOnMode, kShell);
    list.entry("NaviHooks", "chargeOn", naviHooks().chargeOn, kShell);
    list.entry("NaviHooks", "takeLockKey", naviHooks().takeLockKey, kShell);
    list.entry("NaviHooks", "bombControl", naviHooks().bombControl, kShell);
    list.entry("NaviHooks", "takeBombKey", naviHooks().takeBombKey, kShell);
    list.entry("NaviHooks", "takeChargeKey", naviHooks().takeChargeKey, kShell);
    list.entry("NaviHooks", "nightFlowers", naviHooks().nightFlowers, kEnemies);
    list.entry("ActAttack", "tekiKindOf", ActAttack::tekiKindOf, kEnemies);
    list.entry(core, "makeEnemyMgr", g.makeEnemyMgr, kEnemies);
    list.entry(core, "makeBossMgr", g.makeBossMgr, kBosses);
    list.entry(core, "restartBossFirstDraw", g.restartBossFirstDraw, kBosses);
    list.entry(core, "pauseEnemyKinds", g.pauseEnemyKinds, kEnemies);
    list.entry(core, "resumeEnemyKinds", g.resumeEnemyKinds, kEnemies);
    list.entry(core, "tekiFactoryMember", g.tekiFactoryMember, kEnemies);
    list.entry(core, "loadEnemyResources", g.loadEnemyResources, kEnemies);
    list.entry(core, "enemyKindUsed", g.enemyKindUsed, kEnemies);
    list.entry(core, "useEnemyKind", g.useEnemyKind, kEnemies);
    // Completes the two generator structs that `listEngineSeams` registered. No `members` call
    // belongs here; the names alone tie these lines to the sizes given there.
    list.entry("GeneratorHooks", "placeFirstCaptain", generatorHooks().placeFirstCaptain, kGameCore);
    list.entry("GeneratorHooks", "createBoss", generatorHooks().createBoss, kBosses);
    list.entry("GeneratorHooks", "countBossUse", generatorHooks().countBossUse, kBosses);
    list.entry("GeneratorHooks", "applyToGenerators", generatorHooks().applyToGenerators, kRunModes);
    list.entry("GeneratorHooks", "bombHome", generatorHooks().bombHome, kItems);
    list.entry("GeneratorCacheHooks", "preloadShipPart", generatorCacheHooks().preloadShipPart, kCreatures);
    list.entry("GeneratorCacheHooks", "newShipPart", generatorCacheHooks().newShipPart, kCreatures);
    list.entry("GeneratorCacheHooks", "placeShipPart", generatorCacheHooks().placeShipPart, kCreatures);
    const StageBannerHooks& banner = stageBannerHooks();
    list.members("StageBannerHooks", banner, kShell);
    list.entry("StageBannerHooks", "pumpEvents", banner.pumpEvents, kShell);
    list.entry("StageBannerHooks", "shouldQuit", banner.shouldQuit, kShell);
    list.entry("StageBannerHooks", "nowSeconds", banner.nowSeconds, kShell);
    // Without it a banner frame is the load idler's, drawn by the section flow itself.
    list.defaulted("StageBannerHooks", "drawFrame", banner.drawFrame, kShell);
}

// Lists the seams of the run modes and of Quick Save. What it adds depends on
// `quicksave::active()` at the time of the call, so the total number of seams in the report is not
// the same for runs with and without Quick Save.
void listRunModeSeams(SeamList& list) {
    list.add("det::setExtendedControlsProvider", kShell, det::extendedControlsProvider() != nullptr);
    list.add("det::setCameraYawCapture", kCaptains, det::cameraYawCapture() != nullptr);
    // Empty unless Quick Save is on for this run.
    list.add("quicksave::setQuickSaveHooks", kSaves,
             quicksave::quickSaveHooks().simSettings != nullptr || !quicksave::active());
    // The day source stands for the whole struct in this line. With Quick Save off, the second
    // condition makes the seam read as filled, because sources that nobody will ask are not a gap
    // in the wiring.
    list.add("quicksave::setDaySources", kSaves, quicksave::daySources().day != nullptr || !quicksave::active());
    list.add("det::setTickSink", kSaves, det::tickSink() != nullptr || !quicksave::active());
    // The two structs are gone through in detail only when a run uses them; otherwise their fields
    // would be reported as missing for a feature that is switched off. With Quick Save on, they
    // add 12 load hooks and 14 day sources, 26 seams in all.
    if (quicksave::active()) {
        const quicksave::LoadHooks& l = quicksave::loadHooks();
        const std::string load = "quicksave::LoadHooks";
        list.members(load, l, kSaves);
        // The ten hooks from here to `countVersusEnd` are those that `wireQuickSave` assigns. The
        // last two of the struct are left alone there and are listed as defaulted, which makes up
        // the twelve.
        list.entry(load, "inOnePlayerDay", l.inOnePlayerDay, kSectionFlow);
        list.entry(load, "setSkipFlag", l.setSkipFlag, kSectionFlow);
        list.entry(load, "enterSavedDay", l.enterSavedDay, kSectionFlow);
        list.entry(load, "writeClock", l.writeClock, kSectionFlow);
        // The counterpart of `carriedWords` below: one copies the colour wheel's record out as
        // unsigned words, the other turns the same words back to signed and restores them. A
        // `static_assert` beside `wireQuickSave` keeps both array sizes equal, so a change to the
        // record's length stops the build.
        list.entry(load, "applyCarried", l.applyCarried, kCaptains);
        list.entry(load, "applyPrecision", l.applyPrecision, kSectionFlow);
        list.entry(load, "restoreView", l.restoreView, kGameCore);
        // Gives back what `controlBlock` below has recorded: the control mode, the first-person
        // flags and the turn accumulators. First-person view comes back only if the setting is
        // still on, and a mode other than 0 or 1 is ignored.
        list.entry(load, "restoreControl", l.restoreControl, kShell);
        list.entry(load, "clearCameraOverride", l.clearCameraOverride, kShell);
        list.entry(load, "countVersusEnd", l.countVersusEnd, kRunModes);
        // Without them the load stops the program with std::exit and reads the steady clock.
        list.defaulted(load, "exitProgram", l.exitProgram, kShell);
        list.defaulted(load, "nowSeconds", l.nowSeconds, kShell);
        const quicksave::DaySources& day = quicksave::daySources();
        const std::string sources = "quicksave::DaySources";
        list.members(sources, day, kSaves);
        list.entry(sources, "modeInfo", day.modeInfo, kRunModes);
        list.entry(sources, "inputReplay", day.inputReplay, kRunModes);
        list.entry(sources, "challengeMode", day.challengeMode, kSectionFlow);
        // The source answers with the play state's file index when a save file is in use and with
        // -1 when there is none. A filled seam thus says nothing about whether a card file exists.
        list.entry(sources, "cardFile", day.cardFile, kSaves);
        list.entry(sources, "clockWords", day.clockWords, kSectionFlow);
        list.entry(sources, "tutorialFlag", day.tutorialFlag, kSectionFlow);
        list.entry(sources, "carriedWords", day.carriedWords, kCaptains);
        list.entry(sources, "precisionBlock", day.precisionBlock, kSectionFlow);
        list.entry(sources, "day", day.day, kSectionFlow);
        list.entry(sources, "stage", day.stage, kSectionFlow);
        list.entry(sources, "stateHash", day.stateHash, kRunModes);
        list.entry(sources, "viewBlock", day.viewBlock, kGameCore);
        list.entry(sources, "controlBlock", day.controlBlock, kShell);
        list.entry(sources, "notify", day.notify, kSaves);
    }

    // Listed whether or not a match is on, unlike the Quick Save structs above. Four of the eight
    // hooks are marked as not built, among them `setPaused` and `paused`, which need each other to
    // be of use.
    const vs::MatchHost& v = vs::matchHost();
    const std::string match = "vs::MatchHost";
    list.members(match, v, kRunModes);
    list.entry(match, "applicationExists", v.applicationExists, kSectionFlow);
    list.entry(match, "frameRateMode", v.frameRateMode, kShell);
    list.entry(match, "wallClockSeconds", v.wallClockSeconds, kShell);
    list.entry(match, "paused", v.paused, kSectionFlow, false);
    list.entry(match, "setPaused", v.setPaused, kSectionFlow, false);
    list.entry(match, "overlayOpen", v.overlayOpen, kOverlay, false);
    list.entry(match, "sceneDrawnTick", v.sceneDrawnTick, kGameCore, false);
    list.entry(match, "playSystemSound", v.playSystemSound, kAudio);
}

void listCreatureSeams(SeamList& list) {
    // The models' drawing hooks and settings are spread over two structs and one free pointer,
    // `budletModelSetting`, which is why the last of them is added by itself and lies outside both
    // counts.
    const BudlModelHooks& models = Budl::modelHooks;
    const std::string seam = "BudlModelHooks";
    list.members(seam, models, kHdModels);
    list.entry(seam, "selectedBudletModel", models.selectedBudletModel, kHdModels);
    list.entry(seam, "selectedBudletModelIsAll", models.selectedBudletModelIsAll, kHdModels);
    list.entry(seam, "drawCustomModel", models.drawCustomModel, kHdModels);
    list.entry(seam, "drawHdModel", models.drawHdModel, kHdModels);
    list.entry(seam, "setVertexTint", models.setVertexTint, kGraphics);
    const HdModelHooks& cache = hdModelHooks();
    list.members("HdModelHooks", cache, kHdModels);
    list.entry("HdModelHooks", "disabledGroups", cache.disabledGroups, kShell);
    list.entry("HdModelHooks", "uploadTextures", cache.uploadTextures, kHdModels);
    list.add("ambrel::budletModelSetting", kHdModels, budletModelSetting != nullptr);

    const BudlRules& rules = Budl::rules;
    const std::string budl = "BudlRules";
    list.members(budl, rules, kShell);
    // The first of ten rules. Each is tested for being set and is not called, so a rule that is
    // wired and answers "off" still reads as filled.
    list.entry(budl, "twoCaptains", rules.twoCaptains, kRunModes);
    list.entry(budl, "versusMatch", rules.versusMatch, kRunModes);
    list.entry(budl, "invincible", rules.invincible, kShell);
    list.entry(budl, "allFlowers", rules.allFlowers, kShell);
    list.entry(budl, "bluesOnlyWater", rules.bluesOnlyWater, kShell);
    list.entry(budl, "dayEnding", rules.dayEnding, kSectionFlow);
    list.entry(budl, "chainActions", rules.chainActions, kShell);
    list.entry(budl, "noTrip", rules.noTrip, kShell);
    list.entry(budl, "betterPathfinding", rules.betterPathfinding, kShell);
    list.entry(budl, "carrySpeedScale", rules.carrySpeedScale, kShell);
    list.members("ItemRules", ItemCreature::rules, kShell);
    list.entry("ItemRules", "breakableGates", ItemCreature::rules.breakableGates, kShell);
    // Ordinary enemies and bosses each have their own static damage scale. Both have to be set,
    // since the classes don't share the pointer.
    list.add("BTeki::damageScale", kShell, BTeki::damageScale != nullptr);
    list.add("Boss::damageScale", kShell, Boss::damageScale != nullptr);
}

}  // namespace

// Reads the hooks as they stand at this moment, so it has to be called after the wiring functions;
// before them it would give a correct but mostly empty picture. Each call builds a new list from
// scratch, and calling it again after a change shows the new state.
std::vector<Seam> wiringSeams() {
    SeamList list;
    // The order of these calls sets the order of the report. `listEngineSeams` and
    // `listGameCoreSeams` must both be among them because they share the generator structs, and a
    // new listing function has no effect until it is called here, before `take()`.
    listShellSeams(list);
    listEngineSeams(list);
    listGraphicsSeams(list);
    listRendererSeams(list);
    listRunModeSeams(list);
    listGameCoreSeams(list);
    listScreenSeams(list);
    listTitleSeams(list);
    listCreatureSeams(list);
    return list.take();
}

// Builds the text in one pass: a line for each empty seam, with two counters on the side, and then
// the totals in front. An empty `card::SaveHooks.currentDay`, for example, gives
// "card::SaveHooks.currentDay: empty, filled by application and section flow (6) - MISSING, its
// owner exists". When nothing is empty, the two lines of totals are the whole report.
std::string wiringReport() {
    const std::vector<Seam> seams = wiringSeams();
    std::size_t empty = 0, byDefault = 0;
    std::string lines;
    for (const Seam& seam : seams) {
        // Has to come before the test for filled seams. Those on a default are recorded as filled,
        // so after the `continue` they would not be reached and the number would stay at 0.
        if (seam.byDefault) ++byDefault;
        if (seam.filled) continue;
        ++empty;
        // Adding to a `std::string` first makes the chain join strings; the conditional needs its
        // brackets because `+` binds more tightly than `?:`.
        lines += "[PC Wiring]   " + seam.name + ": empty, filled by " + seam.owner +
                 (seam.ownerBuilt ? " - MISSING, its owner exists\n" : ", not built yet\n");
    }
    // Large enough for the longest text: the fixed parts take 74 characters and three 64-bit
    // numbers at most 20 digits each, which makes 134 and the closing zero. Longer wording in the
    // format string has to be counted against the 160.
    char head[160];
    std::snprintf(head, sizeof head,
                  "[PC Wiring] %zu of %zu seams empty\n[PC Wiring] %zu filled by their owner's default\n", empty,
                  seams.size(), byDefault);
    // The totals are known only after the loop but are to be read first, so the lines wait in
    // their own string until here.
    return head + lines;
}

void printWiringReport() {
    // `fputs` writes the text as it is, with no format string to interpret, and adds no line
    // break; each line of the report already ends with one.
    std::fputs(wiringReport().c_str(), stdout);
    // Output to a file or a pipe is usually held in a buffer. Flushing puts the report out at
    // once, so it is there even if the program stops abnormally later.
    std::fflush(stdout);
}

}  // namespace ambrel::shell
