#include "tests/support/pad_scripts.h"

#include "game/port/input_recording.h"

namespace ambrel::test {

namespace {

using B = PadButton;
constexpr std::int8_t kFull = 127;  // a stick pushed all the way

// A press of A held for a few ticks, then released.
constexpr int kPressTicks = 4;

std::vector<PadScriptRow> pressA(int waitTicks) { return {{waitTicks}, {kPressTicks, B::kA}}; }

std::vector<PadScriptRow> joined(std::initializer_list<std::vector<PadScriptRow>> parts) {
    std::vector<PadScriptRow> rows;
    for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

const std::vector<PadScript>& table() {
    static const std::vector<PadScript> scripts = [] {
        std::vector<PadScript> s;
        // The day's opening: the message windows of the first day wait for A.
        const std::vector<PadScriptRow> opening = joined({pressA(160), pressA(40), pressA(40), pressA(40)});
        s.push_back({"idle", "day", {"--coop-direct"}, joined({opening, {{600}}})});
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

std::vector<PadRecord> padScriptTicks(const PadScript& script) {
    std::vector<PadRecord> ticks;
    ticks.reserve(static_cast<std::size_t>(padScriptLength(script)));
    for (const PadScriptRow& row : script.rows) {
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

std::vector<std::uint8_t> padRecording(const PadScript& script) {
    constexpr int kVersion = det::kNewestRecordingVersion;
    const std::vector<PadRecord> ticks = padScriptTicks(script);
    std::vector<std::uint8_t> bytes(det::kRecordingHeaderSize + ticks.size() * det::frameSizeOf(kVersion));
    det::encodeHeader(kVersion, bytes.data());
    std::uint8_t* frame = bytes.data() + det::kRecordingHeaderSize;
    for (const PadRecord& pad : ticks) {
        det::TickRecord record;
        for (det::TickPlayer& player : record) player.pad = kUnconnectedPad;
        record[0].pad = pad;
        det::encodeFrame(record, kVersion, frame);
        frame += det::frameSizeOf(kVersion);
    }
    return bytes;
}

}  // namespace ambrel::test
