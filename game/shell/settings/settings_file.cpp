// Reading and writing "budlet_settings.conf".
#include "game/shell/settings/settings_file.h"

#include <SDL.h>

#include <cstdio>
#include <iterator>
#include <string_view>

#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/settings/settings_keys.h"
#include "game/shell/settings/sim_settings.h"
#include "platform/files.h"

namespace ambrel::settings {

namespace {

// These stand in for a loaded window size below 1, each side on its own: 0x900 becomes 1280x900.
constexpr std::int32_t kFallbackWidth = 1280;
constexpr std::int32_t kFallbackHeight = 720;

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }
bool isLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a narrower view into the same characters without copying, so the result is valid only as
// long as the text it came from.
std::string_view trimmed(std::string_view text, bool (*leading)(char), bool (*trailing)(char)) {
    while (!text.empty() && leading(text.front())) text.remove_prefix(1);
    while (!text.empty() && trailing(text.back())) text.remove_suffix(1);
    return text;
}

// Calls `use` with the key and value of one line, when it is a key line.
void splitLine(std::string_view line, const std::function<void(std::string_view, std::string_view)>& use) {
    line = trimmed(line, isSpaceOrTab, isLineBlank);
    if (line.empty() || line.front() == '#') return;
    // The first equals sign divides the line, so a value may contain more of them: "a = b=c" gives
    // the key "a" and the value "b=c".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = trimmed(line.substr(0, equals), isSpaceOrTab, isSpaceOrTab);
    const std::string_view value = trimmed(line.substr(equals + 1), isSpaceOrTab, isLineBlank);
    // A line without a key is dropped, but an empty value is passed on, leaving it to `use` to
    // decide what that means.
    if (key.empty()) return;
    use(key, value);
}

void appendLine(std::string& text, std::string_view key, std::string_view value) {
    text += key;
    text += " = ";
    text += value;
    text += '\n';
}

// The action number is joined straight to the prefix, so action 3 gets the key made of the prefix
// and "3".
void appendBinding(std::string& text, std::string_view prefix, int action, std::int32_t code) {
    appendLine(text, std::string(prefix) + std::to_string(action), std::to_string(code));
}

// What the overlay's notice says when a save is refused.
constexpr const char* kRefusedLines[] = {"budlet_settings.conf could not be read at start,",
                                         "so it is kept as it is and this change is not saved.",
                                         "It lasts until the game is closed."};

}  // namespace

platform::BoundedRead readFileText() { return platform::readRegularFile(kFileName, kMaxFileSize); }

void forEachKeyLine(std::string_view text, const std::function<void(std::string_view, std::string_view)>& use) {
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        // When no line end is left, `end` is npos and substr takes the whole rest, so a last line
        // without a line feed is still read.
        splitLine(text.substr(0, end), use);
        if (end == std::string_view::npos) break;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
}

void load() {
    // Runs before the file is read, so a failed read leaves a complete record and a key missing
    // from the file keeps its default.
    setDefaults();
    const platform::BoundedRead file = readFileText();
    fileUnreadable = false;
    if (file.status != platform::BoundedReadStatus::ok) {
        constexpr const char* kKept = "using defaults, and the file is kept as it is (changes are not saved)";
        if (file.status == platform::BoundedReadStatus::notRegular) {
            std::printf("[PC Settings] %s is not a regular file; %s.\n", kFileName, kKept);
        } else if (file.status == platform::BoundedReadStatus::tooLarge) {
            std::printf("[PC Settings] %s is larger than %zu bytes; %s.\n", kFileName, kMaxFileSize, kKept);
        } else if (file.status == platform::BoundedReadStatus::failed) {
            std::printf("[PC Settings] %s could not be read; %s.\n", kFileName, kKept);
        } else {
            std::printf("[PC Settings] No config file (%s); using defaults.\n", kFileName);
        }
        fileFound = false;
        // Only a missing file leaves saving open, so a first run can create it. The other failures
        // block save() until a later load succeeds or finds no file.
        fileUnreadable = file.status != platform::BoundedReadStatus::missing;
        return;
    }
    fileFound = true;
    forEachKeyLine(file.text, [](std::string_view key, std::string_view value) { applyKeyValue(current, key, value); });
    // Checked after all lines are applied, when both sizes have their final values.
    if (current.windowWidth < 1) current.windowWidth = kFallbackWidth;
    if (current.windowHeight < 1) current.windowHeight = kFallbackHeight;
    std::printf("[PC Settings] Loaded %s: %dx%d mode=%d vsync=%d refresh=%.0f\n", kFileName, current.windowWidth,
                current.windowHeight, current.displayMode, current.vsync ? 1 : 0, current.refreshRate);
}

// Builds the text in memory from the given record, not from `current`, which lets save() pass an
// adjusted copy.
std::string fileText(const Settings& record) {
    std::string text = kFileHeader;
    text += '\n';
    for (const auto& spec : keyTable()) {
        // Keys not marked as written are left out of the saved file.
        if (spec.written) appendLine(text, spec.key, valueText(record, spec));
    }
    // The two keyboard bindings of an action are written next to each other, while each gamepad
    // set gets its own run of lines below.
    for (int n = 0; n < kActionCount; ++n) {
        appendBinding(text, kKeyPrefix, n, record.keyBindings[n]);
        appendBinding(text, kKey2Prefix, n, record.keyBindings2[n]);
    }
    for (int n = 0; n < kActionCount; ++n) appendBinding(text, kPadPrefix, n, record.padBindings[n]);
    for (int n = 0; n < kActionCount; ++n) appendBinding(text, kPad2Prefix, n, record.padBindings2[n]);
    return text;
}

bool save() {
    settleLockForSave();
    // A save over a file the load could not read would lose what the user had: the file is kept,
    // and each refused save is said in the log and on screen, so no change is lost unseen.
    if (fileUnreadable) {
        std::printf("[PC Settings] %s was not read at start; it is kept and this change is not saved.\n", kFileName);
        refusedSave.shown = true;
        // Each refused save sets the start time again, so a notice already on screen begins anew.
        refusedSave.startedAt = SDL_GetTicks();
        return false;
    }
    // Works on a copy, so putting the player's graphics values into the file does not disturb the
    // console look in `current`.
    Settings record = current;
    keepPlayerGraphics(record);
    // A failed write is only logged and returned as false; the on-screen notice is kept for the
    // refusal above.
    if (!platform::replaceFile(kFileName, fileText(record))) {
        std::printf("[PC Settings] Failed to write %s\n", kFileName);
        return false;
    }
    std::printf("[PC Settings] Saved %s\n", kFileName);
    return true;
}

bool refusedSaveNotice(std::uint32_t& startedAt, const char* const*& lines, int& count) {
    // Without a notice the three outputs are left untouched, so the caller may read them only
    // after a true result.
    if (!refusedSave.shown) return false;
    startedAt = refusedSave.startedAt;
    // Points at a constant array that lives as long as the program, so the caller has nothing to
    // free.
    lines = kRefusedLines;
    count = static_cast<int>(std::size(kRefusedLines));
    return true;
}

void clearRefusedSaveNotice() { refusedSave.shown = false; }

}  // namespace ambrel::settings
