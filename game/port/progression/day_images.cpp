#include "game/port/progression/day_images.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "game/port/card/memory_card_folders.h"
#include "platform/file_handle.h"
#include "platform/file_tree.h"
#include "platform/files.h"

namespace ambrel::saveslot {

namespace fs = std::filesystem;

namespace {
constexpr char kDaysFolder[] = "days";
constexpr char kImageExtension[] = ".bin";
constexpr std::size_t kNameBufferSize = 32;

std::int32_t g_requestedDay[kDaySlots] = {};

bool validSlot(std::int32_t slot) { return slot >= 0 && slot < kDaySlots; }

std::string imageName(std::uint32_t day) {
    char name[kNameBufferSize];
    std::snprintf(name, sizeof name, "day%02u.bin", day);
    return name;
}

// Paths are UTF-8 text everywhere else in the program.
fs::path toPath(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }
std::string toText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path folderPath(std::int32_t slot) { return toPath(dayFolder(slot)); }
}  // namespace

std::string dayFolder(std::int32_t slot) {
    return toText(toPath(card::slotFolder(0)) / kDaysFolder / ("slot" + std::to_string(slot)));
}

std::int32_t dayOfImage(const std::string& path) {
    const fs::path file = toPath(path);
    if (toText(file.extension()) != kImageExtension) return 0;
    int day = 0;
    return std::sscanf(toText(file.stem()).c_str(), "day%d", &day) == 1 ? day : 0;
}

void writeDayImage(std::int32_t slot, std::int32_t day, const std::uint8_t* block) {
    if (slot < 0 || slot >= kDaySlots || day <= 0 || block == nullptr) return;
    const fs::path folder = folderPath(slot);
    std::error_code error;
    fs::create_directories(folder, error);
    // Images of later days belong to a future that no longer exists. Stepped with the error code,
    // so that a folder that cannot be read to its end never throws out of the save.
    std::vector<fs::path> later;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (dayOfImage(toText(it->path())) > day) later.push_back(it->path());
    }
    for (const fs::path& path : later) fs::remove(path, error);
    platform::replaceFile(toText(folder / imageName(static_cast<std::uint32_t>(day))), block, kDayImageSize);
}

std::uint8_t* dayBuffer() {
    static std::uint8_t buffer[kDayImageSize];
    return buffer;
}

bool readDayImage(std::int32_t slot, std::uint32_t day) {
    if (!validSlot(slot)) return false;
    // Only the image's own bytes are read, whatever else the file holds after them.
    platform::InputFile file;
    if (!file.open(toText(folderPath(slot) / imageName(day)))) return false;
    return file.readAt(0, dayBuffer(), kDayImageSize) == kDayImageSize;
}

void deleteDays(std::int32_t slot) {
    if (!validSlot(slot)) return;
    std::error_code error;
    fs::remove_all(folderPath(slot), error);
    g_requestedDay[slot] = 0;
}

void copyDays(std::int32_t source, std::int32_t target) {
    if (!validSlot(source) || !validSlot(target) || source == target) return;
    std::error_code error;
    fs::remove_all(folderPath(target), error);
    if (!fs::is_directory(folderPath(source), error)) return;
    platform::copyTree(dayFolder(source), dayFolder(target));
}

void setSlotFlag(std::int32_t slot, std::int32_t day) {
    if (validSlot(slot)) g_requestedDay[slot] = day;
}

std::int32_t slotFlag(std::int32_t slot) { return validSlot(slot) ? g_requestedDay[slot] : 0; }

std::int32_t takeSlotFlag(std::int32_t slot) {
    if (!validSlot(slot)) return 0;
    const std::int32_t day = g_requestedDay[slot];
    g_requestedDay[slot] = 0;
    return day;
}

}  // namespace ambrel::saveslot

namespace ambrel::card {

int listSlotDays(std::int32_t slot, std::int32_t (&days)[kMostListedDays]) {
    if (slot < 0 || slot >= saveslot::kDaySlots) return 0;
    std::vector<std::int32_t> found;
    std::error_code error;
    // Stepped with the error code: a read error partway through the folder ends the list with
    // what was found so far instead of throwing out of the file select.
    for (std::filesystem::directory_iterator it(saveslot::toPath(saveslot::dayFolder(slot)), error), end;
         !error && it != end; it.increment(error)) {
        const std::int32_t day = saveslot::dayOfImage(saveslot::toText(it->path()));
        if (day > 0) found.push_back(day);
    }
    std::sort(found.begin(), found.end());
    const int count = found.size() < kMostListedDays ? static_cast<int>(found.size()) : kMostListedDays;
    for (int k = 0; k < count; ++k) days[k] = found[static_cast<std::size_t>(k)];
    return count;
}

}  // namespace ambrel::card
