// The game save against a card whose write fails: the card image keeps what the card holds.
#include "game/port/card/save_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/port/card/memory_card.h"
#include "game/port/card/save_layout.h"
#include "tests/support/output_capture.h"

namespace ambrel::card {
namespace {

std::int32_t gResult = 0;

// A save whose copy does not reach the card leaves the spare copy in the image as it was, so a
// copy scan of the image before the next card read still finds each slot's saved copy.
TEST(SaveRequests, AFailedCardWriteLeavesTheSpareCopyAsTheCardHoldsIt) {
    buildDefaultImage();
    saveCounters().currentCopy = 4;
    saveCounters().spareCopy = 1;
    SaveSlotSummary before[kSummaryCount];
    loadBestSave(before);
    const std::vector<std::uint8_t> spare(playCopy(0), playCopy(0) + kPlayCopySize);
    setCardRequestHooks({[](std::int32_t, std::uint64_t, void*, std::int32_t, std::int32_t) {}, [] {},
                         [] { return true; }, [] { return gResult; }});
    gResult = kCardIoError;
    {
        test::StdoutCapture quiet;
        saveGame();
    }
    setCardRequestHooks({});
    EXPECT_NE(cardErrorFlag().load(), 0);
    EXPECT_EQ(std::memcmp(playCopy(0), spare.data(), kPlayCopySize), 0);
    EXPECT_EQ(saveCounters().spareCopy, 1) << "nothing counts as saved";
    SaveSlotSummary after[kSummaryCount];
    loadBestSave(after);
    for (int slot = 0; slot < kFileSlots; ++slot) EXPECT_EQ(after[slot].copy, before[slot].copy) << slot;
    cardErrorFlag().store(0);
}

}  // namespace
}  // namespace ambrel::card
