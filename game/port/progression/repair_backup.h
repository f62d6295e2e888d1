#pragma once
// Before a save overwrites a file that the progression repair changed, the unrepaired image goes
// into a backup folder beside the card files and is proven on disk; without it the save is refused.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::progression {

constexpr int kMaxBackupNumber = 99;  // names per slot and day

// The backup folder of the current run mode.
std::string backupFolder();
// True when the save may go ahead.
bool backupBeforeSave();
// True when the file can be read whole and holds exactly these bytes.
bool fileEquals(const std::string& path, const std::uint8_t* bytes, std::size_t length);

}  // namespace pc::progression
