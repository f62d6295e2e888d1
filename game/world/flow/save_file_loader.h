#pragma once
// The file select's leave step: choosing the next one-player section and, for a story continued
// from the card, reading the chosen save file's play-state copy into the game's records. The
// sections of a saved game are read (and written) through the save subsystem's game-state hooks,
// which this file fills for the story's records.
#include <cstdint>

class RandomAccessStream;
class CheckedRamStream;

namespace ambrel::flow {

constexpr int kMaxStoredBudls = 4096;
constexpr int kStoredBudlBytes = 6;  // the least a buried-Budl record can take
constexpr int kFirstDay = 1;
constexpr int kLastDay = 30;  // the story's 30-day tables

// The six sections of a saved game, in order.
void writeContainerSection(RandomAccessStream& stream, bool quickSave);
bool readContainerSection(CheckedRamStream& stream);
void writeCacheSection(RandomAccessStream& stream, bool quickSave);
bool readCacheSection(CheckedRamStream& stream);
void writeBuriedSection(RandomAccessStream& stream, bool quickSave);
bool readBuriedSection(CheckedRamStream& stream);
void writePlayerSection(RandomAccessStream& stream, bool quickSave);
bool readPlayerSection(CheckedRamStream& stream);
void writeGenFileSection(RandomAccessStream& stream, bool quickSave);
bool readGenFileSection(CheckedRamStream& stream);
void writeVisitSection(RandomAccessStream& stream, bool quickSave);
bool readVisitSection(CheckedRamStream& stream);

// Installs the story's game-state hooks (progress record, play-state header, reset, sections).
void installGameStateHooks();

// The running progress record's part count and colour totals into a play-state header: a colour's
// total is the sum of its Onion's counts when that Onion has been found, else -1.
void fillProgressTotals(std::uint8_t* header);

// After a saved game was read: its day kept inside the story's days becomes the current day, and
// the first diary page of a game saved past day 1 counts as seen.
void settleLoadedDay();

// A save file's day kept inside the story's 30 days (logged when it was not).
int checkedDay(int day);

// Chooses GameFlow's next one-player section and loads the chosen file (file in use, block 1..4).
// `skipTutorial`: the skip-tutorial setting; the co-op direct start counts as taken when applied.
void chooseNextSection(bool skipTutorial);

}  // namespace ambrel::flow
