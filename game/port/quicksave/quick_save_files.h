#pragma once
// Where quick saves live and how they are read, stored, listed and removed: quicksave/N.qsv of
// the save folder, one per slot (0 a versus match, 1..3 card files 0..2).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::quicksave {

std::string pathForSlot(int slot);
// The whole file, read in 64 KiB pieces and never past the reader's size limit.
bool readBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
// Writes the file through its ".tmp" and the atomic replace; the parent folder is made first.
bool storeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
// The existing regular files among `paths`, newest first (ties keep their order).
std::vector<std::string> sortByNewest(const std::vector<std::string>& paths);
// The quick saves of slots 0..3 that exist, newest first.
std::vector<std::string> listExisting();
// Removes the quick save of card file 0..2 (slot index + 1).
void deleteForSlot(std::int32_t index);
// SHA-256 of the running executable, computed once per run; false when it cannot be read.
bool buildFingerprint(std::array<std::uint8_t, 32>& digest);

}  // namespace ambrel::quicksave
