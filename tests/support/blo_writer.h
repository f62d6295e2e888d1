#pragma once
// Writer of screen layout files (".blo") from a table of panes, as the layout reader expects
// them: big-endian blocks, child lists bracketed by blocks 1 and 2, records padded to offsets
// that are multiples of 4, and a closing block 0.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

using Bytes = std::vector<std::uint8_t>;

struct BloColour {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// One row of the table. A row's children are the rows after it with a depth one greater.
struct BloPane {
    static constexpr int kPane = 16;
    static constexpr int kWindow = 17;
    static constexpr int kPicture = 18;
    static constexpr int kTextBox = 19;

    // 16 to 19 write a pane; any other kind (3 to 15, 20 and above) writes just its 16-bit word,
    // which the reader skips.
    int kind = kPane;
    int depth = 0;
    std::string tag;  // up to four characters
    bool visible = true;
    int x = 0, y = 0, width = 0, height = 0;

    // Picture: texture name, edge binding (bits 0-3: bottom, top, right, left) and the option
    // byte (bit 0 mirror vertically, bit 1 horizontally, bit 2 turn, bits 3-4 spread).
    std::string texture;
    int binding = 15;
    int pictureOptions = 0;

    // Window: content rectangle, corner textures (top-left, top-right, bottom-left,
    // bottom-right), corner mirror bits and content colours in the same order.
    int contentX = 0, contentY = 0, contentWidth = 0, contentHeight = 0;
    std::string corners[4];
    int cornerMirror = 0;
    BloColour contentColours[4];

    // Text box. hBinding: 0 centred, 1 right, 2 left (the writer sets the layout's bit 7 unless
    // oldTextBox); vBinding: 0 centred, 1 bottom, 2 top.
    std::string font = "bigFont";
    BloColour colour;
    BloColour gradient;
    int hBinding = 2;
    int vBinding = 2;
    int charSpacing = 0, lineSpacing = 24, fontWidth = 24, fontHeight = 24;
    std::string text;
    bool oldTextBox = false;  // the older text box record without the flag bit

    // A row of that kind, place and size; the kind's record keeps the defaults above.
    static BloPane at(int kind, const std::string& tag, int x, int y, int width, int height, int depth = 0) {
        BloPane p;
        p.kind = kind;
        p.tag = tag;
        p.x = x, p.y = y, p.width = width, p.height = height;
        p.depth = depth;
        return p;
    }
};

// The whole file; without `closed` the closing block 0 is left out.
Bytes bloFile(const std::vector<BloPane>& panes, bool closed = true);

// The tag of a name as the layouts store it: first character most significant.
std::uint32_t bloTag(const std::string& name);

}  // namespace ambrel::test
