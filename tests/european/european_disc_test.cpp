// The European disc in the shared code: quick saves name it by its identifier and revision.
#include "game/european/european_disc.h"

#include <gtest/gtest.h>

#include "game/port/quicksave/save_record.h"

namespace ambrel::test {
namespace {

TEST(EuropeanDisc, QuickSavesCarryItsIdentifier) {
    EXPECT_EQ(quicksave::releaseText(), "XQBE7K_01") << "the USA disc until another is named";
    const dvd::DiskID usa = dvd::getCurrentDiskID();
    dvd::setCurrentDiskID(kEuropeanDiskID);
    EXPECT_EQ(quicksave::releaseText(), "XQBP7K_00");
    static const dvd::DiskID kUsa = usa;
    dvd::setCurrentDiskID(kUsa);
    EXPECT_EQ(quicksave::releaseText(), "XQBE7K_01");
}

}  // namespace
}  // namespace ambrel::test
