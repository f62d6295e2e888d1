/*
 * Turns a StorySave into the bytes of a play-state block and, when asked, into a whole save file.
 * storySaveBlock writes the fields in a fixed order and brings the result to the block size;
 * storySaveFile lays that block over one copy in the process-wide card image and returns the
 * image's bytes.
 */
#include "tests/support/story_save_writer.h"

#include <cstring>

#include "game/port/card/save_layout.h"
#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {
constexpr int kCacheBytes = 0x6C00;
constexpr int kCourses = 5;
constexpr std::uint8_t kDeadCourse = 255;
constexpr int kDescriptorWords = 8;  // after the course number
}  // namespace

std::vector<std::uint8_t> storySaveBlock(const StorySave& save) {
    BeWriter out;
    out.u8(save.kind).u8(save.fileIndex).u8(save.day).u8(save.third);
    for (std::int32_t value : save.values) out.s32(value);
    // Any other kind ends after the 20-byte header; the rest of its block is zero, apart from the
    // rules.
    if (save.kind == 2) {
        out.id("cont");
        for (std::int32_t count : save.containers) out.s32(count);
        out.id("cach").s32(0).s32(kCacheBytes).zeros(kCacheBytes);
        // Each course takes 37 bytes: the marker, its number and eight zero words.
        for (int course = 0; course < kCourses; ++course) {
            out.u8(kDeadCourse).s32(course);
            for (int i = 0; i < kDescriptorWords; ++i) out.s32(0);
        }
        out.id("tolm");
        for (std::size_t i = 0; i < save.stages.size() && i < std::size_t(kCourses); ++i) {
            const SavedStage& stage = save.stages[i];
            // An override changes just the count: with 3 given and one Budlet buried, the count
            // says 3 but a single 7-byte record follows.
            out.u32(stage.countOverride.value_or(static_cast<std::uint32_t>(stage.buried.size())));
            for (const SavedBuriedBudl& budl : stage.buried) {
                out.u16(std::uint16_t(budl.x)).u16(std::uint16_t(budl.y)).u16(std::uint16_t(budl.z)).u8(budl.packed);
            }
        }
        out.id("ufop").u8(save.shipLevel);
        out.bytes(save.demoFlags.data(), save.demoFlags.size());
        out.bytes(save.resultFlags.data(), save.resultFlags.size());
        for (std::int16_t value : save.resultTable) out.u16(std::uint16_t(value));
        out.s32(save.partCountOverride.value_or(static_cast<std::int32_t>(save.partStates.size())));
        out.bytes(save.partStates.data(), save.partStates.size());
        for (std::int32_t word : save.firstWords) out.s32(word);
        out.s32(save.partsCollected).s32(save.nextCounter);
        out.u8(save.containerFlag).u8(save.tutorial).u8(save.flagAfterTutorial).u8(save.flags).u8(save.courseMask);
        out.bytes(save.courseBytes.data(), save.courseBytes.size());
        for (std::int32_t word : save.lastWords) out.s32(word);
        out.id("limg");
        for (std::size_t i = 0; i < save.stages.size() && i < std::size_t(kCourses); ++i) {
            out.bytes(save.stages[i].genFileFlags.data(), save.stages[i].genFileFlags.size());
        }
        out.id("visf");
        // Always five bytes, unlike the stage loops above, which write nothing for absent stages.
        for (int i = 0; i < kCourses; ++i) out.u8(std::size_t(i) < save.stages.size() ? save.stages[i].visited : 0);
        out.bytes(save.partTables.data(), save.partTables.size());
    }
    std::vector<std::uint8_t> block = out.data();
    // Pads with zeros, or cuts off what exceeds the block size. The rules go in afterwards, as
    // they need the full-size buffer.
    block.resize(kStorySaveBlockSize, 0);
    if (save.rules) card::writeRunRules(block.data(), *save.rules);
    return block;
}

std::vector<std::uint8_t> storySaveFile(const StorySave& save) {
    // A new file's copies belong to the slots 0, 1, 2 and 0: each slot's last copy is its newest.
    constexpr int kNewestCopyOfSlot[card::kFileSlots] = {3, 1, 2};
    // Replaces whatever the card image held, so it must come before the copy is filled.
    card::buildDefaultImage();
    const std::vector<std::uint8_t> block = storySaveBlock(save);
    std::uint8_t* copy = card::playCopy(kNewestCopyOfSlot[save.fileIndex % card::kFileSlots]);
    std::memcpy(copy, block.data(), block.size());
    // Sealing comes last so that it covers the new contents.
    card::sealPlayCopy(copy, card::saveCounters().playSequence);
    return {card::cardImage(), card::cardImage() + card::kSaveFileSize};
}

const char* storySaveCardFolder(const StorySave& save) {
    // Absent rules count as no randomizer.
    return save.rules && save.rules->randomizer ? "randomizer/card0" : "card0";
}

}  // namespace ambrel::test
