#pragma once
// The save file "Budlet dataFile" byte by byte: an 8 KB header block, two 8 KB copies of the game
// preferences and four 32 KB play-state copies, each guarded by a checksum and ordered by a
// sequence number. Three file slots share the four play-state copies; the copy that is no slot's
// newest is the spare, into which the next save goes. All values are big-endian.
#include <cstdint>

#include "game/port/card/card_service.h"
#include "game/port/card/run_rules.h"

namespace ambrel::card {

constexpr char kSaveFileName[] = "Budlet dataFile";
constexpr std::uint32_t kSaveFileSize = 0x26000;  // 19 sectors of 8 KB
constexpr std::uint32_t kHeaderBlockSize = 0x2000;
constexpr std::uint32_t kPrefsCopySize = 0x2000;
constexpr std::uint32_t kPlayCopySize = 0x8000;
constexpr std::uint32_t kPrefsCopyOffset = 0x2000;  // copy i at 0x2000 + 0x2000 * i
constexpr std::uint32_t kPlayCopyOffset = 0x6000;   // copy k at 0x6000 + 0x8000 * k
constexpr int kPrefsCopies = 2;
constexpr int kPlayCopies = 4;
constexpr int kFileSlots = 3;
constexpr std::uint32_t kPrefsRecordSize = 191;
constexpr std::uint32_t kPlayStateHeaderSize = 20;
// Words covered by the checksum of each block; the sequence number (if any) and the checksum follow.
constexpr int kHeaderWords = 2047;
constexpr int kPrefsWords = 2046;
constexpr int kPlayWords = 8190;
// Flags of a play-state header.
constexpr std::uint8_t kPlayFresh = 1;
constexpr std::uint8_t kPlaySaved = 2;

inline std::uint32_t readBigU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline void writeBigU32(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

// The whole save file in memory; card reads fill it and card writes take their bytes from it.
std::uint8_t* cardImage();
inline std::uint8_t* prefsCopy(int index) { return cardImage() + kPrefsCopyOffset + kPrefsCopySize * index; }
inline std::uint8_t* playCopy(int index) { return cardImage() + kPlayCopyOffset + kPlayCopySize * index; }

// The save bookkeeping: next sequence numbers to write and the current and spare copy numbers
// (one-based, 1-4; 0 while not set).
struct SaveCounters {
    std::int32_t playSequence = 0;
    std::int32_t prefsSequence = 0;
    std::int32_t currentCopy = 0;
    std::int32_t spareCopy = 0;
    bool fileLoaded = false;
};
SaveCounters& saveCounters();

// What the file-select and save screens know of a file slot.
struct SaveSlotSummary {
    std::int32_t copy = -1;  // 0-3, -1 when the slot has no copy
    std::int32_t slot = 0;
    std::int32_t flag = 0;
    std::int32_t day = 0;
    std::int32_t parts = 0;
    std::int32_t colour1 = 0;
    std::int32_t colour2 = 0;
    std::int32_t colour0 = 0;
    std::int32_t sequence = -1;
    std::uint32_t checksum = 0;
};
constexpr int kSummaryCount = 4;  // indexed by the header's slot byte

// The checksum of `words` words from `block`: the two's complement of the sum of each big-endian
// word and its index term.
std::uint32_t blockChecksum(const std::uint8_t* block, int words = kPlayWords);
// True when `stored` matches the words read big-endian, or the sum with little-endian words (as
// another writer computes it) plus `stored` is zero.
bool blockValid(const std::uint8_t* block, int words, std::uint32_t stored);
bool headerBlockValid();
bool prefsCopyValid(int index);
bool playCopyValid(int index);

// Index of the newest valid prefs copy, or -1; sets the prefs sequence number to its sequence + 1.
int newestPrefsCopy();

// The run rules of each file slot as the last copy scan found them.
const RunRules& slotRunRules(int slot);
// Scans the four play-state copies: one summary per slot, the spare copy number and the next
// play-state sequence number.
void loadBestSave(SaveSlotSummary (&table)[kSummaryCount]);

// Fills `record` (191 bytes) with the stored form of the game preferences; installed by the wiring
// place. Null: the record stays zero.
using PrefsRecordWriter = void (*)(std::uint8_t* record);
void setPrefsRecordWriter(PrefsRecordWriter writer);
PrefsRecordWriter prefsRecordWriter();

// Puts the running progress record's part count and colour totals into a fresh play-state header
// (when a game is running); installed by the wiring place. Null: the fresh values stay.
using ProgressTotals = void (*)(std::uint8_t* header);
void setProgressTotals(ProgressTotals fill);
ProgressTotals progressTotals();

// The save file's status record, as the game fills it when it creates the file.
FileStatus& saveStatus();

void buildHeaderBlock();
void buildPrefsCopy(int index);
// Fills `copy` with a fresh play-state header for `slot` (3 becomes 0); the running progress
// record's totals go in when a game-state writer is installed.
void writeFreshHeader(std::uint8_t* copy, int slot);
void buildEmptyPlayCopy(int slot, int index);
// The save file's length on a card of that sector size: its size rounded up to whole sectors. A
// card that reports no sector size (0) is taken to have the usual 8 KB ones.
std::uint32_t fileLengthFor(std::uint32_t sectorSize);
// Builds a complete fresh file in the card image and its status record: the header block, both
// prefs copies and a fresh copy for slots 0, 1, 2 and 0 (copy 3 is slot 0's newest, copy 0 the
// first spare); both sequence numbers restart. Its length is rounded to the card's sector size.
void buildDefaultImage(std::uint32_t sectorSize = kSectorSize);
// Seals a play-state copy: its sequence number and checksum.
void sealPlayCopy(std::uint8_t* copy, std::int32_t sequence);

}  // namespace ambrel::card
