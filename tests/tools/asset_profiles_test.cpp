// The test tooling's assets profiles: their table, and the day profile read back through the
// game's own file opening and readers.
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "game/content/hd_model.h"
#include "game/content/hd_model_kinds.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/screens/cine_player.h"
#include "game/screens/particle_loader.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/key_config.h"
#include "maplib/document/map_def_build.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/levelcompiler/level_compiler.h"
#include "platform/files.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/shape/shape_loader.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/navi_prop.h"
#include "src/sysBrisel/world/route_group.h"
#include "tests/support/ship_model_writer.h"
#include "tests/support/teki_model_writer.h"
#include "tests/support/teki_parameter_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

constexpr std::size_t kHeapBytes = std::size_t(32) << 20;  // every model of the day at once
constexpr const char* kDataDir = "dataDir/";
constexpr int kEndOfRecords = -1;  // what a parameter list read to its end answers

// The parameters of the game flow, as the application object declares them.
struct GameParameters : Parameters {
    Parm<float> t00{this, "t00", 0.0f};
    Parm<float> t01{this, "t01", 0.0f};
    Parm<float> p00{this, "p00", 0.0f};
    Parm<float> p01{this, "p01", 0.0f};
    Parm<float> s01{this, "s01", 0.0f};
    Parm<float> p02{this, "p02", 0.0f};
    Parm<float> p03{this, "p03", 0.0f};
    Parm<float> s03{this, "s03", 0.0f};
    Parm<float> p04{this, "p04", 0.0f};
    Parm<float> p05{this, "p05", 0.0f};
    Parm<float> p06{this, "p06", 0.0f};
    Parm<int> x99{this, "x99", 0};
    Parm<String> x98{this, "x98", String{}};
};

std::string belowDataDir(const std::string& path) {
    EXPECT_EQ(path.rfind(kDataDir, 0), 0u) << path;
    return path.substr(std::strlen(kDataDir));
}

std::string withExtension(const std::string& path, const char* extension) {
    return path.substr(0, path.rfind('.')) + extension;
}

// The resource entries, or those of one kind.
int resourceCount(std::uint32_t kind = 0) {
    int count = 0;
    for (const GfxobjInfo* e = gsys->resourceList.next; e != &gsys->resourceList; e = e->next) {
        if (kind == 0 || e->kind[0] == kind) ++count;
    }
    return count;
}

int directoryCount() {
    int count = 0;
    for (const CoreNode* n = gsys->directoryRoot.child; n != nullptr; n = n->next) ++count;
    return count;
}

Shape* readShape(const std::string& path) {
    Stream* stream = gsys->openFile(path.c_str(), false, false);
    if (stream == nullptr) return nullptr;
    auto* shape = ambrel::heapNew<Shape>();  // loaded data lives on the test's game heap
    shape->name = ambrel::copyString(path.c_str());
    shape->read(*stream, path.c_str());
    stream->close();
    return shape;
}

TEST(AssetProfileTableTest, PathsAreUniqueRelativeAndEachProfileHoldsTheOneBelow) {
    std::set<std::string> seen;
    std::size_t hdOwn = 0;
    std::size_t modelsOwn = 0;
    std::size_t modelsBeside = 0;
    std::size_t bossOwn = 0;
    for (const RequiredAsset& asset : requiredAssets()) {
        const std::string path = asset.path;
        if (asset.profile == AssetProfile::Models) {
            // The model maker's folder: hd's files with its own in place of some, and the models
            // a user opens, beside the game.
            ++modelsOwn;
            if (path.rfind("../", 0) == 0) {
                ++modelsBeside;
                EXPECT_EQ(asset.format, AssetFormat::SourceModel) << path;
                EXPECT_EQ(path.find("..", 2), std::string::npos) << path;
                continue;
            }
        } else if (asset.profile == AssetProfile::Hd) {
            // The hd profile's own rows: shapes in place of the day's, and the game folder's files.
            ++hdOwn;
            if (path.rfind("../Load/", 0) == 0) {
                EXPECT_EQ(path.find("..", 2), std::string::npos) << path;
                continue;
            }
        } else if (asset.profile == AssetProfile::Boss && seen.count(path) != 0) {
            // The boss profile's own values in place of the day's: its mar's and its kabekuiB's.
            ++bossOwn;
            EXPECT_TRUE(path == "dataDir/tekipara/mar.bin" || path == "dataDir/tekipara/kabekuiB.bin") << path;
        } else {
            EXPECT_TRUE(seen.insert(path).second) << "twice: " << path;
        }
        // Everything is below the data folder but the videos and the custom maps, which lie beside it.
        EXPECT_TRUE(path.rfind(kDataDir, 0) == 0 || path.rfind("MovieData/", 0) == 0 || path.rfind("maps/", 0) == 0)
            << path;
        EXPECT_EQ(path.find(".."), std::string::npos) << path;
        EXPECT_EQ(path.find('\\'), std::string::npos) << path;
    }
    EXPECT_LE(assetsOf(AssetProfile::Boot).size(), assetsOf(AssetProfile::Title).size());
    EXPECT_LT(assetsOf(AssetProfile::Title).size(), assetsOf(AssetProfile::Day).size());
    EXPECT_LT(assetsOf(AssetProfile::Day).size(), assetsOf(AssetProfile::Boss).size());
    EXPECT_EQ(assetsOf(AssetProfile::Boss).size() + hdOwn + modelsOwn + bossOwn, requiredAssets().size());
    EXPECT_EQ(assetsOf(AssetProfile::Models).size(), assetsOf(AssetProfile::Hd).size() + modelsBeside);
    for (AssetProfile profile : {AssetProfile::Boot, AssetProfile::Title, AssetProfile::Day, AssetProfile::Boss,
                                 AssetProfile::Hd, AssetProfile::Models}) {
        EXPECT_EQ(assetProfileNamed(assetProfileName(profile)), profile);
    }
    EXPECT_FALSE(assetProfileNamed("Boot").has_value());
    EXPECT_FALSE(assetProfileNamed("").has_value());
}

class DayProfileTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace(kHeapBytes);
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Day, path("assets")));
    }
    void TearDown() override {
        gsys->currentBundleShape = nullptr;
        system_.reset();
        TempDirTest::TearDown();
    }

    // The real reader of the file, where the tree has one; false only on a reading fault.
    void readWithTheGamesReader(const RequiredAsset& asset) {
        const std::string path = asset.path;
        switch (asset.format) {
            case AssetFormat::Texture:
                EXPECT_NE(gsys->loadTexture(belowDataDir(path).c_str()), nullptr);
                break;
            case AssetFormat::Bundle: {
                const int before = resourceCount();
                gsys->loadBundle(belowDataDir(path).c_str(), false);
                EXPECT_GT(resourceCount(), before) << "nothing registered";
                break;
            }
            case AssetFormat::ArchiveIndex: {
                const int before = directoryCount();
                gsys->loadArchive(belowDataDir(path).c_str(), withExtension(path, ".arc").c_str());
                EXPECT_EQ(directoryCount(), before);  // the profile's archives book no files
                break;
            }
            case AssetFormat::Archive:
                break;  // read whole by loadArchive with its index
            case AssetFormat::Parameters:
                readParameters(path);
                break;
            case AssetFormat::TekiParameters:
                readTekiParameters(path);
                break;
            case AssetFormat::Model: {
                Shape* shape = readShape(path);
                ASSERT_NE(shape, nullptr);
                // The bridge has a root with two stages of two parts, each part with a switch below it;
                // the Spider has four legs of three joints, the Snake a neck of eight and its head's;
                // the ship has the joints of its part groups, parts, horns and smoke.
                const std::map<std::string, int> jointed = {
                    {std::string(kDataDir) + "objects/bridge/brd_test.mod", 9},
                    {std::string(kDataDir) + "bosses/kumo/kumo.mod", 16},
                    {std::string(kDataDir) + "bosses/snake/snake.mod", 15},
                    {std::string(kDataDir) + "objects/ufo/ufo0705.mod", ambrel::test::ShipModelLayout::kJoints}};
                const auto joints = jointed.find(path);
                EXPECT_EQ(shape->joints.count, joints != jointed.end() ? joints->second : 2);
                if (path == std::string(kDataDir) + kDayStageMap) {
                    EXPECT_GT(shape->gridCellsX, 0) << "the stage model has no collision grid";
                    EXPECT_NE(shape->gridCells, nullptr);
                    const auto* route = static_cast<const RouteGroup*>(shape->routeGroups.child);
                    ASSERT_NE(route, nullptr) << "the stage model has no route";
                    int points = 0;
                    for (const CoreNode* n = route->points.child; n != nullptr; n = n->next) ++points;
                    EXPECT_EQ(points, 3);
                }
                break;
            }
            case AssetFormat::AnimationBundle: {
                gsys->currentBundleShape = readShape(withExtension(path, ".mod"));
                ASSERT_NE(gsys->currentBundleShape, nullptr) << "no model beside the animations";
                const int before = resourceCount(GfxobjInfo::kAnimation);
                gsys->loadBundle(belowDataDir(path).c_str(), false);
                EXPECT_EQ(resourceCount(GfxobjInfo::kAnimation), before + 1);
                gsys->currentBundleShape = nullptr;
                break;
            }
            case AssetFormat::AnimationList: {
                // An enemy kind's key file goes with its own model and one animation per motion.
                std::string model = "dataDir/budls/bluModel.mod";
                int motions = 1;
                const std::string keys = "dataDir/tekikeys/";
                if (path.rfind(keys, 0) == 0) {
                    const std::string kind = path.substr(keys.size(), path.size() - keys.size() - 4);
                    model = "dataDir/tekis/" + kind + "/" + kind + ".mod";
                    motions = kTekiMotionCount;
                }
                Shape* shape = readShape(model);
                ASSERT_NE(shape, nullptr);
                static std::set<std::string> shapeNames;  // the shapes keep pointing at their names
                // As the game loads it: its bundle is named after it.
                shape->name = shapeNames.insert(belowDataDir(model)).first->c_str();
                AnimMgr animations(shape, belowDataDir(path).c_str(), nullptr);
                // An enemy's key file lists every motion; the others one motion, or (the bosses')
                // one motion under every motion number.
                if (motions > 1) {
                    ASSERT_EQ(animations.animCount(), motions);
                }
                ASSERT_GE(animations.animCount(), 1);
                for (int n = 0; n < animations.animCount(); ++n) {
                    ASSERT_NE(animations.anim(n)->data, nullptr) << n;
                    EXPECT_STRNE(animations.anim(n)->data->name, AnimMgr::kDummyName) << "the list names no motion";
                }
                gsys->currentBundleShape = nullptr;
                break;
            }
            case AssetFormat::KeyMasks: {
                Stream* stream = gsys->openFile(path.c_str(), false, false);
                ASSERT_NE(stream, nullptr);
                KeyConfig keys;
                keys.read(*stream);
                EXPECT_EQ(keys.keys[KeyConfig::kDisband].mask, 0x4000u);
                EXPECT_EQ(keys.keys[KeyConfig::kMenu].mask, 0x8000u);
                EXPECT_EQ(stream->getPending(), 0);
                stream->close();
                break;
            }
            case AssetFormat::CameraParameters: {
                Stream* stream = gsys->openFile(path.c_str(), false, false);
                ASSERT_NE(stream, nullptr);
                BcamGameParameters parameters;
                parameters.read(*stream);
                EXPECT_EQ(parameters.version, 7);
                EXPECT_EQ(parameters.floats[0], 600.0f);
                EXPECT_EQ(stream->getPending(), 0);
                stream->close();
                break;
            }
            case AssetFormat::StageList:
            case AssetFormat::StageScene:
            case AssetFormat::Generator:
            case AssetFormat::PelletRecords:
            case AssetFormat::Layout:
            case AssetFormat::TextSettings:
                break;  // their readers come with the set-up, the main game and its managers
            case AssetFormat::SequenceArchive:
            case AssetFormat::WaveArchive:
            case AssetFormat::BankContainer:
            case AssetFormat::StreamFile:
                break;  // the sound start-up and the sound scenes read them (the program's audio self-test)
            case AssetFormat::Cinematic: {
                // The cinematic with its scenes and models: every cut counted, the last scene posed.
                zen::CinePlayer cine;
                cine.loadScene(belowDataDir(path).c_str());
                EXPECT_GT(cine.totalFrames, 0);
                for (const auto& scene : cine.scenes) EXPECT_FALSE(scene->cameras.empty()) << scene->name;
                for (const zen::CineShapeObject& shape : cine.shapes) EXPECT_NE(shape.shape, nullptr) << shape.name;
                break;
            }
            case AssetFormat::CinematicScene:
                break;  // read with the cinematic that names it
            case AssetFormat::Video:
                break;  // the video section streams it
            case AssetFormat::ParticleDefinition: {
                zen::particleLoader loader;  // stops on a definition that does not fit its flags
                EXPECT_NE(loader.load(belowDataDir(path).c_str()), nullptr);
                break;
            }
            case AssetFormat::HdModel: {
                ambrel::HdModel model;
                EXPECT_TRUE(ambrel::loadAhm(model, this->path("assets/" + path))) << path;
                break;
            }
            case AssetFormat::SourceModel:
                break;  // the model maker's importer reads it (its own tests)
            case AssetFormat::CustomMap: {
                ambrel::MapDef def;
                std::string error;
                EXPECT_TRUE(ambrel::loadMapFile(this->path("assets/" + path), def, error, nullptr)) << error;
                break;
            }
        }
    }

    // The enemy manager's reader of the kind the file is named after reads it to its end.
    void readTekiParameters(const std::string& path) {
        int kind = 0;
        while (kind < TekiMgr::kKindCount &&
               path != std::string("dataDir/tekipara/") + TekiMgr::getKindName(kind) + ".bin")
            ++kind;
        ASSERT_LT(kind, TekiMgr::kKindCount) << path;
        TekiParameters* set = TekiParameters::createForKind(kind);
        ASSERT_NE(set, nullptr) << path;
        Stream* stream = gsys->openFile(path.c_str(), false, false);
        ASSERT_NE(stream, nullptr);
        set->read(*stream);
        EXPECT_GE(set->version, TekiParameters::kVersion0615);
        EXPECT_LE(set->version, TekiParameters::kLatestVersion);
        EXPECT_EQ(stream->getPending(), 0) << path;
        EXPECT_EQ(set->getF(TekiParameters::kLife),
                  kindTekiParameters(TekiMgr::getKindName(kind), 20, 50, set->version).floats[0]);
    }
    void readParameters(const std::string& path) {
        Stream* stream = gsys->openFile(path.c_str(), false, false);
        ASSERT_NE(stream, nullptr);
        if (path == "dataDir/parms/gamePrms.bin") {
            GameParameters parms;
            EXPECT_EQ(parms.read(*stream), kEndOfRecords);
            EXPECT_EQ(parms.t00.value, 7.0f);
            EXPECT_EQ(parms.p00.value, 20.0f);
            EXPECT_EQ(parms.p06.value, 18.5f);
            EXPECT_EQ(parms.x99.value, 1);
            EXPECT_STREQ(parms.x98.value.text, "blah");
        } else if (path == "dataDir/parms/aiconst.bin") {
            AIConstant constants;
            constants.read(*stream);
            EXPECT_EQ(constants.parms.p21.value, 29);
            EXPECT_EQ(stream->getPending(), 0);
        } else if (path == "dataDir/parms/cunit.bin") {
            CPlate plate(1);
            plate.read(*stream);
            EXPECT_EQ(plate.parms.maxDepth.value, 150.0f);
            EXPECT_EQ(stream->getPending(), 0);
        } else if (path == "dataDir/parms/naviMgr.bin") {
            NaviProp prop;
            prop.read(*stream);
            EXPECT_EQ(stream->getPending(), 0) << "both lists read";
        } else if (path == "dataDir/parms/budlMgr.bin") {
            BudlProp prop;
            prop.read(*stream);
            EXPECT_EQ(prop.creatureProps.s00.value, 0.1f);
            EXPECT_EQ(prop.budlProps.p20.value, 160.0f);
            EXPECT_EQ(prop.budlProps.p62.value, 30);
            EXPECT_EQ(stream->getPending(), 0) << "both lists read";
        } else {
            Parameters none;
            EXPECT_EQ(none.read(*stream), kEndOfRecords);
        }
        stream->close();
    }

    std::optional<ScopedTestSystem> system_;
};

TEST_F(DayProfileTest, EveryPathOpensThroughTheSystemAndReadsWithItsReader) {
    for (const RequiredAsset* asset : assetsOf(AssetProfile::Day)) {
        SCOPED_TRACE(asset->path);
        const auto size = platform::fileSize(path(std::string("assets/") + asset->path));
        ASSERT_TRUE(size.has_value());
        Stream* stream = gsys->openFile(asset->path, false, false);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->getPending(), static_cast<int>(*size));
        stream->close();
        readWithTheGamesReader(*asset);
    }
}

// The hd profile's captain and Budlet shapes carry twelve joints with the standard names where the
// Budlet joint map puts them, and its model files load in the game's reader with those bones.
TEST_F(DayProfileTest, TheHdProfileNamesItsShapesJointsAndItsModelsLoad) {
    ASSERT_TRUE(writeAssetProfile(AssetProfile::Hd, path("assets")));
    int shapes = 0, models = 0;
    for (const RequiredAsset* asset : assetsOf(AssetProfile::Hd)) {
        if (asset->profile != AssetProfile::Hd) continue;
        SCOPED_TRACE(asset->path);
        if (asset->format == AssetFormat::Model) {
            ++shapes;
            Shape* shape = readShape(asset->path);
            ASSERT_NE(shape, nullptr);
            ASSERT_EQ(shape->joints.count, 12);
            for (const ambrel::HdJointPair& pair : ambrel::budletJointMap) {
                EXPECT_TRUE(shape->joints[pair.joint].named);
                EXPECT_STREQ(shape->joints[pair.joint].name, pair.name);
            }
        } else if (asset->format == AssetFormat::HdModel) {
            ++models;
            ambrel::HdModel model;
            ASSERT_TRUE(ambrel::loadAhm(model, path(std::string("assets/") + asset->path)));
            ASSERT_FALSE(model.bones.empty());
            EXPECT_EQ(model.parts.size(), 1u);
        }
    }
    EXPECT_EQ(shapes, 4);
    EXPECT_EQ(models, static_cast<int>(std::size(kHdProfileKinds)));
}

// The tools' model reader decodes the display lists in the layout each mesh names, so a model
// whose vertices do not follow it is refused.
TEST(AssetProfileModelsTest, EveryModelDecodesWithTheToolsReader) {
    for (const RequiredAsset& asset : requiredAssets()) {
        if (asset.format != AssetFormat::Model) continue;
        SCOPED_TRACE(asset.path);
        const std::vector<std::uint8_t> bytes = asset.write();
        ambrel::Model model;
        std::string error;
        EXPECT_TRUE(ambrel::parseModel(bytes.data(), bytes.size(), model, error)) << error;
        EXPECT_GT(model.triangleCount(), 0u);
    }
}

// The day's base stage and scene for custom maps: a new map document built on them compiles.
TEST(AssetProfileModelsTest, ACustomMapCompilesOverTheDaysBaseStage) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const RequiredAsset* asset : assetsOf(AssetProfile::Day)) {
        const std::string path = asset->path;
        if (path.rfind("dataDir/", 0) == 0) files[path.substr(8)] = asset->write();
    }
    ambrel::MapDoc doc;
    doc.terrainSource = "courses/vsbase/vsbase.mod";
    ambrel::MapDef def;
    std::string error;
    ASSERT_TRUE(ambrel::buildMapDef(doc, def, error, 0)) << error;
    ASSERT_EQ(def.baseStage, "stages/chal0.ini");
    ambrel::CompiledMap out;
    const bool ok = ambrel::compileMap(
        def,
        [&](const std::string& name, std::vector<std::uint8_t>& bytes) {
            const auto it = files.find(name);
            if (it == files.end()) return false;
            bytes = it->second;
            return true;
        },
        "courses/vsarena/arena.mod", out, error);
    ASSERT_TRUE(ok) << error;
    const std::string scene(out.scene.begin(), out.scene.end());
    EXPECT_EQ(scene.rfind("map_file\t\tcourses/vsarena/arena.mod\n", 0), 0u) << scene;
    EXPECT_NE(scene.find("direction  0.32 -0.92 0.23"), std::string::npos);
    EXPECT_GT(out.routePointCount, 0u);
}

TEST_F(DayProfileTest, TheStageListNamesTheStageWhoseSceneNamesTheMap) {
    const auto list = platform::readTextFile(path("assets/dataDir/stages/stages.ini"));
    ASSERT_TRUE(list.has_value());
    EXPECT_NE(list->find("new_map visible {"), std::string::npos) << *list;
    EXPECT_NE(list->find(std::string("file\t") + kDayStageScene + "\n"), std::string::npos) << *list;
    const auto scene = platform::readTextFile(path(std::string("assets/dataDir/") + kDayStageScene));
    ASSERT_TRUE(scene.has_value());
    // The day is short, so a run can reach its end.
    EXPECT_EQ(*scene, std::string("map_file\t") + kDayStageMap + "\nday_multiply\t0.02\n");
}

}  // namespace
}  // namespace ambrel::test
