// The mission's triggers: when their conditions hold, their actions happen. Each trigger keeps 1..8
// conditions and 1..8 actions, and the list at most 32 triggers, as the map reader asks.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/mission_fields.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/status_colours.h"

namespace am {

namespace {

using mission::Choice;
using mission::fieldWidth;
using mission::slider;
using mission::typeCombo;

// Draws the list of triggers and edits it in place inside the document's story. For each trigger,
// drawTriggerEditor shows a type combo for every condition and action, followed by the fields that
// type uses, so the type strings in these tables steer both the reset values and the widgets.
// Choosing another type clears the entry first. Removals are noted while drawing and carried out
// afterwards, and removeTrigger then renumbers the conditions that refer to other triggers. The
// functions return whether something changed and leave marking the document to the caller.
constexpr std::array<Choice, 11> kConditions{{{"Piezas entregadas", "parts"},
                                              {"Pastillas entregadas", "pellets"},
                                              {"Jefes derrotados", "bosses"},
                                              {"Enemigos derrotados hoy", "enemies"},
                                              {"Desde el día", "day"},
                                              {"El reloj llega a las", "hour"},
                                              {"Segundos desde que empieza el día", "time"},
                                              {"Segundos desde otro disparador", "after"},
                                              {"Un capitán entra en una zona", "area"},
                                              {"Una construcción terminada o rota", "object"},
                                              {"Budlet que tienes", "budlet"}}};
// Each pair is the shown label and the stored type. The stored strings are compared literally in
// actionCombo and actionFields, so renaming one here means renaming it there. "win", "lose" and
// "endday" have no fields of their own.
constexpr std::array<Choice, 10> kActions{{{"Mensaje", "message"},
                                           {"Cuadro de texto (pausa)", "textbox"},
                                           {"Aparecen cosas en un punto", "spawn"},
                                           {"Aparecen cosas junto a una construcción", "spawn_at"},
                                           {"Romper o terminar una construcción", "break"},
                                           {"Ganar", "win"},
                                           {"Perder", "lose"},
                                           {"Acabar el día", "endday"},
                                           {"Cuenta atrás", "countdown"},
                                           {"Mover la cámara a un punto", "camera"}}};
// The chosen value goes into a countdown's `then`, not into the action's type.
constexpr std::array<Choice, 4> kCountdownEnds{
    {{"Nada", ""}, {"Perder", "lose"}, {"Ganar", "win"}, {"Acabar el día", "endday"}}};
// The place in this table is the stored colour plus one: -1 is "En total", 0 is "Azules" and 2 is
// "Amarillos".
constexpr std::array<const char*, 4> kColours{"En total", "Azules", "Rojos", "Amarillos"};

// These limits only hide the add buttons. A longer list that is already in the document is still
// drawn and edited in full.
constexpr std::size_t kMaxTriggers = 32;
constexpr std::size_t kMaxConditions = 8;
constexpr std::size_t kMaxActions = 8;
constexpr float kComboRoom = 30.0f;  // beside a type combo, for its "x"
constexpr float kMatchWidth = 140.0f;
// Shared by the "time" and "after" conditions and the countdown action; 1200 seconds are 20
// minutes.
constexpr int kMaxSeconds = 1200;
constexpr int kMaxCameraSeconds = 30;
constexpr int kMaxCooldown = 600;
constexpr int kMaxTimes = 50;
constexpr int kMaxCount = 30;
constexpr int kMaxBudlet = 100;
constexpr float kMinRadius = 20.0f;
constexpr float kMaxRadius = 1500.0f;
// Starting values given when an entry changes to a type that counts hours or seconds.
constexpr std::int32_t kFirstHour = 12;
constexpr std::int32_t kFirstSeconds = 60;
constexpr std::int32_t kFirstCameraSeconds = 3;
// Counts bytes with the closing zero, so 255 bytes of text fit. In UTF-8 an accented letter takes
// two of them.
constexpr std::size_t kTextSize = 256;
constexpr const char* kFirstText = "¡Algo ha pasado!";

// The hint's muted colour, for the "when" and "then" lines.
void hintLine(const char* text) { ImGui::TextColored(kStatusNeutral, "%s", text); }

// Starts with one condition and one action, so a new trigger already meets the minimum of one
// each. Their types are the defaults of their structs; only the action's text is filled in.
ambrel::MapTrigger newTrigger() {
    ambrel::MapTrigger trigger;
    trigger.conditions.emplace_back();
    ambrel::TriggerAction action;
    action.text = ambrel::tr(kFirstText);
    trigger.actions.push_back(action);
    return trigger;
}

// The later triggers move up: "after" conditions follow the trigger they name, and one naming the
// removed trigger names none, which the map checks report.
void removeTrigger(std::vector<ambrel::MapTrigger>& triggers, std::size_t removed) {
    // Erased first, so the loop visits only the triggers that stay. Their conditions still carry
    // the old numbering, which is why they are compared with the removed place.
    triggers.erase(triggers.begin() + static_cast<std::ptrdiff_t>(removed));
    const auto gone = static_cast<std::int32_t>(removed);
    for (ambrel::MapTrigger& trigger : triggers) {
        for (ambrel::TriggerCondition& condition : trigger.conditions) {
            // `index` also holds a construction's place in "object" conditions, and those must not
            // be renumbered here.
            if (condition.type != "after") continue;
            // With place 2 removed, a condition naming 2 becomes -1, one naming 3 becomes 2, and
            // one naming 1 stays.
            if (condition.index == gone)
                condition.index = -1;
            else if (condition.index > gone)
                --condition.index;
        }
    }
}

// The small "x" of a condition or an action, offered only while another one stays.
bool removeButton(std::size_t count) {
    // Keeps the last entry from being removed, which holds the minimum of one. The button joins
    // the line of the item drawn just before it, so it must be called right after the type combo.
    // Its label is the same in every row, and the caller's PushID tells the rows apart.
    if (count < 2) return false;
    ImGui::SameLine();
    return ImGui::SmallButton("x");
}

// Another type starts the condition afresh, with the first values that type wants.
bool conditionCombo(const ambrel::MapDoc& map, ambrel::TriggerCondition& condition) {
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - kComboRoom);
    // The combo edits a copy, so the condition stays untouched unless another type is picked.
    std::string type = condition.type;
    if (!typeCombo("##cond", kConditions, type)) return false;
    // The same fields mean different things by type: `count` is an hour, a number of seconds or an
    // amount. Clearing them all keeps an old value from being read in the new sense. The type is
    // set again after the reset.
    condition = ambrel::TriggerCondition{};
    condition.type = type;
    if (type == "hour") {
        condition.count = kFirstHour;
    } else if (type == "time" || type == "after") {
        condition.count = kFirstSeconds;
    } else if (type == "area") {
        // A new area starts at the middle of the map's bounds: from -500 to 1500 gives 500.
        condition.x = (map.minX + map.maxX) / 2;
        condition.z = (map.minZ + map.maxZ) / 2;
    }
    return true;
}

// Same pattern as conditionCombo: a new type wipes the action, its text included, and then sets
// the first values that type needs.
bool actionCombo(const ambrel::MapDoc& map, ambrel::TriggerAction& action) {
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - kComboRoom);
    std::string type = action.type;
    if (!typeCombo("##act", kActions, type)) return false;
    action = ambrel::TriggerAction{};
    action.type = type;
    if (type == "camera") {
        action.seconds = kFirstCameraSeconds;
    } else if (type == "spawn" || type == "spawn_at") {
        // A spawn starts with an enemy chosen, so something comes out even before the reaction is
        // edited.
        action.reaction.action = "enemy";
        action.reaction.value = "ruzidi";
    }
    if (type == "camera" || type == "spawn" || type == "spawn_at") {
        action.x = (map.minX + map.maxX) / 2;
        action.z = (map.minZ + map.maxZ) / 2;
    }
    return true;
}

// Shows only the fields the current type uses. `count` carries the hour, the seconds or the
// amount, each with its own range.
bool conditionFields(App& app, ambrel::TriggerCondition& condition, std::size_t triggerCount) {
    const EditDoc& doc = app.doc;
    bool changed = false;
    const std::string& type = condition.type;
    if (type == "hour") {
        changed |= slider(ambrel::tr("Hora"), condition.count, 5, 22, "%d h");
    } else if (type == "time" || type == "after") {
        changed |= slider(ambrel::tr("Segundos"), condition.count, 0, kMaxSeconds);
        if (type == "after") {
            // Shown as the trigger's number; stored as its place in the list.
            std::int32_t number = condition.index + 1;
            // The upper end is the number of triggers, kept at 1 or more so the range is never
            // reversed. Picking 3 stores 2.
            if (slider(ambrel::tr("Disparador"), number, 1, static_cast<int>(std::max<std::size_t>(1, triggerCount)))) {
                condition.index = number - 1;
                changed = true;
            }
        }
    } else if (type == "area") {
        changed |= positionField(doc, condition.x, condition.z);
        auto radius = static_cast<float>(condition.radius);
        fieldWidth();
        // The radius passes through a float and is stored only after an edit. AlwaysClamp also
        // holds typed numbers between 20 and 1500.
        if (ImGui::SliderFloat(ambrel::tr("Radio"), &radius, kMinRadius, kMaxRadius, "%.0f",
                               ImGuiSliderFlags_AlwaysClamp)) {
            condition.radius = radius;
            changed = true;
        }
    } else if (type == "object") {
        changed |= constructionPicker(doc.doc, condition.index);
    } else if (type == "budlet") {
        // The clamp keeps the table lookup in range: a stored 7 is shown as the last colour, and
        // the stored value changes only when a row is picked.
        const auto shown = static_cast<std::size_t>(std::clamp(condition.color + 1, 0, 3));
        fieldWidth();
        if (ImGui::BeginCombo(ambrel::tr("Color"), ambrel::tr(kColours[shown]))) {
            for (std::size_t c = 0; c < kColours.size(); ++c) {
                if (ImGui::Selectable(ambrel::tr(kColours[c]), c == shown)) {
                    condition.color = static_cast<std::int32_t>(c) - 1;
                    changed = true;
                }
            }
            ImGui::EndCombo();
        }
        changed |= slider(ambrel::tr("Cuántos"), condition.count, 1, kMaxBudlet);
    } else {
        // Covers the types not named above: "day" and the plain counts of parts, pellets, bosses
        // and enemies, all from 1 to 30.
        changed |= slider(ambrel::tr(type == "day" ? "Día" : "Cuántos"), condition.count, 1, kMaxCount);
    }
    return changed;
}

bool actionFields(App& app, ambrel::TriggerAction& action) {
    const EditDoc& doc = app.doc;
    bool changed = false;
    const std::string& type = action.type;
    if (type == "message" || type == "textbox" || type == "countdown") {
        std::array<char, kTextSize> text{};
        // ImGui edits a fixed buffer. A longer text is cut to 255 bytes for display, and the
        // document's text is replaced only once the user edits it.
        std::snprintf(text.data(), text.size(), "%s", action.text.c_str());
        fieldWidth();
        if (ImGui::InputText(ambrel::tr("Texto"), text.data(), text.size())) {
            action.text = text.data();
            changed = true;
        }
    }
    if (type == "spawn" || type == "spawn_at") {
        changed |= app.drawReactionEditor(action.reaction);
        // Something must come out: the map checks refuse a spawn of nothing.
        if (action.reaction.action.empty()) {
            action.reaction.action = "enemy";
            changed = true;
        }
        // "spawn" uses a point on the map, "spawn_at" a construction.
        if (type == "spawn")
            changed |= positionField(doc, action.x, action.z);
        else
            changed |= constructionPicker(doc.doc, action.index);
    } else if (type == "break") {
        changed |= constructionPicker(doc.doc, action.index);
    } else if (type == "camera") {
        changed |= positionField(doc, action.x, action.z);
        changed |= slider(ambrel::tr("Segundos"), action.seconds, 1, kMaxCameraSeconds);
        noteText(
            ambrel::tr("La cámara mira lo que haya más cerca de ese punto (construcción, enemigo, cebolla, "
                       "nave...) y luego vuelve. Mientras, nadie se mueve."));
    } else if (type == "countdown") {
        changed |= slider(ambrel::tr("Segundos"), action.seconds, 1, kMaxSeconds);
        fieldWidth();
        changed |= typeCombo(ambrel::tr("Al llegar a cero"), kCountdownEnds, action.then);
    }
    return changed;
}

}  // namespace

bool App::drawPointEditor(double& x, double& z) { return positionField(doc, x, z); }

// Rows show numbers from 1, while `index` is the place in map.objects from 0: the first row reads
// "1." and stores 0. Conditions and actions share this picker.
bool constructionPicker(const ambrel::MapDoc& map, std::int32_t& index) {
    const auto label = [&map](std::size_t i) {
        return std::to_string(i + 1) + ". " +
               elementLabel(map, makeRef(ElementKind::Construction, static_cast<std::int32_t>(i)));
    };
    // An index of -1, or one past the end of the list, shows "(ninguna)" and is kept until the
    // user picks a row.
    const bool valid = index >= 0 && static_cast<std::size_t>(index) < map.objects.size();
    const std::string shown = valid ? label(static_cast<std::size_t>(index)) : ambrel::tr("(ninguna)");
    bool changed = false;
    fieldWidth();
    if (ImGui::BeginCombo(ambrel::tr("Construcción"), shown.c_str())) {
        for (std::size_t i = 0; i < map.objects.size(); ++i) {
            const std::string row = label(i) + "##construction" + std::to_string(i);
            if (ImGui::Selectable(row.c_str(), valid && static_cast<std::size_t>(index) == i)) {
                index = static_cast<std::int32_t>(i);
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    if (map.objects.empty()) noteText(ambrel::tr("Pon antes alguna construcción en el mapa."));
    return changed;
}

bool App::drawTriggerEditor() {
    // With the header closed nothing below runs, so no entry is drawn or changed.
    if (!ImGui::CollapsingHeader(ambrel::tr("Disparadores"))) return false;
    noteText(
        ambrel::tr("Cuando se cumplen sus condiciones, hacen sus acciones: mensajes, cuadros de texto, que "
                   "aparezcan cosas, romper construcciones, cuentas atrás, ganar o perder."));
    // A reference into the document. The list must not grow or shrink inside the loop, because
    // `trigger` refers to one of its elements.
    std::vector<ambrel::MapTrigger>& triggers = doc.doc.story.triggers;
    bool changed = false;
    // The list's size stands for "none removed", since no valid place equals it.
    std::size_t removedTrigger = triggers.size();
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        ambrel::MapTrigger& trigger = triggers[i];
        // Every trigger repeats the same labels; its place as ID keeps their widgets apart.
        ImGui::PushID(static_cast<int>(i));
        char title[48];
        // The translated string is itself the format, so each translation needs exactly one %zu.
        std::snprintf(title, sizeof title, ambrel::tr("Disparador %zu"), i + 1);
        ImGuiCompat::SeparatorText(title);
        hintLine(ambrel::tr("Cuando..."));
        // With a single condition "all" and "any" give the same result, so the choice appears from
        // two on.
        if (trigger.conditions.size() > 1) {
            if (toggleButton(ambrel::tr("Se cumplen todas"), !trigger.matchAny, ImVec2(kMatchWidth, 0.0f))) {
                trigger.matchAny = false;
                changed = true;
            }
            ImGui::SameLine();
            if (toggleButton(ambrel::tr("Se cumple alguna"), trigger.matchAny, ImVec2(kMatchWidth, 0.0f))) {
                trigger.matchAny = true;
                changed = true;
            }
        }
        // Removals wait until the list is drawn, so the numbers shown this frame stay right.
        std::size_t removedCondition = trigger.conditions.size();
        for (std::size_t j = 0; j < trigger.conditions.size(); ++j) {
            // Conditions use IDs from 1000 and actions from 2000, so the widgets of both lists
            // stay distinct inside one trigger.
            ImGui::PushID(static_cast<int>(1000 + j));
            // The order matters: the combo may reset the condition, the "x" joins the combo's
            // line, and the fields drawn last already match the new type.
            changed |= conditionCombo(doc.doc, trigger.conditions[j]);
            if (removeButton(trigger.conditions.size())) removedCondition = j;
            changed |= conditionFields(*this, trigger.conditions[j], triggers.size());
            ImGui::PopID();
        }
        // At most one condition goes per frame; with several marked, the last one would win.
        if (removedCondition < trigger.conditions.size()) {
            trigger.conditions.erase(trigger.conditions.begin() + static_cast<std::ptrdiff_t>(removedCondition));
            changed = true;
        }
        // The size is tested after any removal. At the limit the && stops before the button, so it
        // is not drawn at all.
        if (trigger.conditions.size() < kMaxConditions && ImGui::SmallButton(ambrel::tr("+ condición"))) {
            trigger.conditions.emplace_back();
            changed = true;
        }

        hintLine(ambrel::tr("Entonces..."));
        std::size_t removedAction = trigger.actions.size();
        for (std::size_t k = 0; k < trigger.actions.size(); ++k) {
            ambrel::TriggerAction& action = trigger.actions[k];
            ImGui::PushID(static_cast<int>(2000 + k));
            changed |= actionCombo(doc.doc, action);
            if (removeButton(trigger.actions.size())) removedAction = k;
            changed |= actionFields(*this, action);
            ImGui::PopID();
        }
        // `action` refers into this list, so erasing waits until its loop has ended.
        if (removedAction < trigger.actions.size()) {
            trigger.actions.erase(trigger.actions.begin() + static_cast<std::ptrdiff_t>(removedAction));
            changed = true;
        }
        if (trigger.actions.size() < kMaxActions && ImGui::SmallButton(ambrel::tr("+ acción"))) {
            trigger.actions.emplace_back();
            changed = true;
        }

        changed |= ImGui::Checkbox(ambrel::tr("Se repite"), &trigger.repeat);
        // The wait and the number of times are shown only for a repeating trigger. Clearing the
        // box hides them but keeps their values.
        if (trigger.repeat) {
            changed |= slider(ambrel::tr("Espera (s)"), trigger.cooldown, 1, kMaxCooldown);
            // Zero times is a valid choice and reads "sin fin".
            changed |=
                mission::sliderWithZero(ambrel::tr("Veces"), trigger.times, 0, kMaxTimes, "%d", ambrel::tr("sin fin"));
        }
        changed |= ImGui::Checkbox(ambrel::tr("Es una oleada"), &trigger.wave);
        if (trigger.wave)
            noteText(
                ambrel::tr("Cuenta para el objetivo «Aguantar oleadas»: una oleada termina cuando no queda "
                           "nadie de los que sacó."));
        if (ImGui::Button(ambrel::tr("Quitar disparador"))) removedTrigger = i;
        ImGui::PopID();
    }
    // Done after the loop, because removeTrigger shifts the later triggers and rewrites their
    // "after" conditions.
    if (removedTrigger < triggers.size()) {
        removeTrigger(triggers, removedTrigger);
        changed = true;
    }
    if (triggers.size() < kMaxTriggers && ImGui::Button(ambrel::tr("Añadir disparador"), ImVec2(-1.0f, 0.0f))) {
        triggers.push_back(newTrigger());
        changed = true;
    }
    return changed;
}

}  // namespace am
