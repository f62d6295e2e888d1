// The generator framework's object side: how a generator part writes its parameters, reads them
// back, and how the game core's table of generator objects answers versions and creations.
#include "game/world/gen_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/sysBrisel/stream/stream.h"

namespace {

// The first byte of every parameter header holds the id; its low byte the value's size.
constexpr std::uint32_t kEnd = 0xFFFFFFFFu;

class CountingObject final : public GenObject {
public:
    CountingObject() : GenObject(FourCharId{"cnt0"}, "counting", "counts its births") {}
    static GenObject* make() {
        static CountingObject object;  // the factory hands out objects it does not own
        return &object;
    }
    Parm<int> count{this, "c00", 7};
    Parm<float> scale{this, "f00", 1.5f};
};

std::uint32_t readWord(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

TEST(GenObject, ParametersAreWrittenInListOrderWithSizedHeadersAndAnEnd) {
    GenType type(FourCharId{"1day"}, "once a day", "");
    type.b00.value = 3;
    type.b01.value = -1;
    std::vector<std::uint8_t> bytes(64, 0xAA);
    RamStream out(bytes.data(), static_cast<int>(bytes.size()));
    type.writeParameters(out);
    EXPECT_EQ(out.getPosition(), 20);
    EXPECT_EQ(readWord(bytes, 0), BaseParm::makeId("b00") | 4u);
    EXPECT_EQ(readWord(bytes, 4), 3u);
    EXPECT_EQ(readWord(bytes, 8), BaseParm::makeId("b01") | 4u);
    EXPECT_EQ(readWord(bytes, 12), 0xFFFFFFFFu);
    EXPECT_EQ(readWord(bytes, 16), kEnd);

    GenType back(FourCharId{"1day"}, "once a day", "");
    RamStream in(bytes.data(), static_cast<int>(bytes.size()));
    back.readCompact(in);
    EXPECT_EQ(back.b00.value, 3);
    EXPECT_EQ(back.b01.value, -1);
}

TEST(GenObject, ReadingSkipsParametersTheHolderLacksAndKeepsDefaultsOfThoseMissing) {
    CountingObject written;
    written.count.value = 42;
    written.scale.value = 0.25f;
    std::vector<std::uint8_t> bytes(64, 0);
    RamStream out(bytes.data(), static_cast<int>(bytes.size()));
    written.writeParameters(out);

    GenType other(FourCharId{"1day"}, "", "");  // b00 and b01 only: neither is in the data
    RamStream in(bytes.data(), static_cast<int>(bytes.size()));
    other.readCompact(in);
    EXPECT_EQ(other.b00.value, 0);
    EXPECT_EQ(other.b01.value, 0);
    EXPECT_EQ(in.getPosition(), out.getPosition());  // read to the end marker
}

TEST(GenObject, LatestVersionComesFromTheTableElseTheId) {
    CountingObject object;
    GenObjectFactory* saved = GenObjectFactory::factory;
    GenObjectFactory::factory = nullptr;
    EXPECT_EQ(object.getLatestVersion(), FourCharId{"cnt0"}.value);

    GenObjectFactory table;
    ASSERT_TRUE(table.registerMember({FourCharId{"cnt0"}, &CountingObject::make, "counts", 3}));
    GenObjectFactory::factory = &table;
    EXPECT_EQ(object.getLatestVersion(), 3u);
    table.members[0].id = FourCharId{"cnt1"};  // no longer registered under its id
    EXPECT_EQ(object.getLatestVersion(), FourCharId{"cnt0"}.value);
    GenObjectFactory::factory = saved;
}

TEST(GenObject, TheTableCreatesRegisteredObjectsAndHoldsAtMostItsCapacity) {
    GenObjectFactory table;
    ASSERT_TRUE(table.registerMember({FourCharId{"cnt0"}, &CountingObject::make, "counts", 3}));
    ASSERT_TRUE(table.registerMember({FourCharId{"none"}, nullptr, "cannot be made", 1}));
    EXPECT_EQ(table.create(FourCharId{"cnt0"}), CountingObject::make());
    EXPECT_EQ(table.create(FourCharId{"none"}), nullptr);
    EXPECT_EQ(table.create(FourCharId{"what"}), nullptr);
    while (table.count < GenObjectFactory::kCapacity) {
        ASSERT_TRUE(table.registerMember({FourCharId{"fill"}, nullptr, "", 0}));
    }
    EXPECT_FALSE(table.registerMember({FourCharId{"over"}, nullptr, "", 0}));
    EXPECT_EQ(table.count, GenObjectFactory::kCapacity);
    EXPECT_EQ(table.find(FourCharId{"over"}), nullptr);
}

}  // namespace
