#pragma once
// The sequence archive "Seqs/budlseq.arc", known through a header built into the program, and the
// residency of sequences: which memory holds each sequence number, and the two alternating 32 KB
// buffers music sequences are loaded into.
#include <cstdint>

namespace vaudio {

inline constexpr int kSequenceArchiveEntries = 22;
inline constexpr int kSequenceNumbers = 256;
inline constexpr std::uint16_t kNoAlias = 0xFFFF;
inline constexpr std::uint32_t kMusicBufferSize = 32 * 1024;

struct SequenceEntry {
    const char* name;
    std::uint16_t alias;  // 0xFFFF = none, else the entry this one stands for
    std::uint32_t offset;
    std::uint32_t size;
};

// Registers the built-in archive (directory "/Seqs", header "budlseq.hed"); clears the residency.
void registerSequenceArchive();
// The entry of a sequence address ((archive << 16) | entry), aliases followed; null when none.
const SequenceEntry* findSequence(std::uint32_t address);
// Reads sequence n into memory (which must hold its size); false when it cannot be read.
bool loadSequence(int n, std::uint8_t* memory);
// The memory holding sequence n, null when it is not resident.
const std::uint8_t* residentSequence(int n);
std::uint32_t sequenceSize(int n);
// Loads music sequence max(m, 2) into the next music buffer unless it is resident.
void loadMusicSequence(int m);
// Allocates the two music buffers once; false when they already exist.
bool createMusicBuffers();
// A new audio heap: the buffers of an earlier start lay in the old one.
void forgetMusicBuffers();

}  // namespace vaudio
