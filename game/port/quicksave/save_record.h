#pragma once
// The quick save file: how a day began and every tick of input since, little-endian, closed by a
// CRC-32. This file holds the parsed record, its writer's byte form and the reader with every
// check it makes, in order, with its message.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/port/quicksave/mode_text.h"

namespace ambrel::quicksave {

inline constexpr std::uint16_t kFormatVersion = 2;
inline constexpr std::size_t kBuildDigestSize = 32;
inline constexpr std::uint32_t kMaxReleaseText = 64;
inline constexpr std::uint32_t kMaxText = 65536;
inline constexpr std::uint32_t kMaxBlock = 1048576;
inline constexpr std::uint32_t kMaxTicks = 16777216;
inline constexpr std::uint16_t kRecordVersion = 4;
inline constexpr std::uint16_t kRecordSize = 104;
inline constexpr int kClockWords = 12;
inline constexpr std::uint32_t kCardBlockSize = 32768;
inline constexpr std::int32_t kVersusSlot = 0;
inline constexpr std::int32_t kLastSlot = 3;
// The largest file the reader takes: a whole file of maximal fields.
inline constexpr std::uint64_t kMaxFileSize = 2164789248ull;

struct SaveRecord {
    std::array<std::uint8_t, kBuildDigestSize> buildDigest{};
    std::string releaseText;
    std::string simSettings;
    std::uint64_t simSettingsHash = 0;
    std::string testSwitches;
    std::string modeText;
    std::uint32_t sessionSeed = 0;
    std::uint32_t day = 0;
    std::uint32_t stage = 0;
    std::uint32_t fileSlot = 0;
    std::uint32_t startTick = 0;
    std::uint8_t tutorialFlag = 0;
    std::uint32_t clock[kClockWords] = {};
    std::uint32_t tickCount = 0;
    std::uint64_t stateHash = 0;
    std::vector<std::uint8_t> viewBlock;
    std::vector<std::uint8_t> controlBlock;
    std::vector<std::uint8_t> cardBlock;
    std::vector<std::uint8_t> carriedBlock;
    std::vector<std::uint8_t> precisionBlock;
    std::uint16_t recordVersion = kRecordVersion;
    std::uint16_t recordSize = kRecordSize;
    std::vector<std::uint8_t> records;

    // The newest loadable quick save of a card file (for a load from the title or the file select).
    bool pickNewest(ModeInfo& mode, std::string& path, std::string& error);
};

// What the reader compares with the running game; filled by the wiring place.
struct QuickSaveHooks {
    // `ambrel::settings::simcfg` now.
    const char* (*simSettings)() = nullptr;
};
void setQuickSaveHooks(const QuickSaveHooks& hooks);
const QuickSaveHooks& quickSaveHooks();

// This edition's release text ("XQBE7K_01" for the USA edition), from the disc identifier.
std::string releaseText();
// FNV-1a 64 of a text.
std::uint64_t textHash(const std::string& text);

// The file's bytes (fields 1 to 30 and the CRC); false when a limit is exceeded.
bool encodeRecord(const SaveRecord& record, std::vector<std::uint8_t>& out);
// Steps 2 to 4 of the reader: the form of the file, without comparing it with the running game.
bool decodeRecord(const std::vector<std::uint8_t>& bytes, SaveRecord& record, std::string& error);
// Reads and checks a quick save; on false `error` says why.
bool readFile(const std::string& path, SaveRecord& record, ModeInfo& mode, std::string& error);

}  // namespace ambrel::quicksave
