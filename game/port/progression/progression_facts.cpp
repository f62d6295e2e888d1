/*
 * Merges a progress snapshot with what a built stage holds into the plain record the diagnosis
 * reads, and turns saved part records into owned states in part index order. takePartStates fills
 * the part fields of a snapshot; buildFacts copies a snapshot whole and lays the stage counts over
 * it. The code table links record order to index order: a record's four-character code gives the
 * index its state is stored under. Nothing is kept between calls.
 */
#include "game/port/progression/progression_facts.h"

namespace pc::progression {

namespace {
// The array size of 5 admits four characters and the terminator, so a code of another length does
// not compile. "ust1" gives 0x75737431; the casts to unsigned bytes keep a negative char from
// spreading its sign into the higher bits.
constexpr std::uint32_t code(const char (&text)[5]) {
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}
constexpr int kOptionalParts[] = {19, 24, 25, 26, 29};
struct Capability {
    int part;
    std::uint8_t bit;
};
constexpr Capability kCapabilities[] = {{5, 1u << 0}, {14, 1u << 1}, {15, 1u << 2}};
constexpr std::uint8_t kOwnedOnce = 1;
constexpr std::uint8_t kOwnedTwice = 2;
}  // namespace

const std::uint32_t kPartCodes[kShipParts] = {
    code("ust1"), code("ust2"), code("ust3"), code("ust4"), code("ust5"), code("uf01"), code("uf02"), code("uf03"),
    code("uf04"), code("uf05"), code("uf06"), code("uf07"), code("uf08"), code("uf09"), code("uf10"), code("uf11"),
    code("un01"), code("un02"), code("un03"), code("un04"), code("un05"), code("un06"), code("un07"), code("un08"),
    code("un09"), code("un10"), code("un11"), code("un12"), code("un13"), code("un14")};

bool isOptionalPart(int index) {
    for (const int optional : kOptionalParts) {
        if (optional == index) return true;
    }
    return false;
}

std::uint8_t capabilityBit(int index) {
    for (const Capability& c : kCapabilities) {
        if (c.part == index) return c.bit;
    }
    return 0;
}

ProgressionFacts buildFacts(const ProgressionSnapshot& snapshot, const std::optional<StageInventory>& inventory) {
    ProgressionFacts facts;
    static_cast<ProgressionSnapshot&>(facts) = snapshot;
    // Without an inventory the facts must hold no stage counts, so whatever the snapshot carries
    // in these fields is dropped first.
    for (ColourFacts& colour : facts.colours) {
        colour.liveInField = colour.inGround = colour.queuedSeeds = 0;
        colour.seedHandledByGame = colour.onionPresent = 0;
    }
    if (!inventory) return facts;
    facts.stageInventory = kWithInventory;
    facts.freeSeedSlot = inventory->freeSeedSlot;
    for (int c = 0; c < kColours; ++c) {
        ColourFacts& colour = facts.colours[c];
        colour.liveInField = inventory->liveInField[c];
        colour.inGround = inventory->inGround[c];
        colour.queuedSeeds = inventory->queuedSeeds[c] > 0 ? inventory->queuedSeeds[c] : 0;
        colour.seedHandledByGame = inventory->seedHandledByGame[c];
        colour.onionPresent = inventory->onionPresent[c];
    }
    return facts;
}

void takePartStates(ProgressionSnapshot& snapshot, bool decode, int statesRead, int recordSlots, int setUpRecords,
                    const std::uint8_t* states, const std::uint32_t* codes, int records) {
    const auto owned = [](std::uint8_t state) -> std::uint8_t {
        return state == kOwnedOnce || state == kOwnedTwice ? state : 0;
    };
    snapshot.partTableComplete = statesRead == recordSlots && recordSlots == kShipParts ? 1 : 0;
    snapshot.partIdsDecoded = 0;
    for (std::uint8_t& state : snapshot.partOwned) state = 0;
    // Decoding is all or nothing: states gather in a local array and reach the snapshot after the
    // last code has matched.
    if (decode && snapshot.partTableComplete != 0 && setUpRecords == kShipParts && records >= kShipParts) {
        std::uint8_t placed[kShipParts] = {};
        bool seen[kShipParts] = {};
        int count = 0;
        for (; count < kShipParts; ++count) {
            int at = -1;
            for (int i = 0; i < kShipParts; ++i) {
                if (kPartCodes[i] == codes[count]) at = i;
            }
            // An unknown or repeated code ends decoding. 30 known codes without a repeat cover
            // each part exactly once.
            if (at < 0 || seen[at]) break;
            seen[at] = true;
            placed[at] = owned(states[count]);
        }
        if (count == kShipParts) {
            for (int i = 0; i < kShipParts; ++i) snapshot.partOwned[i] = placed[i];
            snapshot.partIdsDecoded = 1;
            return;
        }
    }
    // Record order takes the smallest of the three sizes: 32 slots but 20 records give 20 states,
    // and parts 20 to 29 stay 0.
    int limit = recordSlots < kShipParts ? recordSlots : kShipParts;
    if (limit > records) limit = records;
    for (int i = 0; i < limit; ++i) snapshot.partOwned[i] = owned(states[i]);
}

}  // namespace pc::progression
