#pragma once
// The sound files the game's sound start-up reads, below "<dir>/assets/dataDir/SndData/": the bank
// container "Banks/budlbank.bx" (one wave system whose scene 0 uses "Banks/budl_0.aw", one bank),
// that wave archive, and the sequence archive "Seqs/budlseq.arc" with the resident boot sequences
// (sequence 0 registers the object-sound track 0x20000 and opens its sixteen children).
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

// Where each of the 22 sequence archive entries lies in "Seqs/budlseq.arc" (the built-in archive
// header names the entries; its offsets and sizes must be these).
struct SequenceArchiveEntry {
    const char* name;
    std::uint16_t alias;  // 0xFFFF = none, else the entry it stands for
    std::uint32_t offset;
    std::uint32_t size;
};
std::vector<SequenceArchiveEntry> soundStartupSequenceLayout();

// The three files' contents: "Seqs/budlseq.arc", "Banks/budl_0.aw", "Banks/budlbank.bx".
std::vector<std::uint8_t> soundSequenceArchive();
std::vector<std::uint8_t> soundWaveArchive();
std::vector<std::uint8_t> soundBankContainer();

// Writes the files; false when one cannot be written.
bool writeSoundStartupFiles(const std::string& dir);

}  // namespace ambrel::test
