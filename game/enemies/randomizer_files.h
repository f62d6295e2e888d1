#pragma once
// The randomizer's plain-text files in the working folder: the spoiler of the current run (where
// every ship part went; the enemy and boss swaps are appended as stages load) and, once per process
// when BUDL_RND_AUDIT asks for it, the audit of every generator of the five story stages. Main thread.
#include <cstdint>
#include <cstdio>

namespace ambrel::randomizer {

// Rewrites "randomizer_spoiler.txt" for a randomizer run with the spoiler flag; nothing otherwise
// or when the file cannot be written.
void writeSpoiler();

// A pellet id for the audit: "none", the id with its configuration's name and carrier counts
// (" PART" after a ship part), or the id followed by "(?)" without a configuration.
struct PelletIdText {
    char text[96];
};
PelletIdText describePelletId(std::uint32_t id);

// What one audit counted.
struct AuditCounts {
    static constexpr int kEnemyKinds = 35;
    static constexpr int kBossIds = 16;
    int files = 0;
    int generators = 0;
    int partLocations = 0;
    int enemies[kEnemyKinds] = {};
    int bosses[kBossIds] = {};
};

// One generator file of a stage folder listed into `out`, generator by generator; a missing file
// writes nothing.
void auditGeneratorFile(std::FILE* out, AuditCounts& counts, int stage, const char* folder, const char* fileName);
// "randomizer_audit.txt" once per process, on the first call after the pellet manager exists, when
// BUDL_RND_AUDIT is set and does not start with "0"; a run need not be a randomizer run.
void writeAudit();

}  // namespace ambrel::randomizer
