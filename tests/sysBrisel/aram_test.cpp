// Auxiliary-memory transfers of the system object: bookkeeping of addresses and transfer blocks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"

namespace {

using ambrel::test::Panic;
using ambrel::test::PanicCatcher;
using ambrel::test::panicMessageOf;
using ::testing::HasSubstr;

// The list is a ring closed by its head, which is not counted. An empty list is a head linked to
// itself and gives 0.
int countBlocks(const AramTransferBlock& list) {
    int n = 0;
    for (const AramTransferBlock* b = list.next; b != &list; b = b->next) ++n;
    return n;
}

class AramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fills the free list again, so a test that empties it does not affect the next one.
        gsys->makeTransferBlocks();
        gsys->archiveRegion =
            AramRegion{System::kArchiveRegionBase, System::kArchiveRegionBase, System::kArchiveRegionSize};
    }

    ambrel::test::ScopedTestSystem system_;
    std::uint8_t data_[128] = {};
};

// Address 0 means "store at the cursor": 100 and then 28 bytes move it by 128 in all.
TEST_F(AramTest, StoreAtCursorAdvancesItByTheLength) {
    const std::uint32_t first = gsys->aramStore(data_, 100, 0);
    EXPECT_EQ(first, System::kArchiveRegionBase);
    EXPECT_EQ(gsys->archiveRegion.cursor, System::kArchiveRegionBase + 100);
    EXPECT_EQ(gsys->aramStore(data_, 28, 0), System::kArchiveRegionBase + 100);

    // A given address is used as it is and leaves the cursor alone.
    EXPECT_EQ(gsys->aramStore(data_, 50, 0x123400), 0x123400u);
    EXPECT_EQ(gsys->archiveRegion.cursor, System::kArchiveRegionBase + 128);
    EXPECT_EQ(gsys->transferComplete, 1);
    EXPECT_EQ(gsys->waitAramTransfer(), 1);
}

TEST_F(AramTest, EveryTransferGivesItsBlockBack) {
    // One store more than there are blocks: if a store kept its block, the last one would panic.
    for (int i = 0; i < System::kTransferBlockCount + 1; ++i) gsys->aramStore(data_, 4, 0);
    gsys->aramFetch(0x900000, data_, 4);
    EXPECT_EQ(countBlocks(gsys->transfersFree), System::kTransferBlockCount);
    EXPECT_EQ(countBlocks(gsys->transfersInUse), 0);
}

// With 10 bytes left, 11 are refused and 10 still fit. The refused store must leave the cursor
// alone, or the second would not get the expected address.
TEST_F(AramTest, FullRegionAndMissingBlocksAreFatal) {
    gsys->archiveRegion.cursor = System::kArchiveRegionBase + System::kArchiveRegionSize - 10;
    EXPECT_THAT(panicMessageOf([&] { gsys->aramStore(data_, 11, 0); }), HasSubstr("Cannot fit data into aram!"));
    EXPECT_EQ(gsys->aramStore(data_, 10, 0), System::kArchiveRegionBase + System::kArchiveRegionSize - 10);

    // A region that starts at 0 cannot hand out its first address.
    gsys->archiveRegion = AramRegion{0, 0, 64};
    EXPECT_THAT(panicMessageOf([&] { gsys->aramStore(data_, 8, 0); }), HasSubstr("Cannot fit data into aram!"));

    // Links the head to itself, which empties the free list. The store below gives its own
    // address, so it passes by the full region and reaches the check for blocks.
    gsys->transfersFree.next = gsys->transfersFree.prev = &gsys->transfersFree;
    EXPECT_THAT(panicMessageOf([&] { gsys->aramStore(data_, 8, 0x900000); }),
                HasSubstr("NO ARAM TRANS BLOCKS LEFT !!!"));
    CacheTexture texture;
    EXPECT_THAT(panicMessageOf([&] { gsys->aramFetchTexture(&texture); }),
                HasSubstr("NO TEXTURE ARAM TRANS BLOCKS LEFT!!!"));
}

// After the fetch the texture uses its image's data directly, nothing is left pending and the
// block is free again.
TEST_F(AramTest, TextureFetchPointsTheTextureBackAtItsImage) {
    TexImg image;
    image.data = data_;
    CacheTexture texture;
    texture.image = &image;
    gsys->aramFetchTexture(&texture);
    EXPECT_EQ(texture.texels, data_);
    EXPECT_EQ(texture.pendingTransfer, nullptr);
    EXPECT_EQ(gsys->textureTransfer, 1);
    EXPECT_EQ(countBlocks(gsys->transfersFree), System::kTransferBlockCount);

    AramTransferBlock pending;
    // A transfer that is still pending must be refused, since a second one would replace the
    // texture's only link to it.
    texture.pendingTransfer = &pending;
    EXPECT_THAT(panicMessageOf([&] { gsys->aramFetchTexture(&texture); }),
                HasSubstr("Already transfering texture!!!!"));
}

}  // namespace
