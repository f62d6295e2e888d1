/*
 * Turns a SaveRecord into the bytes of a quick save and back, and decides whether a saved file
 * fits the running game. encodeRecord sends the fields through Writer and closes with a CRC;
 * decodeRecord checks the head and the CRC, then pulls the same fields in the same order through
 * Reader, so the two must change together. readFile adds the comparisons with the running build,
 * release, settings and switches, and pickNewest tries readFile on the listed files until one can
 * be loaded. The settings text comes from the hook held in gHooks.
 */
#include "game/port/quicksave/save_record.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "game/port/quicksave/quick_save_files.h"
#include "game/port/state_hash.h"
#include "platform/crc32.h"
#include "src/sysBrisel/console/dvd.h"

namespace ambrel::quicksave {

namespace {
// Four characters with no terminator, so sizeof gives exactly the bytes written and compared.
constexpr char kMagic[4] = {'B', 'D', 'Q', 'S'};
constexpr std::size_t kHeadSize = 6;    // magic and format version
constexpr std::size_t kLeastSize = 10;  // the head and the CRC
constexpr std::size_t kCrcSize = 4;
// Room for the fixed-size fields and short texts that the reserve in encodeRecord does not add up.
constexpr std::size_t kWriteSlack = 256;

QuickSaveHooks gHooks;

// Appends to a vector owned by the caller, which must outlive the writer. Integers go lowest byte
// first: 104 as a u16 becomes 68 00 in hex.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    void u64(std::uint64_t v) { little(v, 8); }
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + size);
    }
    // The length is narrowed to 16 bits, so the caller must bound the text first; encodeRecord
    // allows 64 characters here.
    void text16(const std::string& text) {
        u16(static_cast<std::uint16_t>(text.size()));
        bytes(text.data(), text.size());
    }
    void text32(const std::string& text) {
        u32(static_cast<std::uint32_t>(text.size()));
        bytes(text.data(), text.size());
    }
    void block(const std::vector<std::uint8_t>& block) {
        u32(static_cast<std::uint32_t>(block.size()));
        bytes(block.data(), block.size());
    }

private:
    void little(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t>& out_;
};

// Reads the fields between the version and the CRC. The first length over its limit makes the
// file inconsistent; a field past the end makes it truncated (an earlier inconsistency wins).
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool truncated = false;
    bool inconsistent = false;
    // Either flag stops the reader for good: later reads change nothing and the integer reads
    // return 0. decodeRecord can therefore read straight through and look at the flags at the end.
    bool failed() const { return truncated || inconsistent; }

    bool take(void* out, std::size_t count) {
        if (failed()) return false;
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (count == 0) return true;
        // pos_ never passes size_, so this subtraction cannot wrap, while pos_ + count could for a
        // huge count.
        if (size_ - pos_ < count) {
            truncated = true;
            return false;
        }
        std::memcpy(out, data_ + pos_, count);
        pos_ += count;
        return true;
    }
    std::uint64_t little(int count) {
        std::uint8_t b[8] = {};
        if (!take(b, static_cast<std::size_t>(count))) return 0;
        std::uint64_t v = 0;
        // Starts at the highest byte, which is stored last: 68 00 gives 0x00, then 0x0068, which
        // is 104.
        for (int i = count - 1; i >= 0; --i) v = (v << 8) | b[i];
        return v;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(little(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(little(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(little(4)); }
    std::uint64_t u64() { return little(8); }
    // A length within its limit, then that many bytes.
    void sized(std::uint64_t length, std::uint64_t limit, std::string& text) {
        if (failed()) return;
        if (length > limit) {
            inconsistent = true;
            return;
        }
        if (length > size_ - pos_) {
            truncated = true;  // never allocated for bytes that are not there
            return;
        }
        text.resize(static_cast<std::size_t>(length));
        take(text.data(), text.size());
    }
    // Same order of tests as for a text: the limit comes first, so a block length of 1048577 is
    // inconsistent even when the file is also too short for it.
    void sized(std::uint64_t length, std::uint64_t limit, std::vector<std::uint8_t>& block) {
        if (failed()) return;
        if (length > limit) {
            inconsistent = true;
            return;
        }
        if (length > size_ - pos_) {
            truncated = true;
            return;
        }
        block.resize(static_cast<std::size_t>(length));
        take(block.data(), block.size());
    }
    bool atEnd() const { return pos_ == size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

std::string fileIs(const char* reason) { return std::string("the file is ") + reason; }
std::string itWas(const std::string& reason) { return "it was " + reason; }

// With no hook installed the settings count as an empty text.
const char* currentSimSettings() { return gHooks.simSettings != nullptr ? gHooks.simSettings() : ""; }
}  // namespace

// Keeps a copy, so the caller's struct need not outlive the call.
void setQuickSaveHooks(const QuickSaveHooks& hooks) { gHooks = hooks; }
const QuickSaveHooks& quickSaveHooks() { return gHooks; }

std::string releaseText() {
    const dvd::DiskID& id = dvd::getCurrentDiskID();
    char text[16];
    // The precisions stop reading after four and two characters, so the codes need no terminator.
    // Codes "XQBE" and "7K" with version 1 give "XQBE7K_01"; snprintf cuts whatever would pass 15
    // characters.
    std::snprintf(text, sizeof text, "%.4s%.2s_%02u", id.gameCode, id.makerCode, unsigned(id.version));
    return text;
}

std::uint64_t textHash(const std::string& text) {
    det::StateHasher hasher;
    // The cast gives bytes above 127 the same value whether char is signed or not. readFile
    // compares this hash with the stored one, so a change here makes existing saves fail that
    // check.
    for (const char c : text) hasher.addByte(static_cast<std::uint8_t>(c));
    return hasher.value();
}

bool encodeRecord(const SaveRecord& r, std::vector<std::uint8_t>& out) {
    const std::vector<std::uint8_t>* blocks[] = {&r.viewBlock, &r.controlBlock, &r.cardBlock, &r.carriedBlock,
                                                 &r.precisionBlock};
    // All limits are tested before out is touched, so a refused record leaves the caller's bytes
    // as they were. The input must match the tick count exactly: 3 ticks need 312 bytes.
    if (r.releaseText.size() > kMaxReleaseText || r.simSettings.size() > kMaxText || r.testSwitches.size() > kMaxText ||
        r.modeText.size() > kMaxText || r.tickCount > kMaxTicks ||
        r.records.size() != std::size_t(r.tickCount) * kRecordSize) {
        return false;
    }
    for (const auto* block : blocks) {
        if (block->size() > kMaxBlock) return false;
    }
    out.clear();
    // Only an estimate to spare reallocations; the vector still grows if the fields left out of
    // the sum need more than the slack.
    out.reserve(r.simSettings.size() + r.viewBlock.size() + r.controlBlock.size() + r.cardBlock.size() +
                r.records.size() + kWriteSlack);
    Writer w(out);
    w.bytes(kMagic, sizeof kMagic);
    w.u16(kFormatVersion);
    w.bytes(r.buildDigest.data(), r.buildDigest.size());
    w.text16(r.releaseText);
    w.text32(r.simSettings);
    w.u64(r.simSettingsHash);
    w.text32(r.testSwitches);
    w.text32(r.modeText);
    // This order is the file format; decodeRecord assigns the same five values one by one.
    for (const std::uint32_t v : {r.sessionSeed, r.day, r.stage, r.fileSlot, r.startTick}) w.u32(v);
    w.u8(r.tutorialFlag);
    for (const std::uint32_t v : r.clock) w.u32(v);
    w.u32(r.tickCount);
    w.u64(r.stateHash);
    for (const auto* block : blocks) w.block(*block);
    w.u16(kRecordVersion);
    w.u16(kRecordSize);
    // The tick count is stored a second time as the number of records, and decodeRecord requires
    // the two to agree.
    w.u32(r.tickCount);
    w.bytes(r.records.data(), r.records.size());
    // The CRC is computed before its own four bytes are appended, and covers everything from the
    // magic on.
    w.u32(crc32(out.data(), out.size()));
    return true;
}

// On false, r may already hold some of the fields, so the caller must not use it.
bool decodeRecord(const std::vector<std::uint8_t>& bytes, SaveRecord& r, std::string& error) {
    if (bytes.size() < kHeadSize) {
        error = fileIs("truncated");
        return false;
    }
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = fileIs("not a quick save");
        return false;
    }
    // Tested ahead of the CRC and the fields, so a file in another format gets the message about
    // its version and is never read with this layout.
    const unsigned version = bytes[4] | (unsigned(bytes[5]) << 8);
    if (version != kFormatVersion) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "it was written by another version of Quick Save (file format %u, this game reads %u)", version,
                      unsigned(kFormatVersion));
        error = text;
        return false;
    }
    if (bytes.size() < kLeastSize) {
        error = fileIs("truncated");
        return false;
    }
    // The last four bytes are the CRC. A file of the least size, 10 bytes, has bodyEnd 6 and no
    // fields at all, which passes here and then ends as truncated.
    const std::size_t bodyEnd = bytes.size() - kCrcSize;
    const std::uint32_t stored = bytes[bodyEnd] | (std::uint32_t(bytes[bodyEnd + 1]) << 8) |
                                 (std::uint32_t(bytes[bodyEnd + 2]) << 16) | (std::uint32_t(bytes[bodyEnd + 3]) << 24);
    if (crc32(bytes.data(), bodyEnd) != stored) {
        error = fileIs("CRC mismatch (damaged file)");
        return false;
    }

    // Ends at the CRC, so a wrong length cannot make the checksum bytes pass for field data.
    Reader in(bytes.data() + kHeadSize, bodyEnd - kHeadSize);
    in.take(r.buildDigest.data(), r.buildDigest.size());
    in.sized(in.u16(), kMaxReleaseText, r.releaseText);
    in.sized(in.u32(), kMaxText, r.simSettings);
    r.simSettingsHash = in.u64();
    in.sized(in.u32(), kMaxText, r.testSwitches);
    in.sized(in.u32(), kMaxText, r.modeText);
    r.sessionSeed = in.u32();
    r.day = in.u32();
    r.stage = in.u32();
    r.fileSlot = in.u32();
    r.startTick = in.u32();
    r.tutorialFlag = in.u8();
    for (std::uint32_t& word : r.clock) word = in.u32();
    r.tickCount = in.u32();
    if (!in.failed() && r.tickCount > kMaxTicks) in.inconsistent = true;
    r.stateHash = in.u64();
    for (std::vector<std::uint8_t>* block :
         {&r.viewBlock, &r.controlBlock, &r.cardBlock, &r.carriedBlock, &r.precisionBlock}) {
        in.sized(in.u32(), kMaxBlock, *block);
    }
    r.recordVersion = in.u16();
    r.recordSize = in.u16();
    const std::uint32_t count = in.u32();
    // Judged only while reading still works: after a failure both numbers may be 0, and a
    // truncated file would be reported as inconsistent.
    if (!in.failed() && (count != r.tickCount || r.recordSize == 0)) in.inconsistent = true;
    // count equals tickCount by now, so it is at most 16777216; times a 16-bit record size that
    // stays below 2^40 and cannot overflow.
    in.sized(std::uint64_t(count) * r.recordSize, UINT64_MAX, r.records);  // bounded by the file
    // Bytes left between the last record and the CRC also reject the file.
    if (!in.failed() && !in.atEnd()) in.inconsistent = true;
    if (in.inconsistent) {
        error = fileIs("inconsistent field");
        return false;
    }
    if (in.truncated) {
        error = fileIs("truncated");
        return false;
    }
    return true;
}

// The first failed check ends the read, so the order of the checks decides which message the
// player gets. On false, r and mode may be partly filled.
bool readFile(const std::string& path, SaveRecord& r, ModeInfo& mode, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readBytes(path, bytes, error)) return false;
    if (!decodeRecord(bytes, r, error)) return false;
    bytes = {};
    std::array<std::uint8_t, kBuildDigestSize> digest{};
    if (!buildFingerprint(digest)) {
        error = "cannot read this game's executable to identify the build";
        return false;
    }
    if (digest != r.buildDigest) {
        error = itWas("made by a different build of the game");
        return false;
    }
    if (r.releaseText != releaseText()) {
        error = itWas("made with a different game release (region)");
        return false;
    }
    const std::string now = currentSimSettings();
    // The hash alone decides; the saved settings text only serves the message.
    if (r.simSettingsHash != textHash(now)) {
        error =
            itWas("made with different sim-affecting settings") + " (saved: " + r.simSettings + ", now: " + now + ")";
        return false;
    }
    const std::string switches = testSwitches();
    if (r.testSwitches != switches) {
        error = itWas("made with different test switches (BUDLET_NETPLAY_SEED and the like)") + " (saved: '" +
                r.testSwitches + "', now: '" + switches + "')";
        return false;
    }
    if (!parseModeText(r.modeText, mode)) {
        error = "its mode text cannot be read";
        return false;
    }
    // decodeRecord accepts any record size but 0, so the one version and size this game can use
    // are enforced here.
    if (r.recordVersion != kRecordVersion || r.recordSize != kRecordSize) {
        error = "its input records are not BDNI v4";
        return false;
    }
    // Outside VS the card block must be exactly 32768 bytes and the slot 0 to 3. A VS save must
    // carry slot 0, and its card block size is not checked here.
    if (mode.vs == 0) {
        if (r.cardBlock.size() != kCardBlockSize) {
            error = "its card block has the wrong size";
            return false;
        }
        if (r.fileSlot > std::uint32_t(kLastSlot)) {
            error = "its file slot is out of range";
            return false;
        }
    } else if (r.fileSlot != std::uint32_t(kVersusSlot)) {
        error = "its file slot is out of range";
        return false;
    }
    return true;
}

// Takes the first acceptable file in the order listExisting returns. The record, mode and path
// change only on success.
bool SaveRecord::pickNewest(ModeInfo& mode, std::string& path, std::string& error) {
    const std::vector<std::string> files = listExisting();
    if (files.empty()) {
        error = "there is no quick save yet";
        return false;
    }
    std::string reason;
    for (const std::string& file : files) {
        // Fresh for each file, so fields from a rejected file cannot leak into the next one.
        SaveRecord candidate;
        ModeInfo candidateMode;
        std::string readError;
        std::string why;
        if (!readFile(file, candidate, candidateMode, readError)) {
            why = readError;
        } else if (candidateMode.vs != 0) {
            why = "the newest quick save is a VS match, which loads only at launch with --vs-map";
        } else if (file != pathForSlot(static_cast<int>(candidate.fileSlot))) {
            why = "a quick save file was copied or renamed from another slot";
        } else {
            *this = std::move(candidate);
            mode = std::move(candidateMode);
            path = file;
            return true;
        }
        // Keeps the reason of the first file tried. If that one is damaged and the second is a VS
        // match, a good third still loads; with no good file, the damage is what gets reported.
        if (reason.empty()) reason = why;
    }
    error = reason;
    return false;
}

}  // namespace ambrel::quicksave
