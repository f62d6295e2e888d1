// The world draw's map passes and its overlay: the shadow casters' textures projected onto the map
// through the map's projection handler, the renderer's queued material instances in their own
// pass with the view's camera loaded again, the light flares queued in the view drawn over it, and
// the creatures' life gauges in the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/port/two_pass_tick.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/gauge_pool.h"
#include "game/world/core/world_view.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light_flare.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/collision/shadow_caster.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/support/mod_writer.h"
#include "tests/support/recording_graphics.h"
#include "tests/world/main_game_fixture.h"

namespace {

using ambrel::test::RecordingGraphics;

// What the renderer was asked while the map and the queue were drawn.
class PassRecorder : public RecordingGraphics {
public:
    struct Poly {
        std::int32_t mask;
        MaterialHandler* handler;
        std::intptr_t projected;
    };
    void drawMatPoly(Shape& shape, Joint::MatPoly& poly) override {
        polys.push_back(Poly{passMask, currentHandler, projectionTexture});
        RecordingGraphics::drawMatPoly(shape, poly);
    }
    void drawShape(Camera& camera, Shape& shape) override {
        if (&shape == queued) {
            queuedMasks.push_back(passMask);
            camerasBeforeQueue = cameras.size();
            return;
        }
        RecordingGraphics::drawShape(camera, shape);
    }
    void setTextureProjection(bool on, Camera& camera) override {
        projections.emplace_back(on, &camera);
        RecordingGraphics::setTextureProjection(on, camera);
    }
    void setFog(bool on) override { fog.push_back(on); }
    void drawTexturedQuad(int /*unused*/, const Vector3f& centre, float /*halfWidth*/, float /*halfHeight*/,
                          const TexCoord& /*from*/, const TexCoord& /*to*/) override {
        quads.push_back(Quad{currentTextures[0], primaryColour, centre});
    }

    struct Quad {
        Texture* texture;
        Colour colour;
        Vector3f centre;
    };
    std::vector<Quad> quads;
    Shape* queued = nullptr;
    std::vector<Poly> polys;
    std::vector<std::int32_t> queuedMasks;
    std::size_t camerasBeforeQueue = 0;
    std::vector<std::pair<bool, Camera*>> projections;
    std::vector<bool> fog;
};

class WorldDrawPasses : public ambrel::test::MainGameFixture {
protected:
    void TearDown() override {
        mapMgr = nullptr;
        MainGameFixture::TearDown();
    }
};

TEST_F(WorldDrawPasses, CastersAreProjectedOntoTheMapAndTheQueueDrawnBeforeTheCameraIsLoadedAgain) {
    Shape* stage = ambrel::test::readModel(ambrel::test::sampleModel().build());
    auto* map = new (gsys->alloc(sizeof(MapMgr))) MapMgr(static_cast<BaseShape*>(stage));
    mapMgr = map;
    ShadowCaster caster;
    Texture shadow;
    caster.shadowTexture = &shadow;
    map->shadowCasters.add(&caster);

    PassRecorder gfx;
    Camera camera;
    gfx.setCamera(&camera);
    gfx.beginFrame();
    Shape queued;
    Matrix4f root = Graphics::kIdentity;
    queued.animMatrices = &root;
    gfx.queued = &queued;
    gfx.queueSortedShape(&queued, nullptr);
    // The casters' pass before the view (as the main-game draw runs it) gives the view's camera back.
    map->drawShadowCasters(gfx);
    EXPECT_EQ(gfx.currentCamera, &camera);
    gfx.clearRecord();
    core.draw(gfx);

    // One projection through the caster's camera; the map's polygons drawn for it carry the
    // projection handler with the caster's texture and the caster as the projected texture.
    ASSERT_EQ(gfx.projections.size(), 1u);
    EXPECT_EQ(gfx.projections[0], std::make_pair(true, &caster.camera));
    int projected = 0;
    for (const PassRecorder::Poly& p : gfx.polys) {
        if (p.mask != 0x8700) continue;
        ++projected;
        EXPECT_EQ(p.handler, &map->projectionHandler);
        EXPECT_EQ(p.projected, reinterpret_cast<std::intptr_t>(&caster));
    }
    EXPECT_GT(projected, 0);
    EXPECT_EQ(map->projectionHandler.material.texture, &shadow);
    EXPECT_EQ(map->projectionHandler.camera, &caster.camera);
    // Afterwards: the default handler, no projected texture, every pass open, fog back on (the
    // projection's pass is the last without fog; the flares switch it on once more).
    EXPECT_EQ(gfx.currentHandler, gfx.defaultHandler);
    EXPECT_EQ(gfx.projectionTexture, 0);
    EXPECT_EQ(gfx.passMask, Graphics::kAllPasses);
    ASSERT_GE(gfx.fog.size(), 2u);
    const auto lastOff = std::find(gfx.fog.rbegin(), gfx.fog.rend(), false);
    ASSERT_NE(lastOff, gfx.fog.rend());
    EXPECT_LT(std::size_t(gfx.fog.rend() - lastOff), gfx.fog.size());
    EXPECT_TRUE(gfx.fog.back());

    // The queued instance once, in its own pass; the view's camera loaded right after it.
    EXPECT_EQ(gfx.queuedMasks, std::vector<std::int32_t>{0x400});
    ASSERT_EQ(gfx.cameras.size(), gfx.camerasBeforeQueue + 1);
    EXPECT_EQ(gfx.cameras.back(), &camera);
    caster.remove();
}

// A work gauge's numbers are queued as flares in the view and drawn, with the digits' texture and
// the gauge's colour, before the view's draw ends; the queue is empty afterwards.
TEST_F(WorldDrawPasses, TheWorkGaugesNumbersAreDrawnAsFlaresOverTheView) {
    GaugePool pool;
    Texture digits;
    LFlareGroup group;
    group.key = group.texture = &digits;
    ambrel::flares::groupRoot().add(&group);
    pool.group = &group;
    GaugePool::current = &pool;
    GaugeHandle pellet;
    GaugeInfo::init(pellet, Vector3f{0.0f, 0.0f, -500.0f}, 3, 12, 0);

    PassRecorder gfx;
    Camera camera;
    gfx.setCamera(&camera);
    gfx.beginFrame();
    core.draw(gfx);

    // "3", the separator and "12".
    ASSERT_EQ(gfx.quads.size(), 4u);
    for (const PassRecorder::Quad& q : gfx.quads) {
        EXPECT_EQ(q.texture, &digits);
        EXPECT_EQ(q.colour.b, 255);
    }
    EXPECT_EQ(group.queue, nullptr);

    GaugePool::current = nullptr;
    group.remove();
}

// A creature that counts its life-gauge draws.
class GaugedCreature final : public Creature {
public:
    GaugedCreature() : Creature(&props()) { health = 1.0f; }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    void drawLifeGauge(Graphics& /*gfx*/) override { ++gauges; }
    static CreatureProp& props() {
        static CreatureProp shared;
        return shared;
    }
    int gauges = 0;
};

// A manager of given creatures.
class ListMgr final : public ObjectMgr {
public:
    explicit ListMgr(std::vector<Creature*> all) : creatures(std::move(all)) {}
    Creature* getObject(int index) override { return creatures[std::size_t(index)]; }
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int index) override { return index >= int(creatures.size()); }
    std::vector<Creature*> creatures;
};

TEST_F(WorldDrawPasses, TheOverlayDrawsTheLifeGaugesOfTheShownEnemiesAndBosses) {
    GaugedCreature boss, hiddenBoss, enemy;
    hiddenBoss.flags |= Creature::kOffScreen;
    ListMgr bosses({&boss, &hiddenBoss});
    ListMgr enemies({&enemy});
    dayBossMgr = &bosses;
    dayTekiMgr = &enemies;
    struct Case {
        const char* name;
        bool cutScene, keepEnemies, generator, deterministic;
        int isolation;
        int boss, hiddenBoss, enemy;
    };
    for (const Case& c : {
             Case{"plain", false, false, false, false, 0, 1, 0, 1},
             Case{"deterministic: off-screen bosses too", false, false, false, true, 0, 1, 1, 1},
             Case{"cut scene", true, false, false, false, 0, 0, 0, 0},
             Case{"cut scene keeping the enemies", true, true, false, false, 0, 1, 0, 1},
             Case{"generator mode", false, false, true, false, 0, 0, 0, 0},
             Case{"no overlay", false, false, false, false, 9, 0, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        for (GaugedCreature* g : {&boss, &hiddenBoss, &enemy}) g->gauges = 0;
        player.playing = c.cutScene ? 1 : 0;
        core.cutSceneFlags = c.keepEnemies ? GameCoreSection::kCutSceneKeepsEnemies : 0;
        core.drawIsolationMode = c.isolation;
        worldview::generatorMode = c.generator;
        ambrel::det::setRunModes(c.deterministic, false);
        RecordingGraphics gfx;
        core.drawOverlay(gfx);
        EXPECT_EQ(boss.gauges, c.boss);
        EXPECT_EQ(hiddenBoss.gauges, c.hiddenBoss);
        EXPECT_EQ(enemy.gauges, c.enemy);
    }
    core.drawIsolationMode = 0;
    core.cutSceneFlags = 0;
    player.playing = 0;
    worldview::generatorMode = false;
    dayBossMgr = dayTekiMgr = nullptr;
}

}  // namespace
