// The versus piece kinds chosen from the ship parts, and the mission objects' saved states as text.
#include <gtest/gtest.h>

#include "game/world/core/state_hex.h"
#include "game/world/core/versus_rules.h"
#include "tests/support/output_capture.h"

namespace {

TEST(VersusPieceKinds, SixShipPartsPlayEveryKindWithItsPoints) {
    using C = PelletMgr::Config;
    // Out of carrier order, with a non-part among them.
    const C configs[] = {
        C{FourCharId{"heav"}, "heavy", 3, 40, 50}, C{FourCharId{"mid1"}, "mid1", 3, 6, 8},
        C{FourCharId{"lit1"}, "light1", 3, 1, 2},  C{FourCharId{"nope"}, "berry", 1, 1, 1},
        C{FourCharId{"lit2"}, "light2", 3, 1, 3},  C{FourCharId{"big2"}, "big2", 3, 20, 30},
        C{FourCharId{"lit3"}, "light3", 3, 2, 2},
    };
    VersusPieceChoice kinds[kVersusPieceKinds];
    ASSERT_TRUE(chooseVersusPieces(configs, 7, kinds));
    const FourCharId expected[kVersusPieceKinds] = {FourCharId{"lit1"}, FourCharId{"lit2"}, FourCharId{"lit3"},
                                                    FourCharId{"mid1"}, FourCharId{"big2"}, FourCharId{"heav"}};
    const int points[kVersusPieceKinds] = {1, 1, 1, 2, 2, 5};
    for (int k = 0; k < kVersusPieceKinds; ++k) {
        EXPECT_EQ(kinds[k].id.value, expected[k].value) << k;
        EXPECT_EQ(kinds[k].points, points[k]) << k;
    }
    // Five parts are too few: nothing is chosen.
    ASSERT_FALSE(chooseVersusPieces(configs, 6, kinds));
    for (const VersusPieceChoice& k : kinds) EXPECT_EQ(k.id.value, 0u);
}

// Each kind is told as it is chosen: the big piece before kinds 0 to 4.
TEST(VersusPieceKinds, TheChoicesAreToldInTheOrderTheyAreMade) {
    using C = PelletMgr::Config;
    const C configs[] = {
        C{FourCharId{"lit1"}, "light1", 3, 1, 1}, C{FourCharId{"lit2"}, "light2", 3, 1, 2},
        C{FourCharId{"lit3"}, "light3", 3, 2, 2}, C{FourCharId{"mid1"}, "mid1", 3, 5, 6},
        C{FourCharId{"low4"}, "low4", 3, 3, 3},   C{FourCharId{"heav"}, "heavy", 3, 40, 50},
    };
    VersusPieceChoice kinds[kVersusPieceKinds];
    ambrel::test::StderrCapture told;
    ASSERT_TRUE(chooseVersusPieces(configs, 6, kinds));
    // Kind 4 has no second part of 5 to 10 carriers and takes the first one left.
    EXPECT_EQ(told.take(),
              "[VS] piece kind 5 = heavy (carry 40-50, 5 pts)\n"
              "[VS] piece kind 0 = light1 (carry 1-1, 1 pts)\n"
              "[VS] piece kind 1 = light2 (carry 1-2, 1 pts)\n"
              "[VS] piece kind 2 = light3 (carry 2-2, 1 pts)\n"
              "[VS] piece kind 3 = mid1 (carry 5-6, 2 pts)\n"
              "[VS] piece kind 4 = low4 (carry 3-3, 2 pts)\n");
}

TEST(MissionObjectState, RoundTripsThroughItsHexTextAndIgnoresBadTexts) {
    const std::uint8_t bytes[] = {0x00, 0x7f, 0x80, 0xff, 0x3c};
    const std::string text = encodeStateHex(bytes, sizeof bytes);
    EXPECT_EQ(text, "007f80ff3c");
    EXPECT_EQ(decodeObjectStateHex(text), std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));
    for (const std::string& bad : {std::string("007f8"), std::string(), std::string(514, 'a'), std::string("zz")}) {
        EXPECT_TRUE(decodeObjectStateHex(bad).empty()) << bad.size();
    }
    EXPECT_EQ(decodeObjectStateHex(std::string(512, 'f')).size(), 256u);
    // The cache image reads leniently and drops an odd last digit.
    EXPECT_EQ(decodeCacheImageHex("0aff1"), (std::vector<std::uint8_t>{0x0a, 0xff}));
}

}  // namespace
