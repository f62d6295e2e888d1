// The selection panel's section for one element: the gameplay properties of its kind with short
// explanations, its reaction and its technical information.
#include "tools/devodizo/element_properties.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "maplib/document/catalogues.h"
#include "maplib/document/course_gen_blocks.h"
#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/element_models.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/slugs.h"
#include "tools/devodizo/status_colours.h"

namespace am {

namespace {

constexpr double kMinArcRadius = 60.0;
constexpr double kDegreesPerSegment = 15.0;
constexpr std::int32_t kMinSegments = 3;
constexpr double kFirstArcEnd = 90.0;
// The position in this list is the colour number given to pelletId: 0 red, 1 blue, 2 yellow. Story
// Onions count differently, with 0 blue and 1 red, so the two lists cannot be exchanged.
constexpr std::array<const char*, 3> kPelletColours{"Roja", "Azul", "Amarilla"};
constexpr std::array<std::int32_t, 4> kPelletNumbers{1, 5, 10, 20};
constexpr std::array<const char*, 4> kRespawnItems{"Como en el juego (los jefes no)", "Siempre", "Nunca",
                                                   "Al cabo de unos días"};
// The words stored in the map, in the same order as kRespawnItems: one index is used for both
// lists, so a new entry must go into both at the same place.
constexpr std::array<const char*, 4> kRespawnTexts{"auto", "always", "never", "days"};
// Upper end of the day sliders, and also of the creature counts of course generators.
constexpr int kMaxDay = 30;
constexpr std::size_t kPartLabelBytes = 96;  // 95 and the end

bool isKind(const ElementRef& ref, ElementKind kind) { return ref.kind == static_cast<std::uint32_t>(kind); }

// The text goes through "%s", so a percent sign in it is shown as it is and not read as a format.
void muted(const char* text) { ImGui::TextColored(kStatusNeutral, "%s", text); }

// The id is the one thing stored. It is split into colour and number, and a click builds a new id
// from the clicked half and the other half as it was: a red 5 with 20 clicked becomes pelletId(0,
// 20).
bool pelletControls(std::string& id) {
    const PelletLook look = readPelletId(id);
    bool changed = false;
    for (std::size_t c = 0; c < kPelletColours.size(); ++c) {
        if (c > 0) ImGui::SameLine();
        if (toggleButton(ambrel::tr(kPelletColours[c]), look.colour == static_cast<std::int32_t>(c),
                         ImVec2(90.0f, 0.0f))) {
            id = pelletId(static_cast<std::int32_t>(c), look.number);
            changed = true;
        }
    }
    for (std::size_t n = 0; n < kPelletNumbers.size(); ++n) {
        if (n > 0) ImGui::SameLine();
        char label[16];
        std::snprintf(label, sizeof label, "%d", kPelletNumbers[n]);
        if (toggleButton(label, look.number == kPelletNumbers[n], ImVec2(64.0f, 0.0f))) {
            id = pelletId(look.colour, kPelletNumbers[n]);
            changed = true;
        }
    }
    noteText(ambrel::tr("El número es cuántos Budlet salen al llevarla a la cebolla de su color."));
    return changed;
}

bool pieceControls(ambrel::VsPiece& piece) {
    bool changed = false;
    // An empty part means the game chooses. A part the catalogue does not know shows the same note
    // as an empty one, but its id stays stored.
    if (const ambrel::ShipPartInfo* part = piece.part.empty() ? nullptr : findShipPart(piece.part)) {
        // The translated text is the format here, so a translation must keep both %d, carriers
        // first and the maximum second.
        ImGui::TextColored(kStatusNeutral, ambrel::tr("La levantan %d Budlet (más rápido con %d)."), part->carriers,
                           part->maxCarriers);
        if (ImGui::SmallButton(ambrel::tr("Que la elija el juego"))) {
            // Hands the choice back to the game; the kind set below stays as it was.
            piece.part.clear();
            changed = true;
        }
    } else {
        noteText(ambrel::tr("Pieza elegida por el juego según su tipo. Para una concreta, ponla desde «Poner cosas»."));
    }
    // Kinds 0, 1 and 2 all light the first button, but clicking it stores 0, so a piece of kind 2
    // becomes kind 0. The lit states are worked out before the clicks, so a new choice lights up
    // the next time the panel is drawn.
    const struct {
        const char* label;
        bool on;
        std::int32_t kind;
    } toggles[] = {{"Normal", piece.kind >= 0 && piece.kind <= 2, 0},
                   {"Vigilada (junto a un Grumpet)", piece.kind == 3, 3},
                   {"En el agua", piece.kind == 4, 4}};
    for (const auto& toggle : toggles) {
        if (toggleButton(ambrel::tr(toggle.label), toggle.on, ImVec2(-1.0f, 0.0f))) {
            piece.kind = toggle.kind;
            changed = true;
        }
    }
    noteText(ambrel::tr("Cada pieza llevada al cohete da puntos. La de en medio vale más."));
    return changed;
}

bool wallControls(ambrel::MapWall& wall) {
    bool changed = sliderDouble(ambrel::tr("Altura"), wall.height, 20.0f, 600.0f, "%.0f");
    // The |= always runs the widget on its right. Written as changed || slider, the slider would
    // vanish while the one above it is being dragged.
    changed |= sliderDouble(ambrel::tr("Grosor"), wall.thickness, 10.0f, 200.0f, "%.0f");
    if (!wall.arc) noteText(ambrel::tr("Arrastra los círculos de los extremos para alargarlo o girarlo."));
    // The checkbox works on a copy because setWallCurved compares the wanted shape with wall.arc.
    // Ticking wall.arc directly would make it return before it converts the wall.
    bool curved = wall.arc;
    if (ImGui::Checkbox(ambrel::tr("Muro curvo"), &curved)) {
        setWallCurved(wall, curved);
        changed = true;
    }
    if (wall.arc) {
        changed |= sliderDouble(ambrel::tr("Radio"), wall.radius, 40.0f, 2000.0f, "%.0f");
        // The slider shows the opened angle, which is not stored. The start stays put and the end
        // moves: from 30 with 120 degrees gives an end at 150.
        double closes = wall.to - wall.from;
        if (sliderDouble(ambrel::tr("Cuánto cierra"), closes, 10.0f, 360.0f, "%.0f°")) {
            wall.to = wall.from + closes;
            changed = true;
        }
        // Worked out each time a curved wall's section is drawn, after the angle slider, so the
        // count follows the angle: 90 degrees give 6 pieces, 120 give 8. A stored count that does
        // not fit is replaced and reported as a change, which is why the comparison stands before
        // the assignment.
        const std::int32_t segments = curvedWallSegments(wall);
        changed |= segments != wall.segments;
        wall.segments = segments;
    }
    return changed;
}

bool pondControls(ambrel::MapPond& pond) {
    bool changed = sliderDouble(ambrel::tr("Ancho"), pond.radiusX, 40.0f, 1500.0f, "%.0f");
    changed |= sliderDouble(ambrel::tr("Largo"), pond.radiusZ, 40.0f, 1500.0f, "%.0f");
    // The upper end stays 20 below the smaller radius, to leave a ring of water: radii 300 and 200
    // allow an island of 180. It is taken after the two sliders above, so it uses the radii just
    // set.
    const auto island = static_cast<float>(std::min(pond.radiusX, pond.radiusZ) - 20.0);
    changed |= sliderDouble(ambrel::tr("Isla en el centro"), pond.island, 0.0f, island, "%.0f");
    noteText(ambrel::tr("Solo los Budlet azules pueden entrar en el agua."));
    return changed;
}

// Day 0 has a special meaning, shown as zeroText in place of the number. That text is passed as
// the slider's format, so it must not contain a percent sign.
bool daySlider(const char* label, std::int32_t& day, const char* zeroText) {
    // Typed days too stay in range: the map reader refuses a negative day.
    return ImGui::SliderInt(label, &day, 0, kMaxDay, day == 0 ? zeroText : "%d", ImGuiSliderFlags_AlwaysClamp);
}

bool respawnControls(ambrel::MapEnemy& enemy) {
    bool changed = false;
    // A stored word that is not in the list is shown as the first entry, and stays in the map
    // until another is picked.
    std::size_t current = 0;
    for (std::size_t i = 0; i < kRespawnTexts.size(); ++i) {
        if (enemy.respawn == kRespawnTexts[i]) current = i;
    }
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo(ambrel::tr("Si se le derrota, vuelve"), ambrel::tr(kRespawnItems[current]))) {
        for (std::size_t i = 0; i < kRespawnItems.size(); ++i) {
            if (ImGui::Selectable(ambrel::tr(kRespawnItems[i]), i == current)) {
                // Written at once, so the check for "days" below shows or hides its slider in the
                // same pass.
                enemy.respawn = kRespawnTexts[i];
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    // The number of days is kept while another choice is active and comes back when "days" is
    // picked again.
    if (enemy.respawn == "days")
        changed |= ImGui::SliderInt(ambrel::tr("Días hasta que vuelve"), &enemy.respawnDays, 1, kMaxDay, "%d",
                                    ImGuiSliderFlags_AlwaysClamp);
    changed |= daySlider(ambrel::tr("Sale desde el día"), enemy.fromDay, ambrel::tr("el primero"));
    changed |= daySlider(ambrel::tr("Sale hasta el día"), enemy.untilDay, ambrel::tr("siempre"));
    // An end of 0 means no end and is left alone. Otherwise the end may not lie before the start:
    // start 12 with end 8 gives end 12, whichever of the two sliders was moved.
    if (enemy.untilDay != 0 && enemy.untilDay < enemy.fromDay) {
        enemy.untilDay = enemy.fromDay;
        changed = true;
    }
    return changed;
}

bool constructionControls(ambrel::MapConstruction& object) {
    bool changed = false;
    // A kind missing from the catalogue loses its description here, but still gets the controls
    // below, which go by the kind's name.
    if (const ambrel::ConstructionInfo* info = findConstruction(object.kind)) noteText(ambrel::tr(info->description));
    // Compared by prefix, so the variants of bridges and slopes share these controls.
    if (object.kind.starts_with("bridge") || object.kind.starts_with("slope")) {
        ImGui::TextUnformatted(ambrel::tr("Trabajo para construirlo:"));
        // The stored amounts are 1, 2 and 4. Another amount lights no button and stays until one
        // is clicked.
        const struct {
            const char* label;
            std::int32_t work;
        } toggles[] = {{"Poco", 1}, {"Normal", 2}, {"Mucho", 4}};
        for (std::size_t i = 0; i < std::size(toggles); ++i) {
            if (i > 0) ImGui::SameLine();
            if (toggleButton(ambrel::tr(toggles[i].label), object.work == toggles[i].work, ImVec2(90.0f, 0.0f))) {
                object.work = toggles[i].work;
                changed = true;
            }
        }
        noteText(ambrel::tr("Se construye hacia donde mira: gíralo con el aro (E)."));
    }
    if (object.kind == "push_rock") {
        changed |= sliderDouble(ambrel::tr("Hasta dónde se empuja"), object.push, 50.0f, 1500.0f, "%.0f");
        noteText(ambrel::tr("La línea amarilla enseña hacia dónde va. Gíralo con el aro (E)."));
    }
    return changed;
}

bool courseGenControls(ambrel::CourseGen& gen, bool offerMirror) {
    noteText(ambrel::tr("Lo crea el juego igual que en la historia, y recuerda de un día a otro lo que pase con él."));
    // A working copy: the sliders change info, and the generator itself changes when writeObject
    // puts it back.
    ambrel::CourseGenInfo info;
    // When the generator's object cannot be read, the section ends here, without sliders and
    // without the mirror choice.
    if (!gen.readObject(info)) return false;
    bool edited = false;
    // The has flags say which values this generator carries; a value it lacks gets no slider.
    if (info.hasRadius)
        edited |= ImGui::SliderFloat(ambrel::tr("Radio donde salen"), &info.radius, 0.0f, 500.0f, "%.0f");
    if (info.hasMinimum)
        edited |= ImGui::SliderInt(ambrel::tr("Cuántos salen como mínimo"), &info.minimum, 0, kMaxDay, "%d");
    if (info.hasCount) {
        // With a minimum, the count is the upper end of a range; alone, it is the exact number.
        const char* label = info.hasMinimum ? "Cuántos salen como máximo" : "Cuántos salen";
        edited |= ImGui::SliderInt(ambrel::tr(label), &info.count, 0, kMaxDay, "%d");
    }
    if (info.hasAngle) edited |= ImGui::SliderInt(ambrel::tr("Giro"), &info.angle, 0, 359, "%d°");
    if (info.hasRespawn)
        edited |= daySlider(ambrel::tr("Vuelve a salir a los días"), info.respawnDays, ambrel::tr("no vuelve"));
    // Written only after an edit, so looking at a generator leaves its stored text untouched.
    if (edited) gen.writeObject(info);
    bool changed = edited;
    // The mirror flag lies in the generator, outside the object, so it needs no writeObject but
    // still counts as a change.
    if (offerMirror) {
        changed |= ImGui::Checkbox(ambrel::tr("Repetir en el lado del Jugador 2"), &gen.mirror);
        noteText(ambrel::tr("En VS, el juego pone otro igual en el sitio contrario (girado media vuelta)."));
    }
    return changed;
}

// The caller sets storyModes when the map can be played solo or in coop; it only decides which
// note is shown.
bool storyOnionControls(ambrel::StoryOnion& onion, bool storyModes) {
    bool changed = false;
    // The position is the stored colour: 0 blue, 1 red, 2 yellow, the same numbers that
    // elementTint turns into a tint.
    const char* colours[] = {"Azul", "Roja", "Amarilla"};
    for (std::int32_t c = 0; c < 3; ++c) {
        if (c > 0) ImGui::SameLine();
        if (toggleButton(ambrel::tr(colours[c]), onion.color == c, ImVec2(80.0f, 0.0f))) {
            onion.color = c;
            changed = true;
        }
    }
    changed |= ImGui::Checkbox(ambrel::tr("Enterrada (hay que descubrirla)"), &onion.buried);
    // Read after the checkbox, so the note fits the state just chosen. The campaign note is for
    // Onions that are not buried.
    if (onion.buried) {
        noteText(ambrel::tr("Sale dormida: se despierta (y da su primera semilla) cuando un capitán se acerca."));
    } else if (storyModes) {
        noteText(ambrel::tr("En una campaña, las cebollas que aún no se tienen salen siempre enterradas."));
    }
    noteText(ambrel::tr("Las pastillas de su color dan Budlet aquí. Solo una cebolla de cada color."));
    return changed;
}

bool storyPartControls(std::string& id) {
    bool changed = false;
    // The closed box shows the stored id itself, so an id outside the catalogue stays visible
    // although no entry is marked.
    if (ImGui::BeginCombo(ambrel::tr("Pieza"), id.c_str())) {
        for (const ambrel::ShipPartInfo& part : ambrel::shipPartCatalog()) {
            char label[kPartLabelBytes];
            // A longer label is cut to the buffer, which affects the display alone, since the id
            // is stored from the catalogue. A translation must keep %s before %d.
            std::snprintf(label, sizeof label, ambrel::tr("%s (la levantan %d Budlet)"), part.id, part.carriers);
            if (ImGui::Selectable(label, id == part.id)) {
                id = part.id;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    noteText(ambrel::tr("Hay que llevarla a la nave. Cada pieza solo puede estar una vez."));
    return changed;
}

// Returns the Spanish source text, which drawReactionBlock translates; translating it here would
// do so twice. Bridges, slopes and gates go by prefix, while "key" is compared whole so that
// "key_door" gets its own text.
const char* constructionTrigger(const std::string& kind) {
    if (kind.starts_with("bridge") || kind.starts_with("slope")) return "Al terminar de construirlo";
    if (kind == "push_rock") return "Al terminar de empujarlo";
    if (kind == "key") return "Al recoger la llave";
    if (kind == "key_door") return "Al abrir la puerta";
    if (kind.starts_with("gate_")) return "Al destruir la compuerta";
    return "Al destruirlo";
}

}  // namespace

void setWallCurved(ambrel::MapWall& wall, bool curved) {
    // Without this, a call that changes nothing would reset an adjusted arc to a quarter circle,
    // or a straight wall's ends to points taken from its centre.
    if (curved == wall.arc) return;
    if (curved) {
        // The arc is centred midway between the ends, with half their distance as radius. Ends (0,
        // 0) and (300, 0) give centre (150, 0) and radius 150; a wall of length 80 would give 40
        // and gets 60.
        wall.centerX = (wall.ax + wall.bx) * 0.5;
        wall.centerZ = (wall.az + wall.bz) * 0.5;
        wall.radius = std::max(kMinArcRadius, std::hypot(wall.bx - wall.ax, wall.bz - wall.az) * 0.5);
        wall.from = 0.0;
        wall.to = kFirstArcEnd;
        // Has to follow the two angles, as the count is taken from them: 90 degrees make 6 pieces.
        wall.segments = curvedWallSegments(wall);
    } else {
        // The straight wall runs along x through the centre, twice the radius long. The wall's
        // first direction is not kept: one from (0, 0) to (0, 300), curved and straightened, runs
        // from (-150, 150) to (150, 150).
        wall.ax = wall.centerX - wall.radius;
        wall.az = wall.centerZ;
        wall.bx = wall.centerX + wall.radius;
        wall.bz = wall.centerZ;
    }
    wall.arc = curved;
}

// One piece per full 15 degrees, at least three: 100 degrees give 6, and 30 give 2, raised to 3.
// The sign is dropped, so an arc running backwards counts the same.
std::int32_t curvedWallSegments(const ambrel::MapWall& wall) {
    const double segments = std::floor(std::abs(wall.to - wall.from) / kDegreesPerSegment);
    // The cap comes before the cast, because converting a double too large for the integer type is
    // undefined.
    return std::max(kMinSegments, static_cast<std::int32_t>(std::min(segments, 1.0e6)));
}

bool App::drawReactionBlock(const ElementRef& ref, ambrel::Reaction& reaction, const char* trigger) {
    // Keeps the editor's widgets apart from others in the panel with the same label. There is no
    // return before PopID, and one added in between would have to pop first.
    ImGui::PushID("reaction");
    ImGuiCompat::SeparatorText(ambrel::tr("Reacción al interactuar"));
    muted(ambrel::tr(trigger));
    const bool changed = drawReactionEditor(reaction);
    // An empty action means no reaction, so the notes about one are left out.
    if (!reaction.action.empty()) {
        noteText(ambrel::tr("La reacción ocurre una sola vez y aparece alrededor del elemento."));
        // Gates are excepted because drawElementProperties can copy one gate's reaction to the
        // other.
        if (doc.doc.rotate180 && !isKind(ref, ElementKind::VsGate))
            noteText(ambrel::tr("En un mapa espejo, cada copia activa su propia reacción."));
    }
    ImGui::PopID();
    return changed;
}

// Draws the section and edits the map on the spot: the helpers receive the element by reference
// and write into it. The result tells the caller whether something was changed.
bool App::drawElementProperties(const ElementRef& ref) {
    ambrel::MapDoc& map = doc.doc;
    // Raising a negative index to 0 is all that is checked here; the lists below are indexed
    // directly, so ref must name an element that exists in the map.
    const auto index = static_cast<std::size_t>(std::max(ref.index, 0));
    bool changed = false;
    ImGuiCompat::SeparatorText(ambrel::tr("Jugabilidad y propiedades"));
    switch (static_cast<ElementKind>(ref.kind)) {
        case ElementKind::VsBase:
            noteText(ambrel::tr("Donde empieza el capitán de este jugador."));
            break;
        case ElementKind::VsRocket:
            noteText(ambrel::tr("Aquí se llevan las piezas. Si el rival lo destruye, pierdes."));
            break;
        case ElementKind::VsGate: {
            noteText(ambrel::tr("Una puerta de roca que se rompe con rocas bomba: un atajo."));
            ambrel::Reaction& reaction = map.gates[index].reaction;
            if (drawReactionBlock(ref, reaction, "Al destruir la compuerta")) {
                changed = true;
                // The whole reaction is copied after an edit and replaces what the other gate had.
                // It happens on a mirrored map while both players' sides are moved together;
                // otherwise the two gates may differ.
                ElementRef other;
                // The other player's gate sets off the same.
                if (map.rotate180 && moveBothPlayers && ref.mirrored(other))
                    map.gates[static_cast<std::size_t>(other.index)].reaction = reaction;
            }
            break;
        }
        case ElementKind::VsBombRocks:
            noteText(ambrel::tr("Rocas bomba para que los Budlet amarillos rompan la puerta."));
            break;
        case ElementKind::VsOnion:
            noteText(ambrel::tr("Aquí se llevan las pastillas de su color para conseguir Budlet."));
            break;
        case ElementKind::Pellet:
            changed |= pelletControls(map.pellets[index].id);
            break;
        case ElementKind::VsPiece:
            changed |= pieceControls(map.pieces[index]);
            break;
        case ElementKind::BigPiece:
            noteText(ambrel::tr("Aparece durante la partida (a los pocos minutos) y vale mucho."));
            break;
        case ElementKind::Guard:
            noteText(ambrel::tr("Un Grumpet dormido: si los Budlet pasan cerca, se despierta."));
            changed |= drawReactionBlock(ref, map.guards[index].reaction, "Al derrotar al guardián");
            break;
        case ElementKind::Prop: {
            ambrel::MapProp& prop = map.props[index];
            changed |= ImGui::Checkbox(ambrel::tr("Los Budlet no lo atraviesan"), &prop.collide);
            // The walkable choice belongs to props that block, and appears as soon as the box
            // above is ticked.
            if (prop.collide) {
                changed |= ImGui::Checkbox(ambrel::tr("Se puede pisar (es suelo)"), &prop.ground);
                noteText(
                    ambrel::tr("Para mallas que son parte del nivel (troncos, puentes, rampas, salas): los Budlet "
                               "andan por encima y no cortan los caminos."));
            }
            break;
        }
        case ElementKind::Wall:
            changed |= wallControls(map.walls[index]);
            break;
        case ElementKind::Pond:
            changed |= pondControls(map.ponds[index]);
            break;
        case ElementKind::Enemy: {
            ambrel::MapEnemy& enemy = map.enemies[index];
            if (const ambrel::EnemyInfo* info = findEnemy(enemy.type)) noteText(ambrel::tr(info->description));
            noteText(ambrel::tr("Se comporta como en el juego."));
            // The return after a defeat and the days are offered when the map has its story part
            // switched on.
            if (map.story.enabled) changed |= respawnControls(enemy);
            changed |= drawReactionBlock(ref, enemy.reaction, "Al derrotar al enemigo");
            break;
        }
        case ElementKind::Construction: {
            ambrel::MapConstruction& object = map.objects[index];
            changed |= constructionControls(object);
            // This one kind gets no reaction block; the others name their trigger through
            // constructionTrigger.
            if (object.kind != "ambrel")
                changed |= drawReactionBlock(ref, object.reaction, constructionTrigger(object.kind));
            break;
        }
        case ElementKind::CourseGen:
            // The second copy makes sense where there is an opposite side, so it takes a mirrored
            // map that can be played in VS.
            changed |= courseGenControls(map.gens[index], map.rotate180 && (map.modes & ambrel::kModeVs) != 0);
            break;
        case ElementKind::Captain:
            noteText(ambrel::tr("Donde empieza este capitán en solo y coop. Gíralo con el aro (E)."));
            break;
        case ElementKind::Ship:
            noteText(ambrel::tr("Aquí se llevan las piezas de la nave en solo y coop."));
            break;
        case ElementKind::StoryOnion:
            changed |=
                storyOnionControls(map.story.onions[index], (map.modes & (ambrel::kModeSolo | ambrel::kModeCoop)) != 0);
            break;
        case ElementKind::StoryPart:
            changed |= storyPartControls(map.story.parts[index].id);
            break;
    }

    if (ImGui::CollapsingHeader(ambrel::tr("Información técnica"))) {
        muted(ambrel::tr("Referencia interna"));
        ImGui::SameLine();
        ImGui::Text("%d:%d:%d", static_cast<int>(ref.kind), ref.index, ref.sub);
        // Asked for after the controls above, so a pellet whose number was just changed already
        // shows its new path. Kinds without a model leave out the row and its button.
        const std::string model = elementModelPath(map, ref);
        if (!model.empty()) {
            muted(ambrel::tr("Ruta del asset"));
            ImGui::TextWrapped("%s", model.c_str());
            if (ImGui::SmallButton(ambrel::tr("Copiar ruta"))) {
                ImGui::SetClipboardText(model.c_str());
                notify(0, ambrel::tr("Ruta copiada al portapapeles."));
            }
        }
    }
    return changed;
}

}  // namespace am
