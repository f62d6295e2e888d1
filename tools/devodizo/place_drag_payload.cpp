/*
 * Packs a place item into a fixed block of bytes for ImGui's drag and drop, and unpacks it again
 * with checks on size and kind. A drag source calls placeDragSource right after drawing its item;
 * that fills the payload, draws the preview under the mouse and arms the Place tool.
 */
#include "tools/devodizo/place_drag_payload.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

constexpr float kThumbnailPixels = 56.0f;

// The field's size comes from its type, so at most N - 1 bytes are copied and the ending zero
// always fits.
template <std::size_t N>
void copyCut(char (&field)[N], const std::string& text) {
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// Without a zero, find returns the field's end, so the read stays inside it.
template <std::size_t N>
std::string readField(const char (&field)[N]) {
    return std::string(field, std::find(field, field + N, '\0'));
}

}  // namespace

PlacePayload makePlacePayload(const PlaceItem& item) {
    PlacePayload payload;  // every byte zero: the fields leave no padding
    payload.kind = static_cast<std::int32_t>(item.kind);
    copyCut(payload.model, item.model);
    copyCut(payload.id, item.id);
    return payload;
}

bool readPlacePayload(const void* data, int size, PlaceItem& item) {
    if (data == nullptr || size != static_cast<int>(sizeof(PlacePayload))) return false;
    PlacePayload payload;
    std::memcpy(&payload, data, sizeof payload);
    // A negative kind would otherwise turn into a huge unsigned one.
    if (payload.kind < 0 || payload.kind >= static_cast<std::int32_t>(kElementKindCount)) return false;
    // The item is written only from here on, so a refused payload leaves the caller's item as it
    // was.
    item.kind = static_cast<std::uint32_t>(payload.kind);
    item.model = readField(payload.model);
    item.id = readField(payload.id);
    return true;
}

// Call this only while a drag source is open: it ends the source itself, so the caller must not
// end it again.
void App::setPlaceDragPayload(const PlaceItem& item, ImTextureID thumbnail, const char* label) {
    const PlacePayload payload = makePlacePayload(item);
    ImGui::SetDragDropPayload(kPlacePayloadType, &payload, sizeof payload);
    if (thumbnail != ImTextureID()) {
        ImGui::Image(thumbnail, ImVec2(kThumbnailPixels, kThumbnailPixels), ImVec2(0, 0), ImVec2(1, 1));
        ImGui::SameLine();
    }
    ImGui::TextUnformatted(label);
    noteText(ambrel::tr("Suelta sobre el mapa para ponerlo"));
    ImGui::EndDragDropSource();
    // A drag released away from the map still leaves the Place tool armed, with the whole texts.
    place = item;
    tool = kToolPlace;
}

void App::placeDragSource(const PlaceItem& item, ImTextureID thumbnail, const char* name, ImGuiDragDropFlags flags) {
    if (ImGui::BeginDragDropSource(flags | ImGuiDragDropFlags_SourceNoHoldToOpenOthers)) {
        setPlaceDragPayload(item, thumbnail, name);
    }
}

}  // namespace am
