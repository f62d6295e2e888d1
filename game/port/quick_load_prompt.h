#pragma once
// What the settings overlay asks of quick load: where quick saves lie, the status line of the Quick
// Load row, the confirmation prompt armed by its first press, the quick-save notifications and the
// two ways a load begins from the overlay (in a running day, and from the title or the file select).
// The walk of a load through the sections and the replay belong to the quick-save code; a load
// begun here only sets the load state that the sections consult. Main thread only.
#include <cstdint>
#include <string>

#include "game/port/quick_save.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/quick_save_files.h"
#include "game/port/quicksave/save_record.h"

namespace ambrel::quicksave {

// The day being recorded (the day-start capture's view).
struct DayFacts {
    int slot = 0;         // file slot of the day
    int day = 0;          // the day being played
    bool inPlay = false;  // the day is in play in this tick (not a cut scene, its start or its end)
    std::string refusal;  // why this day cannot be quick saved; empty when it can
};

// What the prompt needs of the program, installed by the wiring place. An empty query answers
// "no": not at the title, not in the card select, no day captured; an empty post drops the text.
struct PromptHost {
    bool (*atTitle)() = nullptr;
    bool (*atCardSelect)() = nullptr;
    bool (*dayCaptured)(DayFacts& facts) = nullptr;
    void (*post)(bool error, const char* text) = nullptr;  // the notification log
};
void setPromptHost(const PromptHost& host);
const PromptHost& promptHost();

// A load has been asked for or is running.
bool loadUnderway();

// The Quick Load row's status line; empty when a load can be tried.
std::string statusText();

// Kind 0 information, 1 warning: formatted (at most 191 characters), logged as "[quicksave] ..."
// and posted to the notification log.
void notify(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The last quick-save notification (its text, kind and monotonic time), shown by the progress
// screen's banner.
struct QuickSaveMessage {
    std::string text;
    int kind = 0;  // 0 information, 1 warning
    double postedAt = 0;
    bool posted = false;
};
const QuickSaveMessage& lastMessage();
void keepMessage(int kind, const std::string& text);

// A Quick Load in a running day of the file at `path`; each refusal is a warning.
void beginLoadInDay(const std::string& path);
// A Quick Load from the title or the card select of the newest quick save.
void beginLoadOutsideDay();

// The confirmation of the Quick Load row: armed with its text, or the reason posted as an error.
void armLoadPrompt();
void disarmLoadPrompt();
bool loadPromptArmed();
// The armed prompt's text; null while not armed.
const char* loadPromptText();

// Back to no prompt and no host (tests).
void resetLoadPrompt();

}  // namespace ambrel::quicksave
