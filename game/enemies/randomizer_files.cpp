/*
 * Writes two text reports, the spoiler and the audit. The spoiler pairs each catalog row with the
 * manifest entry of the same index. The audit walks the stage list, turns each stage's file name
 * into a folder and reads the generator files there through the game's own Generator::read, while
 * one AuditCounts gathers the totals printed at the end. Both describe pellets through the pellet
 * manager's configurations, and gAuditDone keeps the audit from running twice.
 */
#include "game/enemies/randomizer_files.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "game/enemies/enemy_generator.h"
#include "game/enemies/teki_personality.h"
#include "game/port/randomizer_manifest.h"
#include "game/port/randomizer_run.h"
#include "game/port/randomizer_shuffle.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/flow/stage_info.h"
#include "game/world/gen_objects.h"
#include "game/world/generator.h"
#include "platform/system_info.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::randomizer {

namespace {

constexpr std::uint32_t kSpoilerFlag = 0x200;
constexpr const char* kStageNames[] = {"Impact Site", "Forest of Hope", "Forest Navel", "Distant Spring",
                                       "Final Trial"};

const char* stageName(int stage) { return stage >= 0 && stage < 5 ? kStageNames[stage] : "?"; }

// Start parts never get this far, because writeSpoiler prints them on a separate path.
const char* kindWord(PartKind kind) {
    switch (kind) {
        case kGroundPart:
            return "ground";
        case kEnemyPart:
            return "enemy";
        default:
            return "boss";
    }
}

// The pellet manager's configuration with that id, or none.
PelletConfig* configById(std::uint32_t id) {
    // Before the pellet manager exists each id counts as unknown, so the spoiler can still be
    // written, only without names.
    if (pelletMgr == nullptr) return nullptr;
    const int index = pelletMgr->getConfigIndex(FourCharId{id});
    return index >= 0 ? pelletMgr->getConfigByIndex(index) : nullptr;
}

// Gives an empty text instead of null, since the result goes straight to a %s.
const char* nameOf(const PelletConfig* config) {
    return config == nullptr || config->name.value.text == nullptr ? "" : config->name.value.text;
}

// The name of the pellet configuration with that id, empty when there is none.
const char* configName(std::uint32_t id) { return nameOf(configById(id)); }

constexpr int kStoryStages = 5;
constexpr int kDayFiles = 30;  // "0.gen" to "29.gen"
constexpr std::uint32_t kMaxAuditedGenerators = 0x10000;
const FourCharId kNone{"none"};
const FourCharId kCircle{"circ"};
const FourCharId kVersion01{"v0.1"};
bool gAuditDone = false;

// The result comes from the caller's buffer, so it must be printed before the same buffer is
// passed in again.
const char* idOr(const GenBase* part, IdText& text) {
    if (part == nullptr) return "????";
    text = idText(part->id.value);
    return text.text;
}

// The object's own details of an audit line; true when the generator holds a ship part.
bool writeObjectDetails(std::FILE* out, AuditCounts& counts, GenObject& object) {
    // The id alone decides which static_cast follows, so each id tested here must belong to
    // exactly the class it is cast to.
    const std::uint32_t id = object.id.value;
    if (id == FourCharId{"boss"}.value) {
        auto& boss = static_cast<GenObjectBoss&>(object);
        // A negative index means no drop. The id then stays 0, which describePelletId prints as
        // "none".
        const PelletConfig* drop = pelletMgr != nullptr && boss.d >= 0 ? pelletMgr->getConfigByIndex(boss.d) : nullptr;
        const std::uint32_t dropId = drop != nullptr ? drop->id.value : 0;
        std::fprintf(out, "\tboss=%d:%s items=%d/%d/%d cfgIdx=%d drop=%s", boss.kind,
                     boss.kind >= 0 && boss.kind < kBossIds ? bossName(boss.kind) : "?", boss.a, boss.b, boss.c, boss.d,
                     describePelletId(dropId).text);
        // An out-of-range kind is still printed, with "?" for its name, but is left out of the
        // tally to stay inside the array.
        if (boss.kind >= 0 && boss.kind < AuditCounts::kBossIds) ++counts.bosses[boss.kind];
        return PelletMgr::isUfoPartId(FourCharId{dropId});
    }
    if (id == FourCharId{"item"}.value) {
        std::fprintf(out, "\titem=%d", static_cast<GenObjectItem&>(object).kind);
    } else if (id == FourCharId{"pelt"}.value) {
        auto& pellet = static_cast<GenObjectPellet&>(object);
        std::fprintf(out, "\tpellet=%s cfgIdx=%d", describePelletId(pellet.pelletId.value).text, pellet.configIndex);
        return PelletMgr::isUfoPartId(pellet.pelletId);
    } else if (id == FourCharId{"plnt"}.value) {
        std::fprintf(out, "\tplant=%d", static_cast<GenObjectPlant&>(object).kind);
    } else if (id == FourCharId{"teki"}.value) {
        auto& teki = static_cast<GenObjectTeki&>(object);
        std::fprintf(out, "\tteki=%d:%s", teki.kind,
                     teki.kind >= 0 && teki.kind < kEnemyKinds ? enemyName(teki.kind) : "?");
        if (teki.kind >= 0 && teki.kind < AuditCounts::kEnemyKinds) ++counts.enemies[teki.kind];
        // Without a personality there is no drop to examine, and control falls through to the
        // final false.
        if (const TekiPersonality* p = teki.personality) {
            std::fprintf(out, " drop=%s pelletKind=%d pelletColor=%d", describePelletId(p->pelletId.value).text,
                         p->pelletKind, p->pelletColour);
            return PelletMgr::isUfoPartId(p->pelletId);
        }
    } else if (id == FourCharId{"work"}.value) {
        auto& work = static_cast<GenObjectWorkObject&>(object);
        std::fprintf(out, "\twork=%d shape=%d", work.kind, work.shapeIndex);
    }
    return false;
}

}  // namespace

void writeSpoiler() {
    const RunHeader& header = runHeader();
    if (!header.randomizer || (header.randomizerFlags & kSpoilerFlag) == 0) return;
    std::FILE* file = std::fopen("randomizer_spoiler.txt", "w");
    if (file == nullptr) return;
    const ManifestCache& cache = currentManifest();
    char seed[kSeedTextSize] = {};
    formatSeed(header.seed, seed);
    std::fprintf(file, "Randomizer version: %u\nCatalog version: %u\nSeed: %s\nFlags: %08x\nManifest hash: %016llx\n",
                 unsigned(header.algorithmVersion), unsigned(header.catalogVersion), seed,
                 unsigned(header.randomizerFlags), static_cast<unsigned long long>(cache.hash));
    std::fprintf(file, "Manifest attempts: %u\n\n[Pieces]\n", unsigned(cache.attempts));
    for (int row = 0; row < kCatalogRows; ++row) {
        const PartLocation& at = partCatalog[row];
        if (at.kind == kStartPart) {
            std::fprintf(file, "%s / %s #%d: %s (collected at start)\n", stageName(at.stage), at.file, at.index,
                         idText(at.partId).text);
            continue;
        }
        // The manifest is indexed by catalog row: partId is what the place held in the catalog,
        // and this entry is what it holds in the current run.
        const std::uint32_t now = cache.manifest[row];
        std::fprintf(file, "%s / %s #%d (%s, was %s): %s %s\n", stageName(at.stage), at.file, at.index,
                     kindWord(at.kind), idText(at.partId).text, idText(now).text, configName(now));
    }
    std::fclose(file);
}

PelletIdText describePelletId(std::uint32_t id) {
    PelletIdText out{};
    // Zero and the id "none" both stand for no pellet, so neither is looked up.
    if (id == 0 || id == kNone.value) {
        std::snprintf(out.text, sizeof out.text, "none");
        return out;
    }
    const IdText text = idText(id);
    // snprintf cuts a long configuration name to fit the 96-byte buffer, so the text always ends
    // properly.
    if (const PelletConfig* config = configById(id)) {
        std::snprintf(out.text, sizeof out.text, "%s%s \"%s\" carry=%d-%d", text.text,
                      PelletMgr::isUfoPartId(FourCharId{id}) ? " PART" : "", nameOf(config), config->minCarriers.value,
                      config->maxCarriers.value);
    } else {
        std::snprintf(out.text, sizeof out.text, "%s(?)", text.text);
    }
    return out;
}

void auditGeneratorFile(std::FILE* out, AuditCounts& counts, int stage, const char* folder, const char* fileName) {
    char path[256];
    std::snprintf(path, sizeof path, "%s%s", folder, fileName);
    Stream* stream = gsys->openFile(path, true, true);
    if (stream == nullptr) return;
    // The head: version, start position and, in the newer head, the start angle.
    const FourCharId version{readReversedWord(*stream)};
    // These values are read only to move the stream on to the count. A "v0.1" head has one more
    // word, and leaving it unread would make the start angle pass for the generator count.
    for (int i = 0; i < 3; ++i) stream->readInt();
    if (version == kVersion01) stream->readInt();
    const auto count = static_cast<std::uint32_t>(stream->readInt());
    const int pending = stream->getPending();
    // A damaged count must not drive the loop. A stored -1 becomes 4294967295 and fails the first
    // limit, and a count larger than what the stream still has pending cannot be real.
    if (count > kMaxAuditedGenerators || pending < 0 || count > static_cast<std::uint32_t>(pending)) {
        std::fprintf(out, "# %s: invalid generator count %d\n", path, static_cast<int>(count));
        stream->close();
        return;
    }
    ++counts.files;
    std::fprintf(out, "# %s: %d generators\n", path, static_cast<int>(count));
    // cacheFlag is static and shared with other generator code, so its value is saved here and put
    // back after the loop. The early returns above come before the change and need no restoring.
    const bool cacheForm = GenBase::cacheFlag;
    GenBase::cacheFlag = false;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        // A fresh Generator for each record keeps one record's values out of the next. Records are
        // read strictly in sequence, since each starts where the previous read stopped.
        Generator g;
        g.read(*stream);
        IdText text{};
        std::fprintf(out, "%d\t%s\t%d\t%s\t%.1f\t%.1f\t%.1f", stage, fileName, i, idOr(g.genObject, text),
                     static_cast<double>(g.position.x), static_cast<double>(g.position.y),
                     static_cast<double>(g.position.z));
        if (g.genArea != nullptr && g.genArea->id == kCircle) {
            std::fprintf(out, "\tarea=circ r=%.0f", static_cast<double>(g.genArea->getRadius()));
        } else {
            std::fprintf(out, "\tarea=%s", idOr(g.genArea, text));
        }
        std::fprintf(out, "\ttype=%s", idOr(g.genType, text));
        if (g.genType != nullptr)
            std::fprintf(out, " resurrect=%d carry=%d", g.genType->b00.value, g.genType->b01.value);
        std::fprintf(out, "\tflags=%x", g.generatorFlags);
        // The details are written by the call inside this condition, so they come before the mark.
        // A generator adds at most one part location.
        if (g.genObject != nullptr && writeObjectDetails(out, counts, *g.genObject)) {
            std::fprintf(out, "\t<<PART>>");
            ++counts.partLocations;
        }
        std::fprintf(out, "\n");
        ++counts.generators;
    }
    GenBase::cacheFlag = cacheForm;
    stream->close();
}

void writeAudit() {
    // Leaving here without setting the flag lets a later call try again once the pellet manager
    // exists.
    if (gAuditDone || pelletMgr == nullptr) return;
    const std::optional<std::string> audit = platform::getEnv("BUDL_RND_AUDIT");
    // Only the first character counts: "0" and "01" both turn the audit off, "1" turns it on.
    if (!audit || audit->starts_with('0')) return;
    // Set before the file is opened, so a failed open is reported once and not tried again.
    gAuditDone = true;
    std::FILE* out = std::fopen("randomizer_audit.txt", "w");
    if (out == nullptr) {
        std::fprintf(stderr, "[RND audit] cannot write randomizer_audit.txt\n");
        return;
    }
    std::fprintf(out, "# Randomizer generator audit (algorithm %d, catalog %d)\n", int(kAlgorithmVersion),
                 int(kCatalogVersion));
    std::fprintf(out, "# stage\tfile\tindex\tobject\tx\ty\tz\tarea\ttype\tflags\tdetails\n");
    AuditCounts counts;
    for (CoreNode* n = stageList().child; n != nullptr; n = n->next) {
        const StageInfo& stage = *static_cast<StageInfo*>(n);
        // Course ids from 5 upward are not story stages, and without a file name no folder can be
        // derived.
        if (stage.courseId >= kStoryStages || stage.fileName == nullptr) continue;
        // "stages/forest.ini" lies in the folder "stages/forest/".
        char folder[256];
        std::snprintf(folder, sizeof folder, "%s", stage.fileName);
        // The last dot becomes the slash and the character after it the terminator, so the
        // extension vanishes. Even a name ending in a dot has room, because its old terminator is
        // overwritten.
        char* dot = std::strrchr(folder, '.');
        if (dot == nullptr) continue;
        dot[0] = '/';
        dot[1] = '\0';
        const int number = stage.courseId;
        std::fprintf(out, "\n## stage %d %s (%s)\n", number, stage.stageName != nullptr ? stage.stageName : "", folder);
        // These names are tried in every story stage's folder, and the ones that do not exist
        // leave no trace in the audit or its file count.
        for (const char* file : {"default.gen", "init.gen", "plants.gen"}) {
            auditGeneratorFile(out, counts, number, folder, file);
        }
        for (int day = 0; day < kDayFiles; ++day) {
            char file[16];
            std::snprintf(file, sizeof file, "%d.gen", day);
            auditGeneratorFile(out, counts, number, folder, file);
        }
        // The day range and limit are only printed. They do not filter, so each named range file
        // is audited whatever the current day.
        for (CoreNode* f = stage.genFiles.child; f != nullptr; f = f->next) {
            const GenFileInfo& range = *static_cast<GenFileInfo*>(f);
            if (range.fileName == nullptr) continue;
            std::fprintf(out, "# range file %s days %d-%d limit %d\n", range.fileName, range.firstDay, range.lastDay,
                         range.dayLimit);
            auditGeneratorFile(out, counts, number, folder, range.fileName);
        }
    }
    std::fprintf(out, "\n## totals: %d files, %d generators, %d part locations\n", counts.files, counts.generators,
                 counts.partLocations);
    std::fprintf(out, "## teki spawns by type\n");
    // This loop uses the namespace's kEnemyKinds while the array is sized by
    // AuditCounts::kEnemyKinds, 35. The first must not exceed the second, or the read runs past
    // the end.
    for (int kind = 0; kind < kEnemyKinds; ++kind) {
        // Either flag alone is enough to label the kind "excluded".
        const bool excluded = (enemyTable[kind].flags & (kExcluded | kPieceOfAnother)) != 0;
        std::fprintf(out, "%d\t%s\t%d\t%s\n", kind, enemyName(kind), counts.enemies[kind],
                     excluded ? "excluded" : "pool");
    }
    std::fprintf(out, "## boss spawns by GenBossID\n");
    // The same rule ties the namespace's kBossIds to the 16 entries of counts.bosses.
    for (int id = 0; id < kBossIds; ++id) std::fprintf(out, "%d\t%s\t%d\n", id, bossName(id), counts.bosses[id]);
    std::fprintf(out, "## registered ship parts\n");
    for (int i = 0; i < pelletMgr->configCount; ++i) {
        const PelletConfig* config = pelletMgr->getConfigByIndex(i);
        // Configurations that are not ship parts are skipped, but the printed number stays the
        // configuration index, so it can be matched with the cfgIdx values above.
        if (config == nullptr || !PelletMgr::isUfoPartId(config->id)) continue;
        std::fprintf(out, "%d\t%s\n", i, describePelletId(config->id.value).text);
    }
    std::fclose(out);
    std::fprintf(stderr, "[RND audit] wrote randomizer_audit.txt: %d files, %d generators, %d part locations\n",
                 counts.files, counts.generators, counts.partLocations);
}

}  // namespace ambrel::randomizer
