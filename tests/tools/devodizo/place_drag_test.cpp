// Dragging a placeable thing from a list onto the map: the payload's bytes, and whole drags on a
// window-less Dear ImGui with a list window and a map window that takes the drop.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/place_drag_payload.h"

namespace am::test {
namespace {

// Checks the payload through its raw bytes, so the layout is fixed as well as the round trip: the
// kind in bytes 0 to 3, the model from byte 4, the id from byte 204. A text too long for its field
// is cut one byte short, which leaves room for the closing zero.
TEST(PlacePayloadTest, TextsAreCutToTheirFieldsAndAlwaysEnded) {
    PlaceItem item;
    item.kind = 9;
    item.model = std::string(250, 'm');
    item.id = std::string(60, 'i');
    const PlacePayload payload = makePlacePayload(item);
    unsigned char bytes[sizeof(PlacePayload)];
    std::memcpy(bytes, &payload, sizeof bytes);

    EXPECT_EQ(bytes[0], 9);
    // The kind takes four bytes with the lowest first, so 9 is stored as 09 00 00 00.
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    // Building the string from a pointer stops at the first zero byte, so a length of 199 also
    // proves the end mark: the model's 200-byte field holds 199 letters and a zero. The id's
    // 48-byte field holds 47 in the same way.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 4)), std::string(199, 'm'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 204)), std::string(47, 'i'));
    PlaceItem read;
    ASSERT_TRUE(readPlacePayload(bytes, sizeof bytes, read));
    EXPECT_EQ(read.kind, 9u);
    EXPECT_EQ(read.model, std::string(199, 'm'));
    EXPECT_EQ(read.id, std::string(47, 'i'));

    // Short texts leave zeros behind them.
    item.model = "objects/rock.mod";
    item.id = "";
    std::memset(bytes, 0xff, sizeof bytes);
    const PlacePayload small = makePlacePayload(item);
    std::memcpy(bytes, &small, sizeof bytes);
    // The model has 16 characters and the id none, so from byte 20 to the end the payload must be
    // zero.
    for (std::size_t i = 4 + item.model.size(); i < sizeof bytes; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(PlacePayloadTest, OtherSizesAreRefusedAndAnUnendedTextStopsAtItsField) {
    // One byte more than a payload, so the call with the larger size still describes memory that
    // exists.
    unsigned char bytes[sizeof(PlacePayload) + 1] = {};
    PlaceItem read;
    EXPECT_FALSE(readPlacePayload(bytes, sizeof(PlacePayload) - 1, read));
    EXPECT_FALSE(readPlacePayload(bytes, sizeof(PlacePayload) + 1, read));
    EXPECT_FALSE(readPlacePayload(nullptr, sizeof(PlacePayload), read));

    // No text field holds a zero now. The reader has to stop at the field's width, or the model
    // would run on into the id and the id into the spare byte.
    std::memset(bytes, 'x', sizeof bytes);
    bytes[0] = 12;
    bytes[1] = bytes[2] = bytes[3] = 0;
    ASSERT_TRUE(readPlacePayload(bytes, sizeof(PlacePayload), read));
    EXPECT_EQ(read.kind, 12u);
    EXPECT_EQ(read.model, std::string(200, 'x'));
    EXPECT_EQ(read.id, std::string(48, 'x'));

    // Kinds that name no element.
    for (const std::int32_t kind : {-1, 19, 0x7fffffff}) {
        // Replaces the first four bytes alone. Size and texts are the ones just accepted, so the
        // kind is what causes the refusal.
        std::memcpy(bytes, &kind, sizeof kind);
        EXPECT_FALSE(readPlacePayload(bytes, sizeof(PlacePayload), read)) << kind;
    }
}

// Draws two windows that do not overlap: a list whose button is the drag source, and a map whose
// invisible button is the drop target. A test runs ui_ once to learn pebble_, moves the mouse
// through the fixture, then reads dropped_ for what the target received and app_ for what the drag
// armed.
class PlaceDragTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        setDisplaySize(640, 360);
        item_.kind = 9;
        // Longer than the 199 bytes the payload can carry, so the dropped copy and the app's own
        // item can be told apart.
        item_.model = "objects/" + std::string(242, 'r');  // 250 bytes
        item_.id = "pebble";
    }

    // The bounds of what the last frame drew with `texture`, or nothing.
    static std::optional<ImVec2> drawnSize(ImTextureID texture) {
        const ImDrawData* data = ImGui::GetDrawData();
        std::optional<ImVec2> size;
        for (int l = 0; data != nullptr && l < data->CmdListsCount; ++l) {
            const ImDrawList* list = data->CmdLists[l];
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                if (cmd.TextureId != texture || cmd.ElemCount == 0) continue;
                // The bounds start inside out, so the first vertex replaces both corners.
                ImVec2 low(1e9f, 1e9f);
                ImVec2 high(-1e9f, -1e9f);
                for (unsigned e = 0; e < cmd.ElemCount; ++e) {
                    // An index counts from the command's own VtxOffset, and the command's indices
                    // start at IdxOffset. Without both offsets, the vertices of other commands
                    // could be measured.
                    const ImVec2 p = list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + e]].pos;
                    low = ImVec2(std::min(low.x, p.x), std::min(low.y, p.y));
                    high = ImVec2(std::max(high.x, p.x), std::max(high.y, p.y));
                }
                // A later matching command replaces the size of an earlier one; the sizes are not
                // joined.
                size = ImVec2(high.x - low.x, high.y - low.y);
            }
        }
        return size;
    }

    App app_;
    PlaceItem item_;
    ImTextureID thumbnail_ = ImTextureID();
    std::optional<PlaceItem> dropped_;
    ImVec2 pebble_;  // the list item's centre
    // Captures this, so a test may change item_ or thumbnail_ between frames and the next frame
    // uses the new value.
    std::function<void()> ui_ = [this] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(240, 200));
        ImGui::Begin("List");
        ImGui::Button("Pebble", ImVec2(140, 40));
        // The item rectangle belongs to the last item submitted, so it is read before anything
        // else is drawn.
        pebble_ = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                         (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
        app_.placeDragSource(item_, thumbnail_, "Pebble", 0);
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(300, 0));
        ImGui::SetNextWindowSize(ImVec2(320, 300));
        ImGui::Begin("Map");
        ImGui::InvisibleButton("view", ImVec2(280, 240));
        if (ImGui::BeginDragDropTarget()) {
            // Called without flags, this returns the payload on the frame the mouse is released
            // over the target, not while it hovers. So dropped_ stays empty until a real drop.
            if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(kPlacePayloadType)) {
                PlaceItem item;
                if (readPlacePayload(payload->Data, payload->DataSize, item)) dropped_ = item;
            }
            ImGui::EndDragDropTarget();
        }
        ImGui::End();
    };
};

TEST_F(PlaceDragTest, ADropOnTheMapCarriesTheCutTextsWhileThePlaceToolKeepsTheWholeItem) {
    // The first frame lays out the list; before it pebble_ holds no position to drag from.
    frame(ui_);
    const ImVec2 from = pebble_;
    drag(from, ImVec2(460, 140), ui_, 6);

    ASSERT_TRUE(dropped_.has_value());
    EXPECT_EQ(dropped_->kind, 9u);
    EXPECT_EQ(dropped_->model, item_.model.substr(0, 199));
    EXPECT_EQ(dropped_->id, "pebble");
    // The drop gave 199 bytes, but app_.place has all 250, so it cannot have been filled from the
    // payload.
    EXPECT_EQ(app_.place.model, item_.model);
    EXPECT_EQ(app_.place.id, "pebble");
    EXPECT_EQ(app_.tool, kToolPlace);
}

TEST_F(PlaceDragTest, TheThumbnailFollowsTheMouseAndADropOnAPanelStillArmsThePlaceTool) {
    static int texture;
    // The address of a static serves as a non-null texture id, which drawnSize() then looks for
    // among the draw commands.
    thumbnail_ = reinterpret_cast<ImTextureID>(&texture);
    frame(ui_);
    const ImVec2 from = pebble_;
    moveMouse(from);
    frame(ui_);
    setMouseDown(true);
    frame(ui_);
    EXPECT_EQ(app_.tool, kToolMove);  // a press alone is no drag
    // Moving 60 down leaves the button, whose half height is 20, but stays in the list window,
    // away from the map's target.
    moveMouse(ImVec2(from.x + 30, from.y + 60));
    frame(ui_);
    frame(ui_);
    const std::optional<ImVec2> picture = drawnSize(thumbnail_);
    ASSERT_TRUE(picture.has_value());
    EXPECT_FLOAT_EQ(picture->x, 56.0f);
    EXPECT_FLOAT_EQ(picture->y, 56.0f);
    setMouseDown(false);
    frame(ui_);

    // No target took the payload, yet the tool and its item are set: arming depends on the drag,
    // not on the drop.
    EXPECT_FALSE(dropped_.has_value());
    EXPECT_EQ(app_.tool, kToolPlace);
    EXPECT_EQ(app_.place.kind, 9u);
    EXPECT_EQ(app_.place.model, item_.model);
}

}  // namespace
}  // namespace am::test
