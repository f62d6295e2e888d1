#pragma once
// The progression facts: one plain-value record of the player's story progress, the whole input
// of the progression diagnosis. A snapshot of the progress (taken after a load and after every
// stage set-up) merged with, at stage set-up, an inventory of the built stage.
#include <cstdint>
#include <optional>

namespace pc::progression {

constexpr int kColours = 3;  // 0 blue, 1 red, 2 yellow
constexpr int kBlue = 0;
constexpr int kRed = 1;
constexpr int kYellow = 2;
constexpr int kShipParts = 30;
constexpr int kAreaThresholds = 5;
constexpr int kEnginePart = 4;  // the part that ends the tutorial

// The parts' four-character codes, read as big-endian numbers, in index order.
extern const std::uint32_t kPartCodes[kShipParts];
// Parts that never count as required (un04, un09, un10, un11, un14).
bool isOptionalPart(int index);
// The ship capability bit a part gives, 0 for most parts.
std::uint8_t capabilityBit(int index);

// Run kinds, first match wins when the snapshot is taken.
enum RunKind : std::uint8_t {
    kOnePlayerRun = 0,
    kTwoPlayerChoiceRun = 1,
    kTwoCaptainRun = 2,
    kMissionRun = 3,
    kChallengeRun = 4,
    kUnlockAllRun = 5,
    kSpeedrunRun = 7,
};

struct ColourFacts {
    std::uint8_t unlocked = 0;
    std::uint8_t booted = 0;
    std::uint8_t displayed = 0;
    std::uint8_t discovered = 0;
    std::uint8_t plucked = 0;
    std::int32_t inOnion = 0;
    std::int32_t liveInField = 0;
    std::int32_t inGround = 0;
    std::int32_t plantedElsewhere = 0;
    std::int32_t queuedSeeds = 0;
    std::uint8_t seedHandledByGame = 0;
    std::uint8_t onionPresent = 0;
};

// Everything of the facts that does not come from a stage inventory.
struct ProgressionSnapshot {
    std::uint8_t runKind = kOnePlayerRun;
    std::uint8_t forcedProgress = 0;
    std::uint64_t slotId = 0;
    std::int32_t clockDay = 0;
    std::uint8_t dayMatchesClock = 0;
    std::int32_t areaThresholds[kAreaThresholds] = {};
    std::uint8_t partTableComplete = 0;
    std::uint8_t partIdsDecoded = 0;
    std::uint8_t partOwned[kShipParts] = {};
    std::int32_t currParts = 0;
    std::int32_t requiredParts = 0;
    std::uint8_t upgradeLevel = 0;
    std::uint8_t shipEffectBits = 0;
    std::uint8_t courseOpenMask = 0;
    std::uint8_t tutorialFlag = 0;
    std::uint8_t firstDeliveryFlag = 0;
    std::uint8_t dayEnded = 0;
    ColourFacts colours[kColours];  // the snapshot's own colour fields; inventory fields stay 0
};

// What the built stage holds, per colour, at stage set-up.
struct StageInventory {
    std::int32_t liveInField[kColours] = {};
    std::int32_t inGround[kColours] = {};
    std::int32_t queuedSeeds[kColours] = {};
    std::uint8_t seedHandledByGame[kColours] = {};
    std::uint8_t onionPresent[kColours] = {};
    std::uint8_t freeSeedSlot = 0;
};

constexpr std::uint8_t kNoInventory = 1;
constexpr std::uint8_t kWithInventory = 2;

struct ProgressionFacts : ProgressionSnapshot {
    std::uint8_t stageInventory = kNoInventory;
    std::uint8_t freeSeedSlot = 0;
};

ProgressionFacts buildFacts(const ProgressionSnapshot& snapshot, const std::optional<StageInventory>& inventory);

// The owned states of the 30 part records as the snapshot takes them: placed by their codes when
// decoding is asked for and the table is complete with 30 set-up records each of a distinct table
// code, else by record order. `states` and `codes` hold `records` entries.
void takePartStates(ProgressionSnapshot& snapshot, bool decode, int statesRead, int recordSlots, int setUpRecords,
                    const std::uint8_t* states, const std::uint32_t* codes, int records);

}  // namespace pc::progression
