#pragma once
// The sound files the game reads below "<dir>/assets/dataDir/SndData/": the bank container
// "Banks/budlbank.bx" (wave system 0 whose scene 0 uses "Banks/budl_0.aw"; a wave system for every
// music id, the cinematic and common ones, whose scenes use "Banks/music_0.aw"; one bank), those
// wave archives, the sequence archive "Seqs/budlseq.arc" with the resident boot sequences
// (sequence 0 registers the object-sound track 0x20000 and opens its sixteen children, sequence 1
// the system-sound tracks 0x10000.., sequence 13 the jingle track 0x30000) and a music sequence per
// music id (a tune on its first layer), and the streamed opening "opening.stx".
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

// The files' contents: "Seqs/budlseq.arc", "Banks/budl_0.aw", "Banks/music_0.aw",
// "Banks/budlbank.bx", "opening.stx".
std::vector<std::uint8_t> soundSequenceArchive();
std::vector<std::uint8_t> soundWaveArchive();
std::vector<std::uint8_t> soundMusicWaveArchive();
std::vector<std::uint8_t> soundBankContainer();
std::vector<std::uint8_t> soundOpeningStream();
// The wave-system ids the container registers (besides 0) and the scene count of each.
struct SoundWaveSystemLayout {
    std::uint32_t id;
    int scenes;
};
std::vector<SoundWaveSystemLayout> soundWaveSystems();

// Writes the files; false when one cannot be written.
bool writeSoundStartupFiles(const std::string& dir);

}  // namespace ambrel::test
