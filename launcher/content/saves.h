#pragma once
// Saves of an install's memory card, handled by the launcher itself: imports of save exports
// (.gci) and of card files, dated backups beside the card folder, replacement through staged
// files, and the restore of the newest backup.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace budlet::launcher {

enum class GameKind { other = 0, first = 1, second = 2 };

struct GciSave {
    std::vector<std::uint8_t> header;  // the 64 bytes as stored
    std::vector<std::uint8_t> data;
    std::string fileName;  // the card file name, made safe
    std::string gameId;    // game code then maker code
};

struct PreparedSave {
    std::string name;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> meta;  // the 108-byte status record
    bool fromCardFile = false;
};

enum class ImportOutcome { ready = 0, alreadyCurrent = 1, refused = 2 };

struct BackupEntry {
    std::filesystem::path path;
    std::string name;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

inline constexpr std::size_t kCardStatusSize = 108;

bool readGciSave(const std::vector<std::uint8_t>& bytes, GciSave& save, std::string& message);
bool sameGameId(const std::string& found, const std::string& install);
GameKind gameOfId(const std::string& id);
std::string gameDisplayName(GameKind kind);
std::string gameSaveFileName(GameKind kind);
GameKind identifyCardFile(const std::vector<std::uint8_t>& bytes);
std::uint32_t cardBlockChecksum(const std::uint8_t* block, bool bigEndian);
std::vector<std::uint8_t> statusFromGci(const GciSave& save);
std::vector<std::uint8_t> freshCardStatus(const std::string& name, std::uint32_t length, const std::string& installId);
std::string wrongGameMessage(const std::string& found, GameKind kind, const std::string& installId);

// The install's memory card: the game's own save folder for that install, then "card0".
std::filesystem::path cardFolder(const std::filesystem::path& installFolder);
ImportOutcome importSave(const std::filesystem::path& source, const std::string& installId,
                         const std::filesystem::path& card, PreparedSave& prepared, std::string& message);

std::filesystem::path backupsFolder(const std::filesystem::path& card);
bool parseBackupName(const std::string& name, BackupEntry& entry);
std::vector<BackupEntry> listBackups(const std::filesystem::path& card);
std::string formatBackupTime(const BackupEntry& entry);
bool backupCardSave(const std::filesystem::path& card, const std::string& name, std::string& message,
                    BackupEntry* made = nullptr);
// `status` may be null: the card's old status record is then removed.
bool replaceCardSave(const std::filesystem::path& card, const std::string& name, const std::vector<std::uint8_t>& data,
                     const std::vector<std::uint8_t>* status, std::string& message, BackupEntry* made = nullptr);
bool writePreparedSave(const PreparedSave& save, const std::filesystem::path& card, bool overwrite,
                       std::string& message, BackupEntry* made = nullptr);
bool restoreNewestBackup(const std::filesystem::path& card, std::string& message, BackupEntry* restored = nullptr,
                         std::string* restoredName = nullptr);

}  // namespace budlet::launcher
