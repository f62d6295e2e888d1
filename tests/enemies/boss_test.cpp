// The bosses: parameter sets and their file, the generator object's compact word, the received
// interactions, the shake-off bands, the manager's pools, births and deaths, and the kinds' rules.
#include "game/enemies/boss.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/audio/se_system.h"
#include "game/enemies/boss_kinds.h"
#include "game/enemies/boss_mgr.h"
#include "game/port/achievements.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/radar_info.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/gen_object.h"
#include "game/world/gen_objects.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/water_item.h"
#include "game/world/player_state.h"
#include "platform/files.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/collision/shadow_caster.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "tests/enemies/draw_only_effects.h"
#include "tests/enemies/way_point_chain.h"
#include "tests/support/be_writer.h"
#include "tests/support/boss_data_writer.h"
#include "tests/support/mod_writer.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/scoped_heap.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/world/item_effects_test.h"

namespace {

using ambrel::test::Bytes;
using ambrel::test::ParmList;

constexpr std::size_t kHeapBytes = std::size_t(16) << 20;

void readInto(BossKindProp& set, Bytes bytes) {
    RamStream in(bytes.data(), static_cast<int>(bytes.size()));
    set.read(in);
}

class BossPropTest : public ::testing::Test {
protected:
    ambrel::test::ScopedTestSystem system_{kHeapBytes};
};

TEST_F(BossPropTest, AFileOfEndMarkersKeepsEveryDefault) {
    struct Case {
        int pool;
        const char* id;
        float kindValue;
    };
    const Case cases[] = {{0, "p10", 1.5f}, {0, "i20", 1},    {1, "u00", 200}, {2, "b10", 100},
                          {3, "i40", 3},    {4, "t50", 1.5f}, {5, "p10", 180}, {9, "i13", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool);
        BossKindProp* set = makeBossKindProp(c.pool);
        readInto(*set, ambrel::test::bossParameters());
        EXPECT_FLOAT_EQ(c.id[0] == 'i' ? static_cast<float>(set->i(c.id)) : set->f(c.id), c.kindValue) << c.id;
        EXPECT_FLOAT_EQ(set->bossProps.life.value, 1000.0f);
        EXPECT_EQ(set->bossProps.hitsFromBound3.value, 200);
        EXPECT_FLOAT_EQ(set->creatureProps.s01.value, 0.5f);
    }
    for (int pool : {6, 7, 8, 10}) EXPECT_EQ(makeBossKindProp(pool)->entryCount, 0) << pool;
}

TEST_F(BossPropTest, EachSectionReadsIntoItsOwnListAndUnknownRecordsAreSkipped) {
    BossKindProp* slime = makeBossKindProp(2);
    Bytes file = ambrel::test::bossParameters({{"s00", 2.0f}}, {{"b10", 777.0f}, {"i06", 9}},
                                              {{"b10", 55.0f}, {"zz9", std::string("eightbyt")}, {"s30", 12.0f}});
    readInto(*slime, file);
    EXPECT_FLOAT_EQ(slime->creatureProps.s00.value, 2.0f);
    EXPECT_FLOAT_EQ(slime->bossProps.life.value, 777.0f);
    EXPECT_EQ(slime->bossProps.hitsFromBound3.value, 9);
    EXPECT_FLOAT_EQ(slime->f("b10"), 55.0f);  // the kind's own b10, not the life
    EXPECT_FLOAT_EQ(slime->f("s30"), 12.0f);  // read after the skipped record
    EXPECT_FLOAT_EQ(slime->f("s00"), 50.0f);  // the creature's s00 is another parameter
}

TEST(BossGeneratorObjectTest, TheCompactWordCarriesKindDropsAndItem) {
    struct Case {
        std::uint32_t word;
        int kind, size, colour, count, item;
    };
    const Case cases[] = {
        {0x00000000u, 0, 0, 0, 0, -1},
        {0x00001000u, 0, 0, 0, 0, 0},
        {0x00003215u, 5, 1, 0, 2, 2},
        {0x00000FFFu, 15, 3, 3, 15, -1},
        {0xFFFFF000u, 0, 0, 0, 0, (1 << 20) - 2},  // the largest item index the word carries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        GenObjectBoss part;
        part.unpack(c.word);
        EXPECT_EQ(part.kind, c.kind);
        EXPECT_EQ(part.a, c.size);
        EXPECT_EQ(part.b, c.colour);
        EXPECT_EQ(part.c, c.count);
        EXPECT_EQ(part.d, c.item);
        EXPECT_EQ(part.packed(), c.word);
    }
}

// Collision parts of these ids, standing in for those of a boss model (the test models lack them).
struct StandInParts {
    explicit StandInParts(std::initializer_list<FourCharId> ids) : parts(ids.size()), nodes(ids.size()) {
        info.parts = parts.data();
        info.partCount = info.capacity = static_cast<int>(ids.size());
        std::size_t n = 0;
        for (const FourCharId id : ids) {
            parts[n].owner = &info;
            parts[n].id = id;
            nodes[n].code = id;
            parts[n].node = &nodes[n];
            ++n;
        }
    }
    StandInParts(const StandInParts&) = delete;
    StandInParts& operator=(const StandInParts&) = delete;

    CollInfo info;
    std::vector<CollPart> parts;
    std::vector<ObjCollInfo> nodes;
};

// A creature that sticks to a boss in the shake-off cases.
class Sticker final : public Creature {
public:
    explicit Sticker(CreatureProp* props) : Creature(props) {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    bool isAlive() override { return true; }
    bool acceptInteraction(Interaction& interaction) override {
        if (interaction.kind == Interaction::Flick) ++flicks;
        if (interaction.kind == Interaction::Kill) ++kills;
        return false;
    }
    int flicks = 0;
    int kills = 0;
};

// The data of every kind below `root`, as the boss profile has it; `kindLists` gives a folder's
// own list.
void writeBossFiles(const std::string& root, const std::map<std::string, ambrel::test::ParmList>& kindLists = {}) {
    for (const std::string& folder : ambrel::test::bossFolders()) {
        const std::string base = root + folder + "/";
        ASSERT_TRUE(ambrel::platform::createDirectories(base));
        const auto save = [&](const std::string& name, const Bytes& bytes) {
            ambrel::test::BeWriter file;
            file.bytes(bytes.data(), bytes.size());
            ASSERT_TRUE(file.saveTo(base + name));
        };
        save(folder + ".mod", ambrel::test::bossModel(folder));
        if (folder == "king") save("kingplat.mod", ambrel::test::bossModel());
        save("anims.bin", ambrel::test::bossAnimations(folder));
        save(folder + ".anm", ambrel::test::bossAnimationBundle(folder));
        const auto own = kindLists.find(folder);
        save("parms.bin",
             ambrel::test::bossParameters({}, {}, own != kindLists.end() ? own->second : ambrel::test::ParmList{}));
    }
}

class BossTest : public ambrel::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace(kHeapBytes);
        heap_.emplace(kHeapBytes);
        manager_ = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        bossMgr = manager_;
        savedPlayer_ = playerState;
    }
    void TearDown() override {
        bossMgr = nullptr;
        naviMgr = nullptr;
        playerState = savedPlayer_;
        // What owns memory of its own (the King's platforms) is destroyed with the heap.
        gsys->resetHeap(ambrel::test::ScopedGameHeap::kIndex);
        heap_.reset();
        system_.reset();
        TempDirTest::TearDown();
    }
    // The data of every kind, as the boss profile has it; `kindLists` gives a folder's own list.
    void writeBossData(const std::map<std::string, ambrel::test::ParmList>& kindLists = {}) {
        writeBossFiles(path("assets/dataDir/bosses/"), kindLists);
    }
    // One boss of the kind on a stage of its own data.
    Boss* bornAlone(int kind, const Vector3f& at) {
        manager_->countUse(kind, 1);
        writeBossData();
        manager_->loadStage();
        return birth(kind, at);
    }
    // A stage with the data of one boss of the kind, thirty ticks a second, and one captain.
    Navi* stageWithOneCaptain(int kind) {
        manager_->countUse(kind, 1);
        writeBossData();
        manager_->loadStage();
        gsys->frameDt = 1.0f / 30.0f;
        naviMgr = ambrel::heapNew<NaviMgr>(1);
        return naviMgr->birthNavi();
    }
    Boss* birth(int kind, const Vector3f& at = {10.0f, 0.0f, -20.0f}, int colour = 0) {
        GenObjectBoss part;
        part.kind = kind;
        part.b = colour;
        BirthInfo info;
        info.position = at;
        info.rotation = {0.0f, 1.5f, 0.0f};
        return manager_->create(kind, info, part);
    }

    std::optional<ambrel::test::ScopedTestSystem> system_;
    std::optional<ambrel::test::ScopedGameHeap> heap_;
    BossMgr* manager_ = nullptr;
    PlayerState* savedPlayer_ = nullptr;
    PlayerState player_;  // the player a test installs; the tear-down puts the saved one back
};

TEST_F(BossTest, GeneratorKindsCountThePoolsTheyNeedAndTheLoaderBuildsThem) {
    for (int kind : {0, 2, 2, 4, 7, 8, 9, 10, -1}) manager_->countUse(kind, 3);
    const std::int32_t needed[BossMgr::kPools] = {1, 0, 2, 0, 3, 0, 0, 2, 2, 1, 1, 1};
    for (int pool = 0; pool < BossMgr::kPools; ++pool) EXPECT_EQ(manager_->needed[pool], needed[pool]) << pool;

    writeBossData();
    manager_->firstFrame = 0;
    manager_->loadStage();
    EXPECT_EQ(manager_->firstFrame, 1);
    const std::int32_t sizes[BossMgr::kPools] = {1, 0, 2, 0, 3, 0, 0, 0, 0, 1, 1, 1};
    for (int pool = 0; pool < BossMgr::kPools; ++pool) EXPECT_EQ(manager_->poolSize[pool], sizes[pool]) << pool;
    // A kind-7 Snake alone: pool 1 shares the data and stays empty.
    EXPECT_EQ(manager_->props[1], manager_->props[9]);
    EXPECT_EQ(manager_->shapeObjects[10], manager_->shapeObjects[11]);
    // The boss values of the creature list, before a file that does not name them.
    EXPECT_FLOAT_EQ(manager_->props[0]->creatureProps.s00.value, 1.0f);
    EXPECT_FLOAT_EQ(manager_->props[0]->creatureProps.turnRate.value, 0.0f);
    EXPECT_FLOAT_EQ(manager_->props[0]->creatureProps.responseTime.value, 1.0f);
    EXPECT_EQ(manager_->getMax(), 9);
}

// The memory a kind's load takes is charged to its three labels under the day's "boss" entry,
// its bosses to its rest (a second pool's with the first's): nothing is left to the entry itself.
TEST_F(BossTest, EachKindsLoadIsChargedToItsLabels) {
    const struct {
        int kind;
        const char* label;
    } cases[] = {{0, "spider"}, {7, "snake"}, {3, "king"}, {4, "kogane"}};
    writeBossData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        manager_ = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        bossMgr = manager_;
        manager_->countUse(c.kind, 1);
        MemStat::create();
        MemStat::start("boss");
        {
            ambrel::test::StdoutCapture quiet;
            manager_->loadStage();
        }
        MemStat::end("boss");
        int labelled = 0;
        for (const char* part : {" shape", " anim", " rest"}) {
            MemInfo* entry = MemStat::root()->find((std::string(c.label) + part).c_str());
            ASSERT_NE(entry, nullptr) << part;
            labelled += entry->bytes;
        }
        EXPECT_GT(labelled, 0);
        EXPECT_EQ(MemStat::root()->find("boss")->bytes, labelled);
        MemStat::destroy();
    }
}

TEST_F(BossTest, BirthsTakeFromTheirPoolAndDeathsGiveBack) {
    for (int kind : {1, 2, 5, 7, 8, 9}) manager_->countUse(kind, 1);
    writeBossData();
    manager_->loadStage();

    Boss* snake = birth(7);
    ASSERT_NE(snake, nullptr);
    EXPECT_EQ(snake->objType, BossType::Snake);
    // It sounds through a context of its own, bound to it.
    ASSERT_NE(snake->seContext, nullptr);
    EXPECT_EQ(snake->seContext->owner, snake);
    EXPECT_EQ(snake->seContext->eventType, Boss::kSoundEventType);
    EXPECT_EQ(manager_->aliveCount[9], 1);
    EXPECT_EQ(manager_->aliveCount[1], 0);  // the second Snake's own pool
    EXPECT_EQ(static_cast<Snake*>(snake)->riseNearTarget, 0);
    EXPECT_EQ(birth(7), nullptr);  // that pool is empty now

    auto* slime = static_cast<Slime*>(birth(2));
    ASSERT_NE(slime, nullptr);
    ASSERT_NE(slime->nucleus, nullptr);
    ASSERT_NE(slime->core, nullptr);
    EXPECT_EQ(slime->core->owner, slime);
    EXPECT_EQ(slime->core->objType, BossType::Nucleus);
    EXPECT_EQ(manager_->getSize(), 4);

    // A Pom needs its colour's Onion.
    PlayerState& player = player_;
    playerState = &player;
    player.containerFlag = 0;
    EXPECT_EQ(birth(5, {}, 1), nullptr);
    player.containerFlag = 2;
    auto* pom = static_cast<Pom*>(birth(5, {}, 1));
    ASSERT_NE(pom, nullptr);
    EXPECT_EQ(pom->colour, 1);

    auto* plugged = static_cast<Mizu*>(birth(8));
    ASSERT_NE(plugged, nullptr);
    EXPECT_EQ(plugged->state, Mizu::kPlugged);
    EXPECT_EQ(plugged->alive, 1);
    auto* open = static_cast<Mizu*>(birth(9));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->nextState, Mizu::kOpen);
    EXPECT_EQ(open->alive, 0);

    // Iteration runs pool by pool.
    EXPECT_EQ(manager_->getObject(0), slime);
    EXPECT_EQ(manager_->getObject(6), open);
    EXPECT_EQ(manager_->getObject(7), nullptr);

    EXPECT_TRUE(manager_->kill(*snake));
    EXPECT_FALSE(manager_->kill(*snake));  // not in play any more
    EXPECT_EQ(manager_->aliveCount[9], 0);
    EXPECT_NE(birth(7), nullptr);
    manager_->killAll();
    EXPECT_EQ(manager_->getSize(), 0);
    EXPECT_EQ(birth(12), nullptr);
}

TEST_F(BossTest, ReceivedInteractionsOnlyCountDamageAndHits) {
    manager_->countUse(0, 1);
    writeBossData();
    manager_->loadStage();
    Boss* boss = birth(0);
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->viewHalfAngle, 3.1415927f);
    EXPECT_EQ(boss->invincible, 1);  // a hanging Spider cannot be hit until it drops
    boss->invincible = 0;
    ObjCollInfo nodes[4];
    CollPart parts[4];
    const FourCharId codes[] = {FourCharId{"0bdy"}, FourCharId{"1leg"}, FourCharId{"2eye"}, FourCharId{"xxxx"}};
    for (int n = 0; n < 4; ++n) {
        nodes[n].code = codes[n];
        parts[n].node = &nodes[n];
    }
    static_cast<BossKindProp*>(boss->props)->bossProps.part2Hits.value = 3;
    static_cast<BossKindProp*>(boss->props)->bossProps.part2DamageFactor.value = 2.0f;
    struct Case {
        CollPart* part;
        bool accepted;
        int hits;
        float damage;
    };
    const Case cases[] = {{&parts[1], true, 1, 10.0f},
                          {&parts[2], true, 3, 20.0f},
                          {&parts[0], false, 1, 0.0f},
                          {&parts[3], false, 1, 0.0f},
                          {nullptr, false, 1, 0.0f}};
    for (const Case& c : cases) {
        boss->hitCount = 0;
        boss->pendingDamage = 0.0f;
        InteractAttack attack(nullptr, 10.0f, c.part, 0);
        EXPECT_EQ(boss->acceptInteraction(attack), c.accepted);
        EXPECT_EQ(boss->hitCount, c.hits);
        EXPECT_FLOAT_EQ(boss->pendingDamage, c.damage);
    }
    InteractBomb bomb(nullptr, 30.0f);
    EXPECT_TRUE(boss->acceptInteraction(bomb));
    EXPECT_FLOAT_EQ(boss->pendingDamage, 30.0f);
    // Invincible, or without life: refused and nothing counted.
    for (int refusal = 0; refusal < 2; ++refusal) {
        boss->invincible = refusal == 0 ? 1 : 0;
        boss->life = refusal == 0 ? 100.0f : 0.0f;
        boss->hitCount = 0;
        boss->pendingDamage = 0.0f;
        InteractAttack attack(nullptr, 10.0f, &parts[1], 0);
        InteractFlick flick(nullptr, 1.0f, 5.0f, InteractFlick::kOwnFacing);
        EXPECT_FALSE(boss->acceptInteraction(attack));
        EXPECT_FALSE(boss->acceptInteraction(flick));
        EXPECT_EQ(boss->hitCount, 0);
        EXPECT_FLOAT_EQ(boss->pendingDamage, 0.0f);
    }
}

TEST_F(BossTest, TheShakeOffBandsFollowTheBudletOnTheBody) {
    manager_->countUse(0, 1);
    writeBossData();
    manager_->loadStage();
    Boss* boss = birth(0);
    ASSERT_NE(boss, nullptr);
    CreatureProp stickerProps;
    std::vector<Sticker*> stickers;
    for (int n = 0; n < 31; ++n) stickers.push_back(new (gsys->alloc(sizeof(Sticker))) Sticker(&stickerProps));
    struct Case {
        int onBody;
        int inMouth;
        int hitsNeeded;
    };
    const Case cases[] = {{0, 0, 10}, {9, 5, 10}, {10, 0, 50}, {19, 0, 50}, {20, 0, 100}, {30, 0, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onBody);
        for (Sticker* s : stickers) {
            if (s->stickTarget != nullptr) s->endStickObject();
            s->flags &= ~Creature::kHeldInMouth;
        }
        for (int n = 0; n < c.onBody + c.inMouth; ++n) {
            stickers[n]->startStick(boss, nullptr);
            if (n >= c.onBody) stickers[n]->flags |= Creature::kHeldInMouth;
        }
        boss->hitCount = c.hitsNeeded - 1;
        EXPECT_FALSE(boss->isShakeOffDue());
        boss->hitCount = c.hitsNeeded;
        EXPECT_TRUE(boss->isShakeOffDue());
    }
    // The flick reaches those on the body only (d00 1: each of them), the kill those in the mouth.
    for (Sticker* s : stickers) s->flicks = s->kills = 0;
    boss->flickStickers();
    boss->killMouthStickers();
    int flicked = 0, killed = 0;
    for (Sticker* s : stickers) {
        flicked += s->flicks;
        killed += s->kills;
    }
    EXPECT_EQ(flicked, 30);
    EXPECT_EQ(killed, 0);
    EXPECT_EQ(boss->hitCount, 0);
    for (Sticker* s : stickers) {
        if (s->stickTarget != nullptr) s->endStickObject();
    }
}

TEST_F(BossTest, HealingAndTheStateLag) {
    manager_->countUse(3, 1);
    writeBossData();
    manager_->loadStage();
    Boss* king = birth(3);
    ASSERT_NE(king, nullptr);
    auto& parms = king->prop().bossProps;
    parms.healRate.value = 0.1f;
    parms.healInterval.value = 1.0f;
    king->life = 500.0f;
    gsys->frameDt = 0.5f;
    king->preUpdate();
    king->preUpdate();
    EXPECT_FLOAT_EQ(king->life, 500.0f);  // strictly more than the interval
    king->preUpdate();
    EXPECT_FLOAT_EQ(king->life, 600.0f);
    king->life = 0.0f;
    for (int n = 0; n < 4; ++n) king->preUpdate();
    EXPECT_FLOAT_EQ(king->life, 0.0f);  // no healing after death
    king->nextState = 2;
    EXPECT_EQ(king->state, King::kUnderground);
    king->preUpdate();
    EXPECT_EQ(king->state, 2);
}

TEST_F(BossTest, TheSlimeSnapDealsDamageByTheDistanceItStartsFrom) {
    manager_->countUse(2, 1);
    writeBossData();
    manager_->loadStage();
    auto* slime = static_cast<Slime*>(birth(2));
    ASSERT_NE(slime, nullptr);
    struct Case {
        float distance;
        int hitClass;
        float damage;
    };
    const Case cases[] = {{150.0f, 1, 1500.0f}, {250.0f, 2, 12500.0f}, {80.0f, 0, 80.0f}, {100.0f, 0, 100.0f}};
    for (const Case& c : cases) {
        int hitClass = -1;
        EXPECT_FLOAT_EQ(slime->snapDamage(c.distance, hitClass), c.damage) << c.distance;
        EXPECT_EQ(hitClass, c.hitClass) << c.distance;
    }
}

TEST_F(BossTest, AnOpenGeyserThrowsTheCaptainsOnIt) {
    manager_->countUse(9, 1);
    writeBossData();
    manager_->loadStage();
    auto* mizu = static_cast<Mizu*>(birth(9, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(mizu, nullptr);
    struct Case {
        int captains;
        Vector3f first, second;
        int thrown;
    };
    const Case cases[] = {
        {1, {300.0f, 0.0f, 0.0f}, {}, 1},                  // a lone captain flies wherever it is
        {2, {5.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 50.0f}, 2},  // both within 80 units
        {2, {5.0f, 0.0f, 0.0f}, {70.0f, 0.0f, 50.0f}, 1},  // the second beyond
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captains);
        naviMgr = ambrel::heapNew<NaviMgr>(c.captains);
        Navi* first = naviMgr->birthNavi();
        ASSERT_NE(first, nullptr);
        first->position = c.first;
        if (c.captains == 2) {
            Navi* second = naviMgr->birthNavi();
            ASSERT_NE(second, nullptr);
            second->position = c.second;
        }
        Creature* thrown[2] = {};
        EXPECT_EQ(mizu->captainsToLaunch(thrown, 2), c.thrown);
        EXPECT_EQ(thrown[0], first);
        naviMgr = nullptr;
    }
    // Open, a captain standing on it starts the launch; four seconds later it is open again.
    naviMgr = ambrel::heapNew<NaviMgr>(1);
    naviMgr->birthNavi()->position = Vector3f{3.0f, 2.0f, -3.0f};
    mizu->preUpdate();
    EXPECT_EQ(mizu->state, Mizu::kOpen);
    gsys->frameDt = 1.0f;
    mizu->update();
    EXPECT_EQ(mizu->nextState, Mizu::kLaunched);
    for (int second = 0; second < 5; ++second) {
        mizu->preUpdate();
        mizu->update();
    }
    EXPECT_EQ(mizu->nextState, Mizu::kOpen);
    naviMgr = nullptr;
}

TEST(BossKindRulesTest, KingLoopCountsAndKoganeDrops) {
    struct Loops {
        int n, expected;
    };
    // The gulp's defaults: i10 0, i11 10, first 4, middle 4, last 6.
    const Loops gulps[] = {{0, 4}, {-3, 4}, {5, 4}, {8, 5}, {9, 5}, {10, 6}, {25, 6}};
    for (const Loops& c : gulps) EXPECT_EQ(King::loops(c.n, 0, 10, 4, 4, 6), c.expected) << c.n;
    EXPECT_EQ(King::loops(1, 0, 2, 2, 9, 4), 4);  // a middle above last is kept within
    const int drops[] = {Kogane::kNoDrop,    Kogane::kSmallPellet, Kogane::kWater, Kogane::kWater,
                         Kogane::kBigPellet, Kogane::kSmallPellet, Kogane::kWater, Kogane::kWater,
                         Kogane::kBigPellet, Kogane::kNoDrop};
    for (int hits = 0; hits < 10; ++hits) EXPECT_EQ(Kogane::dropTypeOfHit(hits), drops[hits]) << hits;
}

// A Budl that comes close calls the hidden Kogane out as a captain does, and its coming out is
// told to the captain in sight (result flag 43); a hit's water drop is two droplets of falling
// water thrown up and out behind it, a fifth of a turn to either side.
TEST_F(BossTest, AKoganeComesOutForABudlAndDropsWaterAsTwoDroplets) {
    manager_->countUse(4, 1);
    writeBossData();
    manager_->loadStage();
    auto* kogane = static_cast<Kogane*>(birth(4, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(kogane, nullptr);
    gsys->frameDt = 1.0f / 30.0f;
    const float wake = kogane->prop().f("o00");
    ASSERT_LT(wake + 10.0f, kogane->bossParms().reach.value);
    playerState = &player_;
    player_.resultFlags.reset();
    naviMgr = ambrel::heapNew<NaviMgr>(1);
    Navi* captain = naviMgr->birthNavi();
    ASSERT_NE(captain, nullptr);
    captain->position = Vector3f{wake + 10.0f, 0.0f, 0.0f};  // in sight, too far to call it out
    budlMgr = new BudlMgr(nullptr, 2);
    Budl* budl = budlMgr->birthBudl();
    ASSERT_NE(budl, nullptr);
    budl->health = 10.0f;
    budl->position = Vector3f{0.0f, 0.0f, wake / 2.0f};
    kogane->preUpdate();
    kogane->behave();
    EXPECT_EQ(kogane->nextState, 2);
    EXPECT_EQ(kogane->targetable, 1);
    EXPECT_NE(player_.resultFlags.state(43), ResultFlags::kOff);
    ItemMgr items;
    itemMgr = &items;
    kogane->faceDirection = 0.0f;
    kogane->hits = 1;  // the next drop is the second: water
    kogane->dropForHit();
    std::vector<Creature*> droplets;
    for (int i = items.getFirst(); !items.isDone(i); i = items.getNext(i)) {
        Creature* item = items.getObject(i);
        if (item != nullptr && item->objType == MizuItem::kFallWaterType) droplets.push_back(item);
    }
    ASSERT_EQ(droplets.size(), 2u);
    for (Creature* d : droplets) {
        EXPECT_FLOAT_EQ(d->velocity.y, 200.0f);
        EXPECT_NEAR(std::hypot(d->velocity.x, d->velocity.z), 50.0f, 1e-3f);
        EXPECT_LT(d->velocity.z, 0.0f);  // behind it
    }
    EXPECT_NEAR(droplets[0]->velocity.x, -droplets[1]->velocity.x, 1e-3f);
    itemMgr = nullptr;
    delete budlMgr;
    budlMgr = nullptr;
    naviMgr = nullptr;
}

TEST(BossDropTest, TheDropPelletTable) {
    EXPECT_EQ(bossDropPelletId(0, 0), FourCharId{"pb01"}.value);
    EXPECT_EQ(bossDropPelletId(1, 3), FourCharId{"pr20"}.value);
    EXPECT_EQ(bossDropPelletId(2, 2), FourCharId{"py10"}.value);
    EXPECT_EQ(bossDropPelletId(3, 0), 0u);
    EXPECT_EQ(bossDropPelletId(0, 4), 0u);
}

}  // namespace

// Only a Budl still flying from a throw hits the Kogane: an attack or a Budl that walks into it does
// nothing. The hit motion's first action key drops the first of the hits' drops (a small pellet of
// its colour), and the motion's end puts it back on its walk, ready for the next hit.
TEST_F(BossTest, AThrownBudlHitsTheKoganeAndItsHitMotionMakesTheDrop) {
    std::vector<ambrel::test::PelletConfigDesc> configs(1);
    configs[0].id = configs[0].shapeId = "pb01";
    ambrel::test::Bytes file = ambrel::test::pelletConfigFile(configs);
    PelletMgr pellets;
    RamStream in(file.data(), static_cast<int>(file.size()));
    pellets.readConfigs(in);
    PelletMgr* savedPellets = pelletMgr;
    pelletMgr = &pellets;
    Navi* captain = stageWithOneCaptain(4);
    ASSERT_NE(captain, nullptr);
    auto* kogane = static_cast<Kogane*>(birth(4, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(kogane, nullptr);
    captain->position = Vector3f{5.0f, 0.0f, 0.0f};
    budlMgr = new BudlMgr(nullptr, 2);
    Budl* budl = budlMgr->birthBudl();
    ASSERT_NE(budl, nullptr);
    const auto frame = [&] {
        kogane->preUpdate();
        kogane->update();
    };
    frame();
    frame();
    ASSERT_EQ(kogane->state, 2);  // out and walking
    captain->position = Vector3f{500.0f, 0.0f, 0.0f};

    InteractAttack attack(captain, 10.0f, nullptr, 0);
    EXPECT_FALSE(kogane->acceptInteraction(attack));
    budl->stateId = BudlStateId::kNormal;
    CollEvent touch(budl, nullptr);
    kogane->collisionCallback(touch);
    frame();
    EXPECT_EQ(kogane->nextState, 2);

    budl->stateId = BudlStateId::kFlying;
    kogane->collisionCallback(touch);
    frame();
    EXPECT_EQ(kogane->nextState, 4);
    EXPECT_EQ(kogane->animator.motionNumber, 1);
    int frames = 0;
    for (; frames < 300 && (kogane->state == 4 || kogane->nextState == 4); ++frames) frame();
    EXPECT_LT(frames, 300);
    EXPECT_EQ(kogane->state, 2);
    EXPECT_EQ(kogane->hits, 1);
    EXPECT_EQ(kogane->hitByBudl, 0);
    EXPECT_EQ(kogane->animator.motionNumber, 6);
    ASSERT_EQ(pellets.getSize(), 1);
    EXPECT_EQ(static_cast<Pellet*>(pellets.objects[0])->config->id.value, FourCharId{"pb01"}.value);
    EXPECT_GT(pellets.objects[0]->velocity.y, 0.0f);  // thrown up out of it

    kogane->collisionCallback(touch);
    frame();
    EXPECT_EQ(kogane->nextState, 4);  // and again
    delete budlMgr;
    budlMgr = nullptr;
    pelletMgr = savedPellets;
}

// A walk that goes on too long or runs into a wall picks its next goal around the nearest open way
// point of the 'test' group (here far off to its right, while it faces left), keeping its motion.
TEST_F(BossTest, AKoganesLongOrBlockedWalkHeadsForItsNearestWayPoint) {
    Navi* captain = stageWithOneCaptain(4);
    ASSERT_NE(captain, nullptr);
    captain->position = Vector3f{5000.0f, 0.0f, 0.0f};
    auto* kogane = static_cast<Kogane*>(birth(4, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(kogane, nullptr);
    ambrel::test::WayPointChain chain(400.0f, 100.0f);
    constexpr float kPi = 3.1415927f;
    struct Case {
        const char* what;
        float walked;
        std::uint8_t wall;
    };
    const Case cases[] = {{"a long walk", 1.6f, 0}, {"a wall", 0.0f, 1}, {"a long walk again", 2.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kogane->state = kogane->nextState = 2;
        kogane->stateTimer = 0.0f;
        kogane->faceDirection = -kPi / 2.0f;  // facing -x
        kogane->position = Vector3f{0.0f, 0.0f, 0.0f};
        kogane->targetPosition = Vector3f{-500.0f, 0.0f, 0.0f};
        kogane->wanderTimer = c.walked;
        kogane->wallHit = c.wall;
        kogane->startMotion(2);
        kogane->behave();
        const Vector3f to = kogane->targetPosition - kogane->position;
        EXPECT_GT(to.x, 100.0f * std::cos(kPi / 4.0f) - 0.01f);  // within 45 degrees of +x
        EXPECT_LE(std::fabs(to.z), to.x + 0.01f);
        EXPECT_EQ(kogane->nextState, 2);
        EXPECT_EQ(kogane->wanderTimer, 0.0f);
        EXPECT_EQ(kogane->animator.motionNumber, 2);
    }
}

// A Spider set to drop at once drops on its first frame with its hanging motion at frame 20; one
// that waits for a captain keeps hanging without one.
TEST_F(BossTest, TheSpiderDropsAtOnceOrWaitsForACaptain) {
    for (const int atOnce : {1, 0}) {
        SCOPED_TRACE(atOnce);
        manager_ = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        bossMgr = manager_;
        manager_->countUse(0, 1);
        writeBossData({{"kumo", {{"i10", atOnce != 0 ? 0 : 1}}}});
        manager_->loadStage();
        auto* spider = static_cast<Spider*>(birth(0));
        ASSERT_NE(spider, nullptr);
        EXPECT_EQ(spider->state, Spider::kHanging);
        EXPECT_FLOAT_EQ(spider->animFrame(), atOnce != 0 ? Spider::kDropStartFrame : 0.0f);
        gsys->frameDt = 1.0f / 30.0f;
        for (int frame = 0; frame < 30; ++frame) {
            spider->preUpdate();
            spider->behave();
            if (spider->nextState != Spider::kHanging) break;
        }
        EXPECT_EQ(spider->nextState, atOnce != 0 ? Spider::kDrop : Spider::kHanging);
        EXPECT_EQ(spider->targetable, atOnce);
        EXPECT_EQ(spider->invincible, 1 - atOnce);
    }
}

// A captain near home sets the hanging Spider off; a sprout near home as well holds the drop back
// 5 s, for every Spider of the set from then on; one farther off does not.
TEST_F(BossTest, ASproutNearHomeHoldsTheSpidersDropBack) {
    for (const bool near : {false, true}) {
        SCOPED_TRACE(near);
        manager_ = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        bossMgr = manager_;
        manager_->countUse(0, 1);
        manager_->countUse(0, 1);  // a pool of two
        writeBossData({{"kumo", {{"i10", 1}, {"c01", 1.0f}}}});
        manager_->loadStage();
        auto* spider = static_cast<Spider*>(birth(0, {0.0f, 0.0f, 0.0f}));
        Boss* other = birth(0, {500.0f, 0.0f, 0.0f});
        ASSERT_NE(spider, nullptr);
        ASSERT_NE(other, nullptr);
        const float radius = spider->prop().f("c00");
        ItemMgr items;
        itemMgr = &items;
        ItemCreature* sprout = items.birth(ItemMgr::kSprout);
        ASSERT_NE(sprout, nullptr);
        sprout->position = Vector3f{0.0f, 0.0f, near ? radius - 1.0f : radius + 1.0f};
        naviMgr = ambrel::heapNew<NaviMgr>(1);
        Navi* captain = naviMgr->birthNavi();
        ASSERT_NE(captain, nullptr);
        captain->position = Vector3f{radius / 2.0f, 0.0f, 0.0f};
        gsys->frameDt = 1.0f / 30.0f;
        spider->preUpdate();
        spider->behave();
        EXPECT_EQ(spider->triggered, 1);
        EXPECT_FLOAT_EQ(other->prop().f("c01"), near ? 5.0f : 1.0f);
        itemMgr = nullptr;
        naviMgr = nullptr;
    }
}

// The legs step in the order 0, 1, 2, 3, each waiting until the one before has passed p40 of
// its step; a walk of its cycles ends with every foot down.
TEST_F(BossTest, TheSpiderLegsStepInTurn) {
    // Outside deterministic play the bosses draw from the runtime's own generator: start it where a
    // fresh process does, whatever the tests before drew.
    std::srand(1);
    manager_->countUse(0, 1);
    writeBossData();
    manager_->loadStage();
    auto* spider = static_cast<Spider*>(birth(0));
    ASSERT_NE(spider, nullptr);
    gsys->frameDt = 1.0f / 30.0f;
    spider->state = spider->nextState = Spider::kWander;
    spider->targetPosition = Vector3f{spider->position.x, 0.0f, spider->position.z + 300.0f};
    spider->newWalk();
    spider->loopLimit = 1;
    spider->loopCount = 0;
    const float ready = spider->prop().f("p40");
    int started = 0;
    for (int frame = 0; frame < 600 && spider->animFinished == 0; ++frame) {
        float before[Spider::kLegs];
        for (int j = 0; j < Spider::kLegs; ++j) before[j] = spider->stepPhase[j];
        spider->gait();
        if (spider->stepsStarted > started && started > 0 && started < Spider::kLegs) {
            // The leg before the one that just started is past the ready phase.
            const int previous = spider->stepOrder[started - 1];
            EXPECT_GT(before[previous], ready) << "leg " << spider->stepOrder[started];
        }
        started = spider->stepsStarted;
        const Vector3f was = spider->position;
        spider->moveLegs();
        // The body moves at most 6 a frame.
        EXPECT_LE(std::hypot(spider->position.x - was.x, spider->position.z - was.z), 6.0001f);
    }
    EXPECT_GT(spider->position.z, -20.0f + 10.0f);  // it walked toward the target
    EXPECT_EQ(spider->stepOrder[0], 0);
    EXPECT_EQ(spider->stepOrder[1], 1);
    EXPECT_EQ(spider->stepOrder[2], 2);
    EXPECT_EQ(spider->stepOrder[3], 3);
    EXPECT_EQ(spider->animFinished, 1);
    EXPECT_EQ(spider->walking, 0);
    for (int j = 0; j < Spider::kLegs; ++j) EXPECT_EQ(spider->legMoving[j], 0) << j;
}

// The knee lies where the spheres about hip and foot meet, on the bend's side; when they do not
// meet (or hip and foot coincide) it lies on the line between them at upper / (upper + lower).
TEST(SpiderLegTest, TheKneeSolvesBetweenHipAndFoot) {
    struct Case {
        Vector3f foot;
        float upper, lower;
        Vector3f bend;
        Vector3f knee;
    };
    const Case cases[] = {
        {{6, 0, 0}, 5, 5, {0, 1, 0}, {3, 4, 0}},       // the spheres meet: above
        {{6, 0, 0}, 5, 5, {0.5f, -1, 0}, {3, -4, 0}},  // below, the bend's part along hip-foot dropped
        {{4, 0, 0}, 3, 5, {0, 0, 1}, {0, 0, 3}},       // unequal segments
        {{20, 0, 0}, 5, 5, {0, 1, 0}, {10, 0, 0}},     // beyond reach: on the line
        {{1, 0, 0}, 2, 6, {0, 1, 0}, {0.25f, 0, 0}},   // too near for the spheres to meet
        {{0, 0, 0}, 2, 6, {0, 1, 0}, {0, 0, 0}},       // hip and foot together
    };
    for (const Case& c : cases) {
        const Vector3f knee = Spider::solveKnee({0, 0, 0}, c.foot, c.upper, c.lower, c.bend);
        SCOPED_TRACE(c.foot.x);
        EXPECT_NEAR(knee.x, c.knee.x, 1e-4f);
        EXPECT_NEAR(knee.y, c.knee.y, 1e-4f);
        EXPECT_NEAR(knee.z, c.knee.z, 1e-4f);
    }
}

// Budlet count on the leg whose part group they hang in (the children of part 0 stand for legs
// 3, 2, 0 and 1), lower it, and a foot that comes down presses the captain under it and shakes
// off its own leg's Budlet only.
TEST_F(BossTest, TheSpiderCountsItsStickersPerLegAndStampsOnLanding) {
    manager_->countUse(0, 1);
    writeBossData({{"kumo", {{"p53", 1.5f}}}});
    manager_->loadStage();
    auto* spider = static_cast<Spider*>(birth(0, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(spider, nullptr);
    spider->state = spider->nextState = Spider::kWander;
    // Part 0 with four groups (1..4), each with a sphere below it (5..8).
    CollInfo info;
    CollPart parts[9];
    info.parts = parts;
    info.partCount = info.capacity = 9;
    for (int n = 0; n < 9; ++n) parts[n].owner = &info;
    parts[0].child = 1;
    for (int g = 1; g <= 4; ++g) {
        parts[g].next = static_cast<std::int16_t>(g < 4 ? g + 1 : CollPart::kNone);
        parts[g].child = static_cast<std::int16_t>(g + 4);
    }
    CollInfo* saved = spider->collInfo;
    spider->collInfo = &info;

    CreatureProp stickerProps;
    const int stuckTo[] = {5, 3, 7, 7, 4, 0};  // legs 3, 0, 0, 0, 1 and none
    std::vector<Sticker*> stickers;
    for (int part : stuckTo) {
        auto* sticker = new (gsys->alloc(sizeof(Sticker))) Sticker(&stickerProps);
        sticker->startStick(spider, nullptr);
        sticker->stickPart = &parts[part];
        stickers.push_back(sticker);
    }
    EXPECT_EQ(spider->stickerLeg(*stickers[0]), 3);
    EXPECT_EQ(spider->stickerLeg(*stickers[5]), -1);
    gsys->frameDt = 1.0f / 30.0f;
    spider->countLegStickers();
    const int perLeg[Spider::kLegs] = {3, 1, 0, 1};
    for (int j = 0; j < Spider::kLegs; ++j) EXPECT_EQ(spider->legStickers[j], perLeg[j]) << j;
    // Six stickers weigh the most (50), half of it on every leg, p21 (15) a sticker of its own;
    // the height moves at s10 (100) a second.
    for (int frame = 0; frame < 60; ++frame) spider->weighLegs();
    EXPECT_FLOAT_EQ(spider->stickerWeight, 50.0f);
    const float heights[Spider::kLegs] = {50.0f, 80.0f, 95.0f, 80.0f};
    for (int j = 0; j < Spider::kLegs; ++j) EXPECT_FLOAT_EQ(spider->legHeight[j], heights[j]) << j;

    naviMgr = ambrel::heapNew<NaviMgr>(2);
    Navi* under = naviMgr->birthNavi();
    Navi* beside = naviMgr->birthNavi();
    ASSERT_NE(beside, nullptr);
    under->position = Vector3f{100.0f, 0.0f, 0.0f};
    beside->position = Vector3f{130.0f, 0.0f, 0.0f};  // beyond p50 (25)
    const float health = under->health;
    // Leg 0 comes down at the captain.
    spider->legMoving[0] = spider->legLifting[0] = 1;
    spider->stepPhase[0] = 1.95f;
    spider->stepStart[0] = Vector3f{40.0f, 0.0f, 0.0f};
    spider->stepApex[0] = Vector3f{88.0f, 60.0f, 0.0f};
    spider->stepEnd[0] = Vector3f{100.0f, -10.0f, 0.0f};
    for (Sticker* s : stickers) s->flicks = 0;
    spider->moveLegs();
    EXPECT_EQ(spider->legPlanted[0], 1);
    EXPECT_EQ(spider->legMoving[0], 0);
    EXPECT_EQ(spider->legReady[1], 1);  // down before p40, it still passes the turn on
    EXPECT_FLOAT_EQ(spider->legFoot[0].y, 0.0f);
    EXPECT_EQ(spider->crushes, 1);
    EXPECT_FLOAT_EQ(under->health, health - spider->prop().f("p51"));
    EXPECT_FLOAT_EQ(beside->health, health);
    const int flicks[] = {0, 1, 1, 1, 0, 0};
    for (std::size_t n = 0; n < stickers.size(); ++n) EXPECT_EQ(stickers[n]->flicks, flicks[n]) << n;
    // Planted, it does not stamp again.
    spider->moveLegs();
    EXPECT_EQ(spider->crushes, 1);
    // A stamp jolts the body down.
    const float jolt = spider->bodyVelocity.y;
    spider->landFoot(2);
    EXPECT_FLOAT_EQ(spider->bodyVelocity.y, jolt - 1.0f);
    for (Sticker* s : stickers) s->endStickObject();
    spider->collInfo = saved;
    naviMgr = nullptr;
}

// Hanging, the legs take their segment lengths and feet from the animation; walking, each knee
// is put where both segments reach, the hip stays and the foot joint stands on the foot.
TEST_F(BossTest, TheSpiderBendsItsLegsToReachItsFeet) {
    manager_->countUse(0, 1);
    writeBossData();
    manager_->loadStage();
    auto* spider = static_cast<Spider*>(birth(0, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(spider, nullptr);
    Shape& shape = *spider->shapeObject->shape;
    ASSERT_EQ(shape.joints.count, 16);
    std::vector<Matrix4f> matrices(16);
    Matrix4f* savedMatrices = shape.animMatrices;
    shape.animMatrices = matrices.data();
    // Leg 0: hip 10 at (20, 40, 20), knee 11 at (50, 60, 50), foot 12 at (75, -10, 75).
    const Vector3f hip{20, 40, 20}, knee{50, 60, 50}, foot{75, -10, 75};
    const auto place = [&] {
        for (auto& m : matrices) m.makeIdentity();
        const auto at = [&](int j, const Vector3f& v) {
            matrices[j].m[0][3] = v.x;
            matrices[j].m[1][3] = v.y;
            matrices[j].m[2][3] = v.z;
        };
        at(10, hip);
        at(11, knee);
        at(12, foot);
    };
    Matrix4f identity;
    identity.makeIdentity();
    place();
    spider->state = Spider::kHanging;
    spider->poseJoints(shape, identity, identity);
    EXPECT_FLOAT_EQ(spider->legFoot[0].x, 75.0f);
    const float upper = (knee - hip).length(), lower = (foot - knee).length();
    EXPECT_FLOAT_EQ(spider->segmentLength[1], upper);
    EXPECT_FLOAT_EQ(spider->segmentLength[0], lower);
    place();
    spider->state = Spider::kWander;
    spider->legFoot[0] = Vector3f{60.0f, 0.0f, 30.0f};
    spider->poseJoints(shape, identity, identity);
    const Vector3f posedKnee{matrices[11].m[0][3], matrices[11].m[1][3], matrices[11].m[2][3]};
    EXPECT_NEAR((posedKnee - hip).length(), upper, 1e-3f);
    EXPECT_NEAR((spider->legFoot[0] - posedKnee).length(), lower, 1e-3f);
    EXPECT_GT(posedKnee.y, hip.y);  // bent up, not down
    EXPECT_FLOAT_EQ(matrices[10].m[0][3], hip.x);
    EXPECT_FLOAT_EQ(matrices[12].m[0][3], 60.0f);
    EXPECT_FLOAT_EQ(matrices[12].m[2][3], 30.0f);
    // At the height of a bounce the knee swings about (p72 radians here), its segments whole.
    place();
    spider->shakeMode = 1;
    spider->bouncePhase = 1.5707964f;
    spider->wobblePhase = 1.5707964f;
    spider->poseJoints(shape, identity, identity);
    const Vector3f swungKnee{matrices[11].m[0][3], matrices[11].m[1][3], matrices[11].m[2][3]};
    EXPECT_GT((swungKnee - posedKnee).length(), 1.0f);
    EXPECT_NEAR((swungKnee - hip).length(), upper, 1e-3f);
    EXPECT_NEAR((spider->legFoot[0] - swungKnee).length(), lower, 1e-3f);
    shape.animMatrices = savedMatrices;
}

// Until it lands the Spider learns the turn of joint 15 on joint 14; a raised foot at the end of
// the cycles turns toward it by its lift weight; dying, the joints shrink feet first, each group
// s01 after the one before.
TEST_F(BossTest, TheSpiderFeetTurnBackToTheHangingTurnAndItsJointsShrinkAsItDies) {
    auto* spider = static_cast<Spider*>(bornAlone(0, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(spider, nullptr);
    Shape& shape = *spider->shapeObject->shape;
    ASSERT_EQ(shape.joints.count, 16);
    std::vector<Matrix4f> matrices(16);
    Matrix4f* savedMatrices = shape.animMatrices;
    shape.animMatrices = matrices.data();
    Matrix4f identity;
    identity.makeIdentity();
    const auto place = [&](float footTurn) {
        for (auto& m : matrices) m.makeIdentity();
        matrices[10].m[1][3] = 40.0f;
        matrices[11].makeSRT({1, 1, 1}, {0, 0, 0}, {30, 60, 0});
        matrices[14].makeSRT({1, 1, 1}, {0, 0.5f, 0}, {0, 10, 0});
        Matrix4f local;
        local.makeSRT({1, 1, 1}, {0, footTurn, 0}, {5, 0, 0});
        matrices[14].multiplyTo(local, matrices[15]);
    };
    EXPECT_EQ(spider->trackHead, 1);
    place(1.0f);
    spider->state = Spider::kHanging;
    spider->poseJoints(shape, identity, identity);
    Quat learnt;
    learnt.fromEuler(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(std::fabs(spider->headRotation.y), std::fabs(learnt.y), 1e-4f);
    EXPECT_NEAR(std::fabs(spider->headRotation.w), std::fabs(learnt.w), 1e-4f);
    spider->state = Spider::kDrop;
    spider->keyEvent(2, 0);  // the landing's second key
    EXPECT_EQ(spider->trackHead, 0);
    place(0.2f);
    spider->poseJoints(shape, identity, identity);
    EXPECT_NEAR(std::fabs(spider->headRotation.y), std::fabs(learnt.y), 1e-4f);  // kept

    // The lift weight: (height above the ground - 50) / 50, within 0..1, once the cycles are done.
    gsys->frameDt = 1.0f / 30.0f;
    spider->state = Spider::kWander;
    spider->cycleDone = 1;
    for (int j = 0; j < Spider::kLegs; ++j) spider->legFoot[j] = Vector3f{0.0f, 0.0f, 0.0f};
    spider->legFoot[0] = Vector3f{60.0f, 75.0f, 30.0f};
    spider->legFoot[1] = Vector3f{-60.0f, 200.0f, 30.0f};
    spider->moveLegs();
    EXPECT_FLOAT_EQ(spider->liftWeight[0], 0.5f);
    EXPECT_FLOAT_EQ(spider->liftWeight[1], 1.0f);
    EXPECT_FLOAT_EQ(spider->liftWeight[2], 0.0f);
    struct Lift {
        float weight, turn;
    };
    for (const Lift& c : {Lift{0.0f, 0.0f}, Lift{0.5f, 0.5f}, Lift{1.0f, 1.0f}}) {
        SCOPED_TRACE(c.weight);
        place(0.0f);
        spider->liftWeight[0] = c.weight;
        spider->legFoot[0] = Vector3f{60.0f, 75.0f, 30.0f};
        spider->poseJoints(shape, identity, identity);
        Matrix4f expected;
        expected.makeSRT({1, 1, 1}, {0, c.turn, 0}, {60, 75, 30});
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(matrices[12].m[r][k], expected.m[r][k], 1e-4f) << r << k;
        }
    }

    // s00 6, s01 0.1, s02 0.1: a twentieth of a second takes half a joint's size.
    gsys->frameDt = 0.05f;
    struct Shrink {
        float t;
        float foot, knee, hip, body;
    };
    const Shrink cases[] = {{5.9f, 1, 1, 1, 1},
                            {6.05f, 0.5f, 1, 1, 1},
                            {6.15f, 0, 0.5f, 1, 1},
                            {6.25f, 0, 0, 0.5f, 1},
                            {6.35f, 0, 0, 0, 0.5f}};
    for (float& f : spider->jointScale) f = 1.0f;
    for (const Shrink& c : cases) {
        SCOPED_TRACE(c.t);
        spider->shrinkJoints(c.t);
        for (int j : {12, 15, 6, 9}) EXPECT_FLOAT_EQ(spider->jointScale[j], c.foot) << j;
        for (int j : {11, 14, 5, 8}) EXPECT_FLOAT_EQ(spider->jointScale[j], c.knee) << j;
        for (int j : {10, 13, 4, 7}) EXPECT_FLOAT_EQ(spider->jointScale[j], c.hip) << j;
        for (int j : {0, 1, 2, 3}) EXPECT_FLOAT_EQ(spider->jointScale[j], c.body) << j;
    }
    place(0.0f);
    spider->state = Spider::kDying;
    spider->jointScale[1] = 0.25f;
    spider->poseJoints(shape, identity, identity);
    EXPECT_FLOAT_EQ(matrices[1].m[0][0], 0.25f);
    EXPECT_FLOAT_EQ(matrices[1].m[2][2], 0.25f);
    EXPECT_FLOAT_EQ(matrices[12].m[1][1], 0.0f);
    shape.animMatrices = savedMatrices;
}

// The two shakes: the bounce peaks past a quarter turn of its phase and ends at a half, the body
// wobbling at most 1.5 a frame; the spring winds up to p75, swings back damped and rests. Each
// flicks its stickers at its first peak only; in the spring the heading turns with its angle.
TEST_F(BossTest, TheSpiderShakesByBounceOrSpring) {
    auto* spider = static_cast<Spider*>(bornAlone(0, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(spider, nullptr);
    gsys->frameDt = 1.0f / 30.0f;
    spider->state = spider->nextState = Spider::kShake;
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        spider->newWalk();
        spider->shakeMode = mode;
        int peaks = 0, frames = 0;
        float most = 0.0f, wobble = 0.0f;
        while (spider->cycleDone == 0 && frames < 2000) {
            const float y = spider->bodyPosition.y;
            spider->shakeBody();
            wobble = std::max(wobble, std::fabs(spider->bodyPosition.y - y));
            if (spider->shakePeak != 0 && spider->shakePeakBefore == 0) ++peaks;
            most = std::max(most, spider->springAngle);
            ++frames;
        }
        EXPECT_EQ(spider->cycleDone, 1);
        EXPECT_EQ(peaks, 1);
        if (mode == 1) {
            EXPECT_EQ(frames, 49);  // pi at 2 a second, then the frame that ends it
            EXPECT_LE(wobble, 1.5f);
            EXPECT_GT(wobble, 0.0f);
        } else {
            EXPECT_EQ(spider->springStarted, 1);
            EXPECT_NEAR(most, 1.65f, 1e-3f);  // wound past 1.6 in steps of 0.05
            EXPECT_FLOAT_EQ(spider->springAngle, 0.0f);
            EXPECT_LT(spider->wobblePhase, 0.9f);  // the damping grew on the swings back
        }
    }
    // The spring's angle turns the heading from the feet.
    for (int j = 0; j < Spider::kLegs; ++j) spider->legFoot[j] = Vector3f{0.0f, 0.0f, 0.0f};
    spider->legFoot[0] = Vector3f{50.0f, 0.0f, 50.0f};
    spider->legFoot[2] = Vector3f{50.0f, 0.0f, -50.0f};
    spider->springAngle = 0.3f;
    spider->moveLegs();
    const Vector3f at = spider->position;
    EXPECT_NEAR(spider->faceDirection, std::atan2(100.0f - 2.0f * at.x, -2.0f * at.z) + 0.3f, 1e-4f);
}

// The head rises to the strike's height from the window's start to its peak and falls back by
// its end; outside the window it keeps its animated height.
TEST(SnakeNeckTest, TheStrikeLiftsTheHeadInsideItsWindowOnly) {
    struct Case {
        int area;
        float frame, lift;
    };
    const Case cases[] = {{0, 32.0f, 0.0f}, {0, 34.0f, 0.5f}, {0, 36.0f, 1.0f}, {0, 42.5f, 0.5f}, {0, 49.0f, 0.0f},
                          {2, 37.0f, 1.0f}, {3, 30.5f, 0.5f}, {4, 20.0f, 0.0f}, {5, 34.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Snake::strikeLift(c.area, c.frame), c.lift) << c.area << " " << c.frame;
}

// The relaxation keeps both ends, leaves a neck at its rest lengths as it is and draws a pushed
// one back toward them.
TEST(SnakeNeckTest, TheNeckRelaxesTowardItsRestLengths) {
    float length[Snake::kSegments - 1];
    Vector3f straight[Snake::kSegments];
    for (int k = 0; k < Snake::kSegments; ++k) straight[k] = Vector3f{10.0f * static_cast<float>(k), 0.0f, 0.0f};
    for (float& l : length) l = 10.0f;
    Vector3f neck[Snake::kSegments];
    for (int k = 0; k < Snake::kSegments; ++k) neck[k] = straight[k];
    Snake::relaxNeck(neck, length);
    for (int k = 0; k < Snake::kSegments; ++k) EXPECT_NEAR(neck[k].x, straight[k].x, 1e-4f) << k;
    // The head drawn in toward the root and lifted: the inner joints bow out.
    neck[7] = Vector3f{50.0f, 20.0f, 0.0f};
    const auto worst = [&] {
        float most = 0.0f;
        for (int k = 0; k < Snake::kSegments - 1; ++k) {
            const Vector3f d = neck[k + 1] - neck[k];
            most = std::max(most, std::fabs(d.length() - length[k]));
        }
        return most;
    };
    const float before = worst();
    Snake::relaxNeck(neck, length);
    EXPECT_LT(worst(), before / 2.0f);
    EXPECT_FLOAT_EQ(neck[0].x, 0.0f);
    EXPECT_FLOAT_EQ(neck[7].x, 50.0f);
    EXPECT_FLOAT_EQ(neck[7].y, 20.0f);
}

// A blended joint turns along the shorter arc and moves between the two poses, with the axis
// scales of the pose it blends to.
TEST(KingPoseTest, AJointBlendsItsTurnAndPlace) {
    struct Case {
        float weight;
        float turn;  // about y, radians
        Vector3f at;
    };
    const Case cases[] = {{0.0f, 0.0f, {0, 0, 0}}, {0.5f, 0.7853982f, {5, 0, 2}}, {1.0f, 1.5707964f, {10, 0, 4}}};
    Matrix4f from, to;
    from.makeSRT({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    to.makeSRT({2, 2, 2}, {0, 1.5707964f, 0}, {10, 0, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        Matrix4f out, expected;
        King::blendJoint(from, to, c.weight, out);
        expected.makeSRT({2, 2, 2}, {0, c.turn, 0}, c.at);
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(out.m[r][k], expected.m[r][k], 1e-4f) << r << k;
        }
    }
}

// The pose blends from the last pose without a blend; a blend begun while another runs starts
// from the last blended pose; with no blend the animated pose stands as it is.
TEST_F(BossTest, TheKingBlendsFromTheLastPoseItShowed) {
    manager_->countUse(3, 1);
    writeBossData();
    manager_->loadStage();
    auto* king = static_cast<King*>(birth(3));
    ASSERT_NE(king, nullptr);
    ASSERT_NE(king->shapeObject, nullptr);
    Shape& shape = *king->shapeObject->shape;
    ASSERT_GT(shape.joints.count, 0);
    ASSERT_EQ(king->poseRoom, shape.joints.count);
    std::vector<Matrix4f> matrices(static_cast<std::size_t>(shape.joints.count));
    Matrix4f* savedMatrices = shape.animMatrices;
    shape.animMatrices = matrices.data();
    Matrix4f identity;
    identity.makeIdentity();
    Matrix4f poses[3];
    poses[0].makeSRT({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    poses[1].makeSRT({1, 1, 1}, {0, 1.0f, 0}, {10, 0, 0});
    poses[2].makeSRT({1, 1, 1}, {0, 2.0f, 0}, {0, 0, 20});
    const auto show = [&](const Matrix4f& animated) {
        for (int j = 0; j < shape.joints.count; ++j) shape.animMatrices[j] = animated;
        king->poseJoints(shape, identity, identity);
        return shape.animMatrices[0];
    };
    const auto expectSame = [](const Matrix4f& a, const Matrix4f& b) {
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(a.m[r][k], b.m[r][k], 1e-4f) << r << k;
        }
    };
    king->blendProgress = 0.0f;
    expectSame(show(poses[0]), poses[0]);
    king->startBlend(3.0f);
    king->blendProgress = 0.5f;
    Matrix4f first, second, fromUnblended;
    King::blendJoint(poses[0], poses[1], 0.5f, first);
    expectSame(show(poses[1]), first);
    king->startBlend(3.0f);  // during the running blend
    EXPECT_EQ(king->blendCapture, 1);
    king->blendProgress = 0.5f;
    King::blendJoint(first, poses[2], 0.5f, second);
    King::blendJoint(poses[0], poses[2], 0.5f, fromUnblended);
    const Matrix4f shown = show(poses[2]);
    expectSame(shown, second);
    EXPECT_GT(std::fabs(shown.m[2][3] - fromUnblended.m[2][3]) + std::fabs(shown.m[0][3] - fromUnblended.m[0][3]),
              0.1f);
    EXPECT_EQ(king->blendCapture, 0);
    king->blendProgress = 0.0f;
    expectSame(show(poses[2]), poses[2]);
    shape.animMatrices = savedMatrices;
}

// The neck blends from the pose it last showed without a blend; a blend begun while another
// runs starts from the last blended pose, each bone stretched to its blended length; the entry
// operations start the blends at their speeds and the progress ends past 1.
TEST_F(BossTest, TheSnakeBlendsItsNeckFromTheLastPoseItShowed) {
    auto* snake = static_cast<Snake*>(bornAlone(1, {10.0f, 0.0f, -20.0f}));
    ASSERT_NE(snake, nullptr);
    ASSERT_NE(snake->shapeObject, nullptr);
    Shape& shape = *snake->shapeObject->shape;
    ASSERT_EQ(shape.joints.count, 15);
    snake->state = snake->nextState = Snake::kIdle;
    std::vector<Matrix4f> matrices(15);
    Matrix4f* savedMatrices = shape.animMatrices;
    shape.animMatrices = matrices.data();
    Matrix4f identity;
    identity.makeIdentity();
    // A neck straight up from `base`, turned by `turn`, its joints `spacing` apart.
    const auto neck = [](float turn, Vector3f base, float spacing) {
        std::vector<Matrix4f> pose(15);
        for (int k = 0; k < 15; ++k) {
            const float up = spacing * static_cast<float>(std::min(k, 7));
            pose[static_cast<std::size_t>(k)].makeSRT({1, 1, 1}, {0, turn, 0}, {base.x, base.y + up, base.z});
        }
        return pose;
    };
    const auto show = [&](const std::vector<Matrix4f>& animated) {
        for (int j = 0; j < 15; ++j) shape.animMatrices[j] = animated[static_cast<std::size_t>(j)];
        snake->poseJoints(shape, identity, identity);
        return std::vector<Matrix4f>(matrices.begin(), matrices.end());
    };
    const auto expectSame = [](const Matrix4f& a, const Matrix4f& b) {
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(a.m[r][k], b.m[r][k], 1e-4f) << r << k;
        }
    };
    const auto poses =
        std::vector{neck(0.0f, {0, 0, 0}, 10.0f), neck(1.0f, {10, 0, 0}, 10.0f), neck(2.0f, {0, 0, 20}, 20.0f)};
    expectSame(show(poses[0])[0], poses[0][0]);
    EXPECT_FLOAT_EQ(snake->neckLength[0], 10.0f);

    snake->startIdle();
    EXPECT_FLOAT_EQ(snake->blend, Snake::kBlendStart);
    EXPECT_FLOAT_EQ(snake->blendSpeed, 1.0f);
    EXPECT_EQ(snake->sourcePending, 0);
    snake->state = Snake::kIdle;
    snake->blend = 0.5f;
    std::vector<Matrix4f> first(8);
    for (int k = 0; k < 8; ++k) BossKind::blendJoint(poses[0][k], poses[1][k], 0.5f, first[k]);
    const std::vector<Matrix4f> shown = show(poses[1]);
    for (int k = 0; k < 8; ++k) expectSame(shown[k], first[k]);
    EXPECT_NEAR(snake->neckJoint[7].x, 5.0f, 1e-4f);  // the head as shown

    snake->startShakeOff();  // during the running blend
    EXPECT_EQ(snake->sourcePending, 1);
    EXPECT_FLOAT_EQ(snake->blendSpeed, 2.0f);
    snake->state = Snake::kIdle;
    snake->blend = 0.5f;
    const Vector3f stretched{1.5f, 1.0f, 1.0f};  // joints 10 and 20 apart meet at 15
    Matrix4f second, fromUnblended;
    BossKind::blendJoint(first[0], poses[2][0], 0.5f, second, &stretched);
    BossKind::blendJoint(poses[0][0], poses[2][0], 0.5f, fromUnblended, &stretched);
    const Matrix4f joint0 = show(poses[2])[0];
    expectSame(joint0, second);
    EXPECT_GT(std::fabs(joint0.m[0][3] - fromUnblended.m[0][3]), 1.0f);
    EXPECT_EQ(snake->sourcePending, 0);
    EXPECT_NEAR(
        std::sqrt(joint0.m[0][0] * joint0.m[0][0] + joint0.m[1][0] * joint0.m[1][0] + joint0.m[2][0] * joint0.m[2][0]),
        1.5f, 1e-4f);

    snake->blend = 0.0f;
    expectSame(show(poses[2])[3], poses[2][3]);
    shape.animMatrices = savedMatrices;

    // The progress runs at its speed and stops past 1; a rise is at once.
    gsys->frameDt = 0.25f;
    snake->blend = 0.5f;
    snake->blendSpeed = 1.0f;
    snake->animateBody();
    EXPECT_FLOAT_EQ(snake->blend, 0.75f);
    snake->animateBody();
    snake->animateBody();
    EXPECT_FLOAT_EQ(snake->blend, 0.0f);
    snake->startBodyBlend(12800.0f);
    snake->animateBody();
    EXPECT_FLOAT_EQ(snake->blend, 0.0f);
}

// The neck's parts: the bound from the hole to the head (55 beyond it) answers the snake's
// bounding radius; the chain from 'tube' is six tubes each reaching to the next part, whose
// places follow the neck as it was last shown.
TEST_F(BossTest, TheSnakeBoundsItsNeckAndTubesItsChain) {
    auto* snake = static_cast<Snake*>(bornAlone(1, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(snake, nullptr);
    ASSERT_NE(snake->collInfo, nullptr);
    CollInfo& info = *snake->collInfo;
    CollPart* bounds = info.getSphere(FourCharId{"bnds"});
    ASSERT_NE(bounds, nullptr);
    EXPECT_EQ(bounds->updater, &snake->bound);
    CollPart* link = info.getSphere(FourCharId{"tube"});
    ASSERT_NE(link, nullptr);
    std::vector<CollPart*> chain;
    for (; link != nullptr; link = info.getPart(link->child)) chain.push_back(link);
    ASSERT_EQ(chain.size(), 7u);
    for (std::size_t k = 0; k < chain.size(); ++k) {
        EXPECT_EQ(chain[k]->type == CollPart::kTubeToChild, k < 6) << k;
    }

    snake->position = Vector3f{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < Snake::kSegments; ++k) {
        snake->neckPose[k].makeSRT({1, 1, 1}, {0, 0, 0}, {static_cast<float>(k) * 3.0f, 10.0f * k, 0.0f});
        snake->neckJoint[k] = Vector3f{static_cast<float>(k) * 3.0f, 10.0f * k, 0.0f};
    }
    snake->neckJoint[7] = Vector3f{0.0f, 80.0f, 0.0f};
    snake->posed = 1;
    snake->placeParts();
    EXPECT_FLOAT_EQ(bounds->centre.y, 40.0f);
    EXPECT_FLOAT_EQ(bounds->radius, 40.0f + 55.0f);
    EXPECT_FLOAT_EQ(snake->getBoundingRadius(), 95.0f);
    for (std::size_t k = 0; k < chain.size(); ++k) {
        EXPECT_FLOAT_EQ(chain[k]->centre.x, 3.0f * static_cast<float>(k + 1)) << k;
        EXPECT_FLOAT_EQ(chain[k]->centre.y, 10.0f * static_cast<float>(k + 1)) << k;
        EXPECT_FLOAT_EQ(chain[k]->radius, 6.0f) << k;
    }
    const Tube tube = chain[0]->makeTube();
    Vector3f push;
    float t = 0.0f;
    // Beside the middle of the first bone, square to it.
    EXPECT_TRUE(tube.collide(Vector3f{4.5f + 8.0f, 15.0f - 2.4f, 0.0f}, 3.0f, push, t));
    EXPECT_NEAR(t, 0.5f, 1e-4f);
}

// The King's platform is a moving shape of the map from its birth until it dies; each pose puts
// it on its joint and keeps the place before, so what stands on it is carried by the pose's move;
// with no pose since, the map's pass holds it still.
TEST_F(BossTest, TheKingCarriesWhatStandsOnItsPlatformAsItIsPosed) {
    MapMgr map(static_cast<BaseShape*>(nullptr));
    MapMgr* savedMap = mapMgr;
    mapMgr = &map;
    auto* king = static_cast<King*>(bornAlone(3, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(king, nullptr);
    ASSERT_EQ(king->platforms.count, 1);
    CreatureCollPart& platform = *king->platforms.shapes[0];
    EXPECT_EQ(platform.joint, 1);
    EXPECT_EQ(platform.owner, king);
    EXPECT_EQ(platform.parent, &map.dynShapes);
    Shape& shape = *king->shapeObject->shape;
    std::vector<Matrix4f> matrices(static_cast<std::size_t>(shape.joints.count));
    Matrix4f* savedMatrices = shape.animMatrices;
    shape.animMatrices = matrices.data();
    Matrix4f identity;
    identity.makeIdentity();
    const auto pose = [&](const Vector3f& at) {
        for (auto& m : matrices) m.makeSRT({1, 1, 1}, {0, 0, 0}, at);
        king->blendProgress = 0.0f;
        king->poseJoints(shape, identity, identity);
    };
    pose({50, 0, 0});
    EXPECT_FLOAT_EQ(platform.transform.m[0][3], 50.0f);
    EXPECT_FLOAT_EQ(platform.carry({1, 2, 3}).x, 1.0f);  // the first place carries nothing
    pose({60, 5, 0});
    const Vector3f carried = platform.carry({1, 2, 3});
    EXPECT_FLOAT_EQ(carried.x, 11.0f);
    EXPECT_FLOAT_EQ(carried.y, 7.0f);
    map.updateDynShapes();  // the tick after the pose: its move still carries
    EXPECT_FLOAT_EQ(platform.carry({1, 2, 3}).x, 11.0f);
    map.updateDynShapes();  // no pose since
    EXPECT_FLOAT_EQ(platform.carry({1, 2, 3}).x, 1.0f);
    EXPECT_FLOAT_EQ(platform.transform.m[0][3], 60.0f);
    EXPECT_GE(platform.boundsMin.x, 60.0f);  // the world copy stands on the joint

    king->goDead();
    EXPECT_EQ(platform.parent, nullptr);  // gone from the map at the start of the dying motion
    king->finishKill();
    EXPECT_EQ(platform.parent, nullptr);
    auto* again = static_cast<King*>(birth(3, {0.0f, 0.0f, 0.0f}));
    ASSERT_EQ(again, king);
    EXPECT_EQ(king->platforms.count, 1);  // made once, linked again
    EXPECT_EQ(platform.parent, &map.dynShapes);
    king->finishKill();
    shape.animMatrices = savedMatrices;
    mapMgr = savedMap;
}

// The saliva strands sit between their tongue points, pointing from one to the other, and run
// only while the King drools; the spread points along the drool and runs while the mouth is open;
// the damage stars last while it gulps or chokes; all of them end with its life.
TEST_F(BossTest, TheKingsSalivaAndStarsFollowItsMouthAndMood) {
    auto* king = static_cast<King*>(bornAlone(3, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(king, nullptr);
    using G = zen::GeneratorParams;
    King::SalivaStrand& strand = king->strands[0];
    strand.king = king;
    strand.a = &king->tongue[1];
    strand.b = &king->tongue[2];
    king->tongue[1] = Vector3f{10.0f, 20.0f, 0.0f};
    king->tongue[2] = Vector3f{10.0f, 10.0f, 0.0f};
    king->life = 100.0f;
    zen::particleGenerator g;
    for (int drool : {0, 1}) {
        SCOPED_TRACE(drool);
        king->drool = static_cast<std::uint8_t>(drool);
        strand.invoke(&g);
        EXPECT_FLOAT_EQ(g.position.y, 15.0f);
        EXPECT_FLOAT_EQ(g.emitDirection.y, 1.0f);
        EXPECT_EQ((g.state & G::kPaused) != 0, drool == 0);
        EXPECT_EQ(g.state & G::kFinishing, 0u);
    }
    king->spread.king = king;
    king->droolDir = Vector3f{0.0f, 0.0f, 1.0f};
    king->mouthOpenFx = 0;
    zen::particleGenerator spread;
    king->spread.invoke(&spread);
    EXPECT_FLOAT_EQ(spread.emitDirection.z, 1.0f);
    EXPECT_NE(spread.state & G::kPaused, 0u);
    king->mouthOpenFx = 1;
    king->spread.invoke(&spread);
    EXPECT_EQ(spread.state & G::kPaused, 0u);

    king->damageStars.king = king;
    struct Mood {
        int state;
        bool lasts;
    };
    for (const Mood& m : {Mood{King::kGulp, true}, Mood{King::kChoke, true}, Mood{King::kWander, false}}) {
        zen::particleGenerator stars;
        king->state = m.state;
        king->damageStars.invoke(&stars);
        EXPECT_EQ((stars.state & G::kFinishing) == 0, m.lasts) << m.state;
    }
    king->life = 0.0f;
    strand.invoke(&g);
    king->spread.invoke(&spread);
    EXPECT_NE(g.state & G::kFinishing, 0u);
    EXPECT_NE(spread.state & G::kFinishing, 0u);
}

// The blob lags its spheres on a damped spring a drawn frame (b30 0.7, b31 0.5): half the way on
// the first frame, past them on the second, settled on them later; the offsets are lifted by b00
// (20) and the reach is the farthest offset plus b10 (100). The joints stand on the slime and
// its spheres.
TEST_F(BossTest, TheSlimeBlobFollowsItsSpheresOnASpring) {
    auto* slime = static_cast<Slime*>(bornAlone(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    for (int k = 0; k < Slime::kSpheres; ++k) {
        EXPECT_FLOAT_EQ(slime->smoothPosition[k].x, 0.0f) << k;
        slime->spheres[k]->position = Vector3f{30.0f * static_cast<float>(k), 0.0f, 0.0f};
    }
    slime->smoothSpheres();
    EXPECT_FLOAT_EQ(slime->position.x, 45.0f);  // the real spheres' middle
    for (int k = 0; k < Slime::kSpheres; ++k) {
        EXPECT_FLOAT_EQ(slime->smoothPosition[k].x, 15.0f * static_cast<float>(k)) << k;
        EXPECT_FLOAT_EQ(slime->sphereOffset[k].x, 15.0f * static_cast<float>(k) - 45.0f) << k;
        EXPECT_FLOAT_EQ(slime->sphereOffset[k].y, 20.0f) << k;
    }
    EXPECT_NEAR(slime->reach, std::sqrt(45.0f * 45.0f + 20.0f * 20.0f) + 100.0f, 1e-3f);
    slime->smoothSpheres();
    EXPECT_FLOAT_EQ(slime->smoothPosition[3].x, 99.0f);  // 45 + 45 x 0.7 + 45 x 0.5: past 90
    for (int frame = 0; frame < 200; ++frame) slime->smoothSpheres();
    for (int k = 0; k < Slime::kSpheres; ++k) {
        EXPECT_NEAR(slime->smoothPosition[k].x, 30.0f * static_cast<float>(k), 1e-3f) << k;
    }

    Shape& shape = *slime->shapeObject->shape;
    std::vector<Matrix4f> matrices(static_cast<std::size_t>(shape.joints.count));
    Matrix4f* savedMatrices = shape.animMatrices;
    shape.animMatrices = matrices.data();
    for (auto& m : matrices) m.makeIdentity();
    Matrix4f identity;
    identity.makeIdentity();
    slime->poseJoints(shape, identity, identity);
    EXPECT_FLOAT_EQ(matrices[0].m[0][3], 45.0f);
    ASSERT_GT(shape.joints.count, 1);
    EXPECT_FLOAT_EQ(matrices[1].m[0][3], 0.0f);  // sphere 0
    shape.animMatrices = savedMatrices;
}

// The Blobmire's defeat unlocks its achievement as its death starts, before its body has shrunk
// away; the dying body then runs out of charge and waits to be removed.
TEST_F(BossTest, TheBlobmiresDefeatUnlocksItsAchievement) {
    ambrel::achievements::resetForTests();
    auto* slime = static_cast<Slime*>(bornAlone(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    gsys->frameDt = 0.05f;
    slime->charge = 0.0f;
    slime->startDeath();
    EXPECT_TRUE(ambrel::achievements::isUnlocked(34));
    ambrel::achievements::resetForTests();
    slime->state = slime->nextState;
    ASSERT_EQ(slime->state, Slime::kDying);
    for (int frame = 0; frame < 10 && slime->state != Slime::kDead; ++frame) {
        slime->behave();
        slime->state = slime->nextState;
    }
    EXPECT_EQ(slime->state, Slime::kDead);
    EXPECT_FALSE(ambrel::achievements::isUnlocked(34)) << "once, at the start of the death";
}

// The slime moves its spheres and then itself, and takes the middle of its spheres only when it is
// drawn (the first pass): an update leaves it where it stood.
TEST_F(BossTest, TheSlimeTakesTheMiddleOfItsSpheresWhenDrawn) {
    auto* slime = static_cast<Slime*>(bornAlone(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    gsys->frameDt = 1.0f / 30.0f;
    slime->flags |= Creature::kFlying;  // no floor here: nothing falls
    slime->flags &= ~Creature::kOnGround;
    for (int k = 0; k < Slime::kSpheres; ++k) {
        slime->spheres[k]->position = Vector3f{40.0f * static_cast<float>(k), 0.0f, 8.0f};
        slime->spheres[k]->flags &= ~(Creature::kOnGround | Creature::kFlying);
    }
    slime->update();
    EXPECT_FLOAT_EQ(slime->position.x, 0.0f) << "no mean on update";
    const float sphereY = slime->spheres[0]->position.y;
    EXPECT_LT(sphereY, 0.0f) << "the spheres moved (they sink)";
    ambrel::test::RecordingGraphics gfx;
    slime->drawShape(gfx);
    EXPECT_FLOAT_EQ(slime->position.x, 60.0f);
    EXPECT_FLOAT_EQ(slime->position.z, 8.0f);
}

// Born from its model, the slime's parts hang on their updaters: each update puts 'stk1'..'stk4'
// on the moved spheres with their field radius, the tubes on them ('tub1'..'tub3' reaching on),
// and 'cent' around all of them at the slime.
TEST_F(BossTest, TheSlimesModelPartsFollowItsSpheresFromBirth) {
    auto* slime = static_cast<Slime*>(bornAlone(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    ASSERT_NE(slime->collInfo, nullptr);
    CollPart* cent = slime->collInfo->getSphere(FourCharId{"cent"});
    ASSERT_NE(cent, nullptr);
    EXPECT_EQ(cent->updater, &slime->boundUpdater);
    gsys->frameDt = 1.0f / 30.0f;
    slime->charge = 1000.0f;
    slime->flags |= Creature::kFlying;
    slime->flags &= ~Creature::kOnGround;
    for (int k = 0; k < Slime::kSpheres; ++k) slime->spheres[k]->position = Vector3f{30.0f * float(k), 0.0f, 0.0f};
    slime->update();
    const FourCharId stk[] = {FourCharId{"stk1"}, FourCharId{"stk2"}, FourCharId{"stk3"}, FourCharId{"stk4"}};
    const FourCharId tub[] = {FourCharId{"tub1"}, FourCharId{"tub2"}, FourCharId{"tub3"}, FourCharId{"tub4"}};
    for (int k = 0; k < Slime::kSpheres; ++k) {
        SCOPED_TRACE(k);
        CollPart* sphere = slime->collInfo->getSphere(stk[k]);
        CollPart* tube = slime->collInfo->getSphere(tub[k]);
        ASSERT_NE(sphere, nullptr);
        ASSERT_NE(tube, nullptr);
        EXPECT_FLOAT_EQ(sphere->centre.x, slime->spheres[k]->position.x);
        EXPECT_FLOAT_EQ(sphere->radius, slime->sphereRadius(k));
        EXPECT_FLOAT_EQ(tube->radius, sphere->radius);
        EXPECT_EQ(tube->type, k < 3 ? CollPart::kTubeToChild : CollPart::kSphere);
    }
    EXPECT_FLOAT_EQ(cent->centre.x, slime->position.x);
    EXPECT_GT(slime->getBoundingRadius(), 75.0f);
}

// On a sphere's own centre the metaball field is unbounded, so a search that meets another
// sphere's centre counts it inside and goes on outward. Three spheres at the origin, one at
// (50, 0, 0), charge 800: along +x the field would stop at that centre (about 50) if it counted as
// outside; counted inside, the nearest is along -x, where 3 q / r + q / (r + 50) meets 50 near 56.5.
TEST_F(BossTest, TheSlimeCountsASpheresCentreInsideItsField) {
    auto* slime = static_cast<Slime*>(bornAlone(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    slime->charge = 800.0f;
    for (SlimeCreature* s : slime->spheres) s->position = Vector3f{};
    slime->spheres[1]->position = Vector3f{50.0f, 0.0f, 0.0f};
    EXPECT_NEAR(slime->sphereRadius(0), 56.5f - 15.0f, 0.5f);
}

// A boss keeps the plane and the map's triangle of the wall it touched, and its life may fall
// below 0 (its gauge then shows empty); it stays fixed against creature pushes.
TEST_F(BossTest, ABossKeepsTheWallTriangleAndALifeBelowZero) {
    manager_->countUse(3, 1);
    writeBossData();
    manager_->loadStage();
    Boss* king = birth(3);
    ASSERT_NE(king, nullptr);
    EXPECT_TRUE(king->isFixed());
    EXPECT_TRUE(king->isImmovable());
    CollTriangle wall;
    wall.plane.normal = Vector3f{1.0f, 0.0f, 0.0f};
    wall.plane.d = 7.0f;
    king->wallCallback(wall, nullptr);
    EXPECT_EQ(king->wallHit, 1);
    EXPECT_EQ(king->wallTriangle, &wall);
    EXPECT_FLOAT_EQ(king->wallPlane[0], 1.0f);
    EXPECT_FLOAT_EQ(king->wallPlane[3], 7.0f);
    king->life = king->maxLife = 500.0f;
    king->pendingDamage = 700.0f;
    king->applyPendingDamage();
    EXPECT_LT(king->life, 0.0f);
    EXPECT_FLOAT_EQ(king->lifeGauge.targetFraction, 0.0f);
}

// The Snake never walks: each behaviour step holds it in its hole, its height as well.
TEST_F(BossTest, TheSnakeIsHeldInItsHoleInAllThreeAxes) {
    auto* snake = static_cast<Snake*>(bornAlone(1, {10.0f, 5.0f, 20.0f}));
    ASSERT_NE(snake, nullptr);
    gsys->frameDt = 1.0f / 30.0f;
    snake->position = Vector3f{14.0f, 35.0f, 27.0f};
    snake->behave();
    EXPECT_FLOAT_EQ(snake->position.x, 10.0f);
    EXPECT_FLOAT_EQ(snake->position.y, 5.0f);
    EXPECT_FLOAT_EQ(snake->position.z, 20.0f);
}

// A sphere's own kill ends its stick and its stickers as any creature's kill does, and the kill's
// call back into it does not go round again.
TEST_F(BossTest, ASlimeSphereKillsItselfOnce) {
    auto* slime = static_cast<Slime*>(bornAlone(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    SlimeCreature& sphere = *slime->spheres[0];
    SlimeCreature& rider = *slime->spheres[1];
    rider.startStick(&sphere);
    ASSERT_EQ(rider.stickTarget, &sphere);
    sphere.doKill();
    EXPECT_EQ(rider.stickTarget, nullptr);
    EXPECT_EQ(sphere.stickers, nullptr);
    EXPECT_EQ(sphere.killing, 0);
}

// The Snake seeks from its head as last posed: a captain in sight of the head is found though it
// is out of sight of the hole, one near the hole but out of the head's sight is not, nor one
// beyond the territory, and a target is lost by the same rules. Turning, it turns at t00 while
// its neck blends and at t01 after; rising, it shakes the camera.
TEST_F(BossTest, TheSnakeSeeksFromItsHeadAndTurnsSlowerWhileItsNeckBlends) {
    Navi* captain = stageWithOneCaptain(1);
    ASSERT_NE(captain, nullptr);
    auto* snake = static_cast<Snake*>(birth(1, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(snake, nullptr);
    snake->faceDirection = snake->rotation.y = 0.0f;  // facing +z
    snake->viewHalfAngle = 1.5707964f;
    const float sight = snake->bossParms().reach.value, territory = snake->bossParms().territory.value;
    ASSERT_GT(territory, 1.5f * sight);
    struct Case {
        const char* what;
        float head, captain;  // along +z
        bool found;
    };
    const Case cases[] = {
        {"in sight of the head", sight, 1.5f * sight, true},
        {"near the hole, out of the head's sight", 2.5f * sight, 0.5f * sight, false},
        {"beyond the territory", territory, territory + 0.5f * sight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        snake->neckJoint[Snake::kSegments - 1] = Vector3f{0.0f, 0.0f, c.head};
        captain->position = Vector3f{0.0f, 0.0f, c.captain};
        snake->targetCreature = nullptr;
        EXPECT_EQ(snake->findCaptainTarget(), c.found);
        snake->targetCreature = captain;
        EXPECT_EQ(snake->isTargetLost(), !c.found);
    }
    captain->position = Vector3f{0.0f, 0.0f, -5000.0f};
    for (const float blend : {0.5f, 0.0f}) {
        SCOPED_TRACE(blend);
        snake->state = snake->nextState = Snake::kTurnCaptain;
        snake->targetCreature = nullptr;
        snake->targetPosition = Vector3f{100.0f, 0.0f, 0.0f};
        snake->faceDirection = snake->rotation.y = 0.0f;
        snake->blend = blend;
        snake->behave();
        EXPECT_NEAR(snake->faceDirection, snake->prop().f(blend > 0.0f ? "t00" : "t01") / 30.0f, 1e-5f);
    }
    Camera camera;
    BcamCameraManager cameras(&camera, nullptr);
    BcamCameraManager::gameCameraMgr = &cameras;
    cameras.startCamera(snake, 0);
    cameras.runningEvent = -1;
    captain->position = Vector3f{0.0f, 0.0f, 50.0f};
    snake->rise(*captain);
    EXPECT_EQ(cameras.runningEvent, 4);
    BcamCameraManager::gameCameraMgr = nullptr;
    naviMgr = nullptr;
}

// The collapse sinks the head (s00 10 a second) and waits s01 (1 s) after it reaches 0; segment
// i < 7 sinks at s02 (5) and waits s03 - (6 - i) s04 (0.75 for segment 6 down to 0.25 for 1);
// segment 0 ends it. Each segment's fall starts once.
TEST_F(BossTest, TheSnakeCollapsesSegmentBySegmentWithTheirWaits) {
    auto* snake = static_cast<Snake*>(bornAlone(1, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(snake, nullptr);
    gsys->frameDt = 0.05f;
    snake->state = Snake::kDying;
    snake->animFinished = 1;
    snake->stateTimer = 0.0f;
    std::vector<float> waits;
    int started = 0;
    for (int frame = 0; frame < 400 && snake->sinkFactor[0] > 0.0f; ++frame) {
        const int segment = snake->collapseSegment;
        const float timer = snake->stateTimer + 0.05f;
        const bool fresh = snake->collapseStarted == 0;
        snake->collapse();
        if (fresh && snake->collapseStarted != 0) ++started;
        if (snake->collapseSegment != segment) waits.push_back(timer);
    }
    ASSERT_EQ(waits.size(), 7u);
    EXPECT_EQ(started, 8);
    EXPECT_GT(waits[0], 1.0f);  // the first frame past 1
    EXPECT_LE(waits[0], 1.05f + 1e-3f);
    for (int i = 6; i >= 1; --i) {
        const float delay = 0.75f - static_cast<float>(6 - i) * 0.1f;
        EXPECT_GT(waits[static_cast<std::size_t>(7 - i)], delay) << i;
        EXPECT_LE(waits[static_cast<std::size_t>(7 - i)], delay + 0.05f + 1e-3f) << i;
    }
    EXPECT_FLOAT_EQ(snake->sinkFactor[0], 0.0f);
    EXPECT_EQ(snake->collapseSegment, 0);
}

// The sprouts fly away from the captain, spread over p10 degrees about that heading.
TEST(PomSproutTest, TheSproutsFlyAwayFromTheCaptainWithinTheSpread) {
    struct Case {
        float away, spread, r, heading;
    };
    const Case cases[] = {{0.0f, 180.0f, 0.0f, -1.5707964f},
                          {0.0f, 180.0f, 0.5f, 0.0f},
                          {1.0f, 90.0f, 1.0f, 1.0f + 0.7853982f},
                          {1.0f, 0.0f, 0.7f, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(Pom::sproutHeading(c.away, c.spread, c.r), c.heading, 1e-5f) << c.r;
}

// The collision parts follow the spheres: the bound around them all (75 beyond the farthest),
// each sphere part at its sphere with the radius where the field of the four charges falls to
// b21 (50) searching b10 (100) out, less 15; the tubes on the sphere parts, the first three
// reaching to the next.
TEST_F(BossTest, TheSlimePartsFollowItsSpheresAndTheirField) {
    manager_->countUse(2, 1);
    writeBossData();
    manager_->loadStage();
    auto* slime = static_cast<Slime*>(birth(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    StandInParts stand({FourCharId{"cent"}, FourCharId{"stk1"}, FourCharId{"stk2"}, FourCharId{"stk3"},
                        FourCharId{"stk4"}, FourCharId{"tub1"}, FourCharId{"tub2"}, FourCharId{"tub3"},
                        FourCharId{"tub4"}});
    CollPart* const parts = stand.parts.data();
    for (int n = 5; n < 8; ++n) parts[n].child = static_cast<std::int16_t>(n + 1);
    CollInfo* saved = slime->collInfo;
    slime->collInfo = &stand.info;
    struct Case {
        float charge, radius;
    };
    // Four spheres at one point: the field 4 q / r meets 50 at r = q / 12.5.
    const Case cases[] = {{500.0f, 25.0f}, {1000.0f, 65.0f}, {2000.0f, 85.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charge);
        slime->charge = c.charge;
        for (SlimeCreature* s : slime->spheres) s->position = Vector3f{0.0f, 0.0f, 0.0f};
        EXPECT_NEAR(slime->sphereRadius(0), c.radius, 0.2f);
    }
    slime->charge = 1000.0f;
    for (int k = 0; k < Slime::kSpheres; ++k)
        slime->spheres[k]->position = Vector3f{30.0f * static_cast<float>(k), 0.0f, 0.0f};
    slime->position = Vector3f{45.0f, 0.0f, 0.0f};
    slime->bindParts();
    slime->placeParts();
    EXPECT_FLOAT_EQ(parts[0].radius, 45.0f + 75.0f);
    EXPECT_FLOAT_EQ(slime->getBoundingRadius(), 120.0f);
    for (int k = 0; k < Slime::kSpheres; ++k) {
        EXPECT_FLOAT_EQ(parts[1 + k].centre.x, 30.0f * static_cast<float>(k)) << k;
        EXPECT_FLOAT_EQ(parts[1 + k].radius, slime->sphereRadius(k)) << k;
        EXPECT_FLOAT_EQ(parts[5 + k].radius, parts[1 + k].radius) << k;
        EXPECT_EQ(parts[5 + k].type, k < 3 ? CollPart::kTubeToChild : CollPart::kSphere) << k;
    }
    slime->collInfo = saved;
}

// The slime's spheres are creatures of their own: light (0.01), of radius 20, alive and hit as
// their slime is, and blind to one another. Born above the floor they sink half a unit an update
// (they never fall) until the map holds them, and each goes at the drive its slime's springs set.
TEST_F(BossTest, TheSlimesSpheresAreCreaturesThatSinkOntoTheFloor) {
    constexpr float kFloorY = 10.0f;
    ambrel::test::SampleModel floor = ambrel::test::sampleModel();
    for (Vector3f& v : floor.vertices) v.y = kFloorY;
    using ambrel::test::ModCollTri;
    floor.collTris = {ModCollTri::through(floor.vertices, 0, 1, 2, 0), ModCollTri::through(floor.vertices, 0, 2, 3, 0)};
    floor.withGrid = true;
    floor.grid.min = {0.0f, kFloorY, 0.0f};
    floor.grid.max = {100.0f, kFloorY, 40.0f};
    floor.grid.groups = {ambrel::test::ModGridGroup{{0, 1}, {}}};
    std::optional<MapMgr> map;
    map.emplace(ambrel::test::readModel(floor.build()));
    mapMgr = &*map;
    auto* slime = static_cast<Slime*>(bornAlone(2, {30.0f, kFloorY + 20.0f, 20.0f}));
    ASSERT_NE(slime, nullptr);
    gsys->frameDt = 1.0f / 30.0f;
    SlimeCreature& first = *slime->spheres[0];
    EXPECT_FLOAT_EQ(first.getMobility(), 0.01f);
    EXPECT_FLOAT_EQ(first.getBoundingRadius(), 20.0f);
    EXPECT_NE(first.flags & Creature::kFlying, 0u);
    EXPECT_EQ(first.flags & SlimeCreature::kSettledFlag, 0u);
    EXPECT_EQ(first.objType, slime->objType);
    EXPECT_TRUE(first.ignoresCollision(*slime->spheres[1]));
    EXPECT_FALSE(first.ignoresCollision(*slime->nucleus));

    slime->preUpdate();
    slime->update();
    EXPECT_FLOAT_EQ(first.position.y, kFloorY + 19.5f);  // one sink, no fall
    float before = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        before = first.position.y;
        slime->preUpdate();
        slime->update();
    }
    for (const SlimeCreature* s : slime->spheres) {
        EXPECT_GE(s->position.y, kFloorY - 0.01f);
        EXPECT_LT(s->position.y, kFloorY + 19.5f);
    }
    EXPECT_NEAR(first.position.y, before, 0.01f);  // held by the floor
    EXPECT_EQ(slime->state, Slime::kHidden);

    first.targetVelocity = Vector3f{30.0f, 0.0f, 0.0f};
    const float x = first.position.x;
    for (int frame = 0; frame < 10; ++frame) first.update();
    EXPECT_GT(first.position.x, x + 1.0f);
    EXPECT_LT(first.position.x, x + 10.0f + 0.01f);  // never faster than its drive

    slime->alive = 0;
    EXPECT_FALSE(first.isAlive());
    mapMgr = nullptr;
}

// The simulation reads a boss's collision parts where its drawing posed its joints: the Spider's
// body part 'tama' rides on its body joint, and the parts of each leg on the joints the gait
// placed (the foot part of 'leg1' on leg 3's foot), with their radii.
TEST_F(BossTest, ABossesCollisionPartsFollowItsPosedJoints) {
    auto* spider = static_cast<Spider*>(bornAlone(0, {200.0f, 0.0f, 300.0f}));
    ASSERT_NE(spider, nullptr);
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    ambrel::test::RecordingGraphics gfx;
    gfx.setMaterialHandler(nullptr);
    gfx.currentCamera = &camera;
    spider->scale = Vector3f{1.0f, 1.0f, 1.0f};
    manager_->update();
    manager_->refresh(gfx);
    const CollPart* body = spider->collInfo->getSphere(FourCharId{"tama"});
    const CollPart* foot = spider->collInfo->getSphere(FourCharId{"lg1c"});
    ASSERT_NE(body, nullptr);
    ASSERT_NE(foot, nullptr);
    const Matrix4f& bodyJoint = spider->shapeObject->shape->animMatrices[2];
    EXPECT_NEAR(body->centre.x, bodyJoint.m[0][3], 0.01f);
    EXPECT_NEAR(body->centre.y, bodyJoint.m[1][3], 0.01f);
    EXPECT_NEAR(body->centre.z, bodyJoint.m[2][3], 0.01f);
    EXPECT_NEAR(body->centre.x, 200.0f, 1.0f);
    EXPECT_NEAR(body->centre.z, 300.0f, 1.0f);
    EXPECT_FLOAT_EQ(body->radius, 30.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const float at[3] = {foot->centre.x, foot->centre.y, foot->centre.z};
        const float posed[3] = {spider->legFoot[3].x, spider->legFoot[3].y, spider->legFoot[3].z};
        EXPECT_NEAR(at[axis], posed[axis], 0.01f) << "axis " << axis;
    }
    EXPECT_FLOAT_EQ(foot->radius, 8.0f);
}

// A captain near its home calls the slime out; once out, its nucleus and core are alive and the
// nucleus is what Budlets and captains may fight: the body itself never is, nor the core.
TEST_F(BossTest, AnAppearedSlimeOffersItsNucleusAsTargetAndNeverItsBody) {
    Navi* captain = stageWithOneCaptain(2);
    ASSERT_NE(captain, nullptr);
    auto* slime = static_cast<Slime*>(birth(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    captain->position = Vector3f{50.0f, 0.0f, 0.0f};  // nearer than p00 (100)
    EXPECT_FALSE(slime->isTargetable());
    int frames = 0;
    for (; frames < 300 && slime->state != Slime::kWander; ++frames) manager_->update();
    ASSERT_EQ(slime->state, Slime::kWander) << "after " << frames << " frames";
    EXPECT_EQ(slime->nucleus->alive, 1);
    EXPECT_EQ(slime->core->alive, 1);
    EXPECT_TRUE(slime->nucleus->isTargetable());
    EXPECT_FALSE(slime->core->isTargetable());
    EXPECT_FALSE(slime->isTargetable());
}

// The slime crawls like an inchworm on its ends' drives: the lead sphere takes up its drive toward
// the target as it moves while the trail waits; stretched beyond s10 (200) the lead waits and the
// trail follows at s00 (50).
TEST_F(BossTest, TheSlimeCrawlsOnItsEndsDrives) {
    auto* slime = static_cast<Slime*>(bornAlone(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    gsys->frameDt = 1.0f / 30.0f;
    slime->leadSpeed = 60.0f;
    slime->targetPosition = Vector3f{1000.0f, 0.0f, 0.0f};
    SlimeCreature& lead = *slime->spheres[slime->leadIndex];
    SlimeCreature& trail = *slime->spheres[slime->trailIndex];
    slime->crawl();
    EXPECT_FLOAT_EQ(lead.targetVelocity.x, 60.0f);
    EXPECT_FLOAT_EQ(lead.velocity.x, 0.0f);  // taken up as it moves, not at once
    EXPECT_FLOAT_EQ(trail.targetVelocity.x, 0.0f);
    int frames = 0;
    for (; frames < 600 && slime->leadMoving != 0; ++frames) {
        for (SlimeCreature* s : slime->spheres) s->update();
        EXPECT_LE(lead.velocity.x, 60.0f + 0.01f);
        slime->crawl();
    }
    EXPECT_LT(frames, 600);
    EXPECT_GT(lead.position.x - trail.position.x, 200.0f);
    EXPECT_FLOAT_EQ(lead.targetVelocity.x, 0.0f);
    EXPECT_NEAR(trail.targetVelocity.x, 50.0f, 0.01f);
}

// The Budlet inside the body drown: one sphere part is looked into a frame ('stk1' to 'stk4' in
// turn), within its own radius from the field; blue Budlet never drown.
TEST_F(BossTest, TheSlimeDrownsTheBudletInOneSpherePartAFrame) {
    manager_->countUse(2, 1);
    writeBossData();
    manager_->loadStage();
    auto* slime = static_cast<Slime*>(birth(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    StandInParts stand({FourCharId{"stk1"}, FourCharId{"stk2"}, FourCharId{"stk3"}, FourCharId{"stk4"}});
    CollPart* const parts = stand.parts.data();
    CollInfo* saved = slime->collInfo;
    slime->collInfo = &stand.info;
    slime->charge = 4000.0f;
    for (int k = 0; k < Slime::kSpheres; ++k)
        slime->spheres[k]->position = Vector3f{300.0f * static_cast<float>(k), 0.0f, 0.0f};
    slime->bindParts();
    slime->placeParts();
    ASSERT_GT(parts[2].radius, 60.0f);
    budlMgr = new BudlMgr(nullptr, 4);
    const auto budl = [](const Vector3f& at, int colour) {
        Budl* made = budlMgr->birthBudl();
        made->health = 10.0f;
        made->position = at;
        made->colour = colour;
        return made;
    };
    Budl* inThird = budl({600.0f, 0.0f, 50.0f}, Budl::kRed);  // beyond the sphere's own 20
    Budl* blue = budl({0.0f, 0.0f, 10.0f}, Budl::kBlue);
    Budl* outside = budl({150.0f, 0.0f, 0.0f}, Budl::kYellow);
    gsys->frameDt = 1.0f / 30.0f;
    slime->state = slime->nextState = Slime::kRecover;
    slime->stateTimer = 0.0f;
    const bool drowned[] = {false, false, true};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        slime->behave();
        EXPECT_EQ(inThird->inState(BudlStateId::kBubble), drowned[frame]);
    }
    EXPECT_FALSE(blue->inState(BudlStateId::kBubble));
    EXPECT_FALSE(outside->inState(BudlStateId::kBubble));
    delete budlMgr;
    budlMgr = nullptr;
    slime->collInfo = saved;
}

// The chewing loops wanted for the Budlet clinging outside the mouth (lo 5, hi 20, middle 1,
// most 3); reached, the motion is told to end and the count jumps to the most.
TEST_F(BossTest, TheSnakeChewsLongerForMoreBudlet) {
    struct Chew {
        int clinging;
        int loops;
    };
    const Chew cases[] = {{0, 0}, {5, 0}, {6, 0}, {12, 1}, {16, 2}, {20, 3}, {40, 3}};
    for (const Chew& c : cases) EXPECT_EQ(Snake::chewLoops(c.clinging, 5, 20, 1, 3), c.loops) << c.clinging;
    manager_->countUse(1, 1);
    writeBossData();
    manager_->loadStage();
    auto* snake = static_cast<Snake*>(birth(1));
    ASSERT_NE(snake, nullptr);
    EXPECT_EQ(snake->state, Snake::kUnderground);
    EXPECT_EQ(snake->alive, 0);  // underground it cannot be hit
    gsys->frameDt = 1.0f / 30.0f;
    snake->startChew();
    snake->preUpdate();
    snake->alive = 1;
    snake->loopCount = 1;
    snake->behave();
    EXPECT_EQ(snake->loopCount, 3);  // none clinging: no loop wanted
    EXPECT_EQ(snake->animator.finishing, 1);
}

// In deterministic mode the presentation pass repeats the joints posed by the simulation pass,
// whatever moved in between; the simulation pass poses afresh.
TEST_F(BossTest, ThePresentationPassReplaysTheRecordedJoints) {
    manager_->countUse(3, 1);
    writeBossData();
    manager_->loadStage();
    Boss* king = birth(3);
    ASSERT_NE(king, nullptr);
    Shape* shape = king->shapeObject->shape;
    ASSERT_NE(shape, nullptr);
    const int joints = shape->joints.count;
    ASSERT_GT(joints, 0);
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    king->scale = Vector3f{1.0f, 1.0f, 1.0f};
    ambrel::test::RecordingGraphics gfx;
    gfx.currentCamera = &camera;
    const auto pose = [&] {
        std::vector<float> values;
        for (int j = 0; j < joints; ++j) {
            for (const auto& row : shape->animMatrices[j].m) values.insert(values.end(), row, row + 4);
        }
        return values;
    };
    ambrel::det::setRunModes(true, false);
    ambrel::det::beginTick();
    king->refresh(gfx);
    EXPECT_EQ(king->recordedJointCount, joints);
    const std::vector<float> simulated = pose();
    king->position.x += 500.0f;
    ambrel::det::beginSecondPass();
    king->refresh(gfx);
    EXPECT_EQ(pose(), simulated);
    ambrel::det::endSecondPass();
    ambrel::det::beginTick();
    king->refresh(gfx);
    EXPECT_NE(pose(), simulated);
    ambrel::det::setRunModes(false, false);
}

// Every kind that can be hurt, out and fighting, dies of damage beyond its life through its own
// behaviour (its dying motion, collapse or shrink) and leaves its pool; the slime takes its
// nucleus and core with it.
TEST_F(BossTest, EveryVulnerableKindDiesOfItsDamageAndLeavesItsPool) {
    struct Kind {
        int kind;
        int outState;  // a state in which it is out and fighting
        int counted;   // added to the day's killed enemies: the King, the Spider and the Snake
    };
    const Kind kinds[] = {
        {0, Spider::kWander, 1}, {1, Snake::kIdle, 1}, {2, Slime::kWander, 0}, {3, King::kWander, 1}, {4, 2, 0},
        {7, Snake::kIdle, 1}};
    gsys->frameDt = 1.0f / 30.0f;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        manager_ = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        bossMgr = manager_;
        manager_->countUse(k.kind, 1);
        writeBossData();
        manager_->loadStage();
        Boss* boss = birth(k.kind);
        ASSERT_NE(boss, nullptr);
        boss->state = boss->nextState = k.outState;
        boss->alive = boss->atari = 1;
        boss->invincible = 0;
        boss->animFinished = 1;
        boss->animSpeed = 30.0f;
        if (k.kind == 2) static_cast<Slime*>(boss)->charge = static_cast<Slime*>(boss)->prop().f("b20");
        InteractFlick blow(nullptr, 1.0f, boss->life + 1.0f, InteractFlick::kOwnFacing);
        EXPECT_TRUE(boss->acceptInteraction(blow));
        const int killedBefore = GameStat::killedEnemies;
        int frames = 0;
        while (manager_->getSize() > 0 && frames < 900) {
            manager_->update();
            ++frames;
        }
        EXPECT_EQ(manager_->getSize(), 0) << "still in play after " << frames << " frames, state " << boss->state;
        EXPECT_LE(boss->life, 0.0f);
        EXPECT_EQ(GameStat::killedEnemies - killedBefore, k.counted);
    }
}

// The Snake carrying a ship part shows on the radar from its birth. As its neck falls it drops a
// pellet of its colour where each part lands: size i30 (1) at the head, i31 (0) at the seven others;
// at the end it lets the part go and leaves the radar.
TEST_F(BossTest, TheFallingSnakeDropsAPelletPerPartAndLetsItsShipPartGo) {
    std::vector<ambrel::test::PelletConfigDesc> configs(3);
    configs[0].id = configs[0].shapeId = "pr01";
    configs[1].id = configs[1].shapeId = "pr05";
    configs[2].id = configs[2].shapeId = "un01";
    configs[2].kind = 3;
    ambrel::test::Bytes file = ambrel::test::pelletConfigFile(configs);
    PelletMgr pellets;
    RamStream in(file.data(), static_cast<int>(file.size()));
    pellets.readConfigs(in);
    PelletMgr* savedPellets = pelletMgr;
    pelletMgr = &pellets;
    RadarInfo radar;
    RadarInfo::current = &radar;

    manager_->countUse(1, 1);
    writeBossData();
    manager_->loadStage();
    GenObjectBoss part;
    part.kind = 1;
    part.b = 1;  // red
    part.d = 2;  // the ship part
    BirthInfo info;
    info.position = Vector3f{0.0f, 0.0f, 0.0f};
    auto* snake = static_cast<Snake*>(manager_->create(1, info, part));
    ASSERT_NE(snake, nullptr);
    EXPECT_TRUE(radar.isAttached(snake));

    gsys->frameDt = 1.0f / 30.0f;
    snake->state = snake->nextState = Snake::kDying;
    snake->animFinished = 1;
    for (int frame = 0; frame < 900 && manager_->getSize() > 0; ++frame) manager_->update();
    EXPECT_EQ(manager_->getSize(), 0);
    std::map<std::string, int> made;
    for (int n = 0; n < pellets.getSize(); ++n) {
        const FourCharId id = static_cast<Pellet*>(pellets.objects[n])->config->id;
        made[std::string{char(id.value >> 24), char(id.value >> 16), char(id.value >> 8), char(id.value)}]++;
    }
    EXPECT_EQ(made, (std::map<std::string, int>{{"pr01", 7}, {"pr05", 1}, {"un01", 1}}));
    EXPECT_FALSE(radar.isAttached(snake));
    RadarInfo::current = nullptr;
    pelletMgr = savedPellets;
}

// Each leg of the Spider is a chain of tubes from its hip part to its foot's tip, so that what is
// thrown at a leg meets it along its length; the tip stays a sphere.
TEST_F(BossTest, TheSpiderLegsAreTubesFromHipToFoot) {
    Boss* spider = bornAlone(0, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(spider, nullptr);
    ASSERT_NE(spider->collInfo, nullptr);
    for (int leg = 1; leg <= 4; ++leg) {
        SCOPED_TRACE(leg);
        const char n = static_cast<char>('0' + leg);
        const char ids[4][5] = {
            {'l', 'e', 'g', n, 0}, {'l', 'g', n, 'b', 0}, {'l', 'g', n, 'c', 0}, {'l', 'g', n, 'd', 0}};
        for (int k = 0; k < 4; ++k) {
            CollPart* part = spider->collInfo->getSphere(FourCharId{ids[k]});
            ASSERT_NE(part, nullptr) << ids[k];
            EXPECT_EQ(part->type, k < 3 ? CollPart::kTubeToChild : CollPart::kSphere) << ids[k];
        }
    }
    EXPECT_EQ(spider->makeTubes(FourCharId{"leg1"}), spider->collInfo->getSphere(FourCharId{"lg1d"}));
}

// The bosses' blows are felt: a captain standing near gets the rumble of each event.
TEST_F(BossTest, TheBossesBlowsRumbleTheCaptainsNear) {
    struct Case {
        const char* what;
        int kind;
        void (*event)(Boss& boss);
        int rumble;
    };
    const Case cases[] = {
        {"the King appears", 3, [](Boss& b) { static_cast<King&>(b).appear(); }, 5},
        {"a Spider's foot lands", 0, [](Boss& b) { static_cast<Spider&>(b).landFoot(0); }, 14},
        {"a Spider's shake starts", 0,
         [](Boss& b) {
             auto& spider = static_cast<Spider&>(b);
             static SeContext sound;  // its start stomp sounds on its own context
             spider.seContext = &sound;
             spider.shakeMode = 1;
             spider.shakeStartFx = 1;
             spider.shakeBody();
             spider.seContext = nullptr;
         },
         3},
        {"a Budl hits the Kogane", 4, [](Boss& b) { static_cast<Kogane&>(b).goHit(); }, 15},
        {"the Pom converts", 5, [](Boss& b) { static_cast<Pom&>(b).convert(); }, 10},
        {"the Snake shakes off", 1, [](Boss& b) { static_cast<Snake&>(b).startShakeOff(); }, 6},
        {"a small snap", 2, [](Boss& b) { static_cast<Slime&>(b).hitClass = 0, static_cast<Slime&>(b).snap(); }, 15},
        {"a middle snap", 2, [](Boss& b) { static_cast<Slime&>(b).hitClass = 1, static_cast<Slime&>(b).snap(); }, 10},
        {"a large snap", 2, [](Boss& b) { static_cast<Slime&>(b).hitClass = 2, static_cast<Slime&>(b).snap(); }, 14},
    };
    player_.containerFlag = 1;  // the blue Onion is found: a blue Pom may grow
    playerState = &player_;
    const RumbleMgr::CaptainPosition savedCaptain = RumbleMgr::captainPosition;
    RumbleMgr::captainPosition = [](int player, Vector3f& at) {
        at = Vector3f{};
        return player == 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boss* boss = bornAlone(c.kind, {20.0f, 0.0f, 0.0f});
        ASSERT_NE(boss, nullptr);
        std::optional<RumbleMgr> rumble;
        rumble.emplace();
        gameflow().rumbleMgr = &*rumble;
        c.event(*boss);
        std::vector<int> kinds;
        for (const RumbleMgr::Entry& entry : rumble->channels[0]->entries)
            if (entry.curve != nullptr) kinds.push_back(entry.kind);
        EXPECT_EQ(kinds, std::vector<int>{c.rumble});
        gameflow().rumbleMgr = nullptr;
        manager_ = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        bossMgr = manager_;
    }
    RumbleMgr::captainPosition = savedCaptain;
}

// A Pom that starts open bounces once at the start (its fast-hit flag starts set); one that
// starts closed waits for a touch, then opens with the flag cleared.
TEST_F(BossTest, APomOpensAtOnceOrWhenTouched) {
    player_.containerFlag = 1;
    playerState = &player_;
    gsys->frameDt = 1.0f / 30.0f;
    for (const int closedStart : {0, 2}) {
        SCOPED_TRACE(closedStart);
        manager_ = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        bossMgr = manager_;
        manager_->countUse(5, 1);
        writeBossData({{"pom", {{"i92", closedStart}}}});
        manager_->loadStage();
        auto* pom = static_cast<Pom*>(birth(5, {}, 0));
        ASSERT_NE(pom, nullptr);
        if (closedStart == 0) {
            EXPECT_EQ(pom->state, Pom::kOpen);
            pom->behave();
            EXPECT_EQ(pom->nextState, Pom::kBounced);
            EXPECT_EQ(pom->hitFast, 0);
            continue;
        }
        EXPECT_EQ(pom->state, Pom::kClosed);
        for (int frame = 0; frame < 10; ++frame) pom->behave();
        EXPECT_EQ(pom->nextState, Pom::kClosed);
        pom->touched = 1;
        pom->behave();
        EXPECT_EQ(pom->nextState, Pom::kOpen);
        EXPECT_EQ(pom->hitFast, 0);
    }
}

// A new sticker in the bloom kicks its wobble (s00) and marks the Pom's result flag (45) seen;
// once withered the Pom is drawn no more.
TEST_F(BossTest, ANewStickerWobblesThePomAndMarksItSeen) {
    player_.containerFlag = 1;
    player_.resultFlags.reset();
    playerState = &player_;
    gsys->frameDt = 1.0f / 30.0f;
    manager_->countUse(5, 1);
    writeBossData();
    manager_->loadStage();
    auto* pom = static_cast<Pom*>(birth(5, {}, 0));
    ASSERT_NE(pom, nullptr);
    pom->behave();
    EXPECT_NE(player_.resultFlags.state(45), ResultFlags::kSeen);
    CreatureProp props;
    auto* sticker = new (gsys->alloc(sizeof(Sticker))) Sticker(&props);
    sticker->startStick(pom, nullptr);
    const float speed = pom->wobbleSpeed;
    pom->behave();
    EXPECT_LT(pom->wobbleSpeed, speed);
    EXPECT_EQ(player_.resultFlags.state(45), ResultFlags::kSeen);
    sticker->endStickObject();
    // Withered (no longer alive) it is drawn no more.
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    ambrel::test::RecordingGraphics gfx;
    gfx.setMaterialHandler(nullptr);
    gfx.currentCamera = &camera;
    for (const int alive : {1, 0}) {
        pom->alive = static_cast<std::uint8_t>(alive);
        gfx.clearRecord();
        pom->refresh(gfx);
        pom->drawShape(gfx);
        EXPECT_EQ(gfx.shapes.size(), static_cast<std::size_t>(alive)) << alive;
    }
}

// A Pom shows the colour of the Budlets it turns: its colour plays that frame of its model's
// material animation, and the model is drawn with it.
TEST_F(BossTest, APomIsDrawnInItsOwnColour) {
    player_.containerFlag = 0x7;  // every Onion found: a Pom of any colour may grow
    playerState = &player_;
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    ambrel::test::RecordingGraphics gfx;
    gfx.setMaterialHandler(nullptr);
    gfx.currentCamera = &camera;
    for (int colour = 0; colour < 3; ++colour) {
        SCOPED_TRACE(colour);
        manager_ = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        bossMgr = manager_;
        manager_->countUse(5, 1);
        writeBossData();
        manager_->loadStage();
        Boss* pom = birth(5, {}, colour);
        ASSERT_NE(pom, nullptr);
        pom->refresh(gfx);
        pom->drawShape(gfx);
        Shape& model = *pom->shapeObject->shape;
        // The bloom's material: the one whose colour animation has a frame per colour.
        const Material* bloom = nullptr;
        for (int m = 0; m < model.materials.count; ++m) {
            const Material& material = model.materials[m];
            if (material.isExtended() && material.colourAnimFrames == ambrel::test::kPomColourFrames.size())
                bloom = &material;
        }
        ASSERT_NE(bloom, nullptr);
        const std::array<std::uint8_t, 3>& expected = ambrel::test::kPomColourFrames[std::size_t(colour)];
        EXPECT_EQ((std::array<std::uint8_t, 3>{bloom->colour.r, bloom->colour.g, bloom->colour.b}), expected);
    }
}

// The Pom's update runs its behaviour before its animation: a motion the behaviour starts (the
// bloom opening when touched) plays its first step in the same update.
TEST_F(BossTest, APomStepsTheMotionItsBehaviourStartsInTheSameUpdate) {
    constexpr int kOpening = 10;
    player_.containerFlag = 1;
    playerState = &player_;
    gsys->frameDt = 1.0f / 30.0f;
    manager_->countUse(5, 1);
    writeBossData({{"pom", {{"i92", 2}}}});  // closed until touched
    manager_->loadStage();
    auto* pom = static_cast<Pom*>(birth(5, {}, 0));
    ASSERT_NE(pom, nullptr);
    ASSERT_EQ(pom->state, Pom::kClosed);
    pom->touched = 1;
    pom->update();
    EXPECT_EQ(pom->nextState, Pom::kOpen);
    EXPECT_EQ(pom->animator.motionNumber, kOpening);
    EXPECT_GT(pom->animFrame(), 0.0f);
}

// A Pom's bloom opening again and a Snake rising again take stickers again: the closing and the
// going under had made every collision part unstickable.
TEST_F(BossTest, TheReopenedBloomAndTheRisenSnakeTakeStickersAgain) {
    player_.containerFlag = 1;
    playerState = &player_;
    manager_->countUse(5, 1);
    manager_->countUse(1, 1);
    writeBossData();
    manager_->loadStage();
    auto* pom = static_cast<Pom*>(birth(5, {}, 0));
    auto* snake = static_cast<Snake*>(birth(1, {}));
    ASSERT_NE(pom, nullptr);
    ASSERT_NE(snake, nullptr);
    const auto stickable = [](Boss& boss) {
        if (boss.collInfo == nullptr || boss.collInfo->partCount == 0) return false;
        for (int i = 0; i < boss.collInfo->partCount; ++i) {
            if (boss.collInfo->parts[i].active == 0) return false;
        }
        return true;
    };
    EXPECT_TRUE(stickable(*pom));  // it starts open
    pom->disableStick();
    pom->state = pom->nextState = Pom::kOpen;
    pom->keyEvent(BaniKeyEvent::kFirstCue, 0);
    EXPECT_TRUE(stickable(*pom));

    snake->disableStick();
    CreatureProp props;
    Sticker near(&props);
    near.position = snake->position;
    snake->state = snake->nextState = Snake::kUnderground;
    snake->rise(near);
    EXPECT_TRUE(stickable(*snake));
}

// The King's frame runs its behaviour and its move before its feet and its motion: the walk its
// planted feet ask for moves it from the next frame on.
TEST_F(BossTest, TheWalkTheKingsFeetAskForMovesItFromTheNextFrame) {
    auto* king = static_cast<King*>(bornAlone(3, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(king, nullptr);
    gsys->frameDt = 1.0f / 30.0f;
    king->state = king->nextState = King::kChase;  // after no one, straight ahead
    king->faceDirection = king->rotation.y = 0.0f;
    king->targetPosition = Vector3f{0.0f, 0.0f, 1000.0f};
    king->walkFactor = king->prop().f("o00");
    king->animSpeed = 30.0f;
    const float start = king->position.z;
    king->preUpdate();
    king->update();
    EXPECT_EQ(king->state, King::kChase);
    EXPECT_GT(king->targetVelocity.z, 0.0f);  // asked for by the feet
    EXPECT_FLOAT_EQ(king->position.z, start);
    king->preUpdate();
    king->update();
    EXPECT_GT(king->position.z, start);
}

// The King wakes only for prey strictly nearer than s10, and comes out fighting.
TEST_F(BossTest, TheKingAppearsForPreyStrictlyWithinItsRadius) {
    manager_->countUse(3, 1);
    writeBossData();
    manager_->loadStage();
    gsys->frameDt = 1.0f / 30.0f;
    struct Case {
        float distance;
        bool wakes;
    };
    const Case cases[] = {{75.0f, false}, {74.9f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        auto* king = static_cast<King*>(birth(3, {0.0f, 0.0f, 0.0f}));
        ASSERT_NE(king, nullptr);
        ASSERT_FLOAT_EQ(king->prop().f("s10"), 75.0f);
        naviMgr = ambrel::heapNew<NaviMgr>(1);
        Navi* captain = naviMgr->birthNavi();
        ASSERT_NE(captain, nullptr);
        captain->position = Vector3f{c.distance, 0.0f, 0.0f};
        king->preUpdate();
        king->behave();
        EXPECT_EQ(king->nextState, c.wakes ? King::kAppear : King::kUnderground);
        EXPECT_EQ(king->appeared, c.wakes ? 1 : 0);
        EXPECT_EQ(king->targetable, c.wakes ? 1 : 0);
        EXPECT_EQ(king->invincible, c.wakes ? 0 : 1);
        naviMgr = nullptr;
        manager_->kill(*king);
    }
}

// The King's chase of a captain: the target stays while it is in view within its sight and no
// nearer than q10, and is lost (the look-about state 14, the target cleared) once it is out of
// sight, behind the King, too near or stuck on it. Turning to face with no target, the King takes
// the nearest captain in view beyond q10 and none other.
TEST_F(BossTest, TheKingChasesACaptainInViewAndLosesItOutOfSightBehindOrTooNear) {
    Navi* captain = stageWithOneCaptain(3);
    ASSERT_NE(captain, nullptr);
    struct Case {
        const char* what;
        int state;
        float x, z;  // the captain, with the King at the origin facing +x
        bool stuck;
        int next;
        bool keepsTarget;
    };
    auto* probe = static_cast<King*>(birth(3, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(probe, nullptr);
    const float sight = probe->bossParms().reach.value;
    const float nearest = probe->prop().f("q10");
    const float mouthFrom = probe->prop().f("p00") - probe->prop().f("p01");
    manager_->kill(*probe);
    // Between q10 and the sight, short of the mouth's reach, so nothing is bitten.
    const float mid = (nearest + std::min(sight, mouthFrom)) / 2.0f;
    ASSERT_LT(nearest, mid);
    const Case cases[] = {
        {"in view", King::kChase, mid, 0.0f, false, King::kChase, true},
        {"beyond sight", King::kChase, sight + 5.0f, 0.0f, false, King::kLost, false},
        {"behind", King::kChase, -mid, 0.0f, false, King::kLost, false},
        {"too near", King::kChase, nearest - 5.0f, 0.0f, false, King::kLost, false},
        {"stuck on the King", King::kChase, mid, 0.0f, true, King::kLost, false},
        {"found in view", King::kTurnToTarget, mid, 0.0f, false, King::kTurnToTarget, true},
        {"none behind", King::kTurnToTarget, -mid, 0.0f, false, King::kTurnToTarget, false},
        {"none too near", King::kTurnToTarget, nearest - 5.0f, 0.0f, false, King::kTurnToTarget, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* king = static_cast<King*>(birth(3, {0.0f, 0.0f, 0.0f}));
        ASSERT_NE(king, nullptr);
        king->faceDirection = 1.5707964f;
        king->viewHalfAngle = 1.5707964f;  // a half circle's view: behind is out of it
        king->state = king->nextState = c.state;
        king->targetCreature = c.state == King::kChase ? captain : nullptr;
        captain->position = Vector3f{c.x, 0.0f, c.z};
        captain->stickTarget = c.stuck ? king : nullptr;
        king->behave();
        EXPECT_EQ(king->nextState, c.next);
        EXPECT_EQ(king->targetCreature == captain, c.keepsTarget);
        captain->stickTarget = nullptr;
        manager_->kill(*king);
    }
    naviMgr = nullptr;
}

// The King's bite, chew, choke and jump through its update: a bomb that goes off in the bite
// chokes it for the loops of one bomb and the choke walks off once they are played; the chew's
// key with no live Budl in the mouth closes the empty mouth; in jump mode (below t00 of its life)
// prey in reach and in view is jumped on, until i40 jumps are made; prey before the mouth in bite
// mode is bitten.
TEST_F(BossTest, TheKingChokesChewsJumpsAndBitesByItsState) {
    Navi* captain = stageWithOneCaptain(3);
    ASSERT_NE(captain, nullptr);
    struct Case {
        const char* what;
        int state;
        std::function<void(King&)> before;
        float preyX;  // the captain ahead of the King (at the origin, facing +x)
        int next;
        std::function<void(King&)> check;
    };
    const auto jumpMode = [](King& k) {
        k.life = k.maxLife * k.prop().f("t00") * 0.5f;
        k.biteMode = 0;
    };
    const Case cases[] = {
        {"a bomb goes off in the bite", King::kBite, [](King& k) { k.bombHit(nullptr); }, 1000.0f, King::kChoke,
         [](King& k) {
             EXPECT_EQ(k.loopLimit, King::loops(1, 0, 10, 4, 4, 6));
             EXPECT_EQ(k.targetCreature, nullptr);
         }},
        {"the choke's loops are played", King::kChoke,
         [](King& k) {
             k.loopLimit = 2;
             k.loopCount = 2;
             k.animFinished = 1;
         },
         1000.0f, King::kWander, [](King&) {}},
        {"the chew's key with an empty mouth", King::kChew, [](King& k) { k.keyEvent(1, 0); }, 1000.0f,
         King::kEmptyMouth, [](King&) {}},
        {"jump mode: prey in reach", King::kWander, jumpMode, 100.0f, King::kJump,
         [&](King& k) {
             EXPECT_EQ(k.jumpCount, 1);
             EXPECT_EQ(k.jumpTo.x, 100.0f);
             EXPECT_EQ(k.jumpFrom.x, 0.0f);
             EXPECT_EQ(k.targetCreature, nullptr);
         }},
        {"jump mode: every jump made", King::kWander,
         [&](King& k) {
             jumpMode(k);
             k.jumpCount = k.prop().i("i40");
         },
         100.0f, King::kWander, [](King&) {}},
        {"bite mode: prey before the mouth", King::kWander, [](King&) {}, 0.0f, King::kBite,
         [](King& k) { EXPECT_EQ(k.mouthOpen, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* king = static_cast<King*>(birth(3, {0.0f, 0.0f, 0.0f}));
        ASSERT_NE(king, nullptr);
        king->faceDirection = 1.5707964f;
        king->targetPosition = Vector3f{100.0f, 0.0f, 0.0f};  // ahead: no turn is needed
        king->state = king->nextState = c.state;
        captain->position = Vector3f{c.preyX != 0.0f ? c.preyX : king->prop().f("p00"), 0.0f, 0.0f};
        c.before(*king);
        king->behave();
        EXPECT_EQ(king->nextState, c.next);
        c.check(*king);
        manager_->kill(*king);
    }
    naviMgr = nullptr;
}

// The King's bite through its key and update: the bite's first key opens the mouth, and the
// Budlets before the lower slot part ('slt2', within p02 and p03) are swallowed, each into a free
// slot of its own among the children of 'slt1' and 'slt2'; one beyond the reach stays out. When the
// bite's motion ends with live Budlets in the mouth, the King chews.
TEST_F(BossTest, TheKingsBiteSwallowsTheBudletAtItsMouthIntoFreeSlots) {
    manager_->countUse(3, 1);
    writeBossData();
    manager_->loadStage();
    gsys->frameDt = 1.0f / 30.0f;
    auto* king = static_cast<King*>(birth(3, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(king, nullptr);
    StandInParts mouth({FourCharId{"slt1"}, FourCharId{"slt2"}, FourCharId{"s1a_"}, FourCharId{"s1b_"},
                        FourCharId{"s2a_"}, FourCharId{"s2b_"}});
    CollPart* const parts = mouth.parts.data();
    parts[0].child = 2;
    parts[2].next = 3;
    parts[1].child = 4;
    parts[4].next = 5;
    const Vector3f lower{100.0f, 20.0f, 0.0f};
    parts[0].centre = parts[1].centre = lower;
    CollInfo* saved = king->collInfo;
    king->collInfo = &mouth.info;
    king->slotCount = 4;
    king->slotMask = 0;
    king->faceDirection = 1.5707964f;
    king->targetPosition = Vector3f{500.0f, 0.0f, 0.0f};
    king->state = king->nextState = King::kBite;
    const float reach = king->prop().f("p02");
    budlMgr = new BudlMgr(nullptr, 4);
    const auto budl = [](const Vector3f& at) {
        Budl* made = budlMgr->birthBudl();
        made->health = 10.0f;
        made->position = at;
        made->carrySlot = Creature::kNoCarrySlot;  // carrying nothing
        return made;
    };
    Budl* first = budl(lower + Vector3f{0.0f, 0.0f, 5.0f});
    Budl* second = budl(lower + Vector3f{5.0f, 0.0f, 0.0f});
    Budl* beyond = budl(lower + Vector3f{reach + 10.0f, 0.0f, 0.0f});
    king->keyEvent(BaniKeyEvent::kFirstCue, 0);
    EXPECT_EQ(king->mouthOpen, 1);
    king->behave();
    for (Budl* b : {first, second}) {
        EXPECT_TRUE(b->inState(BudlStateId::kSwallowed));
        EXPECT_EQ(b->stickTarget, king);
        EXPECT_TRUE(b->swallowPart == &parts[2] || b->swallowPart == &parts[3] || b->swallowPart == &parts[4] ||
                    b->swallowPart == &parts[5]);
    }
    EXPECT_NE(first->swallowPart, second->swallowPart);
    EXPECT_FALSE(beyond->inState(BudlStateId::kSwallowed));
    int taken = 0;
    for (int slot = 0; slot < 4; ++slot) taken += (king->slotMask >> slot) & 1;
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(king->mouthStickerCount(), 2);
    king->preUpdate();
    king->animFinished = 1;
    king->mouthOpen = 0;
    king->behave();
    EXPECT_EQ(king->nextState, King::kChew);
    for (Budl* b : {first, second}) b->endStick();
    delete budlMgr;
    budlMgr = nullptr;
    king->collInfo = saved;
}

// The King with Budlets on it, through its update and keys: the chew's key with a live Budl in
// the mouth gulps (loops by the Budlets swallowed), the gulp's key kills those in the mouth; a
// shake-off that is due while it wanders shakes them off, and the shake's key flicks those on the
// body.
TEST_F(BossTest, TheKingGulpsWhatItChewedAndShakesOffWhatClimbedOnIt) {
    manager_->countUse(3, 1);
    writeBossData();
    manager_->loadStage();
    gsys->frameDt = 1.0f / 30.0f;
    CreatureProp stickerProps;
    auto* sticker = new (gsys->alloc(sizeof(Sticker))) Sticker(&stickerProps);
    const auto bornKing = [&](int state, bool inMouth) {
        auto* king = static_cast<King*>(birth(3, {0.0f, 0.0f, 0.0f}));
        king->state = king->nextState = state;
        if (sticker->stickTarget != nullptr) sticker->endStickObject();
        sticker->flags = inMouth ? Creature::kHeldInMouth : 0u;
        sticker->flicks = sticker->kills = 0;
        sticker->startStick(king, nullptr);
        return king;
    };
    {
        SCOPED_TRACE("chew then gulp");
        King* king = bornKing(King::kChew, true);
        king->keyEvent(1, 0);
        king->behave();
        EXPECT_EQ(king->nextState, King::kGulp);
        EXPECT_EQ(king->stickerTotal, 1);
        EXPECT_EQ(king->loopLimit, King::loops(1, 0, 10, 4, 4, 6));
        king->preUpdate();
        king->keyEvent(1, 0);
        EXPECT_EQ(sticker->kills, 1) << "the gulp swallows the Budl in the mouth";
        EXPECT_EQ(king->slotMask, 0);
        sticker->endStickObject();
        manager_->kill(*king);
    }
    {
        SCOPED_TRACE("shake off");
        King* king = bornKing(King::kWander, false);
        king->faceDirection = 1.5707964f;
        king->targetPosition = Vector3f{100.0f, 0.0f, 0.0f};
        king->hitCount = 0;
        king->behave();
        EXPECT_NE(king->nextState, King::kShakeOff) << "no hits yet";
        king->state = king->nextState = King::kWander;
        king->hitCount = 1000;
        ASSERT_TRUE(king->isShakeOffDue());
        king->behave();
        EXPECT_EQ(king->nextState, King::kShakeOff);
        king->preUpdate();
        king->keyEvent(1, 0);
        EXPECT_EQ(sticker->flicks, 1);
        EXPECT_EQ(king->hitCount, 0);
        sticker->endStickObject();
        manager_->kill(*king);
    }
}

// A boss among the day's effects.
class BossEffectsTest : public ambrel::test::ItemEffectsTest {
protected:
    void SetUp() override {
        ItemEffectsTest::SetUp();
        manager_ = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        bossMgr = manager_;
    }
    void TearDown() override {
        bossMgr = nullptr;
        TearDownMap();
        ItemEffectsTest::TearDown();
    }
    Boss* bornAlone(int kind) { return bornTogether({kind}).front(); }
    // One boss of each kind, their data loaded at once, standing at `at`.
    std::vector<Boss*> bornTogether(std::initializer_list<int> kinds, const Vector3f& at = {}) {
        for (int kind : kinds) manager_->countUse(kind, 1);
        writeBossFiles(path("assets/dataDir/bosses/"));
        ambrel::test::StdoutCapture quiet;
        manager_->loadStage();
        std::vector<Boss*> bosses;
        for (int kind : kinds) {
            GenObjectBoss part;
            part.kind = kind;
            BirthInfo info;
            info.position = at;
            bosses.push_back(manager_->create(kind, info, part));
        }
        return bosses;
    }
    // The stage's map: a floor of water over x 0..64, z 0..40 at height kWaterY.
    void floodTheStage() {
        ambrel::test::SampleModel m = ambrel::test::sampleModel();
        for (Vector3f& v : m.vertices) v.y = kWaterY;
        const int water = static_cast<int>(5u << 29);
        using ambrel::test::ModCollTri;
        m.collTris = {ModCollTri::through(m.vertices, 0, 1, 2, water), ModCollTri::through(m.vertices, 0, 2, 3, water)};
        m.withGrid = true;
        m.grid.min = {0.0f, kWaterY, 0.0f};
        m.grid.max = {100.0f, kWaterY, 40.0f};
        m.grid.groups = {ambrel::test::ModGridGroup{{0, 1}, {}}};
        map_.emplace(ambrel::test::readModel(m.build()));
        mapMgr = &*map_;
    }
    // The bosses born in the flooded stage, with the blue Onion found: blue blooms come out of a Pom.
    std::vector<Boss*> bornInWaterWithBlueBlooms(std::initializer_list<int> kinds) {
        floodTheStage();
        PlayerState player;
        player.containerFlag = 1;
        PlayerState* const saved = playerState;
        playerState = &player;
        std::vector<Boss*> bosses = bornTogether(kinds, kInWater);
        playerState = saved;
        return bosses;
    }
    // The running generators a callback watches (the bosses' effects run on the draw-only ones).
    std::vector<zen::particleGenerator*> watchedBy(const void* callBack, const void* particles = nullptr) {
        std::vector<zen::particleGenerator*> found;
        for (zen::particleManager* manager : {&effects_->drawOnlyMgr, &effects_->ptclMgr}) {
            for (zen::zenList* node = manager->active.next; node != &manager->active; node = node->next) {
                auto* g = static_cast<zen::particleGenerator*>(node);
                if ((callBack != nullptr && g->generatorCallBack == callBack) ||
                    (particles != nullptr && g->particleCallBack == particles))
                    found.push_back(g);
            }
        }
        return found;
    }
    static bool finishing(const std::vector<zen::particleGenerator*>& gs) {
        for (const zen::particleGenerator* g : gs)
            if (!g->finishing()) return false;
        return !gs.empty();
    }
    void TearDownMap() {
        mapMgr = nullptr;
        map_.reset();
    }
    static constexpr float kWaterY = 10.0f;
    static constexpr Vector3f kInWater{30.0f, kWaterY, 20.0f};
    static constexpr Vector3f kOffTheMap{500.0f, kWaterY, 20.0f};
    BossMgr* manager_ = nullptr;
    std::optional<MapMgr> map_;
};

// The slime's dying glow (75 and 74) starts on each of its four spheres and rides on it.
TEST_F(BossEffectsTest, TheSlimesDyingGlowFollowsItsSpheres) {
    auto* slime = static_cast<Slime*>(bornAlone(2));
    ASSERT_NE(slime, nullptr);
    const int before = running();
    slime->startDeath();
    EXPECT_EQ(running(), before + 2 * Slime::kSpheres);
    for (const SlimeCreature* sphere : slime->spheres) {
        int riding = 0;
        for (zen::zenList* node = effects_->drawOnlyMgr.active.next; node != &effects_->drawOnlyMgr.active;
             node = node->next) {
            if (static_cast<zen::particleGenerator*>(node)->followed == &sphere->position) ++riding;
        }
        EXPECT_EQ(riding, 2);
    }
}

// The head's fall starts the dust of the seven segments, paused and the Snake's; each segment's
// fall shows its own where it lands and lets it go; leaving play ends the dust still waiting.
TEST_F(BossEffectsTest, TheSnakesSegmentDustWaitsForEachFall) {
    using G = zen::GeneratorParams;
    auto* snake = static_cast<Snake*>(bornAlone(1));
    ASSERT_NE(snake, nullptr);
    for (int k = 0; k < Snake::kSegments; ++k)
        snake->neckJoint[k] = Vector3f{0.0f, 10.0f * static_cast<float>(k), 0.0f};
    snake->collapseEffects(Snake::kSegments - 1);
    std::vector<zen::particleGenerator*> dust(std::begin(snake->collapseDust), std::end(snake->collapseDust));
    for (zen::particleGenerator* g : dust) {
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->owner, snake);
        EXPECT_NE(g->state & G::kPaused, 0u);
    }
    snake->collapseEffects(6);
    EXPECT_EQ(snake->collapseDust[6], nullptr);
    EXPECT_EQ(dust[6]->state & G::kPaused, 0u);
    EXPECT_FLOAT_EQ(dust[6]->position.y, 65.0f);  // between joints 6 and 7
    EXPECT_NE(dust[5]->state & G::kPaused, 0u);
    snake->finishKill();
    for (int k = 0; k < 6; ++k) EXPECT_NE(dust[static_cast<std::size_t>(k)]->state & G::kFinishing, 0u) << k;
    EXPECT_EQ(dust[6]->state & G::kFinishing, 0u);
}

// A Budl's hit throws sparks off the Kogane ahead of it and to either side.
TEST_F(BossEffectsTest, AHitKoganeSparksAheadAndToEitherSide) {
    auto* kogane = static_cast<Kogane*>(bornAlone(4));
    ASSERT_NE(kogane, nullptr);
    kogane->faceDirection = 0.0f;
    const int before = running();
    kogane->goHit();
    EXPECT_EQ(running(), before + 3);
    EXPECT_EQ(kogane->nextState, 4);
}

// Each of the Spider's legs breaks, perishes and sparks along the three segments of its collision
// chain (hip, knee, foot, the foot's tip), down through the first children.
TEST_F(BossEffectsTest, TheSpidersLegEffectsRunAlongTheThreeSegmentsOfEachLegsChain) {
    auto* spider = static_cast<Spider*>(bornAlone(0));
    ASSERT_NE(spider, nullptr);
    // Leg n's chain part k stands at (10n, 10k, 0): the third segment's middle is at y 25.
    for (int leg = 1; leg <= Spider::kLegs; ++leg) {
        for (int k = 0; k < 4; ++k) {
            char id[5] = {};
            if (k == 0) {
                std::snprintf(id, sizeof id, "leg%d", leg);
            } else {
                std::snprintf(id, sizeof id, "lg%d%c", leg, "abcd"[k]);
            }
            CollPart* part = spider->collInfo->getSphere(FourCharId{id});
            ASSERT_NE(part, nullptr) << id;
            part->centre = Vector3f{10.0f * static_cast<float>(leg), 10.0f * static_cast<float>(k), 0.0f};
        }
    }
    spider->animFinished = 1;  // the perish runs while the dying motion does
    const auto thirdSegmentsLit = [&] {
        int lit = 0;
        for (zen::zenList* node = effects_->drawOnlyMgr.active.next; node != &effects_->drawOnlyMgr.active;
             node = node->next) {
            if (static_cast<zen::particleGenerator*>(node)->position.y == 25.0f) ++lit;
        }
        return lit;
    };
    const struct {
        const char* name;
        std::function<void()> start;
        int generators;    // started
        int thirdSegment;  // of them at a third segment's middle
    } kCases[] = {
        // 186 and 185 at each segment's middle, 189 at its top; 189 at the body.
        {"the break", [&] { spider->breakLegs(); }, Spider::kLegs * 3 * 3 + 1, Spider::kLegs * 2},
        {"the perish", [&] { spider->startPerish(); }, Spider::kLegs * 3 * 2, Spider::kLegs * 2},
        {"the sparks of 'leg3'", [&] { spider->legSparks(0); }, 3, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const int before = running();
        const int litBefore = thirdSegmentsLit();
        c.start();
        EXPECT_EQ(running(), before + c.generators);
        EXPECT_EQ(thirdSegmentsLit(), litBefore + c.thirdSegment);
    }
    // A dying flash stands on the hip, knee or foot part of a chain.
    std::set<const zen::particleGenerator*> running;
    for (zen::zenList* node = effects_->drawOnlyMgr.active.next; node != &effects_->drawOnlyMgr.active;
         node = node->next)
        running.insert(static_cast<zen::particleGenerator*>(node));
    spider->flashLegJoint();
    const zen::particleGenerator* flash = nullptr;
    for (zen::zenList* node = effects_->drawOnlyMgr.active.next; node != &effects_->drawOnlyMgr.active;
         node = node->next) {
        if (running.count(static_cast<zen::particleGenerator*>(node)) == 0)
            flash = static_cast<zen::particleGenerator*>(node);
    }
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(std::fmod(flash->position.x, 10.0f), 0.0f);
    EXPECT_GE(flash->position.x, 10.0f);
    EXPECT_TRUE(flash->position.y == 0.0f || flash->position.y == 10.0f || flash->position.y == 20.0f)
        << flash->position.y;
    EXPECT_EQ(flash->position.z, 0.0f);
}

// A foot of the King coming down in a walk is a stomp (its effect and sound); a planted foot that
// moved raises dust. Both feet land here, each a long way from where it stood.
TEST_F(BossEffectsTest, TheKingsLandingFeetStompAndDragDust) {
    auto* king = static_cast<King*>(bornAlone(3));
    ASSERT_NE(king, nullptr);
    king->state = King::kWander;
    for (int k = 0; k < 2; ++k) king->footDown[k] = king->footDownBefore[k] = 0;
    const int before = running();
    const int stomps = king->stomps;
    king->updateAnimation();
    EXPECT_EQ(king->stomps, stomps + 2);
    EXPECT_EQ(running(), before + 4);
    king->updateAnimation();  // standing still: nothing more
    EXPECT_EQ(running(), before + 4);
}

// The feet stand where the last pose put the foot joints (3 and 6), in either run mode: feet
// posed up are off the ground, and posed down again they land, a stomp each while it walks.
TEST_F(BossEffectsTest, TheKingsFeetStandWhereItsPosePutsThem) {
    auto* king = static_cast<King*>(bornAlone(3));
    ASSERT_NE(king, nullptr);
    ASSERT_NE(king->shapeObject, nullptr);
    Shape& shape = *king->shapeObject->shape;
    // The King's model of 66 joints, of which the pose uses the feet.
    constexpr int kJoints = 66;
    std::vector<Matrix4f> matrices(kJoints), from(kJoints), blended(kJoints);
    Matrix4f* const savedMatrices = shape.animMatrices;
    const int savedCount = shape.joints.count;
    Matrix4f* const savedFrom = king->fromPose;
    Matrix4f* const savedBlended = king->blendedPose;
    const int savedRoom = king->poseRoom;
    shape.animMatrices = matrices.data();
    shape.joints.count = kJoints;
    king->fromPose = from.data();
    king->blendedPose = blended.data();
    king->poseRoom = kJoints;
    king->blendProgress = 0.0f;
    Matrix4f identity;
    identity.makeIdentity();
    const auto pose = [&](float footY) {
        for (Matrix4f& m : matrices) m.makeIdentity();
        matrices[3].makeSRT({1, 1, 1}, {0, 0, 0}, {20.0f, footY, 5.0f});
        matrices[6].makeSRT({1, 1, 1}, {0, 0, 0}, {-20.0f, footY, 5.0f});
        king->poseJoints(shape, identity, identity);
    };
    king->state = King::kWander;
    pose(30.0f);
    king->updateAnimation();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(king->footDown[k], 0) << k;
        EXPECT_FLOAT_EQ(king->foot[k].x, k == 0 ? 20.0f : -20.0f);
    }
    const int stomps = king->stomps;
    pose(0.0f);
    king->updateAnimation();
    EXPECT_EQ(king->stomps, stomps + 2);
    EXPECT_FLOAT_EQ(king->footBefore[0].y, 30.0f);
    shape.animMatrices = savedMatrices;
    shape.joints.count = savedCount;
    king->fromPose = savedFrom;
    king->blendedPose = savedBlended;
    king->poseRoom = savedRoom;
}

// A boss's effects only draw: each starts and runs on the draw-only effects and leaves the
// simulation stream alone.
TEST_F(BossEffectsTest, TheBossesEffectsDrawNothingFromTheSimulationStream) {
    const std::vector<Boss*> bosses = bornInWaterWithBlueBlooms({3, 0, 1, 4, 8, 5});
    for (const Boss* boss : bosses) ASSERT_NE(boss, nullptr);
    auto* king = static_cast<King*>(bosses[0]);
    auto* spider = static_cast<Spider*>(bosses[1]);
    auto* snake = static_cast<Snake*>(bosses[2]);
    auto* kogane = static_cast<Kogane*>(bosses[3]);
    auto* mizu = static_cast<Mizu*>(bosses[4]);
    auto* pom = static_cast<Pom*>(bosses[5]);
    king->drool = king->mouthOpenFx = 1;
    king->state = king->nextState = King::kGulp;
    spider->halfDead = 1;
    spider->animFinished = 1;
    InteractHitEffect spark(nullptr, kInWater, Vector3f{0.0f, 0.0f, 1.0f}, nullptr);
    const struct {
        const char* name;
        std::function<void()> start;
    } kCases[] = {
        {"the King's saliva", [&] { king->startSaliva(); }},
        {"the King's stars", [&] { king->startDamageStars(); }},
        {"the King's foot in water",
         [&] {
             king->foot[0] = kInWater;
             king->landFootOnGround(0);
         }},
        {"a hit's sparks", [&] { king->acceptInteraction(spark); }},
        {"the Spider's smoke", [&] { spider->startHalfDeadSmoke(); }},
        {"the Spider's perishing legs", [&] { spider->startPerish(); }},
        {"the Snake's fallen head", [&] { snake->collapseEffects(Snake::kSegments - 1); }},
        {"the Kogane in water", [&] { kogane->readGround(); }},
        {"the geyser's throw", [&] { mizu->goLaunch(); }},
        {"the Pom's star", [&] { pom->openStarAt(FourCharId{"pom1"}); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ambrel::test::expectDrawsOnly(*effects_, c.start);
    }
}

// Walking into water splashes and starts the ripples, which follow the Kogane and end once it
// walks out; a King's foot starts them once for as long as it keeps landing in water, and they
// stay under the foot at the King's height.
TEST_F(BossEffectsTest, WaterRipplesRunWhileTheBossIsInTheWater) {
    floodTheStage();
    const std::vector<Boss*> bosses = bornTogether({4, 3}, kInWater);
    auto* kogane = static_cast<Kogane*>(bosses[0]);
    auto* king = static_cast<King*>(bosses[1]);
    ASSERT_NE(kogane, nullptr);
    ASSERT_NE(king, nullptr);
    int before = running();
    kogane->readGround();
    kogane->readGround();
    EXPECT_EQ(running(), before + 4);  // the splash and three rings, once
    const std::vector<zen::particleGenerator*> rings = watchedBy(&kogane->ripple);
    ASSERT_EQ(rings.size(), 3u);
    for (const zen::particleGenerator* g : rings) EXPECT_EQ(g->followed, &kogane->position);
    kogane->position = kOffTheMap;
    kogane->readGround();
    effects_->drawOnlyMgr.step(1.0f);
    EXPECT_TRUE(finishing(rings));

    king->foot[0] = Vector3f{20.0f, kWaterY, 25.0f};
    king->position.y = 4.0f;
    before = running();
    king->landFootOnGround(0);
    king->landFootOnGround(0);
    EXPECT_EQ(running(), before + 5);  // two splashes, the rings once
    EXPECT_EQ(king->footGround[0], 5);
    const std::vector<zen::particleGenerator*> kingRings = watchedBy(&king->ripples[0]);
    ASSERT_EQ(kingRings.size(), 3u);
    king->foot[0].x = 25.0f;
    effects_->drawOnlyMgr.step(1.0f);
    for (const zen::particleGenerator* g : kingRings) {
        EXPECT_FLOAT_EQ(g->position.x, 25.0f);
        EXPECT_FLOAT_EQ(g->position.y, 4.0f);
    }
    EXPECT_FALSE(finishing(kingRings));
    king->foot[0] = kOffTheMap;
    king->landFootOnGround(0);
    EXPECT_EQ(king->footGround[0], -1);
    EXPECT_EQ(king->splashing[0], 0);
    effects_->drawOnlyMgr.step(1.0f);
    EXPECT_TRUE(finishing(kingRings));
}

// A saliva drop that falls below the ground splats there (the drop gone, the splat started on
// the ground); one above the ground, or over a hole in the map, keeps falling.
TEST_F(BossEffectsTest, SalivaSplatsWhereItReachesTheGround) {
    floodTheStage();
    auto* king = static_cast<King*>(bornAlone(3));
    ASSERT_NE(king, nullptr);
    const struct {
        const char* name;
        Vector3f at;
        bool splats;
    } cases[] = {
        {"below the ground", {30.0f, kWaterY - 1.0f, 20.0f}, true},
        {"above the ground", {30.0f, kWaterY + 1.0f, 20.0f}, false},
        {"over a hole", {500.0f, kWaterY - 1.0f, 20.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zen::particleGenerator* drops = effects_->create(116, {}, nullptr, &king->salivaDrops);
        ASSERT_NE(drops, nullptr);
        zen::particleMdl* drop = effects_->ptclMgr.takeParticle();
        ASSERT_NE(drop, nullptr);
        drops->particles.append(drop);
        drop->origin = Vector3f{c.at.x, 0.0f, c.at.z};
        drop->localPosition = Vector3f{0.0f, c.at.y, 0.0f};
        const int before = running();
        EXPECT_TRUE(king->salivaDrops.invoke(drops, drop));
        EXPECT_EQ(drops->particleCount(), c.splats ? 0 : 1);
        EXPECT_EQ(running(), before + (c.splats ? 1 : 0));
        effects_->ptclMgr.killAll();
    }
    // A saliva drop is carried by half of the drip point's move since the last pose; spat-out
    // debris is not.
    king->dripBefore = Vector3f{};
    king->dripPoint = Vector3f{8.0f, 0.0f, -6.0f};
    for (King::GroundSplat* splat : {&king->salivaDrops, &king->spitDebris}) {
        const bool saliva = splat == &king->salivaDrops;
        SCOPED_TRACE(saliva);
        zen::particleGenerator* drops = effects_->create(116, {}, nullptr, splat);
        ASSERT_NE(drops, nullptr);
        zen::particleMdl* drop = effects_->ptclMgr.takeParticle();
        ASSERT_NE(drop, nullptr);
        drops->particles.append(drop);
        drop->origin = Vector3f{30.0f, 0.0f, 20.0f};
        drop->localPosition = Vector3f{0.0f, kWaterY + 1.0f, 0.0f};
        EXPECT_TRUE(splat->invoke(drops, drop));
        EXPECT_FLOAT_EQ(drop->localPosition.x, saliva ? 4.0f : 0.0f);
        EXPECT_FLOAT_EQ(drop->localPosition.z, saliva ? -3.0f : 0.0f);
        effects_->ptclMgr.killAll();
    }
}

// Once badly hurt the Spider smokes from a joint of each leg until it heals or dies; its dying
// legs perish along each segment until the perish ends; a lifted foot's effects follow it.
TEST_F(BossEffectsTest, TheSpiderSmokesWhileHurtAndItsLegsPerishAsItDies) {
    auto* spider = static_cast<Spider*>(bornAlone(0));
    ASSERT_NE(spider, nullptr);
    spider->state = spider->nextState = Spider::kRest;
    spider->life = 0.3f * spider->maxLife;
    spider->behave();
    spider->behave();
    std::vector<zen::particleGenerator*> smoke;
    for (Spider::JointSmoke& fx : spider->halfDeadFx) {
        const std::vector<zen::particleGenerator*> one = watchedBy(&fx);
        ASSERT_EQ(one.size(), 1u);
        smoke.push_back(one.front());
    }
    spider->legKnee[0] = Vector3f{1.0f, 2.0f, 3.0f};
    effects_->drawOnlyMgr.step(1.0f);
    EXPECT_FLOAT_EQ(smoke[0]->position.z, 3.0f);
    EXPECT_FALSE(finishing(smoke));
    spider->life = spider->maxLife;
    spider->behave();
    effects_->drawOnlyMgr.step(1.0f);
    EXPECT_TRUE(finishing(smoke));

    spider->animFinished = 1;
    spider->startPerish();
    std::vector<zen::particleGenerator*> perish;
    for (Spider::SegmentPerish& fx : spider->perishFx) {
        const std::vector<zen::particleGenerator*> two = watchedBy(&fx);
        EXPECT_EQ(two.size(), 2u);
        perish.insert(perish.end(), two.begin(), two.end());
    }
    effects_->drawOnlyMgr.step(1.0f);
    EXPECT_FALSE(finishing(perish));
    spider->animFinished = 0;
    effects_->drawOnlyMgr.step(1.0f);
    EXPECT_TRUE(finishing(perish));
}

// Killing every boss at once (the day's end) ends their running effects there and then: the
// Kogane's ripples and the opened Pom's stars, which follow its petals.
TEST_F(BossEffectsTest, KillingEveryBossEndsTheirEffectsAtOnce) {
    const std::vector<Boss*> bosses = bornInWaterWithBlueBlooms({4, 5});
    auto* kogane = static_cast<Kogane*>(bosses[0]);
    auto* pom = static_cast<Pom*>(bosses[1]);
    ASSERT_NE(kogane, nullptr);
    ASSERT_NE(pom, nullptr);
    kogane->readGround();
    pom->state = pom->nextState = Pom::kClosed;
    pom->behave();
    EXPECT_EQ(pom->nextState, Pom::kOpen);
    const std::vector<zen::particleGenerator*> stars = watchedBy(&pom->openStar);
    ASSERT_EQ(stars.size(), 5u);
    CollPart* petal = pom->collInfo->getSphere(FourCharId{"pom1"});
    ASSERT_NE(petal, nullptr);
    EXPECT_EQ(stars[0]->followed, &petal->centre);
    ASSERT_EQ(watchedBy(&kogane->ripple).size(), 3u);
    const int before = running();
    manager_->killAll();
    EXPECT_EQ(running(), before - 8);
    EXPECT_EQ(manager_->getSize(), 0);
}

// A Snake rising out of water rings it with ripples at three times their rate; its turning dust
// shows only while it strikes; going under ends all of its rise's effects.
TEST_F(BossEffectsTest, TheSnakesRiseEffectsLastUntilItGoesUnder) {
    floodTheStage();
    auto* snake = static_cast<Snake*>(bornTogether({1}, kInWater).front());
    ASSERT_NE(snake, nullptr);
    snake->riseNearTarget = 0;
    CreatureProp props;
    Sticker near(&props);
    near.position = kInWater;
    const float rate = effects_->create(14, {})->rate;
    effects_->ptclMgr.killAll();
    snake->state = snake->nextState = Snake::kUnderground;
    snake->rise(near);  // decided underground, out from the next frame
    const std::vector<zen::particleGenerator*> rise = watchedBy(&snake->onGround);
    ASSERT_EQ(rise.size(), 4u);  // the ring and the three ripples
    for (const zen::particleGenerator* g : rise) EXPECT_EQ(g->followed, &snake->position);
    EXPECT_FLOAT_EQ(rise[1]->rate, 3.0f * rate);
    const std::vector<zen::particleGenerator*> turning = watchedBy(&snake->rotate);
    ASSERT_EQ(turning.size(), 1u);
    snake->attacking = 0;
    effects_->drawOnlyMgr.step(1.0f);
    EXPECT_NE(turning[0]->state & zen::GeneratorParams::kPaused, 0u);
    snake->attacking = 1;
    effects_->drawOnlyMgr.step(1.0f);
    EXPECT_EQ(turning[0]->state & zen::GeneratorParams::kPaused, 0u);
    EXPECT_FALSE(finishing(rise));
    snake->state = snake->nextState = Snake::kUnderground;
    effects_->drawOnlyMgr.step(1.0f);
    EXPECT_TRUE(finishing(rise));
    EXPECT_TRUE(finishing(turning));
}

// A hit on one of the plugged geyser's own parts sprays (effects 51 and 50); its idle motion (2)
// plays through its update, and the launch plays motion 10 until it opens again.
TEST_F(BossEffectsTest, AHitGeyserSpraysAndItsMotionsPlayAsItThrows) {
    auto* mizu = static_cast<Mizu*>(bornAlone(8));
    ASSERT_NE(mizu, nullptr);
    const int before = running();
    EXPECT_TRUE(mizu->attackOtherPart());
    EXPECT_EQ(running(), before + 2);
    EXPECT_EQ(mizu->animator.motionNumber, 2);
    gsys->frameDt = 1.0f / 30.0f;
    const float frame = mizu->animFrame();
    mizu->update();
    EXPECT_GT(mizu->animFrame(), frame);
    mizu->goLaunch();
    EXPECT_EQ(mizu->animator.motionNumber, 10);
    mizu->goOpen();
    EXPECT_EQ(mizu->animator.motionNumber, 2);
}

// The geyser's mist and spray idle while it is plugged and while it throws; a launch's puff
// sits on the highest drop of the water column until the column is gone; leaving play ends them.
TEST_F(BossEffectsTest, TheGeysersPuffRidesItsWaterColumn) {
    using G = zen::GeneratorParams;
    auto* mizu = static_cast<Mizu*>(bornAlone(8));
    ASSERT_NE(mizu, nullptr);
    ASSERT_NE(mizu->idleMist, nullptr);
    ASSERT_NE(mizu->idleSpray, nullptr);
    const auto idlePaused = [&] {
        return (mizu->idleMist->state & G::kPaused) != 0 && (mizu->idleSpray->state & G::kPaused) != 0;
    };
    EXPECT_TRUE(idlePaused());
    mizu->goOpen();
    EXPECT_FALSE(idlePaused());
    mizu->goLaunch();
    EXPECT_TRUE(idlePaused());
    zen::particleGenerator* column = mizu->puff.column;
    ASSERT_NE(column, nullptr);
    EXPECT_FLOAT_EQ(column->initialOrientation.x, 1.0f);
    const std::vector<zen::particleGenerator*> puffs = watchedBy(&mizu->puff);
    ASSERT_EQ(puffs.size(), 1u);
    column->position = Vector3f{3.0f, 0.0f, 4.0f};
    for (float height : {20.0f, 50.0f, 35.0f}) {
        zen::particleMdl* drop = effects_->drawOnlyMgr.takeParticle();
        ASSERT_NE(drop, nullptr);
        column->particles.append(drop);
        drop->localPosition.y = height;
        drop->size = 5.0f;
    }
    EXPECT_TRUE(mizu->puff.invoke(puffs[0]));
    EXPECT_FLOAT_EQ(puffs[0]->position.x, 3.0f);
    EXPECT_FLOAT_EQ(puffs[0]->position.y, 55.0f);
    column->finish();  // its drops gone, it goes back to the pool
    effects_->drawOnlyMgr.step(0.0f);
    mizu->puff.invoke(puffs[0]);
    EXPECT_EQ(mizu->puff.column, nullptr);
    mizu->finishKill();
    EXPECT_EQ(mizu->idleMist, nullptr);
    EXPECT_EQ(mizu->idleSpray, nullptr);
    EXPECT_TRUE(finishing(puffs));
}

// Killed all at once (the day's end, the sunset), the bosses leave nothing behind: no shadow in
// the map's casters, no moving collision shape in the map and no ship part on the radar.
TEST_F(BossEffectsTest, KillingEveryBossLeavesNoShadowPlatformOrRadarMark) {
    floodTheStage();
    RadarInfo radar;
    RadarInfo::current = &radar;
    const std::vector<Boss*> bosses = bornTogether({3, 0}, kInWater);
    auto* king = static_cast<King*>(bosses[0]);
    auto* spider = static_cast<Spider*>(bosses[1]);
    ASSERT_NE(king, nullptr);
    ASSERT_NE(spider, nullptr);
    king->appear();
    spider->state = spider->nextState = Spider::kDrop;
    spider->behave();
    king->dropItemId = FourCharId{"un01"};
    king->showCarriedPart();
    ASSERT_TRUE(radar.isAttached(king));
    ASSERT_GT(king->platforms.count, 0);
    ASSERT_NE(king->platforms.shapes[0]->parent, nullptr);
    ASSERT_EQ(spider->shadowCaster->parent, &map_->shadowCasters);
    ASSERT_EQ(king->shadowCaster->parent, &map_->shadowCasters);

    manager_->killAll();
    EXPECT_EQ(manager_->getSize(), 0);
    EXPECT_EQ(map_->shadowCasters.child, nullptr);
    EXPECT_FALSE(radar.isAttached(king));
    for (int i = 0; i < king->platforms.count; ++i) EXPECT_EQ(king->platforms.shapes[i]->parent, nullptr);
    RadarInfo::current = nullptr;
}

// A creature of the ordinary mass factor (100) that runs into a boss bounces off it; the push's
// velocity is shared by the mass factors, so the big bodies barely move and the Spider and the
// Kogane give a little.
TEST_F(BossEffectsTest, ACreatureRunningIntoABossBouncesOffIt) {
    struct Case {
        int kind;  // the generator's boss kind
        float mobility;
    };
    const Case cases[] = {{0, 0.1f}, {1, 0.0001f}, {2, 0.0001f}, {3, 0.0001f},
                          {4, 0.1f}, {5, 0.0001f}, {6, 0.0001f}, {8, 0.0001f}};
    for (const Case& c : cases) manager_->countUse(c.kind, 1);
    writeBossFiles(path("assets/dataDir/bosses/"));
    {
        ambrel::test::StdoutCapture quiet;
        manager_->loadStage();
    }
    CreatureProp props;
    auto* other = new (gsys->alloc(sizeof(Sticker))) Sticker(&props);
    PlayerState player;
    player.containerFlag = 1;  // the blue Onion found: blue blooms come out
    PlayerState* const saved = playerState;
    playerState = &player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GenObjectBoss part;
        part.kind = c.kind;
        BirthInfo info;
        Boss* boss = manager_->create(c.kind, info, part);
        ASSERT_NE(boss, nullptr);
        std::vector<std::pair<Boss*, float>> bodies{{boss, c.mobility}};
        // The slime's nucleus and core give a little more.
        if (auto* slime = dynamic_cast<Slime*>(boss))
            bodies.insert(bodies.end(), {{slime->nucleus, 0.01f}, {slime->core, 0.01f}});
        for (const auto& [body, mobility] : bodies) {
            ASSERT_NE(body, nullptr);
            body->alive = body->atari = 1;
            body->velocity = Vector3f{};
            other->velocity = Vector3f{0.0f, 0.0f, 100.0f};
            Vector3f push{0.0f, 0.0f, 1.0f};
            Creature::collisionResponse(*other, *body, nullptr, nullptr, push);
            // The impulse 1.35 x 100 shared by the mass factors.
            const float share = mobility / (100.0f + mobility);
            EXPECT_NEAR(body->velocity.z, 135.0f * share, 1e-3f);
            EXPECT_NEAR(other->velocity.z, 100.0f - 135.0f * (1.0f - share), 1e-3f);
        }
    }
    playerState = saved;
}

// The King and the Spider each make a shadow of their own with the pool (a light-map texture
// each); it joins the map's casters as the boss comes out, aimed from above it toward the light,
// and leaves them at the death's key or when the boss leaves play.
TEST_F(BossEffectsTest, TheBigWalkersShadowShowsWhileTheyAreOut) {
    floodTheStage();
    const std::vector<Boss*> bosses = bornTogether({3, 0}, kInWater);
    auto* king = static_cast<King*>(bosses[0]);
    auto* spider = static_cast<Spider*>(bosses[1]);
    ASSERT_NE(king, nullptr);
    ASSERT_NE(spider, nullptr);
    for (Boss* boss : bosses) {
        ASSERT_NE(boss->shadowCaster, nullptr);
        ASSERT_NE(boss->shadowCaster->shadowTexture, nullptr);
        EXPECT_EQ(boss->shadowCaster->shadowTexture->width, 256);
        EXPECT_EQ(boss->shadowCaster->parent, nullptr);
    }
    EXPECT_FLOAT_EQ(spider->shadowCaster->fov, 35.0f);
    EXPECT_FLOAT_EQ(king->shadowCaster->fov, 35.0f);
    // Each has a drawer node of its own that poses it (aiming its shadow) and draws its model.
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    ambrel::test::RecordingGraphics gfx;
    gfx.setMaterialHandler(nullptr);  // the default material handler, as the renderer starts
    gfx.currentCamera = &camera;
    for (Boss* boss : bosses) {
        ASSERT_NE(boss->drawer, nullptr);
        boss->shadowCaster->target = Vector3f{};
        gfx.clearRecord();
        boss->drawer->draw(gfx);
        ASSERT_EQ(gfx.shapes.size(), 1u);
        EXPECT_EQ(gfx.shapes[0], boss->shapeObject->shape);
        EXPECT_GT(boss->shadowCaster->target.y, kWaterY);
    }
    const auto cast = [&](Boss* boss) { return boss->shadowCaster->parent == &map_->shadowCasters; };

    king->appear();
    EXPECT_TRUE(cast(king));
    king->aimShadow();
    EXPECT_FLOAT_EQ(king->shadowCaster->target.y, kWaterY + 50.0f);
    EXPECT_GT(king->shadowCaster->lightPosition.y, kWaterY + 900.0f);
    king->state = King::kDying;
    king->keyEvent(BaniKeyEvent::kFirstCue + 2, 0);
    EXPECT_FALSE(cast(king));
    EXPECT_EQ(king->needsShadow, 0);

    spider->state = spider->nextState = Spider::kDrop;
    spider->behave();
    EXPECT_TRUE(cast(spider));
    spider->finishKill();
    EXPECT_FALSE(cast(spider));
}

// The slime's blob: every vertex of the model is moved along its rest direction to where the
// field of the four smoothed spheres falls to the threshold (within the search's last step), and
// the normal it is drawn with points down the field; with no charge the model is left as it is.
TEST_F(BossTest, TheSlimeBlobSitsWhereItsFieldFallsToTheThreshold) {
    auto* slime = static_cast<Slime*>(bornAlone(2, {0.0f, 0.0f, 0.0f}));
    ASSERT_NE(slime, nullptr);
    Shape& shape = *slime->shapeObject->shape;
    const std::vector<Vector3f> rest(shape.vertices.items, shape.vertices.items + shape.vertices.count);
    const float lift = slime->prop().f("b00");
    for (int k = 0; k < Slime::kSpheres; ++k) {
        slime->sphereOffset[k] = Vector3f{10.0f * static_cast<float>(k), lift, 0.0f};
    }
    slime->reach = 200.0f;
    slime->deformBody();
    for (int i = 0; i < shape.vertices.count; ++i) EXPECT_FLOAT_EQ(shape.vertices[i].x, rest[i].x) << i;

    slime->charge = 1000.0f;
    slime->deformBody();
    const auto field = [&](const Vector3f& at) {
        float sum = 0.0f;
        for (const Vector3f& off : slime->sphereOffset) {
            const Vector3f d{at.x - off.x, (at.y - off.y) * slime->verticalFactor, at.z - off.z};
            sum += slime->charge / d.length();
        }
        return sum;
    };
    const float threshold = slime->prop().f("b21");
    const int steps = slime->prop().i("i00");
    int checked = 0;
    for (int i = 0; i < shape.vertices.count; ++i) {
        Vector3f along = slime->restDirection[i];
        if (along.length() == 0.0f) continue;
        const Vector3f from{0.0f, lift, 0.0f};
        Vector3f span = along * slime->reach - from;
        const float step = span.length() / static_cast<float>(1 << steps);
        span.normalise();
        const Vector3f& v = shape.vertices[i];
        EXPECT_GT(field(v - span * (2.0f * step)), threshold) << i;
        EXPECT_LT(field(v + span * (2.0f * step)), threshold) << i;
        ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_NEAR(shape.normals[0].length(), 1.0f, 1e-5f);
}

// The objects' share of the state hash is 0 with a captain manager but none of the item, pellet and
// boss managers, as with no captain manager; one boss manager alone is hashed.
TEST_F(BossTest, TheObjectsHashIsZeroWithNoObjectManagers) {
    ItemMgr* savedItems = itemMgr;
    PelletMgr* savedPellets = pelletMgr;
    itemMgr = nullptr;
    pelletMgr = nullptr;
    EXPECT_EQ(BossMgr::stateHash(), 0u) << "no captain manager";
    naviMgr = ambrel::heapNew<NaviMgr>(1);
    EXPECT_NE(BossMgr::stateHash(), 0u) << "the boss manager alone";
    bossMgr = nullptr;
    EXPECT_EQ(BossMgr::stateHash(), 0u) << "no object manager";
    itemMgr = savedItems;
    pelletMgr = savedPellets;
}
