#include "game/port/card/save_layout.h"

#include <cstring>
#include <limits>

#include "game/port/next_run_rules.h"
#include "game/port/randomizer_slots.h"

namespace ambrel::card {

namespace {
// The running sum starts here; the stored checksum is this start minus the sum of the terms, the
// same as the two's complement of the plain sum.
constexpr std::uint32_t kChecksumStart = 0x32546532;

constexpr char kCommentLine1[] = "Budlet";
constexpr char kCommentLine2[] = "Blocks";
constexpr std::uint32_t kCommentLineSize = 32;
constexpr std::uint32_t kBannerSize = 96 * 32;       // 8-bit palette indices
constexpr std::uint32_t kPaletteSize = 512;          // 256 colours of 16 bits
constexpr std::uint32_t kIconPictureSize = 32 * 32;  // 8-bit palette indices
constexpr int kIconFrames = 8;
constexpr bool kFrameHasPicture[kIconFrames] = {true, false, false, true, false, false, false, true};
constexpr std::uint16_t kIconSpeed = 3;          // two bits per frame
constexpr std::uint16_t kIconFormatIndexed = 1;  // 8-bit indices, shared palette
constexpr std::uint8_t kBannerFormat = 5;
constexpr std::uint32_t kIconAddress = 0x40;
constexpr std::uint32_t kSequenceOffsetFromEnd = 8;  // the sequence word, then the checksum word
constexpr std::uint32_t kChecksumOffsetFromEnd = 4;

// The index term of word i: bytes i, i + 1, i - 1, i + 2 (each modulo 256), most significant first.
std::uint32_t indexTerm(int i) {
    const auto b = [i](int delta) { return static_cast<std::uint32_t>((i + delta) & 0xFF); };
    return (b(0) << 24) | (b(1) << 16) | (b(-1) << 8) | b(2);
}

std::uint32_t readLittleU32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::int32_t signedWord(const std::uint8_t* p) { return static_cast<std::int32_t>(readBigU32(p)); }

RunRules g_slotRules[kFileSlots];
PrefsRecordWriter g_prefsWriter = nullptr;
ProgressTotals g_progressTotals = nullptr;
}  // namespace

std::uint8_t* cardImage() {
    static std::uint8_t image[kSaveFileSize];
    return image;
}

FileStatus& saveStatus() {
    static FileStatus status{};
    return status;
}

void setProgressTotals(ProgressTotals fill) { g_progressTotals = fill; }
ProgressTotals progressTotals() { return g_progressTotals; }

SaveCounters& saveCounters() {
    static SaveCounters counters;
    return counters;
}

std::uint32_t blockChecksum(const std::uint8_t* block, int words) {
    std::uint32_t sum = kChecksumStart;
    for (int i = 0; i < words; ++i) sum += indexTerm(i) + readBigU32(block + 4 * i);
    return kChecksumStart - sum;
}

bool blockValid(const std::uint8_t* block, int words, std::uint32_t stored) {
    if (blockChecksum(block, words) == stored) return true;
    std::uint32_t sum = 0;
    for (int i = 0; i < words; ++i) sum += indexTerm(i) + readLittleU32(block + 4 * i);
    return sum + stored == 0;
}

bool headerBlockValid() {
    const std::uint8_t* block = cardImage();
    return blockValid(block, kHeaderWords, readBigU32(block + kHeaderBlockSize - kChecksumOffsetFromEnd));
}

bool prefsCopyValid(int index) {
    const std::uint8_t* block = prefsCopy(index);
    return blockValid(block, kPrefsWords, readBigU32(block + kPrefsCopySize - kChecksumOffsetFromEnd));
}

bool playCopyValid(int index) {
    const std::uint8_t* block = playCopy(index);
    return blockValid(block, kPlayWords, readBigU32(block + kPlayCopySize - kChecksumOffsetFromEnd));
}

int newestPrefsCopy() {
    std::int32_t best = -1;
    int result = -1;
    for (int i = 0; i < kPrefsCopies; ++i) {
        if (!prefsCopyValid(i)) continue;
        const std::int32_t sequence = signedWord(prefsCopy(i) + kPrefsCopySize - kSequenceOffsetFromEnd);
        if (sequence > best) {
            best = sequence;
            result = i;
        }
    }
    // The next copy's sequence stays at the largest one instead of wrapping to the smallest.
    if (result >= 0) saveCounters().prefsSequence = best == std::numeric_limits<std::int32_t>::max() ? best : best + 1;
    return result;
}

const RunRules& slotRunRules(int slot) {
    static const RunRules none;
    return slot >= 0 && slot < kFileSlots ? g_slotRules[slot] : none;
}

void loadBestSave(SaveSlotSummary (&table)[kSummaryCount]) {
    for (SaveSlotSummary& summary : table) summary = SaveSlotSummary{};
    for (RunRules& rules : g_slotRules) rules = RunRules{};
    runmodes::clearSlotFlags();
    randomizer::clearSlotInfo();
    SaveCounters& counters = saveCounters();
    std::int32_t maximum = -1;
    for (int k = 0; k < kPlayCopies; ++k) {
        if (!playCopyValid(k)) {
            counters.spareCopy = k + 1;
            continue;
        }
        const std::uint8_t* copy = playCopy(k);
        const std::int32_t sequence = signedWord(copy + kPlayCopySize - kSequenceOffsetFromEnd);
        const std::uint8_t flag = copy[0];
        const std::uint8_t slot = copy[1];
        if (sequence > maximum) maximum = sequence;
        // A copy that belongs to no slot of the table, or that holds nothing to summarise, is free:
        // it becomes the spare and never displaces the slot's good copy.
        if (slot >= kSummaryCount || flag == 0) {
            counters.spareCopy = k + 1;
            continue;
        }
        SaveSlotSummary& summary = table[slot];
        if (sequence <= summary.sequence) {
            counters.spareCopy = k + 1;
            continue;
        }
        if (summary.copy >= 0) counters.spareCopy = summary.copy + 1;
        summary.copy = k;
        summary.slot = slot;
        summary.flag = flag;
        summary.day = copy[2];
        summary.parts = copy[3];
        summary.colour1 = signedWord(copy + 4);
        summary.colour2 = signedWord(copy + 8);
        summary.colour0 = signedWord(copy + 12);
        summary.sequence = sequence;
        summary.checksum = blockChecksum(copy, kPlayWords);
        if (slot < kFileSlots) {
            g_slotRules[slot] = readRunRules(copy);
            runmodes::setSlotPermadeath(slot, runmodes::readSlotPermadeath(copy));
            runmodes::setSlotHard(slot, runmodes::readSlotHard(copy));
            setSlotRunModeInfo(slot, g_slotRules[slot].randomizer ? 1 : 0, g_slotRules[slot].seed);
        }
    }
    // The largest sequence a copy can hold stays the largest: the next save must not look older.
    counters.playSequence = maximum == std::numeric_limits<std::int32_t>::max() ? maximum : maximum + 1;
}

void setPrefsRecordWriter(PrefsRecordWriter writer) { g_prefsWriter = writer; }
PrefsRecordWriter prefsRecordWriter() { return g_prefsWriter; }

void buildHeaderBlock() {
    std::uint8_t* block = cardImage();
    std::memset(block, 0, kHeaderBlockSize);
    std::memcpy(block, kCommentLine1, sizeof kCommentLine1);
    std::memcpy(block + kCommentLineSize, kCommentLine2, sizeof kCommentLine2);
    // The banner, its palette and the icon pictures are left blank: the game's artwork is not
    // part of this program, only the places it takes.
    std::uint32_t position = kIconAddress + kBannerSize + kPaletteSize;
    FileStatus& status = saveStatus();
    status.iconFormats = 0;
    status.iconSpeeds = 0;
    for (int frame = 0; frame < kIconFrames; ++frame) {
        if (kFrameHasPicture[frame]) {
            position += kIconPictureSize;
            status.iconFormats |= static_cast<std::uint16_t>(kIconFormatIndexed << (2 * frame));
        }
        status.iconSpeeds |= static_cast<std::uint16_t>(kIconSpeed << (2 * frame));
    }
    static_cast<void>(position);  // the icon palette follows the pictures; blank as well
    writeBigU32(block + kHeaderBlockSize - kChecksumOffsetFromEnd, blockChecksum(block, kHeaderWords));
    status.commentAddress = 0;
    status.iconAddress = kIconAddress;
    status.bannerFormat = kBannerFormat;
}

void buildPrefsCopy(int index) {
    std::uint8_t* block = prefsCopy(index);
    std::memset(block, 0, kPrefsCopySize);
    if (g_prefsWriter != nullptr) g_prefsWriter(block);
    const std::uint32_t checksum = blockChecksum(block, kPrefsWords);
    writeBigU32(block + kPrefsCopySize - kSequenceOffsetFromEnd,
                static_cast<std::uint32_t>(saveCounters().prefsSequence));
    writeBigU32(block + kPrefsCopySize - kChecksumOffsetFromEnd, checksum);
}

void sealPlayCopy(std::uint8_t* copy, std::int32_t sequence) {
    const std::uint32_t checksum = blockChecksum(copy, kPlayWords);
    writeBigU32(copy + kPlayCopySize - kSequenceOffsetFromEnd, static_cast<std::uint32_t>(sequence));
    writeBigU32(copy + kPlayCopySize - kChecksumOffsetFromEnd, checksum);
}

void writeFreshHeader(std::uint8_t* copy, int slot) {
    std::memset(copy, 0, kPlayStateHeaderSize);
    copy[0] = kPlayFresh;
    copy[1] = static_cast<std::uint8_t>(slot >= kFileSlots ? 0 : slot);
    copy[2] = 1;                                                                                 // day
    copy[3] = 0;                                                                                 // ship parts
    for (int colour = 0; colour < 3; ++colour) writeBigU32(copy + 4 + 4 * colour, 0xFFFFFFFFu);  // not found yet
    writeBigU32(copy + 16, 1);  // the first course is open
    if (g_progressTotals != nullptr) g_progressTotals(copy);
}

void buildEmptyPlayCopy(int slot, int index) {
    std::uint8_t* copy = playCopy(index);
    std::memset(copy, 0, kPlayCopySize);
    writeFreshHeader(copy, slot);
    sealPlayCopy(copy, saveCounters().playSequence);
}

std::uint32_t fileLengthFor(std::uint32_t sectorSize) {
    const std::uint32_t sector = sectorSize == 0 ? kSectorSize : sectorSize;
    return (kSaveFileSize + sector - 1) / sector * sector;
}

void buildDefaultImage(std::uint32_t sectorSize) {
    static constexpr int kDefaultSlots[kPlayCopies] = {0, 1, 2, 0};
    FileStatus& status = saveStatus();
    status = FileStatus{};
    SaveCounters& counters = saveCounters();
    counters.playSequence = 0;
    counters.prefsSequence = 0;
    std::memset(cardImage(), 0, kSaveFileSize);  // the image: the length past it is the card's padding
    std::memcpy(status.name, kSaveFileName, sizeof kSaveFileName);
    status.length = fileLengthFor(sectorSize);
    buildHeaderBlock();
    for (int i = 0; i < kPrefsCopies; ++i) {
        buildPrefsCopy(i);
        ++counters.prefsSequence;
    }
    for (int k = 0; k < kPlayCopies; ++k) {
        buildEmptyPlayCopy(kDefaultSlots[k], k);
        ++counters.playSequence;
    }
}

}  // namespace ambrel::card
