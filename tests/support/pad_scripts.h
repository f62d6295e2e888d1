#pragma once
// Scripted pad input: short tables of (ticks, buttons, main stick, C-stick, triggers) rows, each
// made for one synthetic assets profile and the program arguments it needs, and the one writer that
// turns a script into an input recording the program replays with --input-replay.
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/gx/pad_record.h"
#include "tests/support/story_save_writer.h"

namespace ambrel::test {

// The console pad's button bits as the recording stores them.
struct PadButton {
    static constexpr std::uint16_t kLeft = 0x0001;
    static constexpr std::uint16_t kRight = 0x0002;
    static constexpr std::uint16_t kDown = 0x0004;
    static constexpr std::uint16_t kUp = 0x0008;
    static constexpr std::uint16_t kZ = 0x0010;
    static constexpr std::uint16_t kA = 0x0100;
    static constexpr std::uint16_t kB = 0x0200;
    static constexpr std::uint16_t kX = 0x0400;
    static constexpr std::uint16_t kStart = 0x1000;
};

// `ticks` ticks of player one's pad held like this.
struct PadScriptRow {
    int ticks = 0;
    std::uint16_t buttons = 0;
    std::int8_t stickX = 0;
    std::int8_t stickY = 0;
    std::int8_t cStickX = 0;
    std::int8_t cStickY = 0;
    std::uint8_t triggerL = 0;
    std::uint8_t triggerR = 0;
    // The port's extended controls of the tick: its aim and control bits, the pointer's deltas, the
    // camera's turn steps and the extra action switches.
    std::uint8_t extButtons = 0;  // 0x01 pointer aim, 0x02 camera aim, 0x04 D-pad down, 0x08 re-centre, 0x10 F3
    float aimA = 0.0f;
    float aimB = 0.0f;
    std::int16_t turnSteps = 0;
    std::uint8_t extFlags = 0;  // 0x01 bomb, 0x02 lock, 0x04 charge, 0x08 formation to the cursor (held)
};

// A gentle pointer delta: small enough a step that it turns a standing captain toward his cursor.
constexpr float kGentleAim = 1.0f;

struct PadScript {
    const char* name;
    const char* profile;            // the ambrel-test-assets profile it is made for
    std::vector<const char*> args;  // what the program needs besides the replay
    std::vector<PadScriptRow> rows;
    const char* settings = nullptr;  // the settings file the run needs ("budlet_settings.conf"), or null
    // Player two's pad, tick by tick beside player one's: none leaves the second pad unconnected;
    // once its rows run out it stays connected and idle to the script's end.
    std::vector<PadScriptRow> secondRows = {};
    // The saved game the run continues, as slot `fileIndex` of the save file in card0 of the save
    // folder (storySaveFile); none: the card is the run's own.
    std::optional<StorySave> save = std::nullopt;
    // The id of the mission map the run lists (user/maps/<id>/map.json of the user folder beside
    // the recording, the assets tool's won mission); null: none.
    const char* missionMap = nullptr;
    // The id of the campaign the run lists (user/campaigns/<id>/ of the user folder beside the
    // recording, the assets tool's listed campaign); null: none.
    const char* campaign = nullptr;
};

const std::vector<PadScript>& padScripts();
const PadScript* padScriptNamed(std::string_view name);

// Player one's pad on each tick of the script, in order.
std::vector<PadRecord> padScriptTicks(const PadScript& script);
int padScriptLength(const PadScript& script);
// The script as an input recording of the newest version: player one plays its rows, player two
// its second rows (when it has any), the other pads have no controller.
std::vector<std::uint8_t> padRecording(const PadScript& script);

}  // namespace ambrel::test
