// The campaign editor's properties panel: the campaign's texts and pictures, its start, ending,
// diary and points of interest, the zone list, and the selected zone's panel with its unlock
// rules and the state a zone test starts from.
#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "maplib/campaign/campaign.h"
#include "maplib/document/catalogues.h"
#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/status_colours.h"

namespace am {

namespace {

// Room left for a control's label on its right.
constexpr float kLabelRoom = 90.0f;
constexpr float kFullButtonHeight = 36.0f;
// Field sizes in bytes, the terminating zero included.
constexpr std::size_t kNameBytes = 128;
// Room for 199 bytes of text. ImGui edits UTF-8, so an accented letter takes two bytes and a
// Spanish text fits fewer characters than that.
constexpr std::size_t kEndingBytes = 200;
// Shared by the multiline fields and by the one-line English texts of the diary and the points, so
// a text and its translation have the same limit.
constexpr std::size_t kLongTextBytes = 512;
constexpr int kPoiSteps = 6;  // new points step right and start again after this many
// Id scopes of the diary entries and the points, apart from every other control of the panel.
constexpr int kDiaryScope = 5000;
// Entry i is pushed as 5000 + i and point i as 7000 + i, so the two ranges stay apart as long as
// the diary holds fewer than 2000 entries.
constexpr int kPoiScope = 7000;

// ImGui applies this width to the next item alone, so it has to be called again right before each
// control.
void setControlWidth() { ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - kLabelRoom); }

// Edits a text through a field of `bytes`; a longer text is cut only once it is edited.
bool textField(const char* label, std::string& value, std::size_t bytes) {
    // The buffer is rebuilt from the value on every frame, and the value is written back only when
    // ImGui reports an edit. `bytes` must be at least 1 to hold the terminating zero.
    std::vector<char> buffer(bytes);
    copyToField(buffer.data(), buffer.size(), value);
    setControlWidth();
    if (!ImGui::InputText(label, buffer.data(), buffer.size())) return false;
    value = buffer.data();
    return true;
}

// Works as textField does, but the "##" id shows no label, so the box takes the full width and
// needs no setControlWidth.
bool multilineField(const char* id, std::string& value, float height) {
    std::vector<char> buffer(kLongTextBytes);
    copyToField(buffer.data(), buffer.size(), value);
    if (!ImGui::InputTextMultiline(id, buffer.data(), buffer.size(), ImVec2(-1.0f, height))) return false;
    value = buffer.data();
    return true;
}

// A combo of the campaign's zones by name, `suffix` making their hidden ids; `none` (when given)
// is a first item that empties the id.
bool zoneCombo(const char* label, const ambrel::Campaign& campaign, std::string& id, const char* preview,
               const char* suffix, const char* none = nullptr) {
    bool changed = false;
    setControlWidth();
    if (!ImGui::BeginCombo(label, preview)) return false;
    if (none != nullptr && ImGui::Selectable(none, id.empty())) {
        id.clear();
        changed = true;
    }
    for (const ambrel::CampaignZone& zone : campaign.zones) {
        // ImGui hides what follows "##" but still counts it in the item's id: a zone "Bosque" with
        // id "z2" and suffix "##d" reads "Bosque", and two zones of the same name stay separate
        // items.
        if (ImGui::Selectable((zone.name + suffix + zone.id).c_str(), zone.id == id)) {
            id = zone.id;
            changed = true;
        }
    }
    ImGui::EndCombo();
    return changed;
}

// The result points into the zone's own name, or is the fallback when no zone has the id. Use it
// at once: a change to the name or the zone list can leave it dangling.
const char* zoneName(const ambrel::Campaign& campaign, const std::string& id, const char* fallback) {
    const int index = campaign.zoneIndex(id);
    return index < 0 ? fallback : campaign.zones[static_cast<std::size_t>(index)].name.c_str();
}

// The format may hold no number at all: callers pass a plain word to show in place of 0. A stored
// value outside low..high is left as it is until the slider is used.
bool intSlider(const char* label, std::int32_t& value, int low, int high, const char* format = "%d") {
    setControlWidth();
    return ImGui::SliderInt(label, &value, low, high, format);
}

// One kind of unlock rule: `label` is the text handed to tr, `type` the string stored in the rule.
// The type strings are compared again by hand in drawUnlockRule, so a new kind needs its value
// controls added there too.
struct RuleKind {
    const char* label;
    const char* type;
};
constexpr RuleKind kRuleKinds[] = {{"Piezas en total", "parts"}, {"Una pieza concreta", "part"},
                                   {"Budlet", "budlet"},         {"Tener una cebolla", "onion"},
                                   {"Zona completada", "zone"},  {"Zona visitada", "visited"},
                                   {"Desde el día", "day"},      {"Medalla en una zona", "medal"}};

// A photo choice. Entry 0 of the table stores an empty photo; the labels of the entries after it
// also name the music choices in drawZonePanel, so their order has to follow baseStageIds().
struct GamePicture {
    const char* label;
    const char* photo;
};
// The game's five areas, shown by their own names.
constexpr GamePicture kPhotos[] = {{"La miniatura del nivel", ""},     {"Impact Site", "game:pr_snap"},
                                   {"Forest of Hope", "game:fo_snap"}, {"Forest Navel", "game:ca_snap"},
                                   {"Distant Spring", "game:ya_snap"}, {"Final Trial", "game:ga_snap"}};

}  // namespace

// Edits one list of conditions in place and returns whether anything changed; marking the campaign
// as changed is left to the caller. `scope` keeps the ids of the "all" and "any" lists apart, as
// both are drawn in the same zone panel with the same labels.
bool App::drawUnlockRule(std::vector<ambrel::CampaignUnlockCondition>& rules, const char* scope) {
    bool changed = false;
    ImGui::PushID(scope);
    // The row to drop is only noted here and erased after the loop, since erasing inside it would
    // shift the rows still to be drawn and invalidate `rule`.
    int removed = -1;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        ambrel::CampaignUnlockCondition& rule = rules[i];
        ImGui::PushID(static_cast<int>(i));
        // A type missing from the table leaves kind at 0, so the combo shows the first label. The
        // stored rule is kept as it is, and `known` below hides the value controls for it.
        int kind = 0;
        for (int k = 0; k < static_cast<int>(std::size(kRuleKinds)); ++k) {
            if (rule.type == kRuleKinds[k].type) kind = k;
        }
        // The 30 pixels kept free hold the "x" button on the same line.
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 30.0f);
        if (ImGui::BeginCombo("##type", ambrel::tr(kRuleKinds[kind].label))) {
            for (int k = 0; k < static_cast<int>(std::size(kRuleKinds)); ++k) {
                // Picking the kind already set does nothing, so its values are not reset.
                if (ImGui::Selectable(ambrel::tr(kRuleKinds[k].label), k == kind) && k != kind) {
                    // Starting from a fresh condition keeps values of the old kind from leaking
                    // into the new one: `count`, for instance, is an amount for "parts" but a
                    // medal for "medal". The lines below then give the new kind a first value its
                    // own controls can show.
                    rule = ambrel::CampaignUnlockCondition{};
                    rule.type = kRuleKinds[k].type;
                    if (rule.type == "onion") rule.color = 0;
                    if (rule.type == "part") rule.id = "uf01";
                    if ((rule.type == "zone" || rule.type == "visited" || rule.type == "medal") &&
                        !campaign.zones.empty()) {
                        rule.id = campaign.zones.front().id;
                    }
                    changed = true;
                }
            }
            ImGui::EndCombo();
        }
        ImGui::SameLine();
        if (ImGui::SmallButton("x")) removed = static_cast<int>(i);
        // `kind` still holds the kind from the start of the frame. After a change from "parts" to
        // "day", the type no longer matches entry 0, so `known` is false and the value controls
        // wait for the next frame, when kind is 6.
        const bool known = rule.type == kRuleKinds[kind].type;
        if (known && (rule.type == "parts" || rule.type == "day" || rule.type == "budlet")) {
            changed |= intSlider(ambrel::tr("Cuántos"), rule.count, 1, rule.type == "budlet" ? 100 : 30);
        }
        if (known && rule.type == "budlet") {
            const char* colours[] = {ambrel::tr("En total"), ambrel::tr("Azules"), ambrel::tr("Rojos"),
                                     ambrel::tr("Amarillos")};
            // A colour of -1 means the total of all colours, so the list is shifted by one: colour
            // 1 shows item 2, "Rojos", and picking item 3 stores 2. The clamp keeps the index
            // inside the list without touching the stored value.
            int item = std::clamp(rule.color + 1, 0, 3);
            setControlWidth();
            if (ImGui::Combo(ambrel::tr("Color"), &item, colours, 4)) {
                rule.color = item - 1;
                changed = true;
            }
        }
        if (known && rule.type == "onion") {
            const char* colours[] = {ambrel::tr("Azul"), ambrel::tr("Roja"), ambrel::tr("Amarilla")};
            // There is no total here, so the item is the colour itself, 0 to 2, without the shift
            // used for "budlet".
            int item = std::clamp(rule.color, 0, 2);
            setControlWidth();
            if (ImGui::Combo(ambrel::tr("Color"), &item, colours, 3)) {
                rule.color = item;
                changed = true;
            }
        }
        if (known && rule.type == "part") {
            setControlWidth();
            // The preview is the stored id itself, so an id that is not in the catalogue still
            // shows.
            if (ImGui::BeginCombo(ambrel::tr("Pieza"), rule.id.c_str())) {
                for (const ambrel::ShipPartInfo& part : ambrel::shipPartCatalog()) {
                    if (ImGui::Selectable(part.id, rule.id == part.id)) {
                        rule.id = part.id;
                        changed = true;
                    }
                }
                ImGui::EndCombo();
            }
        }
        if (known && (rule.type == "zone" || rule.type == "visited" || rule.type == "medal")) {
            // No `none` item is given, so a zone can be swapped here but not emptied; an id
            // without a zone shows "?".
            changed |= zoneCombo(ambrel::tr("Zona"), campaign, rule.id, zoneName(campaign, rule.id, "?"), "##");
        }
        if (known && rule.type == "medal") {
            const char* medals[] = {ambrel::tr("Bronce"), ambrel::tr("Plata"), ambrel::tr("Oro")};
            // The medal is kept in `count`: 0 bronze, 1 silver, 2 gold. A larger count shows as
            // gold and is only rewritten when a medal is picked.
            int item = std::clamp(rule.count, 0, 2);
            setControlWidth();
            if (ImGui::Combo(ambrel::tr("Medalla"), &item, medals, 3)) {
                rule.count = item;
                changed = true;
            }
        }
        ImGui::PopID();
    }
    // Nothing has changed the list's size since the index was noted, so it is still valid. The
    // append comes after this for the same reason.
    if (removed >= 0) {
        rules.erase(rules.begin() + removed);
        changed = true;
    }
    if (ImGui::SmallButton(ambrel::tr("+ regla"))) {
        rules.emplace_back();
        changed = true;
    }
    ImGui::PopID();
    return changed;
}

// `index` must be a valid zone index, as it is used unchecked; drawCampaignProperties tests it
// before the call. Every way out has to pop the "zone" id.
void App::drawZonePanel(int index) {
    // Its fields bear the labels of the campaign's own ("Nombre", "Azules"...): a scope of their
    // own keeps an edit of one from landing in the other.
    ImGui::PushID("zone");
    ambrel::CampaignZone& zone = campaign.zones[static_cast<std::size_t>(index)];
    bool changed = textField(ambrel::tr("Nombre"), zone.name, kNameBytes);
    changed |= textField(ambrel::tr("En inglés"), zone.nameEn, kNameBytes);
    // The translated text is the format itself, so each translation must keep its one %s. The id
    // names the zone's folder on disk and is shown here without a way to edit it.
    ImGui::TextColored(kStatusNeutral, ambrel::tr("Carpeta: zones/%s"), zone.id.c_str());

    // A photo that is not in the table shows as the level's thumbnail, while the stored text stays
    // until another choice is made.
    int photo = 0;
    for (int i = 0; i < static_cast<int>(std::size(kPhotos)); ++i) {
        if (zone.photo == kPhotos[i].photo) photo = i;
    }
    setControlWidth();
    if (ImGui::BeginCombo(ambrel::tr("Foto"), photo == 0 ? ambrel::tr(kPhotos[0].label) : kPhotos[photo].label)) {
        for (int i = 0; i < static_cast<int>(std::size(kPhotos)); ++i) {
            if (ImGui::Selectable(i == 0 ? ambrel::tr(kPhotos[0].label) : kPhotos[i].label, i == photo)) {
                zone.photo = kPhotos[i].photo;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    // The music of one of the game's areas, by the stage id the game plays it for.
    const auto stages = ambrel::baseStageIds();
    // 0 stands for the level's own music and stage i for i + 1, which lines up with kPhotos, whose
    // entry 0 is not an area. A match on stages[2] gives 3, "Forest Navel".
    int music = 0;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        if (zone.music == stages[i]) music = static_cast<int>(i) + 1;
    }
    setControlWidth();
    if (ImGui::BeginCombo(ambrel::tr("Música"), music == 0 ? ambrel::tr("La del nivel") : kPhotos[music].label)) {
        if (ImGui::Selectable(ambrel::tr("La del nivel"), music == 0)) {
            zone.music.clear();
            changed = true;
        }
        // The second test stops at the end of kPhotos: with its six entries i reaches 4 at most,
        // whatever the number of stages.
        for (std::size_t i = 0; i < stages.size() && i + 1 < std::size(kPhotos); ++i) {
            if (ImGui::Selectable(kPhotos[i + 1].label, music == static_cast<int>(i) + 1)) {
                zone.music = stages[i];
                changed = true;
            }
        }
        ImGui::EndCombo();
    }

    ImGuiCompat::SeparatorText(ambrel::tr("Se abre cuando..."));
    // The start zone's rules are only hidden, not erased: they show again if another zone becomes
    // the start.
    if (index == campaign.startZoneIndex()) {
        hintText(ambrel::tr("Es la zona de salida: está abierta desde el principio."));
    } else {
        ImGui::TextColored(kStatusNeutral, "%s", ambrel::tr("Se cumplen todas estas:"));
        changed |= drawUnlockRule(zone.unlock.all, "all");
        ImGui::TextColored(kStatusNeutral, "%s", ambrel::tr("Y además, alguna de estas (opcional):"));
        changed |= drawUnlockRule(zone.unlock.any, "any");
        if (zone.unlock.all.empty() && zone.unlock.any.empty()) {
            hintText(ambrel::tr("Sin reglas: abierta desde el principio."));
        }
    }
    ImGui::Separator();
    // Set before the buttons below, because editZoneLevel saves the campaign only when it is
    // dirty: an edit made in this same frame is then written before the level opens.
    if (changed) {
        campaignDirty = true;
        campaignCheckPending = true;
    }

    // The buttons below may change the zone list: nothing of `zone` is read after them.
    const ImVec2 full(-1.0f, kFullButtonHeight);
    // editZoneLevel can replace the screen and the open document, so the rest of the panel is not
    // drawn in this frame.
    if (ImGui::Button(ambrel::tr("Editar el nivel de esta zona"), full)) {
        editZoneLevel(index);
        ImGui::PopID();
        return;
    }
    if (ImGui::Button(ambrel::tr("Probar desde esta zona"), full)) testCampaignZone(index);
    // The chosen test state lives in the App and not in the campaign, so these controls do not
    // mark the campaign as changed.
    ImGui::Checkbox(ambrel::tr("Probar con un estado elegido"), &testWithState);
    if (testWithState) {
        setControlWidth();
        ImGui::SliderInt(ambrel::tr("Día"), &testDay, 1, 60, "%d");
        static constexpr const char* kOnions[3] = {"Cebolla azul", "Cebolla roja", "Cebolla amarilla"};
        static constexpr const char* kBudlet[3] = {"Azules", "Rojos", "Amarillos"};
        for (int c = 0; c < 3; ++c) {
            ImGui::Checkbox(ambrel::tr(kOnions[c]), &testOnions[c]);
            // A fixed column lines up the three sliders, whatever the length of the onion labels.
            ImGui::SameLine(170.0f);
            setControlWidth();
            ImGui::SliderInt(ambrel::tr(kBudlet[c]), &testBudlet[c], 0, 100);
        }
        setControlWidth();
        ImGui::SliderInt(ambrel::tr("Piezas ya recogidas"), &testParts, 0, 30);
        hintText(
            ambrel::tr("Las piezas son las primeras de las zonas, en orden. Sirve para probar reglas sin jugar todo."));
    }
    // The button is a switch. With index 2, the first press makes zone 2 the source of the path
    // and a second press sets -1, which cancels it. It is read before the button so that label and
    // action agree within the frame.
    const bool linking = linkSourceZone == index;
    if (ImGui::Button(ambrel::tr(linking ? "Unir: haz clic en otra zona..." : "Unir con otra zona (camino)"), full)) {
        linkSourceZone = linking ? -1 : index;
    }
    hintText(ambrel::tr("Unir dos zonas que ya lo están quita el camino."));
    // Kept last because it changes the zone list: afterwards `zone` may dangle and `index` may
    // name another zone.
    if (ImGui::Button(ambrel::tr("Quitar de la campaña"), ImVec2(-1.0f, 0.0f))) removeZone(index);
    ImGui::PopID();
}

// Draws the campaign's sections, which share one `changed`, then the zone list and the selected
// zone's panel, which tracks its own edits. The flags are set between the two, so that a save
// started from the zone panel includes what was edited above it.
void App::drawCampaignProperties() {
    bool changed = false;
    if (ImGui::CollapsingHeader(ambrel::tr("La campaña"), ImGuiTreeNodeFlags_DefaultOpen)) {
        // `|=` always runs its right side, where `||` would stop at the first true: every control
        // below must be drawn even in the frame in which an earlier one was edited.
        changed |= textField(ambrel::tr("Nombre"), campaign.name, kNameBytes);
        changed |= textField(ambrel::tr("Autor"), campaign.author, kNameBytes);
        changed |= textField(ambrel::tr("En inglés"), campaign.nameEn, kNameBytes);
        ImGui::TextUnformatted(ambrel::tr("Introducción (al empezar una partida):"));
        changed |= multilineField("##intro", campaign.intro, 70.0f);
        ImGui::TextUnformatted(ambrel::tr("En inglés:"));
        changed |= multilineField("##introen", campaign.introEn, 50.0f);
        ImGui::Text(ambrel::tr("Imagen de la introducción: %s"),
                    campaign.introImage.empty() ? ambrel::tr("ninguna") : campaign.introImage.c_str());
        // `&&` opens the file dialog only on a click. pickPng sets the name once the copy has
        // succeeded, so a cancelled dialog leaves the old image. The hidden "##introimg" separates
        // this button from the ending's, which shows the same word.
        changed |= ImGui::Button(ambrel::tr("Elegir...##introimg")) &&
                   pickPng(ambrel::tr("Imagen de la introducción"), "intro.png", campaign.introImage);
        ImGui::SameLine();
        if (ImGui::Button(ambrel::tr("Quitar##introimg"))) {
            // Only the name is cleared; the copied intro.png stays in the campaign's folder.
            campaign.introImage.clear();
            changed = true;
        }
        ImGui::TextUnformatted(ambrel::tr("Imagen del mapa:"));
        if (accentButton(ambrel::tr("La del juego"), campaign.worldMap == "game", ImVec2(150.0f, 0.0f))) {
            // "game" is a reserved value and not a file name: writeCampaignThumbnail loads the
            // game's own map for it and takes anything else as a path inside the campaign's
            // folder.
            campaign.worldMap = "game";
            changed = true;
        }
        ImGui::SameLine();
        // Copied whole or not at all, as every picture: a failed copy keeps the old picture.
        if (ImGui::Button(ambrel::tr("Elegir una imagen PNG..."), ImVec2(-1.0f, 0.0f)) &&
            pickPng(ambrel::tr("Elige la imagen del mapa"), "worldmap.png", campaign.worldMap)) {
            // Each picked picture is stored as worldmap.png, so campaign.worldMap can read the
            // same before and after. The key is emptied because the name alone cannot show the
            // change.
            worldMapKey.clear();
            changed = true;
        }
    }
    if (ImGui::CollapsingHeader(ambrel::tr("Al empezar"))) {
        const int start = campaign.startZoneIndex();
        changed |= zoneCombo(ambrel::tr("Zona"), campaign, campaign.startZone,
                             start < 0 ? "?" : campaign.zones[static_cast<std::size_t>(start)].name.c_str(), "##s");
        static constexpr const char* kOnions[3] = {"Cebolla azul", "Cebolla roja", "Cebolla amarilla"};
        for (int c = 0; c < 3; ++c) {
            // The campaign stores a number and the checkbox needs a bool: any value but 0 reads as
            // ticked, and a click writes exactly 1 or 0.
            bool on = campaign.startOnions[static_cast<std::size_t>(c)] != 0;
            if (ImGui::Checkbox(ambrel::tr(kOnions[c]), &on)) {
                campaign.startOnions[static_cast<std::size_t>(c)] = on ? 1 : 0;
                changed = true;
            }
        }
        ImGui::TextUnformatted(ambrel::tr("Budlet en el grupo el primer día:"));
        static constexpr const char* kBudlet[3] = {"Azules", "Rojos", "Amarillos"};
        for (int c = 0; c < 3; ++c) {
            changed |= intSlider(ambrel::tr(kBudlet[c]), campaign.startBudlet[static_cast<std::size_t>(c)], 0, 100);
        }
    }
    if (ImGui::CollapsingHeader(ambrel::tr("El final"))) {
        ImGui::PushID("ending");  // apart from the start's "Zona"
        const char* endings[] = {ambrel::tr("Recoger piezas"), ambrel::tr("Completar una zona")};
        // Any type other than "zone" is shown as collecting parts, but it is only rewritten when
        // the combo is used.
        int ending = campaign.endingType == "zone" ? 1 : 0;
        setControlWidth();
        if (ImGui::Combo(ambrel::tr("Se gana al"), &ending, endings, 2)) {
            campaign.endingType = ending == 1 ? "zone" : "parts";
            changed = true;
        }
        // Only the field of the current type is drawn. The other one keeps its value, so switching
        // the type back and forth loses nothing.
        if (campaign.endingType == "zone") {
            changed |= zoneCombo(ambrel::tr("Zona"), campaign, campaign.endingZone,
                                 zoneName(campaign, campaign.endingZone, "?"), "##e");
        } else {
            // 0 asks for all the parts and shows the word instead of the number; 12 shows "12".
            // The day limit below treats 0 as no limit in the same way.
            changed |= intSlider(ambrel::tr("Piezas"), campaign.endingCount, 0, 30,
                                 campaign.endingCount == 0 ? ambrel::tr("Todas") : "%d");
        }
        changed |= intSlider(ambrel::tr("Límite de días"), campaign.endingDayLimit, 0, 60,
                             campaign.endingDayLimit == 0 ? ambrel::tr("Sin límite") : "%d");
        changed |= textField(ambrel::tr("Final bueno"), campaign.endingGood, kEndingBytes);
        changed |= textField(ambrel::tr("Final malo"), campaign.endingBad, kEndingBytes);
        changed |= textField(ambrel::tr("Bueno (inglés)"), campaign.endingGoodEn, kEndingBytes);
        changed |= textField(ambrel::tr("Malo (inglés)"), campaign.endingBadEn, kEndingBytes);
        ImGui::Text(ambrel::tr("Imagen del final: %s"),
                    campaign.endingImage.empty() ? ambrel::tr("ninguna") : campaign.endingImage.c_str());
        changed |= ImGui::Button(ambrel::tr("Elegir...##endimg")) &&
                   pickPng(ambrel::tr("Imagen del final"), "ending.png", campaign.endingImage);
        ImGui::SameLine();
        if (ImGui::Button(ambrel::tr("Quitar##endimg"))) {
            campaign.endingImage.clear();
            changed = true;
        }
        ImGui::PopID();
    }
    if (ImGui::CollapsingHeader(ambrel::tr("Diario"))) {
        hintText(
            ambrel::tr("Al acabar el día se enseña la primera entrada sin leer de ese día (o de cualquiera) y de "
                       "esa zona (o de cualquiera)."));
        int removed = -1;
        for (std::size_t i = 0; i < campaign.diary.size(); ++i) {
            ambrel::CampaignDiaryEntry& entry = campaign.diary[i];
            ImGui::PushID(kDiaryScope + static_cast<int>(i));
            ImGui::Separator();
            changed |= intSlider(ambrel::tr("Día"), entry.day, 0, 60, entry.day == 0 ? ambrel::tr("cualquiera") : "%d");
            // An empty zone id means any zone; the extra first item is what lets the user go back
            // to it.
            changed |=
                zoneCombo(ambrel::tr("Zona"), campaign, entry.zone,
                          zoneName(campaign, entry.zone, ambrel::tr("cualquiera")), "##d", ambrel::tr("cualquiera"));
            changed |= multilineField("##dtext", entry.text, 50.0f);
            changed |= textField(ambrel::tr("En inglés"), entry.textEn, kLongTextBytes);
            if (ImGui::SmallButton(ambrel::tr("Quitar entrada"))) removed = static_cast<int>(i);
            ImGui::PopID();
        }
        if (removed >= 0) {
            campaign.diary.erase(campaign.diary.begin() + removed);
            changed = true;
        }
        // The size is tested first, so the button disappears once the diary is full. An entry
        // removed just above already counts as free room.
        if (campaign.diary.size() < ambrel::kMaxDiary &&
            ImGui::Button(ambrel::tr("Añadir entrada"), ImVec2(-1.0f, 0.0f))) {
            ambrel::CampaignDiaryEntry entry;
            // The new entry is proposed for the day after as many days as there are entries: with
            // three entries it gets day 4.
            entry.day = static_cast<std::int32_t>(campaign.diary.size()) + 1;
            entry.text = ambrel::tr("Hoy...");
            campaign.diary.push_back(std::move(entry));
            changed = true;
        }
    }
    if (ImGui::CollapsingHeader(ambrel::tr("Puntos de interés"))) {
        hintText(ambrel::tr(
            "Marcas en el mapa de zonas que solo enseñan un texto (pistas, historia). Se mueven arrastrándolas."));
        int removed = -1;
        for (std::size_t i = 0; i < campaign.pois.size(); ++i) {
            ambrel::CampaignPoi& poi = campaign.pois[i];
            ImGui::PushID(kPoiScope + static_cast<int>(i));
            ImGui::Separator();
            // Only the selected point shows its fields. This is read before the click below, so a
            // newly clicked point opens on the next frame.
            const bool selected = static_cast<int>(i) == selectedPoi;
            if (ImGui::Selectable(poi.name.empty() ? "?" : poi.name.c_str(), selected)) {
                selectedPoi = static_cast<int>(i);
            }
            if (selected) {
                changed |= textField(ambrel::tr("Nombre"), poi.name, kNameBytes);
                changed |= textField(ambrel::tr("En inglés"), poi.nameEn, kNameBytes);
                changed |= multilineField("##ptext", poi.text, 50.0f);
                changed |= textField(ambrel::tr("Texto en inglés"), poi.textEn, kLongTextBytes);
                if (ImGui::SmallButton(ambrel::tr("Quitar punto"))) removed = static_cast<int>(i);
            }
            ImGui::PopID();
        }
        if (removed >= 0) {
            campaign.pois.erase(campaign.pois.begin() + removed);
            // Only the selected point has a remove button, so the selection always refers to the
            // erased one; kept, the index would pass to the point that followed it.
            selectedPoi = -1;
            changed = true;
        }
        if (campaign.pois.size() < ambrel::kMaxPois &&
            ImGui::Button(ambrel::tr("Añadir punto de interés"), ImVec2(-1.0f, 0.0f))) {
            ambrel::CampaignPoi poi;
            // The position is a fraction of the picture. With no points x is 0.5, with five it is
            // 0.75 and with six 0.5 again, so points added in a row do not land on top of each
            // other and stay on the picture.
            poi.x = 0.5 + 0.05 * static_cast<double>(campaign.pois.size() % kPoiSteps);
            poi.y = 0.5;
            poi.name = ambrel::tr("Punto");
            campaign.pois.push_back(std::move(poi));
            selectedPoi = static_cast<int>(campaign.pois.size()) - 1;
            changed = true;
        }
    }
    // The dirty flag stays set until saveCampaign has written the file, so a failed save does not
    // lose track of the edits.
    if (changed) {
        campaignDirty = true;
        campaignCheckPending = true;
    }

    ImGuiCompat::SeparatorText(ambrel::tr("Zonas"));
    for (std::size_t i = 0; i < campaign.zones.size(); ++i) {
        const ambrel::CampaignZone& zone = campaign.zones[i];
        // The zone's id in the hidden part keeps zones with equal names apart, and "##z" keeps
        // these rows apart from the combo items.
        if (ImGui::Selectable((zone.name + "##z" + zone.id).c_str(), static_cast<int>(i) == selectedZone)) {
            selectedZone = static_cast<int>(i);
        }
    }
    if (campaign.zones.size() < ambrel::kMaxZones &&
        ImGui::Button(ambrel::tr("Añadir zona"), ImVec2(-1.0f, kFullButtonHeight))) {
        addZone();
    }
    // Tested after addZone, which may have changed the list. The index can also be negative or
    // past the end, and drawZonePanel does not check it.
    if (selectedZone >= 0 && selectedZone < static_cast<int>(campaign.zones.size())) {
        ImGuiCompat::SeparatorText(campaign.zones[static_cast<std::size_t>(selectedZone)].name.c_str());
        drawZonePanel(selectedZone);
    }
}

}  // namespace am
