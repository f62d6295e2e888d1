#pragma once
// What the game keeps on the memory card besides the save files: the hardware switches, the
// volumes, the courses reached, a running total and three high-score tables (GamePrefs), and the
// record at the head of each save file that says which file it belongs to and what state it is
// in (PlayState). Both read and write themselves on a stream; the memory-card code decides when.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

class RumbleMgr;
class Stream;

// The process-wide language mode: written by every operation that sets the mode, read when the
// System object starts.
extern std::int32_t gameLanguageMode;

class GameFlow;
class GamePrefs;

// How an edition keeps its language in the flags word. The USA edition keeps a one-bit text
// choice; the European edition a four-bit mode tied to the port's language setting.
struct LanguageHooks {
    std::uint32_t mask = 1u << 2;  // the bits of the flags word that hold the mode
    std::int32_t modes = 2;        // modes 0 .. modes - 1 are valid
    bool european = false;
    // During the reset, before the other fields: chooses the start-up mode (the European form);
    // null keeps mode 0.
    void (*chooseStartMode)(GamePrefs& prefs) = nullptr;
    // After a read from a stream or the card: the mode that replaces the stored one; null keeps it.
    void (*modeAfterRead)(GamePrefs& prefs) = nullptr;
    // Makes the port's language follow a mode that was set; null: the port keeps its own.
    void (*followMode)(std::int32_t mode) = nullptr;
    // After the application's USA language table and folders: the edition's own; null keeps them.
    void (*setUpLanguageFiles)(GameFlow& flow) = nullptr;
    // The loading picture `number` (0..4) of the one-player section; null: "intro/map<n>.bti".
    const char* (*loadingPicture)(int number) = nullptr;
};

class GamePrefs : public CoreNode {
public:
    static constexpr int kEntries = 5;
    static constexpr int kExtras = 5;
    static constexpr int kStoredSize = 191;  // bytes of the stored form
    static constexpr std::uint32_t kRumbleBit = 1u << 0;
    static constexpr std::uint32_t kStereoBit = 1u << 1;
    static constexpr std::uint32_t kLanguageBit = 1u << 2;
    static constexpr std::int32_t kAllParts = 30;

    GamePrefs() : CoreNode("gamePrefs") { reset(); }

    void reset();
    // The stored form, multi-byte values big-endian; read applies it (sound mode, volumes, rumble).
    void read(Stream& stream) override;
    void write(Stream& stream);

    void setRumble(bool on);
    void setStereo(bool on);

    // The language mode in the flags word; an invalid one reads as 0 with a message.
    std::int32_t getLanguage() const;
    // Sets the mode (an invalid one becomes 0 with a message), marks the record changed when it
    // differs, lets the port follow and returns the new flags word.
    std::uint32_t setLanguage(std::int32_t mode);
    // Stores a mode without the changed flag or the port (the readers' step).
    void storeLanguage(std::int32_t mode);

    static void setLanguageHooks(const LanguageHooks& hooks);
    static const LanguageHooks& languageHooks();

    // A finished game; each place is the table entry it took, or -1.
    struct Result {
        std::int32_t parts;
        std::int32_t day;
        std::int32_t born;
        std::int32_t lost;
    };
    struct Places {
        int parts = -1;
        int born = -1;
        int lost = -1;
    };
    Places checkHiscore(const Result& result);

    // The rumble manager the rumble switch drives; none until the application makes it.
    static RumbleMgr* rumbleMgr;

    bool changed = false;
    std::uint32_t hardFlags = 0;
    std::uint8_t musicVolume = 0;
    std::uint8_t effectVolume = 0;
    std::uint8_t saveFileInUse = 0;  // not stored
    std::uint8_t currentFile = 0;    // counted from 1, 0 none; not stored
    std::uint8_t spareFile = 0;      // not stored
    std::uint8_t saveSlot = 0;       // the file slot the day end saves into; not stored
    std::uint8_t saveFailed = 0;     // the last day-end save was refused; not stored
    std::uint8_t coursesReached = 0;
    std::int32_t total = 0;
    std::int32_t parts[kEntries] = {};
    std::int32_t days[kEntries] = {};
    std::int32_t born[kEntries] = {};
    std::int32_t lost[kEntries] = {};
    std::int32_t extras[kEntries][kExtras] = {};
    // The memory-card code's counters beside the preferences.
    std::int32_t cardCounters[2] = {};
};

// The flow's preferences as the record at the start of every prefs copy on the card: written from
// them, and read back into them (which applies the sound mode, the capped volumes and the rumble).
void writePrefsRecord(std::uint8_t* record);
void readPrefsRecord(const std::uint8_t* record);
// The file select's read: the card's record, but the rumble, sound mode, language and volumes in
// force stay (marking the preferences changed where the card's differ); the language is put back
// through setLanguage, so the port's language follows it.
void mergePrefsRecord(const std::uint8_t* record);

class PlayState : public CoreNode {
public:
    static constexpr int kStoredSize = 20;
    static constexpr std::uint8_t kSaved = 2;   // a head the recovery code accepts
    static constexpr int kCourseMaskValue = 3;  // the value that holds the course-open mask

    PlayState() : CoreNode("playState") {}

    // The head of a new or cleared save file `file` (file 3 is written as 0).
    static PlayState freshHead(int file);

    void read(Stream& stream) override;
    void write(Stream& stream);

    bool operator==(const PlayState& other) const;

    std::uint8_t state = 0;
    std::uint8_t second = 0;
    std::uint8_t third = 0;
    std::uint8_t fileIndex = 0;
    std::int32_t values[4] = {};
};
