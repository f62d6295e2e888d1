#pragma once
// Sequences held in 4 KiB pages: a page array shared by all paged sequences and a table of slots
// {first page, page count}. Releasing a sequence's pages shifts the later pages down.
#include <cstdint>

namespace vaudio {

inline constexpr int kSequencePageSize = 4096;
inline constexpr int kSequencePageCount = 16;
inline constexpr int kSequencePageSlots = 16;
inline constexpr std::uint16_t kNoPage = 0xFFFF;

struct SequencePages {
    std::uint8_t pages[kSequencePageCount][kSequencePageSize];
    std::int16_t owner[kSequencePageCount];   // slot of the page, -1 = free
    std::uint16_t first[kSequencePageSlots];  // kNoPage = slot unused
    std::uint16_t count[kSequencePageSlots];
    int used;  // pages in use, from the start of the array
};
SequencePages& sequencePages();
void resetSequencePages();
// Copies a sequence into free pages under a slot; false when the slot is taken or pages run out.
bool storePagedSequence(int slot, const std::uint8_t* data, std::uint32_t size);
// A byte of a paged sequence; 0 beyond its pages.
std::uint8_t pagedByte(int slot, std::uint32_t address);
void freeSequencePages(int slot);

}  // namespace vaudio
