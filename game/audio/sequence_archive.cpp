/*
 * Locates sequences inside one archive file through a table built at registration, reads them into
 * memory and remembers which memory holds each sequence number. Registration has to come first,
 * since lookups find nothing before it. loadSequence resolves a number to its entry, reads that
 * slot of the file and records the memory as resident. Music takes the same path into two buffers
 * used in turn.
 */
#include "game/audio/sequence_archive.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/audio/audio_heap.h"
#include "game/audio/sound_file_loader.h"

namespace vaudio {

namespace {

constexpr const char* kArchiveDirectory = "/Seqs";
constexpr const char* kArchiveFile = "budlseq.arc";
constexpr std::uint32_t kEntrySpacing = 0x800;  // each sequence starts on its own 2 KB boundary
constexpr int kMusicBuffers = 2;

// The entries of the built-in header; the "dummy" entries stand for entry 0.
constexpr const char* kEntryNames[kSequenceArchiveEntries] = {
    "budlse.jam", "sysevent.jam", "dummy",      "dummy",     "tutorial.jam", "play3.jam",   "d_end2.jam", "jungle.jam",
    "dummy",      "yaku.jam",     "cave.jam",   "boss2.jam", "map.jam",      "demobgm.jam", "dummy",      "dummy",
    "boss3.jam",  "flow.jam",     "select.jam", "char.jam",  "cresult.jam",  "fresult.jam"};

struct Archive {
    bool registered = false;
    SequenceEntry entries[kSequenceArchiveEntries];
    // Indexed by the number asked for, not by the entry an alias leads to.
    const std::uint8_t* resident[kSequenceNumbers] = {};
    std::uint8_t* buffers[kMusicBuffers] = {};
    int bufferHolds[kMusicBuffers] = {-1, -1};
    int nextBuffer = 0;
};
Archive gArchive;

}  // namespace

void registerSequenceArchive() {
    std::uint32_t offset = 0;
    for (int i = 0; i < kSequenceArchiveEntries; ++i) {
        const bool dummy = std::string(kEntryNames[i]) == "dummy";
        // A dummy takes no room in the file, so the offset stays: tutorial.jam is index 4 but
        // follows only two real entries and starts at 0x1000.
        gArchive.entries[i] = {kEntryNames[i], static_cast<std::uint16_t>(dummy ? 0 : kNoAlias), dummy ? 0 : offset,
                               dummy ? 0 : kEntrySpacing};
        if (!dummy) offset += kEntrySpacing;
    }
    gArchive.registered = true;
    std::fill(std::begin(gArchive.resident), std::end(gArchive.resident), nullptr);
}

const SequenceEntry* findSequence(std::uint32_t address) {
    // A negative number cast to unsigned has its high bits set and is refused here.
    if (!gArchive.registered || (address >> 16) != 0) return nullptr;
    std::uint32_t entry = address & 0xFFFF;
    // The step limit ends the walk should aliases ever form a loop. Address 2 takes two steps: its
    // alias is 0, and entry 0 has none.
    for (int step = 0; step <= kSequenceArchiveEntries + 1; ++step) {
        if (entry >= kSequenceArchiveEntries) return nullptr;
        const SequenceEntry& e = gArchive.entries[entry];
        if (e.alias == kNoAlias) return &e;
        entry = e.alias;
    }
    return nullptr;
}

std::uint32_t sequenceSize(int n) {
    const SequenceEntry* e = findSequence(static_cast<std::uint32_t>(n));
    return e == nullptr ? 0 : e->size;
}

bool loadSequence(int n, std::uint8_t* memory) {
    const SequenceEntry* e = findSequence(static_cast<std::uint32_t>(n));
    if (e == nullptr || e->size == 0 || memory == nullptr || n < 0 || n >= kSequenceNumbers) return false;
    char path[64];
    std::snprintf(path, sizeof(path), "%s/%.*s", kArchiveDirectory, 16, kArchiveFile);
    // The last sequence may end before its 2 KB slot does: read what the file holds of the slot.
    std::fill(memory, memory + e->size, 0);
    const std::int64_t fileSize = soundFileSize(path);
    if (fileSize <= static_cast<std::int64_t>(e->offset)) return false;
    // loadFileRegion refuses a range running past the end of the file, so the length is cut to
    // what is there; the zeros written above remain as the tail.
    const auto length = static_cast<std::uint32_t>(std::min<std::int64_t>(e->size, fileSize - e->offset));
    std::int32_t count = -1;
    if (loadFileRegion(n, path, memory, e->offset, length, &count, nullptr) != 0) return false;
    gArchive.resident[n] = memory;
    return true;
}

const std::uint8_t* residentSequence(int n) { return n >= 0 && n < kSequenceNumbers ? gArchive.resident[n] : nullptr; }

bool createMusicBuffers() {
    if (gArchive.buffers[0] != nullptr) return false;
    for (std::uint8_t*& b : gArchive.buffers) b = static_cast<std::uint8_t*>(heapAlloc(kMusicBufferSize));
    return true;
}

void forgetMusicBuffers() {
    for (std::uint8_t*& b : gArchive.buffers) b = nullptr;
    for (int& held : gArchive.bufferHolds) held = -1;
    gArchive.nextBuffer = 0;
}

void loadMusicSequence(int m) {
    const int n = std::max(m, 2);
    if (n >= kSequenceNumbers || residentSequence(n) != nullptr) return;
    const int b = gArchive.nextBuffer;
    if (gArchive.buffers[b] == nullptr) return;
    // The old number must lose its residency before the buffer is overwritten, or residentSequence
    // would hand out another sequence's bytes. Loading 5, 6, then 7 puts 7 over 5 and leaves 6
    // intact.
    if (gArchive.bufferHolds[b] >= 0) gArchive.resident[gArchive.bufferHolds[b]] = nullptr;
    loadSequence(n, gArchive.buffers[b]);
    gArchive.bufferHolds[b] = n;
    gArchive.nextBuffer = 1 - b;
}

}  // namespace vaudio
