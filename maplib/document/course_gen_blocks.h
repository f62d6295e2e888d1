#pragma once
// Generator objects a map takes over from a game course: each keeps the course's generator record
// as a block of bytes (base64 in CourseGen::data). This reads and changes the few values a user
// may edit without knowing the rest of the record, and collects the blocks into the map's two
// generator files.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/document/map_def.h"
#include "maplib/document/map_doc.h"
#include "maplib/gameformats/gen_file.h"

namespace ambrel {

// The editable summary of one block. The generation kinds are "1one" (one birth), "aton" (a
// number at once) and "irnd" (a random number).
struct CourseGenInfo {
    std::string objectType;
    std::string areaType;
    std::string generateType;
    std::int32_t enemyKind = -1;  // the kind number of a "teki" object
    std::int32_t bossKind = -1;   // the kind number of a "boss" object
    bool hasRadius = false;
    bool hasCount = false;
    bool hasMinimum = false;
    bool hasAngle = false;
    bool hasRespawn = false;
    float radius = 0;              // "circ" area p00
    std::int32_t count = 1;        // "aton" p00, "irnd" p01 (the most)
    std::int32_t minimum = 1;      // "irnd" p00
    std::int32_t angle = 0;        // "1one" p01, degrees
    std::int32_t respawnDays = 0;  // generation b00, 0 = never
};

// The one generator record the bytes hold; false unless they read as exactly one record.
bool decodeGenBlock(const std::vector<std::uint8_t>& block, GenRecord& record);
// Fills the summary from the object's block; false (summary at its starting values) when the
// block cannot be read.
bool inspectCourseGen(const CourseGen& gen, CourseGenInfo& info);
// Writes the summary's present values back into the object's block; an unreadable block stays.
void applyCourseGenInfo(CourseGen& gen, const CourseGenInfo& info);
// Overwrites the four value bytes of the named parameter, most significant first; nothing when
// the parameter is missing, holds three bytes or fewer, or lies outside the block.
void writeGenParam(std::vector<std::uint8_t>& block, const std::vector<GenParam>& params, const char (&name)[4],
                   std::int32_t value);

// Gathers the blocks of one conversion into the default and plants lists and counts the enemies
// and bosses they place into the target.
class GenCollector {
public:
    explicit GenCollector(MapDef& target) : target_(target) {}
    // Writes the object's position into its block and files it; "generador roto" when the block
    // is too short to hold a position.
    void add(const CourseGen& gen);
    const std::vector<std::vector<std::uint8_t>>& defaultBlocks() const { return defaultBlocks_; }
    const std::vector<std::vector<std::uint8_t>>& plantsBlocks() const { return plantsBlocks_; }

private:
    MapDef& target_;
    std::vector<std::vector<std::uint8_t>> defaultBlocks_;
    std::vector<std::vector<std::uint8_t>> plantsBlocks_;
};

}  // namespace ambrel
