// Whether the game can take the edited map: the checks of the document and the last preview
// compile, their cache, the ready button with its list and fixes, the game budget and the "!"
// markers over the elements in the view.
#include "tools/devodizo/map_checks.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "maplib/document/catalogues.h"
#include "maplib/document/course_gen_blocks.h"
#include "maplib/document/text_table.h"
#include "tools/common/config.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/edit_rules.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/routes.h"
#include "tools/devodizo/status_colours.h"
#include "tools/devodizo/view_projection.h"

namespace am {

namespace {

// The game's limits, counted over both sides of a symmetric map.
constexpr double kMaxEnemies = 80;
// Only the budget bars in drawChecks use this limit, so going over it adds no entry to the problem
// list. The enemy, construction and vertex limits work the same way.
constexpr double kMaxBosses = 40;
constexpr double kMaxConstructions = 64;
// checkMap also enforces this limit and the next two as errors. The messages there spell out 48,
// 32 and 16 in their text, so a changed value needs its message changed with it.
constexpr double kMaxPellets = 48;
constexpr double kMaxPieces = 32;
constexpr double kMaxGuards = 16;
constexpr double kMaxVertices = 250000;
// The list is rebuilt at most this often while nothing changes.
constexpr double kRecheckSeconds = 1.0;
// An element this far from its nearest route point, at the least, is still reached by it.
constexpr double kMinRouteReach = 300;
// The three marker sizes below mix units: the height is in world units above the ground, while
// both radii are in screen pixels. The hover radius is slightly larger than the drawn disc, so the
// pointer catches its rim too.
constexpr float kReadyListWidth = 440.0f;
constexpr float kMarkerHeight = 90.0f;
constexpr float kMarkerRadius = 11.0f;
constexpr float kMarkerHoverRadius = 13.0f;

// For problems of the map as a whole: the element and fix fields keep MapProblem's defaults. With
// `error` false the entry is advice and does not stop the map from being ready.
void addProblem(std::vector<MapProblem>& list, bool error, std::string text) {
    MapProblem problem;
    problem.error = error;
    problem.text = std::move(text);
    list.push_back(std::move(problem));
}

// A problem tied to an element is an error in every case. ProblemFix::None is allowed and leaves
// the row without a fix button.
void addElementProblem(std::vector<MapProblem>& list, const ElementRef& ref, ProblemFix fix, std::string text) {
    MapProblem problem;
    problem.error = true;
    problem.text = std::move(text);
    problem.hasElement = true;
    problem.element = ref;
    problem.fix = fix;
    list.push_back(std::move(problem));
}

// False for an empty list and for one that holds only advice, so a map with just the pellet tip
// still counts as ready.
bool hasError(const std::vector<MapProblem>& list) {
    return std::any_of(list.begin(), list.end(), [](const MapProblem& p) { return p.error; });
}

bool isKind(const ElementRef& ref, ElementKind kind) { return ref.kind == static_cast<std::uint32_t>(kind); }

// Gives the untranslated label, which the caller passes through tr. drawChecks tests for None
// before asking, so the empty text never reaches a button.
const char* fixLabel(ProblemFix fix) {
    switch (fix) {
        case ProblemFix::MoveInside:
            return "Mover dentro";
        case ProblemFix::FindGround:
            return "Buscar suelo cercano";
        case ProblemFix::DeleteElement:
            return "Borrar elemento";
        case ProblemFix::NormalizeScale:
            return "Normalizar escala";
        case ProblemFix::None:
            break;
    }
    return "";
}

// Replaces the whole selection instead of adding to it.
void selectOnly(EditDoc& edit, const ElementRef& ref) { edit.selection = {ref}; }

}  // namespace

// Counts from the document alone, without a compile. With rotate180 set, 3 guards, 2 ordinary
// enemies and 1 boss give 10 enemies (6 + 4), 2 bosses and 6 guards.
GameBudget gameBudget(const ambrel::MapDoc& doc) {
    const double sides = doc.rotate180 ? 2.0 : 1.0;
    GameBudget budget;
    // Guards are charged twice: here against the enemy limit and further down against their own.
    budget.enemies = sides * static_cast<double>(doc.guards.size());
    const auto catalogue = ambrel::enemyCatalog();
    for (const ambrel::MapEnemy& enemy : doc.enemies) {
        const auto entry = std::find_if(catalogue.begin(), catalogue.end(),
                                        [&](const ambrel::EnemyInfo& info) { return enemy.type == info.id; });
        // A type the catalogue does not know counts as an ordinary enemy, as does one with a
        // negative bossType.
        if (entry != catalogue.end() && entry->bossType >= 0) {
            budget.bosses += sides;
        } else {
            budget.enemies += sides;
        }
    }
    for (const ambrel::CourseGen& gen : doc.gens) {
        ambrel::CourseGenInfo info;
        // A generator whose object cannot be read adds nothing to the budget.
        if (!gen.readObject(info)) continue;
        // The "1one" type yields one object whatever its count says. Only a generator with
        // `mirror` set is doubled on a symmetric map: a count of 5 becomes 10 with it and stays 5
        // without. Object types other than "teki" and "boss" are left out.
        double count = info.generateType == "1one" ? 1.0 : static_cast<double>(info.count);
        if (gen.mirror) count *= sides;
        if (info.objectType == "teki") budget.enemies += count;
        if (info.objectType == "boss") budget.bosses += count;
    }
    budget.constructions = sides * static_cast<double>(doc.objects.size());
    budget.pellets = sides * static_cast<double>(doc.pellets.size());
    budget.pieces = sides * static_cast<double>(doc.pieces.size());
    budget.guards = sides * static_cast<double>(doc.guards.size());
    return budget;
}

// The compile is handed the change count as its unsigned generation; compared the same way.
bool App::previewCurrent() const { return previewResult.generation == static_cast<std::uint32_t>(doc.changeCount); }

// Both halves matter: an outdated result with no compile running is not shown as being checked,
// and neither is a running compile when the result at hand already matches the document.
bool App::previewBusyAndStale() const { return preview.busy() && !previewCurrent(); }

// Builds the list from scratch out of the document, the height grids, the model errors and the
// last preview, and changes none of them. Order counts: the compile's own failure is added only if
// nothing before it was an error, and the advice comes last. The drawing code goes through
// mapProblems instead, which caches this result.
std::vector<MapProblem> App::checkMap() const {
    const ambrel::MapDoc& map = doc.doc;
    const GroundQuery ground(map, stageHeightGrid, propHeightGrid);
    const bool symmetric = map.rotate180;
    const std::size_t sides = symmetric ? 2 : 1;
    std::vector<MapProblem> list;

    const std::vector<ElementRef> elements = listElements(map);
    for (const ElementRef& ref : elements) {
        // Walls skip the border and ground tests altogether; ponds take the border test but need
        // no ground under them.
        if (isKind(ref, ElementKind::Wall)) continue;
        const ElementTransform at = elementTransform(map, ref);
        const std::string label = elementLabel(map, ref);
        const bool pond = isKind(ref, ElementKind::Pond);
        // A point on the border is outside.
        if (at.x <= map.minX || at.x >= map.maxX || at.z <= map.minZ || at.z >= map.maxZ) {
            // Being outside comes first and hides the ground test, so an element beyond the border
            // gets the one message with the fix that applies to it.
            addElementProblem(list, ref, ProblemFix::MoveInside, label + ambrel::tr(" está fuera del mapa."));
        } else if (!pond && !ground.hasGroundAt(at.x, at.z)) {
            addElementProblem(list, ref, ProblemFix::FindGround,
                              label + ambrel::tr(" está sobre un hueco: ponle suelo debajo o muévelo."));
        }
        // The half turn puts the copy of (300, -200) at (-300, 200), and that is where ground is
        // looked for. This is a separate test, so an element with a hole on both sides gets two
        // entries.
        if (symmetric && elementCaps(ref.kind).gameMirrored && !pond && !ground.hasGroundAt(-at.x, -at.z) &&
            map.minX < at.x && at.x < map.maxX) {
            addElementProblem(list, ref, ProblemFix::FindGround,
                              std::string(ambrel::tr("La copia de «")) + label +
                                  ambrel::tr("» del lado del Jugador 2 cae sobre un hueco."));
        }
    }

    if ((map.modes & ambrel::kModeVs) != 0) {
        if (map.pieces.empty())
            addProblem(list, true, ambrel::tr("Pon al menos una pieza de la nave para que haya algo que recoger."));
        // The limit itself is allowed: on a symmetric map 16 pieces make 32 and pass, 17 make 34
        // and do not.
        if (map.pieces.size() * sides > static_cast<std::size_t>(kMaxPieces))
            addProblem(list, true, ambrel::tr("Hay demasiadas piezas de la nave (el máximo son 32 en total)."));
    }

    const ambrel::MapStory& story = map.story;
    // `modes` is a set of bits, so one map can go through both the VS checks above and these. A
    // story that is switched off is not checked.
    if (story.enabled && (map.modes & (ambrel::kModeSolo | ambrel::kModeCoop)) != 0) {
        if ((map.modes & ambrel::kModeCoop) != 0 && story.captainCount < 2)
            addProblem(list, true, ambrel::tr("Para coop hacen falta dos capitanes."));
        if (story.objective == "parts" && story.parts.empty())
            addProblem(list, true, ambrel::tr("La misión pide piezas de la nave: pon alguna (Poner cosas > Misión)."));
        std::array<bool, ambrel::kColorCount> seen{};
        for (const ambrel::StoryOnion& onion : story.onions) {
            // Colours outside the table are skipped before they can be used as an index; such an
            // onion also does not count as the onion of any colour.
            if (onion.color < 0 || onion.color >= ambrel::kColorCount) continue;
            if (seen[static_cast<std::size_t>(onion.color)])
                addProblem(list, true, ambrel::tr("Hay dos cebollas del mismo color en la misión."));
            // Marked after the test, so the first onion of a colour passes and each further one
            // adds a message: three of one colour give two.
            seen[static_cast<std::size_t>(onion.color)] = true;
        }
        for (std::size_t colour = 0; colour < seen.size(); ++colour) {
            // Needs the completed table, hence the second loop. startBudlet is indexed by the same
            // colour numbers and must have an entry for each of them.
            if (story.startBudlet[colour] > 0 && !seen[colour])
                addProblem(list, true, ambrel::tr("Hay Budlet al empezar de un color sin su cebolla en la misión."));
        }
    }

    // These two limits stand outside the mode tests and apply to every map.
    if (map.pellets.size() * sides > static_cast<std::size_t>(kMaxPellets))
        addProblem(list, true, ambrel::tr("Hay demasiadas pastillas (el máximo son 48 en total)."));
    if (map.guards.size() * sides > static_cast<std::size_t>(kMaxGuards))
        addProblem(list, true, ambrel::tr("Hay demasiados Grumpets (el máximo son 16 en total)."));

    for (std::size_t i = 0; i < map.props.size(); ++i) {
        const ambrel::MapProp& prop = map.props[i];
        const ElementRef ref = makeRef(ElementKind::Prop, static_cast<std::int32_t>(i));
        const std::string label = elementLabel(map, ref);
        // The finite test is needed because nan compares false with both bounds and would pass
        // them. Valid scales are above 0 and up to 20 inclusive. A prop can have this problem and
        // the asset one below at the same time.
        if (!std::isfinite(prop.scale) || prop.scale <= 0 || prop.scale > 20)
            addElementProblem(list, ref, ProblemFix::NormalizeScale, label + ambrel::tr(" tiene una escala inválida."));
        if (!assetUsable(prop.asset))
            addElementProblem(list, ref, ProblemFix::DeleteElement,
                              label + ambrel::tr(" usa un asset inexistente o dañado."));
    }

    const ambrel::RouteData& routes = previewResult.routes;
    // Routes of an older compile would judge elements against ground that has since changed, so
    // the test waits for a current result. Without route points it is skipped, not failed.
    if (previewCurrent() && !routes.points.empty()) {
        // Two points with the same group value are connected; this is what decides whether an
        // element can be reached from the start.
        const RouteGroups groups = routeComponents(routes);
        // The start is the first base when VS is among the modes or there is no story, and the
        // first captain otherwise.
        const bool fromBase = (map.modes & ambrel::kModeVs) != 0 || !story.enabled;
        const double startX = fromBase ? map.bases[0].x : story.captains[0].x;
        const double startZ = fromBase ? map.bases[0].z : story.captains[0].z;
        const std::int32_t start = nearestRoutePoint(routes, startX, startZ);
        // For example, a routeStep of 100 gives 200 and is raised to 300, while a step of 200
        // gives 400.
        const double reach = std::max(2.0 * map.routeStep, kMinRouteReach);
        for (const ElementRef& ref : elements) {
            // Only these four kinds need a route to the start; other elements are not tested.
            if (!isKind(ref, ElementKind::Pellet) && !isKind(ref, ElementKind::VsPiece) &&
                !isKind(ref, ElementKind::BigPiece) && !isKind(ref, ElementKind::StoryPart))
                continue;
            const ElementTransform at = elementTransform(map, ref);
            const std::int32_t nearest = nearestRoutePoint(routes, at.x, at.z);
            bool reachable = false;
            // Both points must exist and have a group before the groups are compared. If any of
            // this fails, the element stays unreachable.
            if (start >= 0 && nearest >= 0 && groups.contains(start) && groups.contains(nearest) &&
                groups.at(start) == groups.at(nearest)) {
                // `nearest` is a point's index field, not its position in the vector, so the point
                // has to be searched for.
                const auto point = std::find_if(routes.points.begin(), routes.points.end(),
                                                [&](const ambrel::RoutePoint& p) { return p.index == nearest; });
                // The distance is horizontal and ignores height. Offsets of 180 and 240 make
                // exactly 300, which still counts as reached with the smallest reach.
                const double dx = point->pos[0] - at.x;
                const double dz = point->pos[2] - at.z;
                reachable = std::sqrt(dx * dx + dz * dz) <= reach;
            }
            if (!reachable)
                addElementProblem(list, ref, ProblemFix::None,
                                  elementLabel(map, ref) + ambrel::tr(" no tiene una ruta alcanzable desde la base."));
        }
    }

    // The compile's message is a last resort: when a check above has already found an error, that
    // entry is the more specific one and this is left out.
    if (previewCurrent() && !previewResult.playable && !previewResult.message.empty() && !hasError(list)) {
        // The cause is recognised by its translated wording, so this phrase and the compile's
        // message must stay in step in each language; otherwise the raw message is shown.
        const bool tooBig = previewResult.message.find(ambrel::tr("demasiado grande")) != std::string::npos;
        addProblem(list, true,
                   tooBig
                       ? ambrel::tr("El mapa es demasiado grande para el juego. Hazlo más pequeño o quita decoración.")
                       : previewResult.message);
    }

    if (map.pellets.empty())
        addProblem(list, false,
                   ambrel::tr("Consejo: pon algunas pastillas para que los jugadores consigan más Budlet."));
    return list;
}

// Decides by the kind of id: "map:" assets must exist as files, "cut:" ones only must not have
// failed to load, and the rest must be in the catalogue without an error.
bool App::assetUsable(const std::string& asset) const {
    // A model the view failed to load is damaged whatever its id says.
    const auto failed = gpuModelErrors.find(asset);
    const bool broken = failed != gpuModelErrors.end() && !failed->second.empty();
    if (asset.starts_with("map:")) {
        const std::string path = resolveAssetPath(asset);
        if (broken || path.empty()) return false;
        try {
            // The error_code form answers false for a missing or unreadable file instead of
            // throwing. The handler below covers only a path whose text cannot be converted.
            std::error_code error;
            return std::filesystem::is_regular_file(pathFromUtf8(path), error);
        } catch (const std::range_error&) {
            return false;
        }
    }
    // Until the catalogue is ready a missing entry proves nothing, so props are not reported as
    // nonexistent while it loads.
    if (asset.starts_with("cut:") || !catalogReady) return !broken;
    const auto entry = std::find_if(assetEntries().begin(), assetEntries().end(),
                                    [&](const ambrel::AssetEntry& e) { return e.path == asset; });
    return entry != assetEntries().end() && !broken && entry->error.empty();
}

// Returns the cached list itself; a later call may replace its contents, so code that edits the
// map while walking the problems takes a copy.
const std::vector<MapProblem>& App::mapProblems() {
    const double now = clockSeconds();
    // The change count notices edits, the generation a newly arrived compile result.
    const bool changed = checkedChangeCount != doc.changeCount || checkedGeneration != previewResult.generation;
    // The timed rebuild picks up what neither counter shows, such as a mesh file deleted from
    // disk, a model that failed to load or the catalogue becoming ready.
    if (changed || now - lastCheckTime > kRecheckSeconds) {
        checkedChangeCount = doc.changeCount;
        checkedGeneration = previewResult.generation;
        lastCheckTime = now;
        checkedProblems = checkMap();
    }
    return checkedProblems;
}

void App::drawChecks() {
    ImGuiCompat::SeparatorText(ambrel::tr("¿Está listo para jugar?"));
    // A copy, since the buttons below edit the document in the middle of the loop and `problem`
    // must stay valid through the rest of its row.
    const std::vector<MapProblem> problems = mapProblems();
    // Tested before the errors because the verdict may change when the running compile ends. Only
    // the heading differs: the list known so far is still drawn under it.
    if (previewBusyAndStale()) {
        ImGui::TextColored(kStatusNeutral, "%s", ambrel::tr("Comprobando..."));
    } else if (hasError(problems)) {
        ImGui::TextColored(kStatusRed, "%s", ambrel::tr("Todavía no. Arregla esto:"));
    } else {
        ImGui::TextColored(kStatusGreen, "%s", ambrel::tr("¡Sí! Pulsa «Probar en el juego»."));
    }
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const MapProblem& problem = problems[i];
        // Rows repeat the same button labels; the pushed index gives each its own ImGui identity.
        // The matching PopID must be reached on every pass.
        ImGui::PushID(static_cast<int>(i));
        ImGui::Bullet();
        ImGui::PushStyleColor(ImGuiCol_Text, problem.error ? kStatusRed : kStatusAmber);
        ImGui::TextWrapped("%s", problem.text.c_str());
        ImGui::PopStyleColor();
        if (problem.hasElement && ImGui::SmallButton(ambrel::tr("Llévame allí"))) {
            selectOnly(doc, problem.element);
            tool = kToolMove;
            focusSelection();
        }
        if (problem.fix != ProblemFix::None) {
            // Joins the line only when the button that leads to the element was drawn before it.
            if (problem.hasElement) ImGui::SameLine();
            if (ImGui::SmallButton(ambrel::tr(fixLabel(problem.fix)))) {
                EditContext context = editContext();
                applyFix(context, problem);
            }
            // A hole has two remedies: the fix above moves the element to ground, this one leaves
            // it in place and brings the ground to it.
            if (problem.fix == ProblemFix::FindGround) {
                ImGui::SameLine();
                if (ImGui::SmallButton(ambrel::tr("Crear suelo debajo"))) {
                    EditContext context = editContext();
                    createGroundUnder(context, problem.element);
                }
            }
        }
        ImGui::PopID();
    }

    ImGui::Spacing();
    ImGui::TextColored(kStatusNeutral, "%s", ambrel::tr("Presupuesto del juego:"));
    // The vertex count comes from the last compile that built, so it can lag behind the edits. The
    // other bars are counted from the document in each frame the list is drawn.
    if (previewResult.built)
        budgetBar(ambrel::tr("Vértices"), static_cast<double>(previewResult.vertexCount), kMaxVertices);
    const GameBudget budget = gameBudget(doc.doc);
    budgetBar(ambrel::tr("Enemigos"), budget.enemies, kMaxEnemies);
    budgetBar(ambrel::tr("Jefes"), budget.bosses, kMaxBosses);
    budgetBar(ambrel::tr("Construcciones"), budget.constructions, kMaxConstructions);
    budgetBar(ambrel::tr("Pastillas"), budget.pellets, kMaxPellets);
    if ((doc.doc.modes & ambrel::kModeVs) != 0) budgetBar(ambrel::tr("Piezas"), budget.pieces, kMaxPieces);
    budgetBar(ambrel::tr("Guardianes"), budget.guards, kMaxGuards);
}

std::string App::readyText() {
    const std::vector<MapProblem>& problems = currentProblems();
    if (previewBusyAndStale()) return ambrel::tr("Comprobando...");
    // Advice is not counted, so the number matches the red rows of the list and not its length.
    const auto errors = std::count_if(problems.begin(), problems.end(), [](const MapProblem& p) { return p.error; });
    if (errors == 0) return ambrel::tr("Listo para jugar");
    if (errors == 1) return ambrel::tr("1 cosa por arreglar");
    char text[128];
    // The translation serves as the format and must keep its single %d. A text longer than the
    // buffer is cut, not overrun.
    std::snprintf(text, sizeof text, ambrel::tr("%d cosas por arreglar"), static_cast<int>(errors));
    return text;
}

void App::drawReadyButton() {
    const std::string text = readyText();
    const std::vector<MapProblem>& problems = mapProblems();
    // The same order as in drawChecks, a running check before errors, but errors show amber here
    // where the list uses red.
    ImVec4 dot = kStatusGreen;
    if (previewBusyAndStale()) {
        dot = kStatusNeutral;
    } else if (hasError(problems)) {
        dot = kStatusAmber;
    }
    // ImGui does not show what follows "##", and the width measured below leaves it out as well.
    const std::string label = "    " + text + "##ready";
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.13f, 0.16f, 0.13f, 1.0f));
    // Taken before the button, which moves the cursor. The dot's centre lies 17 pixels down, half
    // of the button's height of 34.
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    // The four spaces leave room for the dot.
    const bool clicked =
        ImGui::Button(label.c_str(), ImVec2(ImGui::CalcTextSize(label.c_str(), nullptr, true).x + 44.0f, 34.0f));
    // Popped at once so that the tooltip and the popup's own buttons keep the normal colour.
    ImGui::PopStyleColor();
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(corner.x + 17.0f, corner.y + 17.0f), 6.0f,
                                                ImGui::GetColorU32(dot));
    // Refers to the last item, which is still the button because drawing the dot adds none. An
    // item placed in between would take over the tooltip.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ambrel::tr("¿Está listo para jugar? Pulsa para ver la lista."));
    if (clicked) ImGui::OpenPopup("##ready_list");
    // The width is fixed; a height of 0 lets the popup fit its content.
    ImGui::SetNextWindowSize(ImVec2(kReadyListWidth, 0.0f));
    if (ImGui::BeginPopup("##ready_list")) {
        drawChecks();
        ImGui::EndPopup();
    }
}

// Draws over the view whose rectangle is given. `hovered` is only ever set to true here, so the
// caller must clear it beforehand.
void App::drawProblemMarkers(ImVec2 viewPos, ImVec2 viewSize, bool& hovered) {
    const std::vector<MapProblem> problems = mapProblems();
    const GroundQuery ground(doc.doc, stageHeightGrid, propHeightGrid);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ScreenPoint corner{viewPos.x, viewPos.y};
    const ScreenPoint size{viewSize.x, viewSize.y};
    // A view of zero height would divide by zero, so the editor's own aspect is used then.
    const float aspect = viewSize.y > 0.0f ? viewSize.x / viewSize.y : viewAspect();
    for (const MapProblem& problem : problems) {
        // A listed problem may refer to an element that is gone, so the reference is checked
        // before its transform is read.
        if (!problem.hasElement || !doc.isValid(problem.element)) continue;
        const ElementTransform at = elementTransform(doc.doc, problem.element);
        const auto g = static_cast<float>(ground.groundHeight(at.x, at.z));
        const auto x = static_cast<float>(at.x);
        const auto z = static_cast<float>(at.z);
        ScreenPoint anchor;
        ScreenPoint foot;
        // The disc floats above the ground point and a line joins the two; if either cannot be
        // projected, the whole marker is dropped.
        if (!worldToScreen(camera, aspect, Vec3{x, g + kMarkerHeight, z}, corner, size, anchor) ||
            !worldToScreen(camera, aspect, Vec3{x, g, z}, corner, size, foot))
            continue;
        // Only the disc must lie within the view; the foot of the line may fall outside it.
        if (anchor.x < viewPos.x || anchor.y < viewPos.y || anchor.x > viewPos.x + viewSize.x ||
            anchor.y > viewPos.y + viewSize.y)
            continue;
        const ImU32 colour = problem.error ? IM_COL32(222, 70, 55, 245) : IM_COL32(236, 172, 44, 245);
        const ImVec2 a(anchor.x, anchor.y);
        // Drawn first so that the disc covers the line's upper end.
        list->AddLine(a, ImVec2(foot.x, foot.y), colour, 2.0f);
        list->AddCircleFilled(a, kMarkerRadius, colour);
        list->AddCircle(a, kMarkerRadius, IM_COL32(255, 255, 255, 200), 0, 1.5f);
        const ImVec2 mark = ImGui::CalcTextSize("!");
        list->AddText(ImVec2(a.x - mark.x * 0.5f, a.y - mark.y * 0.5f), IM_COL32(255, 255, 255, 255), "!");
        const float dx = mouse.x - a.x;
        const float dy = mouse.y - a.y;
        // Compares squares, which needs no root: offsets of 12 and 5 give 169, exactly 13 squared,
        // and still hit.
        if (dx * dx + dy * dy <= kMarkerHoverRadius * kMarkerHoverRadius) {
            hovered = true;
            ImGui::SetTooltip("%s\n\n%s", problem.text.c_str(), ambrel::tr("Clic: elegirlo"));
            // Where markers overlap, each one under the pointer handles the click in turn, and the
            // last in the list keeps the selection. Unlike the list's button, this does not call
            // focusSelection.
            if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
                selectOnly(doc, problem.element);
                tool = kToolMove;
            }
        }
    }
}

}  // namespace am
