// The map checks on documents made here: the list and its order, the symmetric counts, the route
// and compile steps, the cache, the ready button and its fixes, the budget counts, and the view's
// problem markers and name tags.
#include "tools/devodizo/map_checks.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "maplib/document/catalogues.h"
#include "maplib/document/text_table.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/edit_rules.h"
#include "tools/devodizo/view_projection.h"

namespace am::test {
namespace {

// A flat symmetric VS map that passes: one ship piece and one pellet.
ambrel::MapDoc passingMap() {
    ambrel::MapDoc map;
    // Later tests lean on these two places: the route test puts points at (100, 100) and (200,
    // 200), and the marker test looks for its marker above (100, 100). Moving either element
    // breaks them.
    map.pieces.push_back({0, 100, 100, ""});
    map.pellets.push_back({"pr01", 200, 200});
    return map;
}

// Each test starts with the passing map in a full editor, and the checks run on that document.
// Compile results are written by hand through compiled(), so a test decides which route graph or
// failure the checks see.
class MapChecksTest : public EditorAppFixture {
protected:
    void SetUp() override {
        EditorAppFixture::SetUp();
        // The cache test steps on from this time, so what counts there is the time passed since
        // its first call.
        now_ = 5000;
        app_.screen = 3;
        // No background compile: the tests set the last compile's result themselves.
        app_.lastCompileTime = std::numeric_limits<double>::infinity();
        load(passingMap());
    }
    void load(const ambrel::MapDoc& map) { app_.doc.reset(map, {}); }
    // Reads checkMap() itself, not the cached mapProblems(), so a change written straight into the
    // document shows at once, without touch() or a move of the clock.
    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const MapProblem& problem : app_.checkMap()) all.push_back(problem.text);
        return all;
    }
    // The route graph of a compile of the current document.
    void compiled(std::vector<std::array<float, 3>> points, std::vector<ambrel::RouteTextLink> links) {
        // A result counts as current only while its generation equals the document's change count.
        // A touch() after this call makes it stale.
        app_.previewResult.generation = static_cast<std::uint32_t>(app_.doc.changeCount);
        app_.previewResult.built = true;
        app_.previewResult.playable = true;
        std::int32_t id = 0;
        // The ids run 0, 1, 2 in the order given, so a link {0, 1} joins the first two points of
        // the list.
        for (const auto& p : points) app_.previewResult.routes.points.push_back({id++, {p[0], p[1], p[2]}, 50.0f});
        app_.previewResult.routes.links = std::move(links);
    }

    // The ready button alone: the editor's frame asks for a compile, which these tests make by hand.
    std::function<void()> readyUi_ = [this] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(800.0f, 600.0f));
        ImGui::Begin("##editor");
        app_.drawReadyButton();
        ImGui::End();
    };
};

// Each case changes a fresh passing map and gives the whole list expected, so an extra problem, a
// missing one or a different order fails.
TEST_F(MapChecksTest, ListsTheProblemsOfEachRuleInOrder) {
    struct Case {
        const char* name;
        std::function<void(ambrel::MapDoc&)> change;
        std::vector<std::string> expected;
    };
    const std::string pellets = "Hay demasiadas pastillas (el máximo son 48 en total).";
    // On a symmetric map each element counts twice: 24 pellets make 48, which is still allowed,
    // and 25 make 50, which is not. The limit itself is a valid count.
    const std::vector<Case> cases{
        {"passing", [](ambrel::MapDoc&) {}, {}},
        {"24 pellets count 48", [](ambrel::MapDoc& m) { m.pellets.resize(24, m.pellets[0]); }, {}},
        {"25 pellets count 50", [](ambrel::MapDoc& m) { m.pellets.resize(25, m.pellets[0]); }, {pellets}},
        {"25 pellets one-sided",
         [](ambrel::MapDoc& m) {
             // Without the mirrored half nothing is doubled, so the same 25 pellets count 25 and
             // stay under 48.
             m.rotate180 = false;
             m.pellets.resize(25, m.pellets[0]);
         },
         {}},
        {"9 guards count 18",
         [](ambrel::MapDoc& m) {
             // 9 guards and their copies make 18, over the limit of 16.
             m.guards.resize(9, ambrel::MapGuard{"ruzidi", 300, 300, {}});
         },
         {"Hay demasiados Grumpets (el máximo son 16 en total)."}},
        {"17 pieces count 34",
         [](ambrel::MapDoc& m) { m.pieces.resize(17, m.pieces[0]); },
         {"Hay demasiadas piezas de la nave (el máximo son 32 en total)."}},
        {"no piece",
         [](ambrel::MapDoc& m) { m.pieces.clear(); },
         {"Pon al menos una pieza de la nave para que haya algo que recoger."}},
        {"no pellet is advice",
         [](ambrel::MapDoc& m) { m.pellets.clear(); },
         {"Consejo: pon algunas pastillas para que los jugadores consigan más Budlet."}},
        {"mission: three blue Onions, red Budlet, no part, co-op with one captain",
         [](ambrel::MapDoc& m) {
             m.modes = ambrel::kModeCoop;
             m.story.enabled = true;
             // The second and third Onions each repeat the colour of the first, so the message is
             // expected twice, once per repeat and not once per colour. The fourth has another
             // colour and adds none.
             m.story.onions = {{0, 10, 10, false}, {0, 20, 20, false}, {0, 30, 30, false}, {7, 40, 40, false}};
         },
         {"Para coop hacen falta dos capitanes.",
          "La misión pide piezas de la nave: pon alguna (Poner cosas > Misión).",
          "Hay dos cebollas del mismo color en la misión.", "Hay dos cebollas del mismo color en la misión.",
          "Hay Budlet al empezar de un color sin su cebolla en la misión."}},
    };
    for (const Case& c : cases) {
        // Built again for each case, so that one case's change does not carry over into the next.
        ambrel::MapDoc map = passingMap();
        c.change(map);
        load(map);
        EXPECT_EQ(texts(), c.expected) << c.name;
    }
}

TEST_F(MapChecksTest, ElementsOnTheBorderOrOverHolesAndBrokenProps) {
    ambrel::MapDoc map = passingMap();
    ambrel::MapProp border;
    border.asset = "objects/weeds/weed1.mod";
    border.pos = {map.maxX, 0, 0};  // on the border: outside
    // Starts as a copy of the border prop, so the place, scale and asset must all be replaced for
    // it to have only its own two problems.
    ambrel::MapProp bad = border;
    bad.pos = {0, 0, 300};
    bad.scale = 0;
    bad.asset = "map:meshes/rock.mod";  // an unsaved map has no folder
    map.props = {border, bad};
    load(map);
    // The expected texts take their labels from the loaded document, so the test does not depend
    // on how elements are named.
    const std::string first = elementLabel(app_.doc.doc, makeRef(ElementKind::Prop, 0));
    const std::string second = elementLabel(app_.doc.doc, makeRef(ElementKind::Prop, 1));
    const std::vector<MapProblem> problems = app_.checkMap();
    // Fatal on a mismatch, since the lines below index three entries. The list goes by element,
    // and the second prop gives two entries, its scale before its asset.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].text, first + " está fuera del mapa.");
    EXPECT_EQ(problems[0].fix, ProblemFix::MoveInside);
    EXPECT_EQ(problems[0].element, makeRef(ElementKind::Prop, 0));
    EXPECT_EQ(problems[1].text, second + " tiene una escala inválida.");
    EXPECT_EQ(problems[1].fix, ProblemFix::NormalizeScale);
    EXPECT_EQ(problems[2].text, second + " usa un asset inexistente o dañado.");
    EXPECT_EQ(problems[2].fix, ProblemFix::DeleteElement);

    // Without ground every element but ponds and walls is over a hole; the piece's copy too.
    map = passingMap();
    map.terrain.none = true;
    map.ponds.push_back({});
    map.walls.push_back({});
    load(map);
    // This loop would also pass on an empty list; the search for the piece's copy below makes sure
    // that something was reported.
    for (const MapProblem& problem : app_.checkMap()) {
        ASSERT_TRUE(problem.hasElement) << problem.text;
        EXPECT_NE(problem.element.kind, static_cast<std::uint32_t>(ElementKind::Pond));
        EXPECT_NE(problem.element.kind, static_cast<std::uint32_t>(ElementKind::Wall));
        EXPECT_EQ(problem.fix, ProblemFix::FindGround);
    }
    // The map has one ship piece, placed on the first side. The message about the other side can
    // only come from checking its mirrored copy.
    const std::string piece = elementLabel(app_.doc.doc, makeRef(ElementKind::VsPiece, 0));
    const std::vector<std::string> listed = texts();
    EXPECT_NE(std::find(listed.begin(), listed.end(),
                        "La copia de «" + piece + "» del lado del Jugador 2 cae sobre un hueco."),
              listed.end());
}

TEST_F(MapChecksTest, APropWhoseModelFailedToLoadInTheViewIsReported) {
    ambrel::MapDoc map = passingMap();
    ambrel::MapProp cut;
    cut.asset = "cut:stage1/rock";  // a cut-out's id is fine until its model fails to load
    cut.pos = {0, 0, 300};
    ambrel::MapProp weed = cut;
    weed.asset = "objects/weeds/weed1.mod";  // the catalogue is not ready yet
    map.props = {cut, weed};
    load(map);
    // Neither asset is reported before the view has tried to load it: a model not known to be
    // broken must not be offered for deletion.
    EXPECT_EQ(texts(), std::vector<std::string>{});

    // The errors are keyed by asset. An entry alone is not enough to report a prop; it needs a
    // text too.
    app_.gpuModelErrors[weed.asset] = "";  // no text: not broken
    app_.gpuModelErrors[cut.asset] = "no se puede sacar el recorte";
    const std::vector<MapProblem> problems = app_.checkMap();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].element, makeRef(ElementKind::Prop, 0));
    EXPECT_EQ(problems[0].fix, ProblemFix::DeleteElement);
    EXPECT_EQ(problems[0].text,
              elementLabel(app_.doc.doc, makeRef(ElementKind::Prop, 0)) + " usa un asset inexistente o dañado.");
}

TEST_F(MapChecksTest, RoutesAndCompileFailuresOfTheCurrentCompileOnly) {
    // The base exit (0, 0) and the piece (100, 100) share a network; the pellet's point (200, 200)
    // is an island.
    compiled({{0, 0, 0}, {100, 0, 100}, {200, 0, 200}}, {{0, 1}});
    // Only the pellet is listed: its point is near enough, but no link leads to it from the base's
    // network.
    const std::string pellet = elementLabel(app_.doc.doc, makeRef(ElementKind::Pellet, 0));
    EXPECT_EQ(texts(), std::vector<std::string>{pellet + " no tiene una ruta alcanzable desde la base."});
    // Joins the pellet's point to the piece's, which is already linked to the base, so the path
    // 0-1-2 reaches everything.
    app_.previewResult.routes.links.push_back({1, 2});
    EXPECT_TRUE(texts().empty());
    // A point farther than max(2 x route step, 300) does not reach the element.
    app_.doc.doc.pellets[0].z = 560;
    // The pellet now stands 360 from its nearest point (560 - 200), too far to count as reached
    // although the point itself is linked.
    EXPECT_EQ(texts().size(), 1u);

    // Clearing the routes along with the playable flag leaves the compile's message as the one
    // thing to report.
    app_.previewResult.routes = {};
    app_.previewResult.playable = false;
    app_.previewResult.message = "vs: el mapa es demasiado grande";
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "El mapa es demasiado grande para el juego. Hazlo más pequeño o quita decoración."});
    // A message without a wording of its own is shown as the compiler gave it, while the one above
    // is turned into advice for the map's maker.
    app_.previewResult.message = "vs: falta algo";
    EXPECT_EQ(texts(), std::vector<std::string>{"vs: falta algo"});
    // Listed only when no other error is.
    app_.doc.doc.pieces.clear();
    // The failed compile is still current here, but its message gives way to the missing piece,
    // which the user can act on.
    EXPECT_EQ(texts(), std::vector<std::string>{"Pon al menos una pieza de la nave para que haya algo que recoger."});
    // A compile of an older version says nothing.
    app_.doc.doc.pieces.push_back({});
    // Raises the change count past the result's generation. The same failure text is still stored,
    // yet it is no longer listed.
    app_.doc.touch();
    EXPECT_TRUE(texts().empty());
}

TEST_F(MapChecksTest, TheCacheFollowsChangesAtOnceAndTheClockOncePerSecond) {
    // Fills the cache at time 5000; the steps below are measured from this call.
    EXPECT_TRUE(app_.mapProblems().empty());
    app_.doc.doc.pieces.clear();  // not counted as a change yet
    // Exactly 1000 later the cached list still holds, so the missing piece goes unnoticed. One
    // tick more, at 6001, and the list is made again.
    now_ += 1000;
    EXPECT_TRUE(app_.mapProblems().empty());
    now_ += 1;
    EXPECT_EQ(app_.mapProblems().size(), 1u);
    app_.doc.doc.pieces.push_back({});
    // The clock stands still from here on, so the change count alone must renew the list.
    app_.doc.touch();
    EXPECT_TRUE(app_.mapProblems().empty());
    app_.doc.doc.pieces.clear();
    // The document is edited without touch() and the clock has not moved, so only the compile
    // result's new generation can bring the missing piece into the list.
    app_.previewResult.generation = 7;
    EXPECT_EQ(app_.mapProblems().size(), 1u);
}

TEST_F(MapChecksTest, ReadyButtonCountsErrorsAndMoveInsideMakesItReady) {
    // Draws a frame before it searches, so the label found belongs to the document as it is now.
    auto hasButton = [this](const char* label) {
        frame(readyUi_);
        ImVec2 centre;
        return findItem("##editor", label, readyUi_, centre);
    };
    ambrel::MapDoc map = passingMap();
    map.pellets.clear();  // advice does not count
    load(map);
    EXPECT_TRUE(hasButton("    Listo para jugar##ready"));

    map.props.push_back({});
    // 40 past the edge puts the whole prop outside, which is one error with a MoveInside fix.
    map.props.back().pos = {map.maxX + 40, 0, 0};
    load(map);
    // Goes past the cache's one second, so the count is made from the map just loaded.
    now_ += 2000;
    EXPECT_TRUE(hasButton("    1 cosa por arreglar##ready"));
    map.props.push_back(map.props.back());
    load(map);
    EXPECT_TRUE(hasButton("    2 cosas por arreglar##ready"));

    ASSERT_TRUE(click("##editor", "    2 cosas por arreglar##ready", readyUi_));
    ASSERT_EQ(GImGui->OpenPopupStack.Size, 1);
    EXPECT_EQ(GImGui->OpenPopupStack[0].Window->Size.x, 440.0f);

    // One fix per turn. checkMap() runs again each time, so the front of the list is the first
    // prop's error and then, once that is gone, the second's.
    for (int i = 0; i < 2; ++i) {
        EditContext context = app_.editContext();
        applyFix(context, app_.checkMap().front());
    }
    // The margin is the larger of 10 and half the ground cell.
    EXPECT_DOUBLE_EQ(app_.doc.doc.props[0].pos[0], map.maxX - 25);
    // The map still has no pellets, so the advice is still listed, yet the button reads as ready.
    EXPECT_TRUE(hasButton("    Listo para jugar##ready"));
}

TEST_F(MapChecksTest, MarkersOverTheElementsSelectOnClick) {
    ambrel::MapDoc map = passingMap();
    map.terrain.none = true;  // every element over a hole
    load(map);
    // Any tool but 0 will do: the click must also put the tool back to 0, as checked at the end.
    app_.tool = 5;
    const ImVec2 viewSize(1600.0f, 900.0f);
    ScreenPoint anchor;
    // The marker is drawn 90 above the ground over the piece. The same projection as the view's
    // gives its place on the screen.
    ASSERT_TRUE(worldToScreen(app_.camera, viewSize.x / viewSize.y, Vec3{100.0f, 90.0f, 100.0f}, ScreenPoint{},
                              ScreenPoint{viewSize.x, viewSize.y}, anchor));
    bool hovered = false;
    const std::function<void()> view = [&] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(viewSize);
        ImGui::Begin("view", nullptr, ImGuiWindowFlags_NoDecoration);
        app_.drawProblemMarkers(ImVec2(0.0f, 0.0f), viewSize, hovered);
        ImGui::End();
    };
    // 20 pixels to the side misses the marker, while 5 right and 5 down, about 7 pixels away, hits
    // it. The marker's reach must stay between the two.
    moveMouse(ImVec2(anchor.x + 20.0f, anchor.y));
    frame(view);
    EXPECT_FALSE(hovered);
    moveMouse(ImVec2(anchor.x + 5.0f, anchor.y + 5.0f));
    frame(view);
    EXPECT_TRUE(hovered);
    // Press and release get a frame each, since ImGui reads the button's state once per frame and
    // would miss a click that began and ended between two.
    setMouseDown(true);
    frame(view);
    setMouseDown(false);
    frame(view);
    EXPECT_EQ(app_.doc.selection, std::vector<ElementRef>{makeRef(ElementKind::VsPiece, 0)});
    EXPECT_EQ(app_.tool, 0);
}

TEST_F(MapChecksTest, NameTagsStandOverBothStartsInTheirPlayersColour) {
    ambrel::MapDoc map = passingMap();
    // Set far apart on the x axis, so the two tags do not overlap and each can be sampled alone.
    map.bases[0].x = -400;
    map.bases[1].x = 400;
    load(map);
    const ImVec2 viewSize(1600.0f, 900.0f);
    const std::function<void()> view = [&] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(viewSize);
        ImGui::Begin("view", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        app_.drawElementNames(ImVec2(0.0f, 0.0f), viewSize);
        ImGui::End();
    };
    frame(view);
    const RgbaImage shot = screenshot();
    for (const auto& [x, red] : {std::pair{-400.0f, true}, std::pair{400.0f, false}}) {
        ScreenPoint p;
        ASSERT_TRUE(worldToScreen(app_.camera, viewSize.x / viewSize.y, Vec3{x, 90.0f, 0.0f}, ScreenPoint{},
                                  ScreenPoint{viewSize.x, viewSize.y}, p));
        // Just above the tag's lower edge, beside the text.
        const ImVec2 text = ImGui::CalcTextSize("Salida");
        // Two pixels left of the centred text and two above the anchor lies the tag's own fill,
        // clear of the letters.
        const auto px = static_cast<std::size_t>(p.x - text.x * 0.5f - 2.0f);
        const auto py = static_cast<std::size_t>(p.y - 2.0f);
        // Rows follow one another with four bytes a pixel, so pixel (px, py) starts at (py * width
        // + px) * 4.
        const std::uint8_t* rgba = &shot.pixels[(py * static_cast<std::size_t>(shot.width) + px) * 4];
        // The first start's tag must be more red than blue and the second's not. The brightness
        // check below rules out a dark pixel where no tag was drawn.
        EXPECT_EQ(rgba[0] > rgba[2], red) << x;
        EXPECT_GT(std::max(rgba[0], rgba[2]), 120) << x;
    }
}

TEST_F(MapChecksTest, BudgetCountsBothSidesAndBosses) {
    ambrel::MapDoc map = passingMap();
    map.guards.resize(2);
    map.enemies.resize(3);         // "swallow", an ordinary enemy
    map.enemies[0].type = "nope";  // not in the catalogue: an enemy
    const auto catalogue = ambrel::enemyCatalog();
    // Taken from the catalogue by its boss type, so the test names no particular boss. The check
    // below must stop the test before the iterator is read if there is none.
    const auto boss = std::find_if(catalogue.begin(), catalogue.end(), [](const auto& e) { return e.bossType >= 0; });
    ASSERT_NE(boss, catalogue.end());
    map.enemies[1].type = boss->id;
    map.objects.resize(5);
    const GameBudget budget = gameBudget(map);
    // Guards count as enemies too: two ordinary enemies and two guards, each doubled, make 4 + 4 =
    // 8. The boss is left out here and counted by itself, 1 * 2 = 2.
    EXPECT_EQ(budget.enemies, 2 * 2 + 2 * 2);
    EXPECT_EQ(budget.bosses, 2);
    EXPECT_EQ(budget.constructions, 10);
    EXPECT_EQ(budget.guards, 4);
    EXPECT_EQ(budget.pellets, 2);
}

}  // namespace
}  // namespace am::test
