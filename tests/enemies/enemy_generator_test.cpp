/*
 * Exercises GenObjectTeki, the generator object that makes enemies: its registration, its stream
 * layouts, the use list it marks and the births it performs. The fixture gives the tests a TekiMgr
 * with a pool of two and parameters for kinds 4 and 9 alone. The stream tests fill a personality
 * with distinct values, send it through a RamStream over a byte buffer and compare it field by
 * field. The use-list and birth tests reach the manager through the global tekiMgr, so SetUp must
 * set that pointer before they start.
 */
#include "game/enemies/enemy_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_personality.h"
#include "game/world/gen_object.h"
#include "game/world/generator.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class EnemyGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        tekis_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(2);
        tekiMgr = tekis_;
        // Cleared before two slots are filled, since the bad-kind test counts on kind 5 having no
        // parameters.
        for (TekiParameters*& set : tekis_->parameters) set = nullptr;
        // A spawn type of -1 means the kind spawns nothing, so the use list marks the kind alone
        // until a test sets another value.
        for (TekiParameters& p : kinds_) p.params.setI(TekiParameters::kSpawnType, -1);
        tekis_->parameters[4] = &kinds_[0];
        tekis_->parameters[9] = &kinds_[1];
    }
    void TearDown() override { tekiMgr = nullptr; }

    // Gives each field its own value, so a swapped or skipped one shows in the comparison. The
    // negative kind also checks the sign: -3 goes out as the byte 253 in version 9 and has to come
    // back as -3.
    static void fill(TekiPersonality& p) {
        p.pelletKind = -3;
        p.pelletColour = 12;
        p.pelletId = FourCharId{"un14"};
        for (int i = 0; i < TekiPersonality::kIntCount; ++i) p.params.setI(i, 10 + i);
        for (int i = 0; i < TekiPersonality::kFloatCount; ++i) p.params.setF(i, 0.5f * float(i));
    }

    // Floats are compared exactly, which holds because fill uses multiples of one half and the
    // stream should carry them unchanged. Positions are not compared.
    static bool samePersonality(const TekiPersonality& a, const TekiPersonality& b) {
        for (int i = 0; i < TekiPersonality::kIntCount; ++i) {
            if (a.getI(i) != b.getI(i)) return false;
        }
        for (int i = 0; i < TekiPersonality::kFloatCount; ++i) {
            if (a.getF(i) != b.getF(i)) return false;
        }
        return a.pelletKind == b.pelletKind && a.pelletColour == b.pelletColour && a.pelletId == b.pelletId;
    }

    // Declared first so that it is destroyed last, after the generator and the parameters.
    ambrel::test::ScopedTestSystem system_;
    TekiMgr* tekis_ = nullptr;
    TekiParameters kinds_[2]{{20, 50}, {20, 50}};
    Generator generator_;
};

TEST_F(EnemyGeneratorTest, CreationFieldsAndFactoryEntry) {
    GenObjectTeki object;
    EXPECT_EQ(object.id, FourCharId{"teki"});
    EXPECT_EQ(object.version, 0x5F5F5F5Fu);
    EXPECT_STREQ(object.name, "object type");
    EXPECT_STREQ(object.description, "敵を生む");
    EXPECT_EQ(object.kind, 0);
    // Without a factory table the object's own id stands in for the version; once the table below
    // is installed the same call answers 10.
    EXPECT_EQ(object.getLatestVersion(), FourCharId{"teki"}.value);  // no table yet

    GenObjectFactory table;
    ASSERT_TRUE(table.registerMember(GenObjectTeki::factoryMember()));
    GenObjectFactory::factory = &table;
    EXPECT_EQ(object.getLatestVersion(), 10u);
    EXPECT_STREQ(table.find(FourCharId{"teki"})->description, "敵を発生");
    GenObject* made = table.create(FourCharId{"teki"});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, FourCharId{"teki"});
    // The table is a local of this test, so the static pointer must not outlive it.
    GenObjectFactory::factory = nullptr;
}

TEST_F(EnemyGeneratorTest, WritesTheNewestFormAndReadsItBackAtVersion10) {
    GenObjectTeki written;
    written.kind = 9;
    fill(*written.personality);
    Bytes buffer(256);
    RamStream out(buffer.data(), int(buffer.size()));
    written.writeExtra(out);
    EXPECT_EQ(buffer[0], 9);

    GenObjectTeki read;
    // The version is set by hand because readExtra picks the layout by it, and the written bytes
    // begin directly with the kind.
    read.version = 10;
    // The input ends at the bytes really written, not at the buffer's 256, so nothing pending
    // means the reader took exactly what the writer gave.
    RamStream in(buffer.data(), out.position);
    read.readExtra(in);
    EXPECT_EQ(read.kind, 9);
    EXPECT_TRUE(samePersonality(*read.personality, *written.personality));
    EXPECT_EQ(in.getPending(), 0);
}

TEST_F(EnemyGeneratorTest, KindIsFourBytesUpToVersion8) {
    TekiPersonality source;
    fill(source);
    // The kind shrinks from four bytes to one at version 9, and an object whose version was never
    // set reads the same layout as version 10.
    const struct {
        std::uint32_t version;
        bool fourBytes;
    } cases[] = {{8, true}, {9, false}, {10, false}, {GenObjectTeki::kUnsetVersion, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes buffer(256);
        RamStream out(buffer.data(), int(buffer.size()));
        if (c.fourBytes) {
            out.writeInt(21);
        } else {
            out.writeByte(21);
        }
        if (c.version <= 9) {
            // The older layouts: the two small values as 32-bit numbers (8) or bytes (9), the id
            // least significant byte first, then three integers and four floats (no water values).
            if (c.version == 8) {
                out.writeInt(source.pelletKind);
                out.writeInt(source.pelletColour);
            } else {
                out.writeByte(static_cast<std::uint8_t>(source.pelletKind));
                out.writeByte(static_cast<std::uint8_t>(source.pelletColour));
            }
            writeReversedWord(out, source.pelletId.value);
            out.writeInt(source.getI(TekiPersonality::kPelletMinCount));
            out.writeInt(source.getI(TekiPersonality::kPelletMaxCount));
            out.writeInt(source.getI(TekiPersonality::kParameter0));
            for (int i = 0; i < TekiPersonality::kOldFloatCount; ++i) out.writeFloat(source.getF(i));
        } else {
            source.write(out);
        }
        GenObjectTeki object;
        object.version = c.version;
        RamStream in(buffer.data(), out.position);
        object.readExtra(in);
        EXPECT_EQ(object.kind, 21);
        // The older layouts carry no water values and the reader leaves them at zero, so the
        // expected copy drops the ones fill gave.
        TekiPersonality expected = source;
        if (c.version <= 9) {
            expected.params.setI(TekiPersonality::kWaterMinCount, 0);
            expected.params.setI(TekiPersonality::kWaterMaxCount, 0);
            expected.params.setF(TekiPersonality::kWaterAppearanceProbability, 0.0f);
        }
        EXPECT_TRUE(samePersonality(*object.personality, expected));
        EXPECT_EQ(in.getPending(), 0);
    }
}

TEST_F(EnemyGeneratorTest, UseListMarksTheKindAndWhatItSpawns) {
    // Kind 35 is refused as a generator's own kind in the next test, but as a spawn type it is
    // passed over without a mark or a stop.
    const struct {
        int spawnType;
        bool spawnedMarked;
    } cases[] = {{-1, false}, {35, false}, {9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spawnType);
        // The cases share one manager, so earlier marks would otherwise be added to the count.
        for (auto& flag : tekis_->usingType) flag = 0;
        kinds_[0].params.setI(TekiParameters::kSpawnType, c.spawnType);
        GenObjectTeki object;
        object.kind = 4;
        object.updateUseList(generator_, 1);
        int marked = 0;
        for (auto flag : tekis_->usingType) marked += flag;
        EXPECT_EQ(tekis_->usingType[4], 1);
        EXPECT_EQ(marked, c.spawnedMarked ? 2 : 1);
    }
}

TEST_F(EnemyGeneratorTest, UseListStopsOnBadKinds) {
    ambrel::test::PanicCatcher catcher;
    // The first two are out of range and stop with the number in the message; 5 is in range but
    // has no parameters, so a later check stops it.
    const struct {
        int kind;
        const char* message;
    } cases[] = {{35, "GenObjectTeki::updateUseList:kind:35"},
                 {-1, "GenObjectTeki::updateUseList:kind:-1"},
                 {5, "!tekiMgr->hasType(kind)"}};
    for (const auto& c : cases) {
        GenObjectTeki object;
        object.kind = c.kind;
        try {
            object.updateUseList(generator_, 1);
            ADD_FAILURE() << c.kind << " did not stop";
        } catch (const ambrel::test::Panic& panic) {
            EXPECT_NE(std::string(panic.what()).find(c.message), std::string::npos) << panic.what();
        }
    }
}

TEST_F(EnemyGeneratorTest, BirthPlacesTheEnemyAndCopiesTheGeneratorsValues) {
    GenType type(FourCharId{"1pos"}, "type", "");
    Generator generator;
    // The enemy's word and flag come from this type, reached through info.generator.
    generator.genType = &type;
    GenObjectTeki object;
    object.kind = 4;
    fill(*object.personality);
    BirthInfo info;
    info.position = Vector3f{1.0f, 2.0f, 3.0f};
    // Three different angles show where each goes: y becomes the face direction, x and z stay in
    // the rotation.
    info.rotation = Vector3f{0.1f, 0.7f, 0.2f};
    info.origin = Vector3f{4.0f, 5.0f, 6.0f};
    info.generator = &generator;

    // Two cases, because each birth takes one of the pool's two places.
    const struct {
        int b00;
        int b01;
        bool flagged;
    } cases[] = {{0, 0, false}, {77, 1, true}};
    for (const auto& c : cases) {
        type.b00.value = c.b00;
        type.b01.value = c.b01;
        auto* teki = static_cast<BTeki*>(object.birth(info));
        ASSERT_NE(teki, nullptr);
        EXPECT_EQ(teki->tekiType, 4);
        EXPECT_FLOAT_EQ(teki->position.z, 3.0f);
        EXPECT_FLOAT_EQ(teki->faceDirection, 0.7f);
        EXPECT_FLOAT_EQ(teki->rotation.x, 0.1f);
        EXPECT_FLOAT_EQ(teki->rotation.z, 0.2f);
        EXPECT_FLOAT_EQ(teki->personality->homePosition.y, 5.0f);
        EXPECT_EQ(teki->personality->pelletId, FourCharId{"un14"});
        EXPECT_TRUE(teki->isAlive());
        EXPECT_EQ((teki->flags & BTeki::kFromGenerator) != 0, c.flagged);
        EXPECT_EQ(teki->generatorWord, c.b00);
    }

    // The pool of two is full now: nothing is born and the personality keeps the last birth.
    BirthInfo other = info;
    // Differs from the earlier position, so a failed birth that still wrote to the personality
    // would show as 9 instead of 1.
    other.position = Vector3f{9.0f, 9.0f, 9.0f};
    EXPECT_EQ(object.birth(other), nullptr);
    EXPECT_FLOAT_EQ(object.personality->position.x, 1.0f);
}

}  // namespace
