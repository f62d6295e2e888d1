// The "Selección" tab's transform section: the primary element's title, the position, rotation
// and scale its kind allows (or the shared values of several elements), the transform clipboard
// and the element operations.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/edit_rules.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/selection_ops.h"
#include "tools/devodizo/status_colours.h"
#include "tools/devodizo/transform_gizmo.h"

namespace am {

namespace {

// Draws the transform section for the current selection and writes each edit straight into the
// document. drawSelectionProperties takes the last selected element as primary, hands one element
// to drawSingleTransform or several to drawSharedTransform, and then adds the clipboard, the
// turning, raising and ground buttons and the actions. Field edits, paste and reset all go through
// writeTransform, which stores the transform and then runs applyCounterpart. The element's caps
// decide which fields appear. Each step reports whether it changed something, and the document is
// touched once at the end.
constexpr float kPositionRange = 10000.0f;
constexpr float kHeightMin = -2000.0f;
constexpr float kHeightMax = 4000.0f;
constexpr float kAngleRange = 360.0f;
constexpr float kScaleMin = 0.01f;
constexpr float kScaleMax = 20.0f;
// Values of several elements closer than this count as the same.
constexpr double kSameValue = 0.001;
constexpr double kRaiseStep = 20.0;
constexpr double kRaiseStepShift = 100.0;
constexpr float kButtonHeight = 32.0f;
constexpr float kClipButtonHeight = 30.0f;
constexpr float kDuplicateWidth = 150.0f;

// ElementRef keeps its kind as a plain number, so the enum is cast before comparing.
bool isKind(const ElementRef& ref, ElementKind kind) { return ref.kind == static_cast<std::uint32_t>(kind); }

// The field's label above it; the field spans the panel.
std::string fieldId(const char* label) {
    // Must run before the widget call it feeds: as an argument it is evaluated first, so the text
    // is already drawn and the width is set for the field that follows. The "##" hides the label
    // inside the widget but keeps it in the ID, so two fields with the same label need different
    // ID scopes.
    ImGui::TextUnformatted(label);
    ImGui::SetNextItemWidth(-1.0f);
    return std::string("##") + label;
}

// The document holds doubles and ImGui edits floats. The value is written back only when the
// widget reports an edit, so merely showing a field never rounds the stored number.
bool drag1(const char* label, double& value, float speed, float minimum, float maximum, const char* format) {
    auto v = static_cast<float>(value);
    if (!ImGui::DragFloat(fieldId(label).c_str(), &v, speed, minimum, maximum, format)) return false;
    value = v;
    return true;
}

// Editing one component writes both back, so the untouched one is rounded to float as well.
bool drag2(const char* label, double& a, double& b, float speed, float minimum, float maximum, const char* format) {
    float v[2] = {static_cast<float>(a), static_cast<float>(b)};
    if (!ImGui::DragFloat2(fieldId(label).c_str(), v, speed, minimum, maximum, format)) return false;
    a = v[0];
    b = v[1];
    return true;
}

bool drag3(const char* label, double& a, double& b, double& c, float speed, float minimum, float maximum,
           const char* format) {
    float v[3] = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
    if (!ImGui::DragFloat3(fieldId(label).c_str(), v, speed, minimum, maximum, format)) return false;
    a = v[0];
    b = v[1];
    c = v[2];
    return true;
}

// The text is passed through "%s" so that a percent sign in a translation is not read as a format.
void mutedLine(const char* text) { ImGui::TextColored(kStatusNeutral, "%s", text); }

// The kind keeps a height of its own above the ground.
bool keepsGroundOffset(const ElementRef& ref) {
    // When drawSharedTransform moves several elements, these kinds get the ground's change added
    // to their y; the other kinds keep the y they had.
    return isKind(ref, ElementKind::Prop) || isKind(ref, ElementKind::CourseGen);
}

}  // namespace

// The element is stored first, so applyCounterpart already finds the new transform in the
// document. Nothing is touched here: callers report the change and drawSelectionProperties calls
// doc.touch.
void App::writeTransform(const ElementRef& ref, const ElementTransform& transform) {
    setElementTransform(doc.doc, ref, transform);
    EditContext context = editContext();
    applyCounterpart(context, ref);
}

// All fields edit one copy of the transform, which is written once at the end if any of them
// changed. The results are joined with |=, which does not short-circuit, so an edit in one field
// never stops the later ones from being drawn.
bool App::drawSingleTransform(const ElementRef& primary, const ElementCaps& caps) {
    ElementTransform t = elementTransform(doc.doc, primary);
    bool changed = drag2(ambrel::tr("Posición X / Z"), t.x, t.z, 1.0f, -kPositionRange, kPositionRange, "%.1f");
    if (caps.freeHeight) {
        // Only the label depends on the kind; both names edit the same y with the same range.
        const char* label = isKind(primary, ElementKind::Construction) ? "Altura sobre el suelo" : "Posición Y";
        changed |= drag1(ambrel::tr(label), t.y, 1.0f, kHeightMin, kHeightMax, "%.1f");
    }
    // The three-axis field already holds Y, so the single Y field is an alternative to it and rotY
    // never has two fields at once.
    if (caps.canRotateXYZ) {
        changed |=
            drag3(ambrel::tr("Rotación X / Y / Z"), t.rotX, t.rotY, t.rotZ, 0.5f, -kAngleRange, kAngleRange, "%.1f°");
    } else if (caps.canRotateY) {
        changed |= drag1(ambrel::tr("Rotación Y"), t.rotY, 0.5f, -kAngleRange, kAngleRange, "%.1f°");
    }
    if (caps.canScale) changed |= drag1(ambrel::tr("Escala uniforme"), t.scale, 0.01f, kScaleMin, kScaleMax, "%.2f");
    if (changed) writeTransform(primary, t);
    return changed;
}

// Two kinds of edit: the centre field shifts every element by the same amount and keeps their
// layout, while the fields below it give every element the same absolute value.
bool App::drawSharedTransform(const ElementRef& primary) {
    // A copy, so the loops do not walk doc.selection itself while writeTransform changes the
    // document.
    const std::vector<ElementRef> selected = doc.selection;
    const GroundQuery ground(doc.doc, stageHeightGrid, propHeightGrid);
    bool changed = false;
    Vec3 centre;
    if (selectionCenter(doc, ground, centre)) {
        double cx = centre.x;
        double cz = centre.z;
        if (drag2(ambrel::tr("Centro X / Z"), cx, cz, 1.0f, -kPositionRange, kPositionRange, "%.1f")) {
            // Only the difference is applied. With the centre at 100 dragged to 130, dx is 30 and
            // an element at x 80 goes to 110.
            const double dx = cx - centre.x;
            const double dz = cz - centre.z;
            for (const ElementRef& ref : selected) {
                ElementTransform t = elementTransform(doc.doc, ref);
                // The ground under the old place has to be read before x and z move. A prop at y
                // 12 over ground 10, moved to ground 25, gets 12 + 15 = 27 and stays 2 above it.
                const double before = ground.groundHeight(t.x, t.z);
                t.x += dx;
                t.z += dz;
                if (keepsGroundOffset(ref)) t.y += ground.groundHeight(t.x, t.z) - before;
                writeTransform(ref, t);
            }
            changed = true;
        }
    }
    // True when every selected element has the given cap. An empty list would also give true, but
    // this function is called only with two or more elements.
    const auto all = [&](bool ElementCaps::*flag) {
        return std::all_of(selected.begin(), selected.end(),
                           [&](const ElementRef& r) { return elementCaps(r.kind).*flag; });
    };
    // One value for every selected element, with a note when they differ now.
    const auto shared = [&](bool ElementCaps::*flag, double ElementTransform::*field, const char* label, float speed,
                            float minimum, float maximum, const char* format) {
        if (!all(flag)) return;
        // The field starts from the primary's value, and the others are compared with it: 10 and
        // 10.0005 count as equal, 10 and 10.01 bring up the note.
        double value = elementTransform(doc.doc, primary).*field;
        const bool differ = std::any_of(selected.begin(), selected.end(), [&](const ElementRef& r) {
            return std::abs(elementTransform(doc.doc, r).*field - value) > kSameValue;
        });
        if (differ) mutedLine(ambrel::tr("— valores distintos"));
        if (!drag1(label, value, speed, minimum, maximum, format)) return;
        // The new value replaces each element's own. With rotations 0 and 90 and the primary's 90
        // dragged to 95, both end at 95. The transform is read again per element so its other
        // fields stay as they are.
        for (const ElementRef& ref : selected) {
            ElementTransform t = elementTransform(doc.doc, ref);
            t.*field = value;
            writeTransform(ref, t);
        }
        changed = true;
    };
    shared(&ElementCaps::freeHeight, &ElementTransform::y, ambrel::tr("Posición Y"), 1.0f, kHeightMin, kHeightMax,
           "%.1f");
    shared(&ElementCaps::canRotateY, &ElementTransform::rotY, ambrel::tr("Rotación Y"), 0.5f, -kAngleRange, kAngleRange,
           "%.1f°");
    shared(&ElementCaps::canScale, &ElementTransform::scale, ambrel::tr("Escala uniforme"), 0.01f, kScaleMin, kScaleMax,
           "%.2f");
    return changed;
}

void App::drawSelectionProperties() {
    if (doc.selection.empty()) return;
    // Copied, because the buttons further down can change the selection while this frame still
    // uses the primary.
    const ElementRef primary = doc.selection.back();
    const ElementCaps caps = elementCaps(primary.kind);
    const std::size_t count = doc.selection.size();
    const bool several = count > 1;
    if (several) ImGui::TextColored(kStatusNeutral, ambrel::tr("%zu cosas elegidas"), count);
    // An element without a name must still give the title an id.
    ImGuiCompat::SeparatorText((elementLabel(doc.doc, primary) + "##selected").c_str());
    ImGuiCompat::SeparatorText(ambrel::tr("Transformación"));

    bool changed = several ? drawSharedTransform(primary) : drawSingleTransform(primary, caps);
    noteText(ambrel::tr("Arrastra un valor o haz doble clic para escribir una cifra exacta."));

    // Copy, paste and reset act on the primary alone, so they are disabled while several elements
    // are selected.
    ImGui::BeginDisabled(several);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    if (ImGui::Button(ambrel::tr("Copiar transformación"),
                      ImVec2((ImGui::GetContentRegionAvail().x - spacing) * 0.5f, kClipButtonHeight))) {
        // The source's caps are kept with its values, because paste needs to know which of those
        // values meant something for the copied kind.
        transformClip = elementTransform(doc.doc, primary);
        transformClipCaps = caps;
        transformClipValid = true;
        notify(0, ambrel::tr("Transformación copiada."));
    }
    ImGui::SameLine();
    // Nested inside the outer disabled block: paste works only with one element selected and after
    // a first copy. Each BeginDisabled needs its own EndDisabled.
    ImGui::BeginDisabled(!transformClipValid);
    if (ImGui::Button(ambrel::tr("Pegar transformación"), ImVec2(-1.0f, kClipButtonHeight))) {
        ElementTransform t = elementTransform(doc.doc, primary);
        // x and z are pasted for every kind; the rest only when both source and target allow it. A
        // clip from an element without free height leaves the target's y alone.
        t.x = transformClip.x;
        t.z = transformClip.z;
        if (caps.freeHeight && transformClipCaps.freeHeight) t.y = transformClip.y;
        if (caps.canRotateY && transformClipCaps.canRotateY) t.rotY = transformClip.rotY;
        if (caps.canRotateXYZ && transformClipCaps.canRotateXYZ) {
            t.rotX = transformClip.rotX;
            t.rotZ = transformClip.rotZ;
        }
        if (caps.canScale && transformClipCaps.canScale) t.scale = transformClip.scale;
        writeTransform(primary, t);
        changed = true;
    }
    ImGui::EndDisabled();
    if (ImGui::Button(ambrel::tr("Restablecer transformación"), ImVec2(-1.0f, kClipButtonHeight))) {
        writeTransform(primary, ElementTransform{});
        changed = true;
    }
    // The flag lets the tooltip show even while a multiple selection disables the button.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip(
            "%s",
            ambrel::tr("Devuelve la posición y la rotación a cero, y la escala a uno. Puedes deshacerlo con Ctrl+Z."));
    ImGui::EndDisabled();

    const std::vector<ElementRef> selected = doc.selection;
    const auto any = [&](auto test) { return std::any_of(selected.begin(), selected.end(), test); };
    EditContext context = editContext();
    if (selectionCanRotate(doc)) {
        if (ImGui::Button(ambrel::tr("Girar a la izquierda"), ImVec2(-1.0f, kButtonHeight)))
            rotateSelection(context, -config.snapAngle);
        if (ImGui::Button(ambrel::tr("Girar a la derecha"), ImVec2(-1.0f, kButtonHeight)))
            rotateSelection(context, config.snapAngle);
    }
    if (any([](const ElementRef& r) { return elementCaps(r.kind).freeHeight; })) {
        // Shift is read in the frame of the click: 100 units with it held, 20 without.
        const double step = ImGui::GetIO().KeyShift ? kRaiseStepShift : kRaiseStep;
        const float half = (ImGui::GetContentRegionAvail().x - spacing) * 0.5f;
        if (ImGui::Button(ambrel::tr("Subir (Re Pág)"), ImVec2(half, kButtonHeight))) raiseSelection(context, step);
        ImGui::SameLine();
        if (ImGui::Button(ambrel::tr("Hundir (Av Pág)"), ImVec2(half, kButtonHeight))) raiseSelection(context, -step);
        noteText(ambrel::tr("Con Mayúsculas sube o baja más de golpe."));
    }
    if (any([](const ElementRef& r) {
            return isKind(r, ElementKind::Prop) || isKind(r, ElementKind::Construction) ||
                   isKind(r, ElementKind::CourseGen);
        })) {
        if (ImGui::Button(ambrel::tr("Colocar sobre el terreno"), ImVec2(-1.0f, kButtonHeight)))
            dropSelectionToGround(context);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip(
                "%s",
                ambrel::tr("Baja al suelo la decoración y los objetos seleccionados que estén flotando o enterrados."));
    }

    if (!several) changed |= drawElementProperties(primary);

    ImGui::Spacing();
    ImGuiCompat::SeparatorText(ambrel::tr("Acciones"));
    if (!several) {
        if (caps.perPlayer) {
            const bool first = primary.index == 0;
            ImGui::TextColored(first ? ImVec4(1.0f, 0.5f, 0.45f, 1.0f) : ImVec4(0.45f, 0.65f, 1.0f, 1.0f),
                               ambrel::tr("Es del %s."), ambrel::tr(first ? "Jugador 1" : "Jugador 2"));
            if (doc.doc.rotate180 && moveBothPlayers)
                noteText(ambrel::tr("Al moverlo, el del otro jugador se coloca solo en el lado contrario."));
        }
        if (caps.gameMirrored && doc.doc.rotate180)
            noteText(
                ambrel::tr("Como el mapa es espejo, el otro jugador tiene uno igual en su lado (se ve más claro)."));
    }
    // One removable element in the selection is enough to show both buttons.
    if (any([](const ElementRef& r) { return elementCaps(r.kind).removable; })) {
        if (ImGui::Button(ambrel::tr("Duplicar (Ctrl+D)"), ImVec2(kDuplicateWidth, kButtonHeight)))
            duplicateSelection();
        ImGui::SameLine();
        if (ImGui::Button(ambrel::tr("Borrar (Supr)"), ImVec2(-1.0f, kButtonHeight))) {
            deleteSelection();
            // The frame's remaining steps, the focus button and the touch, are skipped after a
            // delete.
            return;
        }
    }
    if (ImGui::Button(ambrel::tr("Ver de cerca (F)"), ImVec2(-1.0f, 0.0f))) focusSelection();
    // One touch covers the whole frame, however many fields changed. The operation buttons above
    // do not feed this flag.
    if (changed) doc.touch();
}

}  // namespace am
