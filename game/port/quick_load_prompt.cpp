/*
 * Decides whether a quick load may be offered, words the confirmation and starts the load.
 * armLoadPrompt checks the situation and keeps the prompt; the two begin functions check again for
 * themselves, fill the shared load request and set the state from which the load goes on. What the
 * game is doing comes from the host's callbacks, and messages go to the log, the host and a kept
 * last message.
 */
#include "game/port/quick_load_prompt.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <vector>

#include "game/port/card/memory_card_folders.h"
#include "game/port/quicksave/quick_load.h"
#include "platform/files.h"
#include "src/sysBrisel/console/os.h"

namespace ambrel::quicksave {

namespace {

constexpr std::size_t kMessageLimit = 191;  // characters of a quick-save notification
constexpr std::size_t kPromptLimit = 399;   // characters of the confirmation prompt
constexpr std::size_t kReasonLimit = 95;    // characters of a mode's refusal in the status line
// Also compared with the error text in beginLoadOutsideDay, so rewording it here changes which
// message the player gets there.
constexpr const char* kNoQuickSave = "there is no quick save yet";

PromptHost gHost;
bool gArmed = false;
std::string gPrompt;

// A callback that is not set counts as no, so the prompt code can run before a host is installed.
bool ask(bool (*query)()) { return query != nullptr && query(); }

bool dayCaptured(DayFacts& facts) { return gHost.dayCaptured != nullptr && gHost.dayCaptured(facts); }

// Longer text is cut at 399 characters, since the buffer keeps one place for the terminator.
std::string format(const char* format, std::va_list args) {
    char text[kPromptLimit + 1];
    std::vsnprintf(text, sizeof text, format, args);
    return text;
}

// The attribute lets the compiler check the arguments against the format string.
[[gnu::format(gnu_printf, 1, 2)]] std::string textf(const char* f, ...) {
    std::va_list args;
    va_start(args, f);
    std::string text = format(f, args);
    va_end(args);
    return text;
}

void post(bool error, const std::string& text) {
    if (gHost.post != nullptr) gHost.post(error, text.c_str());
}

QuickSaveMessage gMessage;

// Cuts the text first, so the kept message, the log and the host receive the same words. Any kind
// other than 0 is posted as an error.
void notifyText(int kind, std::string text) {
    if (text.size() > kMessageLimit) text.resize(kMessageLimit);
    keepMessage(kind, text);
    std::printf("[quicksave] %s\n", text.c_str());
    std::fflush(stdout);
    post(kind != 0, text);
}

// The prompt of a load in a running day: the message, and whether the load may go ahead.
bool dayPrompt(const DayFacts& facts, std::string& message) {
    FileHeader header;
    bool versus = false;
    std::string error;
    if (!readFile(pathForSlot(facts.slot), header, versus, error)) {
        message = textf("Quick Load refused: %s.", error.c_str());
        return false;
    }
    // The header names the file it was saved from, so a quick save found under this slot's path
    // but made for another slot is refused.
    if (header.slot != facts.slot) {
        message = "Quick Load refused: the save belongs to another file.";
        return false;
    }
    // The save's day is s, the running file's day is d. With s 5, d 4 is refused, d 5 loses the
    // play since the save, d 6 warns of saved day 5, and d 8 warns of saved days 5 to 7.
    const int s = header.day, d = facts.day;
    constexpr const char* kLost = ", and today's play is lost";
    // A negative day cannot be compared, so the prompt warns in general terms of later progress
    // instead of naming the days at stake.
    if (d < 0) {
        message = textf(
            "Load the quick save from day %d? If its file was saved past day %d, that later progress is "
            "replaced when day %d ends. Press A again to load.",
            s, s, s);
    } else if (d < s) {
        message = textf("Quick Load refused: the quick save is from day %d, later than this file (day %d).", s, d);
        return false;
    } else if (d == s) {
        message =
            textf("Load the quick save from earlier in day %d? Play since then is lost. Press A again to load.", d);
    } else if (d == s + 1) {
        message = textf(
            "Load the quick save from day %d? This file is on day %d. When day %d ends, its save replaces "
            "your saved day %d%s. Press A again to load.",
            s, d, s, s, kLost);
    } else {
        message = textf(
            "Load the quick save from day %d? This file is on day %d. When day %d ends, its save replaces "
            "your saved days %d to %d%s. Press A again to load.",
            s, d, s, s, d - 1, kLost);
    }
    return true;
}

}  // namespace

void setPromptHost(const PromptHost& host) { gHost = host; }

const QuickSaveMessage& lastMessage() { return gMessage; }
// Cuts the text itself as well, because callers can come here without passing through notifyText.
void keepMessage(int kind, const std::string& text) {
    gMessage.text = text.size() > kMessageLimit ? text.substr(0, kMessageLimit) : text;
    gMessage.kind = kind;
    gMessage.postedAt = nowSeconds();
    gMessage.posted = true;
}
const PromptHost& promptHost() { return gHost; }

bool loadUnderway() { return quickLoadRequest.state != 0; }

// An empty result means that nothing speaks against a load, and armLoadPrompt relies on that. The
// order matters: the general obstacles come first, then either the place outside a day or the mode
// and file of the running day.
std::string statusText() {
    if (!active()) return "Quick Save is off. Turn it on above, then restart the game.";
    if (loadUnderway()) return "A quick load is under way.";
    DayFacts facts;
    if (!dayCaptured(facts)) {
        if (!ask(gHost.atTitle) && !ask(gHost.atCardSelect))
            return "Only in a day, on the title screen or in the file select.";
        // Outside a day a quick save of any slot will do; in a day it has to be the one of that
        // day's slot.
        return listExisting().empty() ? "There is no quick save yet." : "";
    }
    if (!facts.refusal.empty()) {
        return textf("Quick Load does not work in %.*s.", static_cast<int>(kReasonLimit), facts.refusal.c_str());
    }
    return platform::fileExists(pathForSlot(facts.slot)) ? "" : "There is no quick save of this file yet.";
}

void notify(int kind, const char* f, ...) {
    std::va_list args;
    va_start(args, f);
    std::string text = format(f, args);
    va_end(args);
    notifyText(kind, std::move(text));
}

void warn(const char* f, ...) {
    std::va_list args;
    va_start(args, f);
    std::string text = format(f, args);
    va_end(args);
    notifyText(1, std::move(text));
}

// Nothing in the shared request changes until all checks have passed, so a refused load leaves the
// running day and the request as they were. The file is read afresh here, whatever the prompt saw
// earlier.
void beginLoadInDay(const std::string& path) {
    if (loadUnderway()) return warn("Quick Load: a load is already under way.");
    DayFacts facts;
    if (!dayCaptured(facts) || !facts.inPlay) {
        return warn("Quick Load: the day is not in play (a cutscene, the day's start or its end).");
    }
    if (!facts.refusal.empty()) return warn("Quick Load does not work in %s.", facts.refusal.c_str());
    SaveRecord record;
    ModeInfo mode;
    std::string error;
    if (!readFile(path, record, mode, error)) {
        std::printf("[quicksave] load of %s refused: %s\n", path.c_str(), error.c_str());
        return warn("Quick Load refused: %s.", error.c_str());
    }
    if (int(record.fileSlot) != facts.slot) {
        std::printf("[quicksave] load of %s refused: it holds slot %d, this day is slot %d\n", path.c_str(),
                    int(record.fileSlot), facts.slot);
        return warn("Quick Load refused: the save belongs to another file.");
    }
    // Captains and the skip flag may differ; the kind of play may not.
    const std::string& dayMode = dayCapture().modeText;
    ModeInfo today;
    // A day whose own mode text cannot be parsed is refused as well, since there is nothing to
    // compare the save with.
    if (!parseModeText(dayMode, today) || today.vs != mode.vs || today.coop != mode.coop || today.arena != mode.arena) {
        std::printf("[quicksave] load of %s refused: it was saved in another mode (%s; this day: %s)\n", path.c_str(),
                    record.modeText.c_str(), dayMode.c_str());
        return warn("Quick Load refused: the save was made in another mode.");
    }
    // Logged before the record is moved into the request, which leaves the local one without
    // dependable content.
    std::printf("[quicksave] loading %s: day %d stage %d, %u ticks; leaving the running day\n", path.c_str(),
                int(record.day), int(record.stage), record.tickCount);
    std::fflush(stdout);
    // Starts from an empty request so that no field of an earlier load survives.
    quickLoadRequest = QuickLoadRequest{};
    quickLoadRequest.record = std::move(record);
    quickLoadRequest.mode = std::move(mode);
    quickLoadRequest.path = path;
    quickLoadRequest.startSeconds = nowSeconds();
    quickLoadRequest.replayStart = os::getTime();
    // The state is set last, when the record, mode and times are in place for the steps that
    // follow.
    setLoadState(LoadState::LeavingDay);
}

void beginLoadOutsideDay() {
    const bool title = ask(gHost.atTitle);
    if (!title && !ask(gHost.atCardSelect)) {
        return warn("Quick Load works in a day, on the title screen or in the file select.");
    }
    // Filled locally and moved over on success; a failed search resets the load instead of leaving
    // half a request behind.
    QuickLoadRequest load;
    std::string error;
    if (!load.record.pickNewest(load.mode, load.path, error)) {
        resetLoad();
        if (error == kNoQuickSave) return warn("Quick Load: there is no quick save yet.");
        return warn("Quick Load refused: %s.", error.c_str());
    }
    load.startSeconds = nowSeconds();
    load.replayStart = os::getTime();
    quickLoadRequest = std::move(load);
    // From the file select the load first has to go back to the title, while on the title it can
    // go on from there.
    setLoadState(title ? LoadState::AtTitle : LoadState::BackToTitle);
    // Read from the shared request, because the local one has been moved from.
    const SaveRecord& record = quickLoadRequest.record;
    std::printf("[quicksave] loading %s from the %s: day %d stage %d slot %d, %u ticks\n",
                quickLoadRequest.path.c_str(), title ? "title" : "card select", int(record.day), int(record.stage),
                int(record.fileSlot), record.tickCount);
    std::fflush(stdout);
}

// Starts no load itself. If the load is possible, the full question is kept for loadPromptText and
// a short hint is posted; otherwise an earlier prompt is dropped and the reason is posted as an
// error.
void armLoadPrompt() {
    std::string message = statusText();
    bool armed = false;
    // Text from statusText is already the refusal, so the save file is not looked at further.
    if (message.empty()) {
        DayFacts facts;
        if (dayCaptured(facts)) {
            armed = dayPrompt(facts, message);
        } else {
            SaveRecord record;
            ModeInfo mode;
            std::string path, error;
            armed = record.pickNewest(mode, path, error);
            message = armed ? textf(
                                  "Load the quick save from day %d? If its file was saved past day %d, that later "
                                  "progress is replaced when day %d ends. Press A again to load.",
                                  record.day, record.day, record.day)
                            : textf("Quick Load refused: %s.", error.c_str());
        }
    }
    if (message.size() > kPromptLimit) message.resize(kPromptLimit);
    if (armed) {
        gPrompt = message;
        gArmed = true;
        post(false, "Quick Load: press A again to load, or move away to keep playing.");
    } else {
        disarmLoadPrompt();
        post(true, message);
    }
}

void disarmLoadPrompt() {
    gArmed = false;
    gPrompt.clear();
}

bool loadPromptArmed() { return gArmed; }
// Null unless armed. The pointer refers to the kept prompt and ends with the next arming or
// disarming.
const char* loadPromptText() { return gArmed ? gPrompt.c_str() : nullptr; }

// Forgets the host too, so setPromptHost has to be called again before messages are posted or a
// day is recognised.
void resetLoadPrompt() {
    disarmLoadPrompt();
    gMessage = {};
    gHost = {};
}

}  // namespace ambrel::quicksave
