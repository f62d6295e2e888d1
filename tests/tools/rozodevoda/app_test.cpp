/*
 * Runs the model maker's App through real frames with scripted clicks, drags and dialog answers,
 * then checks its state, its status text and the files it writes. The layout tests need no App and
 * call free functions with plain numbers. For the others the order matters: the game folder is
 * written before start(), since starting looks for it, and an import is handed to a worker, so
 * settle() draws frames until its result is in. Projects, packs and settings land in the test's
 * folder and are read back from there. The view tests add an OpenGL context.
 */
#include "tools/rozodevoda/app/app.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "game/content/hd_model.h"
#include "maplib/document/text_table.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/anim_writer.h"
#include "tests/support/environment_skip.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/gltf_writer.h"
#include "tests/support/texture_writer.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/tools/common/gui_fixture.h"
#include "tests/tools/common/scripted_dialogs.h"
#include "tools/common/config.h"
#include "tools/common/game_finder.h"
#include "tools/devodizo/preview/gl_functions.h"

namespace {

using ambrel::test::AssetProfile;
using ambrel::test::RequiredAsset;

// At 1800 the plain shares show: 13% is 234 and 22% is 396. At 1200 they would be 156 and 264, so
// the lower bounds 205 and 350 hold. At 2400 they would be 312 and 528, so the upper bounds 250
// and 430 do.
TEST(ModelMakerLayoutTest, PanelsTakeTheirShareOfTheWidthWithinBounds) {
    const struct {
        float width;
        float left;
        float right;
    } cases[] = {{1200, 205, 350}, {2400, 250, 430}, {1800, 234, 396}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(mm::panelWidths(c.width).left, c.left) << c.width;
        EXPECT_FLOAT_EQ(mm::panelWidths(c.width).right, c.right) << c.width;
    }
}

// The column is the width less 80, at most 1120. Four cards share it with three gaps of 16: (920 -
// 48) / 4 = 218. The top is 8% of the height but at least 42, and a button 16% of the column but
// at least 140. The continue button gets what two buttons and 32 leave: 920 - 294.4 - 32 = 593.6.
TEST(ModelMakerLayoutTest, TheStartScreensColumnCardsAndButtonsFollowTheWindow) {
    const struct {
        float width, height;
        float column, cardWidth, cardHeight, top, button, continueWidth;
    } cases[] = {
        {1000, 700, 920, 218, 230, 56, 147.2f, 593.6f},
        {2560, 1400, 1120, 268, 300, 112, 179.2f, 729.6f},
        {400, 300, 320, 68, 230, 42, 140, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const mm::StartLayout layout = mm::startLayout(c.width, c.height);
        EXPECT_FLOAT_EQ(layout.column, c.column);
        EXPECT_FLOAT_EQ(layout.left, (c.width - c.column) / 2);
        EXPECT_FLOAT_EQ(layout.cardWidth, c.cardWidth);
        EXPECT_FLOAT_EQ(layout.cardHeight, c.cardHeight);
        EXPECT_FLOAT_EQ(layout.top, c.top);
        EXPECT_NEAR(layout.button, c.button, 1e-3f);
        EXPECT_NEAR(layout.continueWidth, c.continueWidth, 1e-3f);
    }
}

// Pending checks come before the parts and notes, whose results may be out of date. After that a
// single error is enough to need attention, a warning is not, and a model without parts needs
// attention even with no note at all.
TEST(ModelMakerLayoutTest, TheWorkflowBarSaysWhetherTheModelIsReady) {
    const mm::CheckMsg warning{1, "w"};
    const mm::CheckMsg error{2, "e"};
    const struct {
        bool pending;
        std::size_t parts;
        std::vector<mm::CheckMsg> messages;
        mm::Readiness expected;
        const char* text;
    } cases[] = {
        {true, 1, {}, mm::Readiness::Analysing, "Analysing changes…"},
        {false, 1, {warning}, mm::Readiness::Ready, "Ready to publish"},
        {false, 1, {warning, error}, mm::Readiness::NeedsAttention, "Needs attention"},
        {false, 0, {}, mm::Readiness::NeedsAttention, "Needs attention"},
    };
    for (const auto& c : cases) {
        mm::CheckResult checks;
        checks.checkItems.resize(c.parts);
        checks.checkNotes = c.messages;
        EXPECT_EQ(mm::readiness(c.pending, checks), c.expected) << c.text;
        EXPECT_STREQ(mm::readinessText(c.expected), c.text);
    }
}

TEST(ModelMakerLayoutTest, TextIsCutAtACharacterBoundary) {
    // "ñ" takes two bytes in UTF-8. After 39 letters it would end at byte 41, so it goes as a
    // whole. After 38 it ends exactly at 40 and stays, and only the "b" is cut.
    const std::string a39(39, 'a');
    EXPECT_EQ(mm::cutUtf8(a39 + "ñb", 40), a39);  // "ñ" would be split at byte 40
    EXPECT_EQ(mm::cutUtf8(std::string(38, 'a') + "ñb", 40), std::string(38, 'a') + "ñ");
    EXPECT_EQ(mm::cutUtf8("short", 40), "short");
}

// The stream is a temporary, so the file is written out and closed when the statement ends, before
// the application opens it. Binary mode keeps the line ends as given.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The file's bytes, closed again at once (Windows keeps an open file from being removed).
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The model maker's files of the models profile: what the game check asks for and the Budlets'.
void writeGameFolder(const std::string& assets) {
    std::vector<const RequiredAsset*> files;
    for (const RequiredAsset* asset : ambrel::test::assetsOf(AssetProfile::Models)) {
        const std::string file = asset->path;
        // rfind with position 0 can only match at the start, so the first test asks for the folder
        // as a prefix. The other two names must match in full.
        if (file.rfind("dataDir/budls/", 0) == 0 || file == "dataDir/stages/chal0.ini" ||
            file == "dataDir/courses/practice/practice.mod")
            files.push_back(asset);
    }
    // In a helper an ASSERT returns from the helper only: the test is marked as failed but runs
    // on, so later failures can follow from this one.
    ASSERT_TRUE(ambrel::test::writeAssets(files, assets));
}

// Points the application's settings folders into the test's folder and holds the App by pointer,
// so that a test decides when it starts, after writing the game folder or without one.
class ModelMakerAppTest : public am::test::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        env_.set("APPDATA", path("appdata"));
        env_.set("LOCALAPPDATA", path("local"));
        // One square face of four points. Imported it makes two triangles, and so six fitted
        // vertices, the counts the tests expect of this model.
        writeText(path("cube.obj"), "v 0 0 0\nv 1 0 0\nv 1 2 0\nv 0 2 0\nf 1 2 3 4\n");
    }

    void TearDown() override {
        // The App goes before the base fixture is taken down and before env_ gives the settings
        // folders back.
        app_.reset();
        ambrel::setLanguageSpanish(0);  // the flag is the process's
        GuiFixture::TearDown();
    }

    // A project's text naming `source` (escaped as JSON: a Windows path holds backslashes), its
    // target and what follows it.
    static std::string project(const std::string& source, const std::string& targetAndRest) {
        std::string escaped;
        for (const char c : source) {
            if (c == '\\' || c == '"') escaped += '\\';
            escaped += c;
        }
        // The target's text goes in as it is, so a caller can send a wrong type or add members
        // behind it: `0, "scale": 2.0` gives a target and a scale.
        return "{\"source\": \"" + escaped + "\", \"target\": " + targetAndRest + "}";
    }

    // The working project of the game folder under the test's folder.
    void writeProject(const std::string& text) {
        // An ofstream does not create folders. Without them the write would fail without a word
        // and the test would find no project.
        std::filesystem::create_directories(path("Load/Models/Custom"));
        writeText(path("Load/Models/Custom/vellick_project.json"), text);
    }

    // Replaces the App of an earlier call, after which references to the old one must not be used.
    // Without the view no OpenGL context is needed, so only the view tests pass true.
    mm::App& start(const std::string& model = {}, bool withView = false) {
        app_ = std::make_unique<mm::App>(withView);
        std::string error;
        EXPECT_TRUE(app_->init(model, error)) << error;
        return *app_;
    }

    // Frames until the worker's job is applied.
    void settle() {
        // The deadline turns a worker that never ends into a failure instead of a hang.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The loop draws before it asks, so at least one frame runs even when nothing is busy. The
        // short sleep leaves the processor to the worker.
        do {
            frame([&] { app_->frame(); });
            if (app_->busy.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (app_->busy.load() && std::chrono::steady_clock::now() < until);
        ASSERT_FALSE(app_->busy.load());
    }

    ambrel::test::ScopedEnv env_;
    std::unique_ptr<mm::App> app_;
};

TEST_F(ModelMakerAppTest, AModelNamedAtStartIsImportedFittedAndAnnounced) {
    writeGameFolder(path("assets"));
    // A second dot in the name: only the last extension may be cut off, so the character becomes
    // "Hero.Final" and not "Hero".
    std::filesystem::copy_file(path("cube.obj"), path("Hero.Final.obj"));
    mm::App& app = start(path("Hero.Final.obj"));
    // Ready as soon as init returns: the folder "assets" was found without a dialog, and the
    // reference does not wait for the model's import.
    EXPECT_TRUE(app.referenceReady);
    EXPECT_FALSE(app.showStart);
    settle();
    EXPECT_EQ(app.status, "Loaded: Hero.Final.obj");
    EXPECT_FALSE(app.statusIsError);
    EXPECT_TRUE(app.modelLoaded);
    EXPECT_EQ(app.charName, "Hero.Final");
    EXPECT_EQ(app.step, 1);
    EXPECT_EQ(app.model.triangleCount(), 2u);
    EXPECT_EQ(app.fit.verts.size(), 6u);
    // One flag for each material, an agreement that target changes and restored projects must keep
    // too.
    EXPECT_EQ(app.noTint.size(), app.model.materials.size());
    ASSERT_GE(app.animIndex, 0);
    EXPECT_EQ(app.animations[static_cast<std::size_t>(app.animIndex)].shortName, "walk");
    // The folder found is remembered in the shared settings.
    am::Config saved;
    saved.load();
    EXPECT_EQ(std::filesystem::path(saved.assetsDir), std::filesystem::path(app.assetsFolder));
    EXPECT_FALSE(app.assetsFolder.empty());
}

TEST_F(ModelMakerAppTest, AFailedImportKeepsThePreviousModel) {
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    // No such file is written, so the message about the format has to come from the name's
    // extension alone.
    app.openDropped(path("scene.stl"));
    settle();
    EXPECT_EQ(app.status, "Could not open: unknown format (use .glb, .gltf, .vrm, .fbx or .obj)");
    EXPECT_TRUE(app.statusIsError);
    EXPECT_EQ(app.model.triangleCount(), 2u);
    // A name cut where it would split a character keeps the character whole.
    const std::string name = std::string(39, 'n') + "ñ.obj";
    std::filesystem::copy_file(path("cube.obj"), am::pathFromUtf8(path(name)));  // UTF-8 on Windows too
    app.openDropped(path(name));
    settle();
    // The name holds at most 40 bytes. 39 letters and the two bytes of "ñ" would be 41, so the
    // letter is dropped whole.
    EXPECT_EQ(app.charName, std::string(39, 'n'));
}

TEST_F(ModelMakerAppTest, ASkinnedFigureDroppedOnTheWindowLoadsReadyToPublish) {
    writeGameFolder(path("assets"));
    const std::vector<std::uint8_t> figure = ambrel::test::skinnedFigureGlb();
    writeText(path("figure.glb"), std::string(figure.begin(), figure.end()));
    mm::App& app = start();
    app.openDropped(path("figure.glb"));
    settle();
    ASSERT_TRUE(app.modelLoaded) << app.status;
    EXPECT_TRUE(app.model.hasSkeleton);
    for (int i = 0; i < 3; ++i) frame([&] { app.frame(); });  // the fit, then the checks in an idle frame
    for (const mm::CheckMsg& note : app.checks.checkNotes) EXPECT_NE(note.severity, 2) << note.text;
    EXPECT_STREQ(mm::readinessText(mm::readiness(app.checksPending, app.checks)), "Ready to publish");
}

TEST_F(ModelMakerAppTest, WithoutTheGameTheFolderDialogAsksForIt) {
    am::test::ScriptedDialogs dialogs;
    mm::App& app = start();
    EXPECT_FALSE(app.referenceReady);
    EXPECT_TRUE(app.askGameFolder);
    EXPECT_EQ(app.status, "Can't find the game. Choose the folder where Budlet is installed.");
    EXPECT_TRUE(app.statusIsError);
    // Without the reference the import is refused before the worker gets anything, which busy
    // shows.
    app.loadModel(path("cube.obj"), false);
    EXPECT_EQ(app.status, "Choose the game folder first.");
    EXPECT_FALSE(app.busy.load());
    // A folder that is not the game leaves the dialog with the check's message; the game's passes.
    writeGameFolder(path("Budlet/assets"));
    // The answers are handed out in order, one for each dialog. They are queued before the clicks
    // because the dialog opens while the click's frames run.
    dialogs.answer(path("elsewhere"));
    dialogs.answer(path("Budlet"));
    const auto ui = [&] { app.frame(); };
    frame(ui);
    setDisplaySize(800, 600);
    ASSERT_TRUE(click("##gamedir", "Choose folder…", ui));
    // "elsewhere" does not exist, so the first choice leaves an error and the dialog open. The
    // second click works only because of that.
    EXPECT_TRUE(app.statusIsError);
    EXPECT_FALSE(app.referenceReady);
    ASSERT_TRUE(click("##gamedir", "Choose folder…", ui));
    EXPECT_EQ(app.status, "Game found.");
    EXPECT_FALSE(app.statusIsError);
    EXPECT_TRUE(app.referenceReady);
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_EQ(dialogs.requests()[0].title, "Free Ambrel - Budlet folder");
    am::Config saved;
    saved.load();
    EXPECT_EQ(std::filesystem::path(saved.assetsDir), std::filesystem::path(app.assetsFolder));
    frame(ui);
    ImVec2 centre;
    EXPECT_FALSE(findItem("##gamedir", "Quit", ui, centre));  // the dialog closed
}

// Started beside a game folder whose data the model maker cannot use (the day's, without the
// Budlets' motions it needs), a chosen folder is taken before that one; a chosen folder that
// passes the check but whose reference does not load is not kept in the shared settings.
TEST_F(ModelMakerAppTest, AChosenFolderGoesBeforeTheOneFoundAndOnlyAUsableOneIsSaved) {
    // The first folder lies where the application looks by itself, so starting finds it and fails
    // on its data. "Other" holds the same data and stands for a wrong choice by the user.
    ASSERT_TRUE(ambrel::test::writeAssetProfile(AssetProfile::Day, path("assets")));
    ASSERT_TRUE(ambrel::test::writeAssetProfile(AssetProfile::Day, path("Other/assets")));
    writeGameFolder(path("Budlet/assets"));
    am::test::ScriptedDialogs dialogs;
    mm::App& app = start();
    ASSERT_FALSE(app.referenceReady);
    ASSERT_TRUE(app.statusIsError);
    dialogs.answer(path("Other"));
    dialogs.answer(path("Budlet"));
    const auto ui = [&] { app.frame(); };
    frame(ui);
    setDisplaySize(800, 600);
    ASSERT_TRUE(click("##gamedir", "Choose folder…", ui));
    EXPECT_TRUE(app.statusIsError) << app.status;
    EXPECT_FALSE(app.referenceReady);
    am::Config saved;
    saved.load();
    EXPECT_EQ(saved.assetsDir, "") << "a folder whose reference failed was saved";
    ASSERT_TRUE(click("##gamedir", "Choose folder…", ui));
    EXPECT_EQ(app.status, "Game found.");
    EXPECT_TRUE(app.referenceReady);
    // The unusable folder found at the start is still there, so this shows that the chosen one is
    // asked first.
    EXPECT_EQ(std::filesystem::path(app.assetsFolder), std::filesystem::path(path("Budlet/assets")));
    saved.load();
    EXPECT_EQ(std::filesystem::path(saved.assetsDir), std::filesystem::path(path("Budlet/assets")));
}

TEST_F(ModelMakerAppTest, TargetsChangeTheTriangleBudgetAndTheStemMaterial) {
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    const std::size_t materials = app.model.materials.size();
    struct Step {
        int target;
        std::int32_t tris;
        bool stem;
    };
    // The order of the steps matters. Captain to Budlet takes the Budlet budget, one Budlet to
    // another keeps the 777 set by hand, and back to the captain takes the captain's budget and
    // removes the stem's material.
    const Step steps[] = {{1, mm::kBudletTriangles, true}, {3, 777, true}, {0, mm::kCaptainTriangles, false}};
    for (const Step& s : steps) {
        if (s.tris == 777) app.targetTris = 777;  // a Budlet colour to another keeps the budget
        app.setTarget(s.target);
        settle();
        EXPECT_EQ(app.targetTris, s.tris) << s.target;
        EXPECT_EQ(app.model.materials.size(), materials + (s.stem ? 1 : 0)) << s.target;
        // The stem's material is added behind the model's own, so its index is the number of
        // materials before it: with one material it is 1.
        EXPECT_EQ(app.placement.stemMaterial, s.stem ? static_cast<std::int32_t>(materials) : -1);
        EXPECT_EQ(app.placement.budletTarget, s.stem);
        EXPECT_EQ(app.budletModel, s.stem);
    }
    EXPECT_EQ(app.target, 0);
}

TEST_F(ModelMakerAppTest, AReopenedProjectIsRestoredUntilItsFirstBadValue) {
    writeGameFolder(path("assets"));
    mm::App& app = start();
    // The members are read in a set order. targetTris comes before the bad scale and is kept,
    // while quarter and markersCustom come after it and stay as the import left them.
    app.pendingProject = R"({"targetTris": 1234, "scale": "big", "quarter": 3, "markersCustom": true})";
    app.loadModel(path("cube.obj"), true);
    settle();
    EXPECT_EQ(app.targetTris, 1234);
    EXPECT_EQ(app.placement.quarter, 0);
    EXPECT_FALSE(app.placement.markersCustom);
    EXPECT_EQ(app.status, "Picking up your model from last time.");
    // The text is used up by one import, so the next one does not take it again.
    EXPECT_TRUE(app.pendingProject.empty());
    // The markers as the import places them, kept to show that the broken lists further down
    // change none of them.
    const mm::MarkerSet placed = app.placement.markers;

    // A boolean is no number either: the keys after it keep the import's values.
    app.pendingProject = R"({"targetTris": 4321, "scale": true, "quarter": 3})";
    app.loadModel(path("cube.obj"), true);
    settle();
    EXPECT_EQ(app.targetTris, 4321);
    EXPECT_EQ(app.placement.quarter, 0);

    app.pendingProject = R"({"scale": 2.5, "markersCustom": true, "noTint": [1, 0, 1, 1, 1],
        "markers": [[1,2,3],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]})";
    app.loadModel(path("cube.obj"), true);
    settle();
    EXPECT_FLOAT_EQ(app.placement.scale, 2.5f);
    EXPECT_EQ(app.placement.markers.points[0], (mm::Vec3f{1, 2, 3}));
    // The project lists five flags, but the list keeps the length of the model's materials. A
    // longer one would no longer match them.
    ASSERT_EQ(app.noTint.size(), app.model.materials.size());
    EXPECT_EQ(app.noTint[0], 1);

    // A point of two numbers stops the restoring there: the markers stay placed, "noTint" unread.
    app.pendingProject = R"({"markersCustom": true, "noTint": [0],
        "markers": [[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[7,7],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[9,9,9]]})";
    app.loadModel(path("cube.obj"), true);
    settle();
    EXPECT_EQ(app.status, "Picking up your model from last time.");
    // The list is taken whole or not at all: the good points before the short one are not applied
    // either, nor is the (9, 9, 9) at the end. "noTint" stands before "markers" in the text and
    // still goes unread, so the reader's order counts and not the text's.
    EXPECT_EQ(app.placement.markers.points, placed.points);
    EXPECT_EQ(app.noTint[0], 0);  // a new import's own

    // Markers that are no list stop it the same way, whether or not they were placed by hand.
    for (const char* project : {R"({"markersCustom": true, "markers": 5, "noTint": [1]})",
                                R"({"markersCustom": false, "markers": {"x": 1}, "noTint": [1]})"}) {
        app.pendingProject = project;
        app.loadModel(path("cube.obj"), true);
        settle();
        EXPECT_EQ(app.placement.markers.points, placed.points) << project;
        EXPECT_EQ(app.noTint[0], 0) << project;
    }
}

TEST_F(ModelMakerAppTest, AProjectNumberItsMemberCannotHoldStopsTheRestoringLikeABadType) {
    writeGameFolder(path("assets"));
    mm::App& app = start();
    // An empty project restores nothing, so the budget read below is the import's own.
    app.pendingProject = "{}";
    app.loadModel(path("cube.obj"), true);
    settle();
    const std::int32_t importTris = app.targetTris;
    // Each project holds one number out of its member's range; the members restored after it keep
    // the import's values ("quarter" comes after "targetTris" and "scale", "charAuthor" after
    // "textureMax", "noTint" last).
    const char* const projects[] = {
        R"({"targetTris": 1e300, "quarter": 3})",
        R"({"targetTris": -1e10, "quarter": 3})",
        R"({"targetTris": 4294967296, "quarter": 3})",
        R"({"targetTris": 18446744073709551615, "quarter": 3})",
        R"({"scale": 1e300, "quarter": 3})",
        R"({"textureMax": 1e300, "charAuthor": "me"})",
        R"({"noTint": [1e300]})",
    };
    // Some of these numbers would look harmless if simply narrowed: 4294967296 is 2^32 and would
    // become 0 in 32 bits, and 18446744073709551615 is 2^64 - 1 and would become -1. 1e300 fits
    // neither an int nor a float.
    for (const char* project : projects) {
        SCOPED_TRACE(project);
        app.pendingProject = project;
        app.loadModel(path("cube.obj"), true);
        settle();
        // Checked for each project, also those with another bad member, so the value restored from
        // one project cannot leak into the next import.
        EXPECT_EQ(app.targetTris, importTris);
        EXPECT_FLOAT_EQ(app.placement.scale, 1.0f);
        EXPECT_EQ(app.placement.quarter, 0);
        EXPECT_EQ(app.textureMax, 1024);
        EXPECT_EQ(mm::bufferText(app.charAuthor), "");
        ASSERT_FALSE(app.noTint.empty());
        EXPECT_EQ(app.noTint[0], 0);
    }
}

TEST_F(ModelMakerAppTest, TheProjectFileKeepsTheMembersInKeyOrderAndAReopenReadsItBack) {
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    app.targetTris = 777;
    // 0.1f is not exactly 0.1. It is written with the digits of its double value,
    // 0.10000000149011612, so that reading it back gives the same float and the comparison further
    // down can be exact.
    app.placement.scale = 0.1f;
    app.placement.quarter = 3;
    app.placement.offsetY = 1.0f;
    app.placement.symmetry = false;
    app.placement.markersCustom = true;
    app.placement.markers.points[4] = {0.25f, 1.5f, -2.0f};
    app.textureMax = 512;
    app.charName = "Pip Ñandú";
    // The length 10 takes in the zero byte in the middle. Text behind it is not part of the name
    // and must not reach the file.
    app.charAuthor = std::string("Ana\0hidden", 10);
    // Set directly and not through setTarget, so no import or material change comes between the
    // values set here and the saving.
    app.target = 2;
    // A flag is any value but zero in memory and 1 in the file, so the 7 comes back as 1.
    app.noTint.assign(app.noTint.size(), 7);
    app.saveProject();

    const std::filesystem::path file =
        std::filesystem::path(path("Load")) / "Models" / "Custom" / "vellick_project.json";
    EXPECT_EQ(std::filesystem::path(app.projectFile()), file);
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file's own line end is taken for the comparisons, so the same test reads files with
    // "\r\n" and with "\n".
    const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
#ifdef _WIN32
    EXPECT_EQ(lineEnd, "\r\n");
#endif
    EXPECT_EQ(text.rfind("{" + lineEnd + " \"addStem\": true," + lineEnd + " \"charAuthor\": \"Ana\",", 0), 0u) << text;
    EXPECT_NE(text.find("\"charName\": \"Pip Ñandú\""), std::string::npos);
    EXPECT_NE(text.find("\"scale\": 0.10000000149011612"), std::string::npos);
    EXPECT_NE(text.find("\"offsetY\": 1.0"), std::string::npos);
    std::size_t at = 0;
    for (const char* key : {"addStem", "charAuthor", "charName", "lyingDown", "markers", "markersCustom", "noTint",
                            "offsetY", "offsetZ", "quarter", "scale", "source", "straightenArms", "straightenLegs",
                            "symmetry", "target", "targetTris", "textureMax", "useSkeleton"}) {
        // Each search starts at the place of the key before it, so it succeeds only if the keys
        // stand in this order. The quote and colon are part of the search, so "markers" cannot
        // match "markersCustom".
        const std::size_t next = text.find(std::string("\"") + key + "\":", at);
        ASSERT_NE(next, std::string::npos) << key;
        at = next;
    }
    const nlohmann::json project = nlohmann::json::parse(text);
    EXPECT_EQ(std::filesystem::path(project["source"].get<std::string>()), std::filesystem::path(path("cube.obj")));
    EXPECT_EQ(project["target"], 2);
    // All twelve points are written, although the captain shows only eleven dots.
    EXPECT_EQ(project["markers"].size(), 12u);
    EXPECT_EQ(project["noTint"][0], 1);

    // A reopen with no project handed over reads the working file.
    app.loadModel(path("cube.obj"), true);
    settle();
    EXPECT_EQ(app.targetTris, 777);
    EXPECT_EQ(app.placement.scale, 0.1f);
    EXPECT_EQ(app.placement.quarter, 3);
    EXPECT_FALSE(app.placement.symmetry);
    EXPECT_EQ(app.placement.markers.points[4], (mm::Vec3f{0.25f, 1.5f, -2.0f}));
    EXPECT_EQ(app.textureMax, 512);
    EXPECT_EQ(app.charName, "Pip Ñandú");
    EXPECT_EQ(app.charAuthor, "Ana");
    EXPECT_EQ(app.noTint[0], 1);
}

#ifndef _WIN32
TEST_F(ModelMakerAppTest, AProjectWriteThatFailsKeepsTheOldFile) {
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    std::filesystem::create_directories(app.projectFolder());
    // A complete older file to lose: writing straight over it would empty it before the failure.
    writeText(app.projectFile(), "{\"source\": \"old\"}");
    // A file-size limit far below the project's size: the write fails part way.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past the limit raises this signal, which ends the process by default. Ignored, it
    // makes the write itself return an error, the case wanted here.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the process may raise its limit again
    // afterwards.
    small.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    app.saveProject();
    // Put back before anything else is written, since the limit holds for each file of the
    // process, a test report included.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    std::ifstream in(app.projectFile(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"source\": \"old\"}");
}
#endif

TEST_F(ModelMakerAppTest, APackCarriesTheModelsFilesBelowSourceAndAProjectNamingTheCopy) {
    namespace fs = std::filesystem;
    for (const char* folder : {"work/hero/tex", "shared", "other"}) fs::create_directories(path(folder));
    writeText(path("work/hero/hero.obj"), "v 0 0 0\n");
    writeText(path("work/hero/tex/skin.png"), "skin");
    writeText(path("shared/eyes.png"), "eyes");
    writeText(path("other/eyes.png"), "other eyes");  // the same entry name: only the first is taken
    writeText(path("work/hero/empty.png"), "");
    writeText(path("work/hero/a:b.png"), "stream");  // a name no pack may hold
    // No init and no game folder: collecting a pack's files needs only the model's paths.
    mm::App app;
    app.model.path = path("work/hero/hero.obj");
    app.model.sourceFiles = {app.model.path,
                             path("work/hero/tex/skin.png"),
                             path("shared/eyes.png"),
                             path("other/eyes.png"),
                             path("work/hero/empty.png"),
                             path("work/hero/a:b.png"),
                             path("work/hero/missing.png")};
    // After a re-simplification the list comes from the full-detail import.
    app.fullModel.sourceFiles = app.model.sourceFiles;
    // The model's own list is cut to one file, so the textures can be in the pack only if the full
    // model's list was read.
    app.model.sourceFiles.resize(1);
    std::vector<am::PackFile> files;
    app.collectProjectFiles(files);
    std::vector<std::string> names;
    for (const am::PackFile& file : files) names.push_back(file.name);
    // A file below the model's folder keeps its subfolder, "source/tex/skin.png". One from
    // elsewhere goes in under its bare name, "source/eyes.png". The second eyes.png, the empty
    // file, the name with a colon and the file that does not exist are left out, and the project
    // comes last.
    EXPECT_EQ(names,
              (std::vector<std::string>{"source/hero.obj", "source/tex/skin.png", "source/eyes.png", "project.json"}));
    EXPECT_EQ(std::string(files[2].bytes.begin(), files[2].bytes.end()), "eyes");
    const std::string text(files.back().bytes.begin(), files.back().bytes.end());
    // In a pack the project has plain line feeds on each platform, unlike the working file, which
    // may have "\r\n".
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(text)["source"], "source/hero.obj");

    // Without files only the project, with no source.
    app.fullModel.sourceFiles.clear();
    app.model.sourceFiles.clear();
    // The vector still holds the four files of the first call. One entry afterwards shows that
    // collecting starts it afresh.
    app.collectProjectFiles(files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(std::string(files[0].bytes.begin(), files[0].bytes.end()))["source"], "");
}

TEST_F(ModelMakerAppTest, FilesPastThePacksBudgetAreLeftOut) {
    namespace fs = std::filesystem;
    writeText(path("big.glb"), "");
    writeText(path("texture.png"), "");
    writeText(path("small.png"), "tiny");
    fs::resize_file(path("big.glb"), 150u << 20);  // sparse: nothing is written to disk
    fs::resize_file(path("texture.png"), 60u << 20);
    mm::App app;
    app.model.path = path("big.glb");
    app.model.sourceFiles = {app.model.path, path("texture.png"), path("small.png")};
    std::vector<am::PackFile> files;
    app.collectProjectFiles(files);
    // 150 and 60 MiB together pass the limit of 200. small.png would still fit beside the model
    // but is not taken either: the first file over the budget ends the collecting.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "source/big.glb");
    EXPECT_EQ(files[0].bytes.size(), std::size_t{150} << 20);
    EXPECT_EQ(files[1].name, "project.json");

    // The model itself over the budget: the project's source is empty.
    fs::resize_file(path("big.glb"), (200u << 20) + 1);
    app.collectProjectFiles(files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(std::string(files[0].bytes.begin(), files[0].bytes.end()))["source"], "");
}

TEST_F(ModelMakerAppTest, ABuildNamesTheCharacterAndAnExportWritesItsPackWhereTheUserSays) {
    writeGameFolder(path("assets"));
    am::test::ScriptedDialogs dialogs;
    mm::App& app = start(path("cube.obj"));
    settle();
    // An empty name becomes "Custom", and the id is made from that name too.
    app.charName = "";
    app.charAuthor = "Ana";
    am::CharacterPack pack;
    std::string error;
    ASSERT_TRUE(app.buildCharacter(pack, error)) << error;
    EXPECT_EQ(pack.info.name, "Custom");
    EXPECT_EQ(pack.info.target, "captain");
    EXPECT_EQ(pack.info.skeleton, "vellick");
    // Seven characters of "custom-" and four more that depend on name and author, as the
    // comparisons below show.
    ASSERT_EQ(pack.info.id.size(), 11u);
    EXPECT_EQ(pack.info.id.rfind("custom-", 0), 0u);
    EXPECT_EQ(pack.modelData.size() > 20 ? std::string(pack.modelData.begin(), pack.modelData.begin() + 4) : "",
              "AHM1");
    ASSERT_FALSE(pack.projectFiles.empty());
    EXPECT_EQ(pack.projectFiles.front().name, "source/cube.obj");
    EXPECT_EQ(pack.projectFiles.back().name, "project.json");
    // The same name and author give the same id, another author another; an edited character keeps its own.
    am::CharacterPack again;
    ASSERT_TRUE(app.buildCharacter(again, error));
    EXPECT_EQ(again.info.id, pack.info.id);
    app.charAuthor = "Bea";
    ASSERT_TRUE(app.buildCharacter(again, error));
    EXPECT_NE(again.info.id, pack.info.id);
    // A character being edited keeps its id even though the author has changed. Otherwise
    // installing it would add a second one instead of replacing the first.
    app.editId = "hero-1a2b";
    app.target = mm::kTargetAllBudlets;
    ASSERT_TRUE(app.buildCharacter(again, error));
    EXPECT_EQ(again.info.id, "hero-1a2b");
    EXPECT_EQ(again.info.target, "budlet_all");
    EXPECT_EQ(again.info.skeleton, "budlet");
    // Id, target and author go back to the first build's values, because the exported file is
    // expected under that build's id.
    app.editId.clear();
    app.target = mm::kTargetCaptain;
    app.charAuthor = "Ana";

    // A cancelled folder leaves the status, but the build's project file stands.
    std::filesystem::remove(app.projectFile());
    app.setStatus("before", false);
    // No answer is queued, which the scripted dialog takes as a cancel. The request is recorded
    // even so.
    app.exportPack();
    EXPECT_EQ(app.status, "before");
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, "Free Ambrel - Folder to save the character in");
    EXPECT_TRUE(std::filesystem::exists(app.projectFile()));

    std::filesystem::create_directories(path("out"));
    dialogs.answer(path("out"));
    app.exportPack();
    const std::string file = am::toUtf8(am::pathFromUtf8(path("out")) / (pack.info.id + ".ambrelchar"));
    EXPECT_EQ(app.status, "Exported: " + file + " (install it from the launcher: Characters button).");
    EXPECT_FALSE(app.statusIsError);
    am::CharacterPack read;
    ASSERT_TRUE(am::readCharPack(file, read, error)) << error;
    EXPECT_EQ(read.info.name, "Custom");
    // The bytes must survive the way through the pack file unchanged, compared with those of the
    // first build.
    EXPECT_EQ(read.modelData, pack.modelData);
    // The game's own reader takes the model with its eleven bones.
    writeText(path("model.ahm"), std::string(read.modelData.begin(), read.modelData.end()));
    ambrel::HdModel model;
    ASSERT_TRUE(ambrel::loadAhm(model, path("model.ahm")));
    EXPECT_EQ(model.bones.size(), 11u);

    // A model with errors exports nothing.
    app.checksPending = false;
    app.checks.checkNotes.push_back({2, "too big"});
    app.exportPack();
    EXPECT_EQ(app.status, "Could not export: the model has errors (in red)");
    EXPECT_TRUE(app.statusIsError);
}

TEST_F(ModelMakerAppTest, ACaptainInstallsIntoTheSelectorOnceAndAPackBeforeTheGameIsFoundChangesNothing) {
    {
        // The first App has a block of its own, because the start() further down destroys it and
        // this reference would then point at nothing.
        mm::App& app = start();
        ASSERT_FALSE(app.referenceReady);
        app.installPack(path("some.ambrelchar"));
        EXPECT_EQ(app.status, "Choose the game folder first.");
        EXPECT_TRUE(app.statusIsError);
    }
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    app.charName = "Pip";
    app.charAuthor = "Ana";
    // Name and author stay the same, so both rounds give the same id. The second install replaces
    // the first, and the list still has one entry.
    for (int time = 0; time < 2; ++time) {
        app.installCharacter();
        EXPECT_EQ(app.status, "\"Pip\" is now in the game's captain selector.");
        EXPECT_FALSE(app.statusIsError);
    }
    ASSERT_EQ(app.installed.size(), 1u);
    EXPECT_EQ(app.installed[0].name, "Pip");
    // installed holds what fits the current target's kind, installedAll everything. After the
    // change to a Budlet target the first is empty and the second still has the captain.
    EXPECT_EQ(app.installedAll.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(app.installed[0].folder) / "model.ahm"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(app.installed[0].folder) / "project" / "project.json"));
    // A Budlet target lists the Budlet models, none yet.
    app.setTarget(2);
    settle();
    EXPECT_TRUE(app.installed.empty());
    EXPECT_EQ(app.installedAll.size(), 1u);
}

#ifdef AMBREL_STUB_GAME_EXE
TEST_F(ModelMakerAppTest, ABudletModelIsSelectedByTheGameColourByColourUntilARunFails) {
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    app.setTarget(mm::kTargetAllBudlets);
    settle();
    app.charName = "Pip";
    // The stub takes the place of the game's program and writes each call to the record file, so
    // the test sees which colours were asked for and in which order.
    app.config.gameExe = AMBREL_STUB_GAME_EXE;
    env_.set("STUB_BUDLET_RECORD", path("record.txt"));
    app.installCharacter();
    EXPECT_EQ(app.status, "\"Pip\" installed and selected: the all three Budlet use it now.");
    EXPECT_FALSE(app.statusIsError);
    ASSERT_EQ(app.installed.size(), 1u);
    const std::string id = app.installed[0].id;
    EXPECT_EQ(readAll(path("record.txt")), "red " + id + "\nyellow " + id + "\nblue " + id + "\n");

    // Without this the second install's lines would be mixed up with those of the first.
    std::filesystem::remove(path("record.txt"));
    env_.set("STUB_FAIL_COLOUR", "yellow");
    app.installCharacter();
    EXPECT_EQ(app.status, "Installed, but it could not be selected: exit status 1");
    EXPECT_TRUE(app.statusIsError);
    EXPECT_EQ(app.installed.size(), 1u);  // installed and listed all the same
    // The stub records the yellow call before failing it. There is no blue line, so the first
    // failing run ends the row.
    EXPECT_EQ(readAll(path("record.txt")), "red " + id + "\nyellow " + id + "\n");

    // No program anywhere: installed, to be picked in the game.
    if (am::findGameExe().empty()) {
        // Only tested where no game is installed, since a program found elsewhere would be used in
        // place of the one named here.
        app.config.gameExe = path("gone.exe");
        app.installCharacter();
        EXPECT_EQ(app.status, "Installed. Pick it in the game: Options > Graphics > Budlet models.");
        EXPECT_FALSE(app.statusIsError);
    }
}
#endif

TEST(ModelMakerColoursTest, EachBudletTargetHasItsColourWordInBothLanguages) {
    ambrel::setLanguageSpanish(1);
    EXPECT_EQ(mm::colourName("budlet_blue"), "azules");
    EXPECT_EQ(mm::colourName("budlet_all"), "los tres");
    ambrel::setLanguageSpanish(0);
    EXPECT_EQ(mm::colourName("budlet_red"), "red");
    EXPECT_EQ(mm::colourName("budlet_yellow"), "yellow");
    // A target that is no Budlet has no colour word and gives an empty text, not an error.
    EXPECT_EQ(mm::colourName("captain"), "");
}

TEST_F(ModelMakerAppTest, TheStepPanelOffersOnlyTheSourceStepUntilAModelIsLoaded) {
    writeGameFolder(path("assets"));
    setDisplaySize(1500, 880);
    mm::App& app = start();
    app.showStart = false;
    const auto ui = [&] { app.frame(); };
    frame(ui);  // new windows take the focus in the frame after they first appear
    frame(ui);
    ImVec2 at;
    EXPECT_TRUE(findItem("##panel", "Open 3D model…", ui, at));
    EXPECT_FALSE(findItem("##panel", "Next", ui, at));
    // Set directly, since without a model the workflow would not lead there. The panel must then
    // offer neither the next step nor the source step's button.
    app.step = 3;
    EXPECT_FALSE(findItem("##panel", "Next", ui, at));
    EXPECT_FALSE(findItem("##panel", "Open 3D model…", ui, at));

    app.loadModel(path("cube.obj"), false);
    settle();
    // Steps count from 0, so 4 is the one before publishing and its button leads to 5.
    app.step = 4;
    EXPECT_TRUE(findItem("##panel", "Go to publish", ui, at));
    ASSERT_TRUE(click("##panel", "Go to publish", ui));
    EXPECT_EQ(app.step, 5);
    EXPECT_TRUE(findItem("##panel", "Install as a new character", ui, at));
    EXPECT_TRUE(findItem("##panel", "Previous", ui, at));
}

TEST_F(ModelMakerAppTest, TheScaleMovesTheDotsWithTheBodyAndTheTextureChoiceShowsItsSize) {
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    const float floor = app.reference.boundsMin[1];
    app.placement.scale = 1.0f;
    app.placement.markers.points[3] = {2.0f, floor + 5.0f, -1.0f};
    app.refitPending = false;
    app.setPlacementScale(2.0f);
    // Points are scaled about the floor under the body's middle: x goes from 2 to 4, z from -1 to
    // -2 and the height above the floor from 5 to 10, while the floor itself stays put.
    EXPECT_EQ(app.placement.markers.points[3], (mm::Vec3f{4.0f, floor + 10.0f, -2.0f}));
    EXPECT_TRUE(app.refitPending);
    // The factor is new over old, and an old scale of 0 counts as 0.001. The new 0.001 thus gives
    // a factor of 1 and x stays 4, where a plain division would give infinity.
    app.placement.scale = 0.0f;  // a scale of 0 divides by 0.001
    app.setPlacementScale(0.001f);
    EXPECT_FLOAT_EQ(app.placement.markers.points[3][0], 4.0f);
    // A limit goes to the smallest choice that holds it: 700 is above 512 and takes the second,
    // 1500 is above 1024 and takes the third. Limits between the offered sizes can come from a
    // project file.
    for (const auto& [limit, choice] :
         std::vector<std::pair<int, int>>{{256, 0}, {512, 0}, {700, 1}, {1024, 1}, {1500, 2}})
        EXPECT_EQ(mm::textureChoice(limit), choice) << limit;
}

TEST_F(ModelMakerAppTest, ThePublishStepExportsAndRemovingABudletModelKeepsTheCaptainOfThatName) {
    writeGameFolder(path("assets"));
    setDisplaySize(1500, 880);
    am::test::ScriptedDialogs dialogs;
    mm::App& app = start(path("cube.obj"));
    settle();
    app.showStart = false;
    app.step = 5;
    app.charName = "Pip";
    app.charAuthor = "Ana";
    const auto ui = [&] { app.frame(); };
    frame(ui);  // the checks run in an idle frame
    std::filesystem::create_directories(path("out"));
    // Queued before the click, because the dialog opens within it. With an empty queue the export
    // would count as cancelled.
    dialogs.answer(path("out"));
    ASSERT_TRUE(click("##panel", "Export .ambrelchar file…", ui));
    EXPECT_EQ(app.status.rfind("Exported: ", 0), 0u) << app.status;
    ASSERT_TRUE(click("##panel", "Install as a new character", ui));
    EXPECT_EQ(app.status, "\"Pip\" is now in the game's captain selector.");
    ASSERT_EQ(app.installed.size(), 1u);
    // Kept as a copy, since the list is built anew when the target changes.
    const std::string id = app.installed[0].id;

    // The same name and author as a red Budlet model: the same id in the other folder.
    app.setTarget(1);
    settle();
    // Names a program that does not exist, so installing cannot run one. The part below is skipped
    // where a real game is found.
    app.config.gameExe = path("no-game.exe");
    frame(ui);
    if (am::findGameExe().empty()) {
        ASSERT_TRUE(click("##panel", "Install and use now", ui));
        ASSERT_EQ(app.installed.size(), 1u);
        EXPECT_EQ(app.installed[0].id, id);
        ImVec2 at;
        EXPECT_TRUE(findItem("##panel", "Install a character (.ambrelchar)…", ui, at));
        // Each entry has a "Remove" button, so the label alone is not unique. The character's id
        // is the scope that picks the right one.
        ASSERT_TRUE(clickScoped("##panel", {id.c_str(), "Remove"}, ui));
        frame(ui);
        // The confirmation is a popup of the entry's own id scope.
        const ImGuiWindow* panel = ImGui::FindWindowByName("##panel");
        ASSERT_NE(panel, nullptr);
        // ImGui names a popup's window after its id in hex. The id is a chain of hashes, each the
        // seed of the next: the panel's id, the entry's id, then "##removechar".
        char popup[32];
        std::snprintf(popup, sizeof popup, "##Popup_%08x",
                      ImHashStr("##removechar", 0, ImHashStr(id.c_str(), 0, panel->ID)));
        ASSERT_TRUE(click(popup, "Yes, remove", ui));
        EXPECT_EQ(app.status, "Removed: Pip");
        EXPECT_TRUE(app.installed.empty());
        // The captain has the same id in another folder, so a removal that went by the id alone
        // would have taken it too.
        ASSERT_EQ(app.installedAll.size(), 1u);
        EXPECT_EQ(app.installedAll[0].target, "captain");
    }
}

TEST_F(ModelMakerAppTest, ACharacterReopensFromItsProjectOrElseFromItsModelKeepingItsRecordsName) {
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    app.charName = "Pip";
    app.charAuthor = "Ana";
    app.targetTris = 1234;
    app.installCharacter();
    ASSERT_EQ(app.installed.size(), 1u);
    // A copy of the record, which stays good when reopening changes the list it came from.
    const am::CharacterInfo pip = app.installed[0];

    // With its project: the original model with every setting.
    app.openProject(pip.folder, pip, false);
    // Opening returns before the import is done, and until then the old model no longer counts as
    // loaded.
    EXPECT_FALSE(app.modelLoaded);
    settle();
    // The format tells which file was read: OBJ is the source kept with the project, AHM the built
    // model used in its place.
    EXPECT_EQ(app.model.format, "OBJ");
    EXPECT_EQ(app.targetTris, 1234);
    EXPECT_EQ(app.editId, pip.id);
    EXPECT_EQ(app.charName, "Pip");
    EXPECT_EQ(app.status, "Editing \"Pip\": installing replaces it.");

    // A source leaving the project folder, then no project at all: the built model, the record's name.
    const std::filesystem::path project = std::filesystem::path(pip.folder) / "project";
    writeText((project / "project.json").string(), "{\"source\": \"../model.ahm\", \"targetTris\": true}");
    // Moved away from the saved 1234, so that a value left alone can be told from one that was
    // restored.
    app.targetTris = 4321;
    app.openProject(pip.folder, pip, false);
    settle();
    EXPECT_EQ(app.model.format, "AHM");
    EXPECT_EQ(app.charName, "Pip");
    EXPECT_EQ(app.targetTris, 4321);  // a value that is not a number leaves it
    // The whole folder goes, so neither settings nor source are left. Name and author can then
    // only come from the record.
    std::filesystem::remove_all(project);
    app.openProject(pip.folder, pip, false);
    settle();
    EXPECT_EQ(app.model.format, "AHM");
    EXPECT_EQ(app.charName, "Pip");
    EXPECT_EQ(app.charAuthor, "Ana");
}

TEST_F(ModelMakerAppTest, ReopeningACharacterOfAnotherTargetFromTheListEndsTheListThere) {
    writeGameFolder(path("assets"));
    setDisplaySize(1500, 880);
    mm::App& app = start(path("cube.obj"));
    settle();
    app.charName = "Pip";
    app.charAuthor = "Ana";
    app.installCharacter();
    app.setTarget(1);
    settle();
    app.charName = "Bud";
    app.installCharacter();
    ASSERT_EQ(app.installedAll.size(), 2u);
    // A copy, because the click below swaps the list while it is being drawn, and the id is
    // compared afterwards.
    const am::CharacterInfo pip = app.installedAll[0];
    ASSERT_EQ(pip.target, "captain");
    app.showStart = false;
    app.step = 0;
    const auto ui = [&] { app.frame(); };
    frame(ui);
    ASSERT_TRUE(click("##panel", "Open one you made", ui));
    frame(ui);
    // The captain is first: its reopening swaps the list while the Budlet's entry is still to come.
    ASSERT_TRUE(clickScoped("##panel", {"Open one you made", pip.folder.c_str(), "Pip"}, ui));
    // The target changes within the click, before the import has finished. Only the model has to
    // wait for settle().
    EXPECT_EQ(app.target, 0);
    EXPECT_EQ(app.editId, pip.id);
    settle();
    frame(ui);
    EXPECT_EQ(app.installedAll.size(), 2u);
}

TEST_F(ModelMakerAppTest, DraggingTheLeftHandDotMirrorsItIntoTheRightHand) {
    writeGameFolder(path("assets"));
    setDisplaySize(1500, 880);
    mm::App& app = start(path("cube.obj"));
    settle();
    app.showStart = false;
    app.step = 2;
    // No animation is chosen, so the figure stays in its placement's pose while the dots are
    // dragged.
    app.animIndex = -1;
    const auto ui = [&] { app.frame(); };
    frame(ui);
    frame(ui);
    EXPECT_EQ(app.dotCount(), 11);  // the captain has no stem tip
    std::array<float, 2> hand{};
    // The test presses where the dot is drawn, so the marker's place in space is first turned into
    // a place on the screen. Marker 6 is the left hand, 5 the right.
    ASSERT_TRUE(app.projectToView(app.placement.markers.points[6], hand));
    // A point behind the camera is not on the screen.
    const mm::Vec3f eye = mm::orbitEye(app.camera);
    // As far behind the eye as the target is in front of it: eye + (eye - target). A projection
    // that ignored the sign of the depth would still give it a place on the screen.
    const mm::Vec3f behind = mm::add(eye, mm::sub(eye, app.camera.target));
    std::array<float, 2> ignored{};
    EXPECT_FALSE(app.projectToView(behind, ignored));

    const mm::Vec3f before = app.placement.markers.points[6];
    app.placement.symmetry = true;
    app.refitPending = false;
    drag(ImVec2(hand[0], hand[1]), ImVec2(hand[0] + 30.0f, hand[1] - 20.0f), ui);
    const mm::Vec3f left = app.placement.markers.points[6];
    EXPECT_NE(left, before);
    // The mirror is the plane x = 0: x changes its sign, height and depth are the same.
    EXPECT_EQ(app.placement.markers.points[5], (mm::Vec3f{-left[0], left[1], left[2]}));
    EXPECT_TRUE(app.placement.markersCustom);
    EXPECT_EQ(app.dragMarker, -1);  // released

    // Without symmetry the mirror stays; a middle dot keeps its x with it.
    app.placement.symmetry = false;
    const mm::Vec3f right = app.placement.markers.points[5];
    // Projected again because the first drag moved the dot. A press at the old place would miss
    // it.
    ASSERT_TRUE(app.projectToView(app.placement.markers.points[6], hand));
    frame(ui);
    drag(ImVec2(hand[0], hand[1]), ImVec2(hand[0] - 25.0f, hand[1]), ui);
    EXPECT_EQ(app.placement.markers.points[5], right);
    EXPECT_NE(app.placement.markers.points[6], left);
}

TEST_F(ModelMakerAppTest, ARefitOrdersTheFittedTrianglesByMaterial) {
    writeGameFolder(path("assets"));
    mm::App& app = start();
    mm::ImpVertex corner;
    app.model.verts.assign(15, corner);
    // Fifteen vertices are five triangles, with three vertices in a row belonging to each. y is
    // the vertex's own number, so no two positions are equal.
    for (std::size_t i = 0; i < app.model.verts.size(); ++i) app.model.verts[i].pos = {float(i % 3), float(i), 0.0f};
    app.model.triMaterial = {2, 0, 2, 1, 0};
    app.model.materials.resize(3);
    app.modelLoaded = true;
    app.refitPending = true;
    const double before = app.lastRefitTime;
    EXPECT_GE(app.refit(), before);
    // Triangles 1 and 4 have material 0, triangle 3 has material 1, and 0 and 2 have material 2.
    // Within a material they keep their old order, and each material forms one unbroken run.
    EXPECT_EQ(app.triangleOrder, (std::vector<std::size_t>{1, 4, 3, 0, 2}));
    EXPECT_FALSE(app.refitPending);
    EXPECT_TRUE(app.checksPending);
    app.model = mm::ImpModel{};
    // Refitting an empty model must clear the order, or its indices would point at triangles that
    // are gone.
    app.refit();
    EXPECT_TRUE(app.triangleOrder.empty());
}

TEST_F(ModelMakerAppTest, WhileTheMouseIsHeldARefitWaitsForItsInterval) {
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    const auto ui = [&] { app.frame(); };
    struct Case {
        bool mouseDown;
        double sinceLastFit;  // seconds
        bool refits;
    };
    // A held button and a recent fit wait, a released button refits at once, and a held button
    // refits when the last fit is long enough ago.
    const Case cases[] = {{true, -1000.0, false}, {false, -1000.0, true}, {true, 1000.0, true}};
    for (const Case& c : cases) {
        // refit() returns its own time, from which the case's seconds are taken. -1000 puts the
        // last fit in the future, so the interval cannot have passed however slow the machine is,
        // and 1000 puts it far in the past.
        const double fitTime = app.refit() - c.sinceLastFit;
        app.lastRefitTime = fitTime;
        app.refitPending = true;
        // refit() has just asked for checks, so both the flag and the notes are reset. What is
        // found after the frame is then that frame's work.
        app.checksPending = false;
        app.checks = mm::CheckResult{};
        setMouseDown(c.mouseDown);
        frame(ui);
        EXPECT_EQ(app.refitPending, !c.refits) << c.mouseDown << " " << c.sinceLastFit;
        EXPECT_EQ(app.lastRefitTime != fitTime, c.refits);
        // The refit's checks wait for the button to come up.
        EXPECT_EQ(app.checksPending, c.refits && c.mouseDown);
        // Notes exist only if the checks ran in this same frame, which takes a refit and a
        // released button.
        EXPECT_EQ(app.checks.checkNotes.empty(), !c.refits || c.mouseDown);
    }
}

TEST_F(ModelMakerAppTest, AnimationsAreListedInTheTablesOrderThenTheRest) {
    writeGameFolder(path("assets"));
    ambrel::test::AnimFileDesc twelve;
    twelve.numJoints = 12;
    twelve.numFrames = 10;
    twelve.scale = {1.0f};
    twelve.rotation = {0.0f};
    twelve.translation = {0.0f};
    twelve.joints.resize(12);
    for (auto& joint : twelve.joints)
        for (auto& channel : joint.channels) channel = {1, 0, 0};
    const auto body = ambrel::test::animBinary(twelve, true);
    ambrel::test::BundleWriter bundle;
    for (const char* name : {"a/wait.dck", "a/walk.dck", "a/zzz.dck", "a/run2.dck", "walk.dck", "a/yyy.dck"})
        bundle.object(ambrel::test::BundleWriter::kDckAnimation, name, body);
    const auto bytes = bundle.file();
    // Replaces the game folder's own bundle. It has to happen before start(), which reads the
    // animations.
    std::ofstream(path("assets/dataDir/budls/bluModel.anm"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    mm::App& app = start();
    ASSERT_TRUE(app.referenceReady) << app.status;
    // The numbers are places in the bundle. Both walks come first, in the bundle's order, then
    // run2 and wait. The names the table does not know follow as they stood, zzz before yyy, so
    // they are not sorted.
    EXPECT_EQ(app.animOrder, (std::vector<int>{1, 4, 3, 0, 2, 5}));
}

TEST_F(ModelMakerAppTest, TheViewsMouseTurnsAndMovesTheCameraOnlyFromPressesOverIt) {
    writeGameFolder(path("assets"));
    mm::App& app = start();
    app.showStart = false;
    setDisplaySize(1200, 800);
    const auto ui = [&] { app.frame(); };
    frame(ui);
    // The view's place and size are set while a frame is drawn, so they are read only after the
    // first one.
    const ImVec2 centre(app.viewPos[0] + app.viewSize[0] / 2, app.viewPos[1] + app.viewSize[1] / 2);
    const mm::OrbitCamera start = app.camera;

    // At a width of 1200 the right panel takes 350, so it begins at x 850 and the drag stays over
    // it from 1000 to 900.
    drag(ImVec2(1000, 400), ImVec2(900, 700), ui);  // pressed over the step panel: nothing
    EXPECT_EQ(app.camera.yaw, start.yaw);
    EXPECT_EQ(app.camera.pitch, start.pitch);

    drag(centre, ImVec2(centre.x + 50, centre.y + 400), ui);  // the drag goes on outside the view
    // The yaw turns by 0.008 for each pixel: 50 pixels to the right take off 0.4.
    EXPECT_NEAR(app.camera.yaw, start.yaw - 0.008f * 50, 1e-4f);
    // 400 pixels down would tilt the camera much further. The pitch stops at 1.4, short of a
    // quarter turn, 1.57, where the view would be straight down.
    EXPECT_FLOAT_EQ(app.camera.pitch, 1.4f);
    EXPECT_EQ(app.camera.target, start.target);
    EXPECT_FALSE(app.orbiting);

    setKeyDown(ImGuiCompat::Key::LeftShift, true);
    drag(centre, ImVec2(centre.x + 100, centre.y), ui);
    // Released before the views' buttons are clicked, so that the shift key affects only this
    // drag.
    setKeyDown(ImGuiCompat::Key::LeftShift, false);
    EXPECT_NEAR(app.camera.yaw, start.yaw - 0.008f * 50, 1e-4f);
    EXPECT_NE(app.camera.target, start.target);  // panned, not turned

    const mm::OrbitCamera panned = app.camera;
    ASSERT_TRUE(click("##view", "Side", ui));
    // A quarter turn, pi / 2. The buttons set the two angles only, so the panned target and the
    // distance are the same afterwards.
    EXPECT_FLOAT_EQ(app.camera.yaw, 1.5707964f);
    EXPECT_FLOAT_EQ(app.camera.pitch, 0.05f);
    ASSERT_TRUE(click("##view", "Front", ui));
    EXPECT_EQ(app.camera.yaw, 0.0f);
    EXPECT_EQ(app.camera.target, panned.target);
    EXPECT_EQ(app.camera.distance, panned.distance);
}

TEST_F(ModelMakerAppTest, AStartScreenCardChoosesTheTargetAndHomeComesBack) {
    writeGameFolder(path("assets"));
    mm::App& app = start();
    ASSERT_TRUE(app.referenceReady);
    setDisplaySize(1000, 700);
    const auto ui = [&] { app.frame(); };
    frame(ui);
    frame(ui);
    // All the cards carry the label "card" and differ by the number of their scope, which is the
    // target's.
    ASSERT_TRUE(clickScoped("##start", {3, "card"}, ui));
    EXPECT_EQ(app.target, 3);
    EXPECT_FALSE(app.showStart);
    EXPECT_EQ(app.step, 0);
    EXPECT_TRUE(app.placement.budletTarget);
    // The workflow's steps wait for a model; "Home" goes back with the target kept.
    frame(ui);
    ImVec2 centre;
    // Drawn but not to be chosen: without a model the lookup must not find the step as an item to
    // press.
    EXPECT_FALSE(findItem("##workflow", "3  Skeleton", ui, centre));
    ASSERT_TRUE(click("##topbar", "Home", ui));
    EXPECT_TRUE(app.showStart);
    EXPECT_EQ(app.target, 3);
}

TEST_F(ModelMakerAppTest, TheLastProjectContinuesWithItsClampedTargetAndItsSettings) {
    writeGameFolder(path("assets"));
    mm::App& app = start();
    std::string source;
    int target = -1;
    EXPECT_FALSE(app.peekLastProject(source, target));  // no project yet
    const std::string cube = path("cube.obj");
    const struct {
        std::string text;
        bool offered;
        int target;
    } cases[] = {
        {project(cube, "7"), true, 4},
        {project(cube, "-3"), true, 0},
        {project(cube, "12345678901"), true, 4},
        {project(cube, "18446744073709551615"), true, 4},
        {project(cube, "true"), false, 0},  // not a number: no project to continue
        {project(cube, "1e30"), true, 4},
        {project(path("gone.obj"), "2"), false, 0},
        {R"({"source": 5})", false, 0},
        {"[1]", false, 0},
        {"{", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeProject(c.text);
        // Reset to a value no project can give, so a target left from the case before does not
        // pass for this one's.
        target = -1;
        EXPECT_EQ(app.peekLastProject(source, target), c.offered);
        if (c.offered) {
            EXPECT_EQ(target, c.target);
        }
    }

    // Continuing opens the model again with the project's settings.
    writeProject(project(cube, R"(0, "scale": 2.0, "quarter": 1)"));
    setDisplaySize(1000, 700);
    const auto ui = [&] { app.frame(); };
    frame(ui);
    frame(ui);
    ASSERT_TRUE(click("##start", "Continue last project", ui));
    EXPECT_FALSE(app.showStart);
    settle();
    EXPECT_EQ(app.status, "Picking up your model from last time.");
    EXPECT_FLOAT_EQ(app.placement.scale, 2.0f);
    EXPECT_EQ(app.placement.quarter, 1);
}

// A flat grid of columns x rows squares, each cut into two triangles, less the last `drop` triangles.
void writeGridObj(const std::string& file, int columns, int rows, int drop) {
    std::ofstream grid(file, std::ios::binary);
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column) grid << "v " << column << ' ' << row << " 0\n";
    // A square gives two triangles. The count runs down over the whole grid, so the dropped ones
    // are the last squares', while their points stay in the file without a face.
    int faces = 2 * columns * rows - drop;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Points in an OBJ file count from 1, and a row has columns + 1 of them. With 40
            // columns the first square of the second row starts at 1 * 41 + 0 + 1 = 42, with its
            // right neighbour at 43 and the point above it at 83.
            const int a = row * (columns + 1) + column + 1;
            if (faces-- > 0) grid << "f " << a << ' ' << a + 1 << ' ' << a + columns + 2 << "\n";
            if (faces-- > 0) grid << "f " << a << ' ' << a + columns + 2 << ' ' << a + columns + 1 << "\n";
        }
    }
}

TEST_F(ModelMakerAppTest, AnImportJustBelowTheCaptainsThresholdStaysWholeOnlyForTheCaptain) {
    writeGameFolder(path("assets"));
    // 2 * 31 * 49 = 3038 triangles less 37 make 3001.
    writeGridObj(path("small.obj"), 31, 49, 37);   // 3001 triangles, just above a Budlet's threshold
    writeGridObj(path("large.obj"), 200, 100, 1);  // 39999 triangles
    mm::App& app = start();
    // The target is set before the import because the import chooses its threshold by it.
    app.setTarget(1);
    app.loadModel(path("small.obj"), false);
    settle();
    EXPECT_LE(app.model.triangleCount(), static_cast<std::size_t>(mm::kBudletTriangles));
    app.setTarget(0);
    settle();
    app.loadModel(path("large.obj"), false);
    settle();
    // The same number as in the file, so nothing was simplified. For a Budlet the far smaller grid
    // above was.
    EXPECT_EQ(app.model.triangleCount(), 39999u);
}

TEST_F(ModelMakerAppTest, ContinuingWithAnotherTargetOpensTheProjectWithoutSimplifyingTheOldModel) {
    writeGameFolder(path("assets"));
    // 1600 triangles: above a Budlet's budget, below what an import simplifies for the captain.
    writeGridObj(path("grid.obj"), 40, 20, 0);
    mm::App& app = start(path("grid.obj"));
    settle();
    ASSERT_EQ(app.model.triangleCount(), 1600u);
    app.showStart = true;
    // Written after the grid's import, and with another target than the current one, so that
    // continuing changes both the target and the model.
    writeProject(project(path("cube.obj"), "1"));
    setDisplaySize(1000, 700);
    const auto ui = [&] { app.frame(); };
    frame(ui);
    frame(ui);
    ASSERT_TRUE(click("##start", "Continue last project", ui));
    settle();
    EXPECT_EQ(app.target, 1);
    EXPECT_EQ(app.status, "Picking up your model from last time.");
    // Had the target change started on the old grid, its job would be in the way of the project's
    // import. Two triangles are the cube's.
    EXPECT_EQ(app.model.triangleCount(), 2u);  // the project's model, not the old one simplified
}

TEST_F(ModelMakerAppTest, TheLanguageButtonsSwitchTheTextsAndRememberTheChoice) {
    writeGameFolder(path("assets"));
    mm::App& app = start(path("cube.obj"));
    settle();
    app.showStart = true;
    setDisplaySize(1200, 700);
    const auto ui = [&] { app.frame(); };
    frame(ui);
    frame(ui);
    ASSERT_TRUE(click("##start", "Español", ui));
    am::Config saved;
    saved.load();
    // Saved by the click itself, without waiting for the application to close.
    EXPECT_EQ(saved.language, "es");
    // The texts of a frame come from the flag at its time, so the Spanish ones show from the next
    // frame on.
    frame(ui);
    ImVec2 centre;
    EXPECT_TRUE(findItem("##start", "Continuar el último proyecto", ui, centre));
    app.showStart = false;
    // In Spanish the top bar's button reads "EN" and sits 8 pixels further left.
    frame(ui);
    frame(ui);
    ASSERT_TRUE(findItem("##topbar", "EN", ui, centre));
    // The button starts 132 from the right edge, and half its width of 48 leads to its centre:
    // 1200 - 132 + 24 = 1092. In English it starts at 124 from the edge.
    EXPECT_FLOAT_EQ(centre.x, 1200 - 132 + 24);
    ASSERT_TRUE(click("##topbar", "EN", ui));
    frame(ui);
    ASSERT_TRUE(findItem("##topbar", "ES", ui, centre));
    EXPECT_FLOAT_EQ(centre.x, 1200 - 124 + 24);
    saved.load();
    EXPECT_EQ(saved.language, "en");
    // With a model every step can be chosen; a press moves the workflow there.
    ASSERT_TRUE(click("##workflow", "4  Animation", ui));
    // The labels count from 1 and the steps from 0, so "4  Animation" is step 3.
    EXPECT_EQ(app.step, 3);
}

TEST_F(ModelMakerAppTest, OpenModelInTheTopBarImportsTheChosenFile) {
    am::test::ScriptedDialogs dialogs;
    writeGameFolder(path("assets"));
    mm::App& app = start();
    app.showStart = false;
    // As if an installed character were being edited. Only a model really chosen may end that, a
    // cancelled dialog must not.
    app.editId = "someone";
    setDisplaySize(1200, 700);
    const auto ui = [&] { app.frame(); };
    frame(ui);
    frame(ui);
    ASSERT_TRUE(click("##topbar", "Open model…", ui));  // cancelled: nothing changes
    EXPECT_EQ(app.editId, "someone");
    dialogs.answer(path("cube.obj"));
    ASSERT_TRUE(click("##topbar", "Open model…", ui));
    settle();
    // The new model is a new character. With the old id kept, installing it would replace the one
    // edited before.
    EXPECT_TRUE(app.editId.empty());
    EXPECT_EQ(app.status, "Loaded: cube.obj");
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_EQ(dialogs.requests()[1].title, "Free Ambrel - Open model");
}

// The application with its 3D view: the window's GL context current.
class ModelMakerViewTest : public ModelMakerAppTest {
protected:
    void SetUp() override {
        ModelMakerAppTest::SetUp();
        // Without a context the view tests cannot run, which says nothing about the code, so they
        // are skipped with the reason.
        if (ambrel::test::GlTestContext::instance() == nullptr) {
            AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no OpenGL context: " << ambrel::test::GlTestContext::failure();
        }
        // The functions are looked up in the current context, so this comes after the context
        // exists and before an App with a view is started.
        ASSERT_TRUE(am::loadGl());
        writeGameFolder(path("assets"));
    }
};

// The texture's pixel at (x, y), first row first.
std::array<std::uint8_t, 4> texel(unsigned int texture, int x, int y) {
    GLint width = 0;
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    // The size is asked of the texture itself, since reading it out copies the whole picture and
    // the buffer must hold it all. x and y must lie inside it, nothing checks them here.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Rows follow one another without padding, which the index below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

TEST_F(ModelMakerViewTest, FindingTheGameMakesTheFourTargetCardsInTheirTints) {
    mm::App& app = start({}, true);
    ASSERT_TRUE(app.referenceReady) << app.status;
    for (const unsigned int card : app.cardTextures) ASSERT_NE(card, 0u);
    // Each target's figure fills the middle of its card, its colour times the card's tint, over a
    // clear corner: the captain's cyan, the red Budlet's (255, 30, 0) x (1, 0.12, 0), the blue's
    // (0, 50, 255) x (0, 0.2, 1).
    struct Card {
        int index;
        bool red, green, blue;  // channels above zero
        float greenPerRed;      // the green channel over the larger of red and blue
    };
    for (const Card& c : {Card{0, false, true, true, 1.0f}, Card{1, true, true, false, 3.6f / 255},
                          Card{3, false, true, true, 10.0f / 255}}) {
        SCOPED_TRACE(c.index);
        const unsigned int card = app.cardTextures[static_cast<std::size_t>(c.index)];
        const std::array<std::uint8_t, 4> middle = texel(card, 192, 192);
        EXPECT_EQ(middle[3], 255);
        EXPECT_EQ(middle[0] > 0, c.red);
        EXPECT_EQ(middle[1] > 0, c.green);
        EXPECT_EQ(middle[2] > 0, c.blue);
        // The ratio of two channels takes out the shading, which darkens both alike, so only the
        // colour times the tint remains: for the red Budlet 30 * 0.12 = 3.6 over 255 and for the
        // blue one 50 * 0.2 = 10 over 255.
        EXPECT_NEAR(float(middle[1]) / float(std::max(middle[0], middle[2])), c.greenPerRed, 0.02f);
        EXPECT_EQ(texel(card, 0, 0)[3], 0);
    }
    // A folder whose Budlet models are gone leaves no card at all.
    std::filesystem::remove(path("assets/dataDir/budls/yelModel.mod"));
    std::string error;
    EXPECT_FALSE(app.renderTargetCards(error));
    EXPECT_NE(error.find("yelModel.mod"), std::string::npos) << error;
    for (const unsigned int card : app.cardTextures) EXPECT_EQ(card, 0u);
}

TEST_F(ModelMakerViewTest, ATargetChangeWithoutSimplifyingUploadsTheModelsTexturesAgain) {
    mm::App& app = start(path("cube.obj"), true);
    settle();
    ASSERT_TRUE(app.modelLoaded);
    const std::vector<unsigned int> before = app.modelTextures;
    ASSERT_EQ(before.size(), app.model.materials.size());
    app.setTarget(1);
    // No simplification means no job for the worker, so the textures have to be up to date when
    // setTarget returns, with no frame in between.
    ASSERT_FALSE(app.busy.load());  // the cube is far below the budget
    // The stem material joined the model: one texture entry per material, the picture's again.
    ASSERT_EQ(app.modelTextures.size(), app.model.materials.size());
    EXPECT_NE(app.modelTextures.front(), 0u);
    // The stem's material has no picture of its own. Its entry is 0, but it must exist, because
    // the list is indexed by material.
    EXPECT_EQ(app.modelTextures.back(), 0u);
}

// The whole path of a character, as a user takes it: the captain's card, a skinned glTF figure
// opened from the source step, Auto-fit, the left hand's dot dragged (the right one follows), the
// checks clean, a name and author, and the export of a pack holding the record, the model, the
// portrait and the project with its copy of the source model.
TEST_F(ModelMakerViewTest, ACaptainIsMadeFromAGltfFigureAndExportedAsAPack) {
    am::test::ScriptedDialogs dialogs;
    const std::vector<std::uint8_t> figure = ambrel::test::skinnedFigureGlb();
    writeText(path("figure.glb"), std::string(figure.begin(), figure.end()));
    setDisplaySize(1500, 880);
    mm::App& app = start({}, true);
    ASSERT_TRUE(app.referenceReady) << app.status;
    const auto ui = [&] { app.frame(); };
    frame(ui);
    frame(ui);
    ASSERT_TRUE(clickScoped("##start", {0, "card"}, ui));
    EXPECT_FALSE(app.showStart);
    EXPECT_EQ(app.target, mm::kTargetCaptain);
    frame(ui);
    frame(ui);
    // Queued before the press on the button, which opens the dialog and takes the answer within
    // the same click.
    dialogs.answer(path("figure.glb"));
    ASSERT_TRUE(click("##panel", "Open 3D model…", ui));
    settle();
    ASSERT_TRUE(app.modelLoaded) << app.status;
    EXPECT_TRUE(app.model.hasSkeleton);
    app.step = 1;
    frame(ui);
    ASSERT_TRUE(click("##panel", "Auto-fit", ui));
    app.step = 2;
    app.animIndex = -1;
    app.placement.symmetry = true;
    frame(ui);
    frame(ui);
    std::array<float, 2> hand{};
    // Asked only after Auto-fit and two frames, when the dots and the view have their places. A
    // position from before the fit could miss the dot.
    ASSERT_TRUE(app.projectToView(app.placement.markers.points[6], hand));
    // A few pixels only: enough to count as a drag while the hand stays near the body and the
    // checks have no error to report.
    drag(ImVec2(hand[0], hand[1]), ImVec2(hand[0] + 12.0f, hand[1] + 6.0f), ui);
    const mm::Vec3f left = app.placement.markers.points[6];
    EXPECT_EQ(app.placement.markers.points[5], (mm::Vec3f{-left[0], left[1], left[2]}));
    EXPECT_TRUE(app.placement.markersCustom);
    app.step = 4;
    for (int i = 0; i < 3; ++i) frame(ui);  // the refit, then the checks in an idle frame
    EXPECT_FALSE(app.checksPending);
    for (const mm::CheckMsg& note : app.checks.checkNotes) EXPECT_NE(note.severity, 2) << note.text;
    app.step = 5;
    app.charName = "Pip";
    app.charAuthor = "Ana";
    frame(ui);
    std::filesystem::create_directories(path("out"));
    dialogs.answer(path("out"));
    ASSERT_TRUE(click("##panel", "Export .ambrelchar file…", ui));
    ASSERT_EQ(app.status.rfind("Exported: ", 0), 0u) << app.status;
    EXPECT_FALSE(app.statusIsError);
    const std::string suffix = " (install it from the launcher: Characters button).";
    ASSERT_GT(app.status.size(), suffix.size());
    // "Exported: " is ten characters long. Without it and the hint at the end, the file's path is
    // left.
    const std::string file = app.status.substr(10, app.status.size() - 10 - suffix.size());
    am::CharacterPack pack;
    std::string error;
    ASSERT_TRUE(am::readCharPack(file, pack, error)) << error;
    EXPECT_EQ(pack.info.name, "Pip");
    EXPECT_EQ(pack.info.author, "Ana");
    EXPECT_FALSE(pack.portrait.empty());
    EXPECT_EQ(pack.modelData.size() > 4 ? std::string(pack.modelData.begin(), pack.modelData.begin() + 4) : "", "AHM1");
    bool sourceCopy = false;
    std::string project;
    for (const am::PackFile& entry : pack.projectFiles) {
        // The flag stays set once the copy is found, so the place of the entry in the pack does
        // not matter.
        sourceCopy = sourceCopy || entry.name == "source/figure.glb";
        if (entry.name == "project.json") project.assign(entry.bytes.begin(), entry.bytes.end());
    }
    EXPECT_TRUE(sourceCopy);
    // The project names the copy inside the pack and not the path on this machine, so the pack can
    // be opened again on another one.
    EXPECT_EQ(nlohmann::json::parse(project)["source"], "source/figure.glb");
}

}  // namespace
