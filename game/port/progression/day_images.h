#pragma once
// Day images: for each file slot, one file per saved day holding the slot's 32 KB play-state copy
// as it was saved at the end of that day, in a folder beside the card files of the run mode. They
// let the file-select screens start a file again from an earlier day. File-system errors are
// absorbed: an image that could not be written is missing later and is not offered.
#include <cstdint>
#include <string>

namespace ambrel::saveslot {

constexpr std::uint32_t kDayImageSize = 0x8000;
constexpr int kDaySlots = 3;

// The day folder of a file slot (creates nothing).
std::string dayFolder(std::int32_t slot);
// The day number of a directory entry: "day%d" stems with the extension ".bin", else 0.
std::int32_t dayOfImage(const std::string& path);
// Stores the image of `day`, discarding the images of later days. Replaces the file atomically.
void writeDayImage(std::int32_t slot, std::int32_t day, const std::uint8_t* block);
// Reads "day%02d.bin" of the slot into the day buffer; true only when all 32 KB arrived.
bool readDayImage(std::int32_t slot, std::uint32_t day);
std::uint8_t* dayBuffer();
// Deletes the slot's day folder and clears its requested day.
void deleteDays(std::int32_t slot);
// Replaces the target's day folder by a copy of the source's.
void copyDays(std::int32_t source, std::int32_t target);

// The day each file slot's player picked on the file-select screen, 0 for the newest.
void setSlotFlag(std::int32_t slot, std::int32_t day);
std::int32_t slotFlag(std::int32_t slot);
// The requested day of the slot, then 0 (taken once when the file is opened); 0 outside 0-2.
std::int32_t takeSlotFlag(std::int32_t slot);

}  // namespace ambrel::saveslot

namespace ambrel::card {

constexpr int kMostListedDays = 64;

// The days (above 0) of the slot's day images, at most 64, ascending; their count. Slots outside
// 0-2 and a missing folder give 0.
int listSlotDays(std::int32_t slot, std::int32_t (&days)[kMostListedDays]);

}  // namespace ambrel::card
