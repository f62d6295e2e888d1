/*
 * Serialises a flat table of panes into nested layout blocks. bloFile walks the rows in order,
 * opens or closes child lists until the depth matches the row's, then hands the row to pane, which
 * writes the common header and the record of its kind. The helpers all append to one BeWriter
 * holding the whole file, so the order of calls is the order of the bytes.
 */
#include "tests/support/blo_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {
namespace {

constexpr std::uint16_t kEnd = 0;
constexpr std::uint16_t kBeginChildren = 1;
constexpr std::uint16_t kEndChildren = 2;
constexpr std::uint8_t kRefType = 2;  // the reference kind the game's layouts carry
constexpr std::uint8_t kNewTextBoxFlag = 0x80;
constexpr std::size_t kMaxNameLength = 255;

// Alignment is counted from the start of the file, as w holds everything written so far.
void pad(BeWriter& w) {
    while (w.size() % 4 != 0) w.u8(0);
}

void reference(BeWriter& w, const std::string& name) {
    // The length has one byte, so longer names are cut at 255.
    const std::size_t length = name.size() < kMaxNameLength ? name.size() : kMaxNameLength;
    // An empty name still takes two zero bytes, which keeps its place in the record.
    w.u8(length == 0 ? 0 : kRefType).u8(static_cast<std::uint8_t>(length));
    w.bytes(name.data(), length);
}

void colour(BeWriter& w, const BloColour& c) { w.u8(c.r).u8(c.g).u8(c.b).u8(c.a); }

void header(BeWriter& w, const BloPane& p) {
    w.u8(p.visible ? 1 : 0).u8(0);
    // The tag fills exactly four bytes, cut or zero-filled, so the fields behind it keep their
    // offsets.
    for (int i = 0; i < 4; ++i) w.u8(i < static_cast<int>(p.tag.size()) ? static_cast<std::uint8_t>(p.tag[i]) : 0);
    // The casts keep the low 16 bits, so a negative position is stored in two's complement: -1
    // becomes 0xFFFF.
    w.u16(static_cast<std::uint16_t>(p.x)).u16(static_cast<std::uint16_t>(p.y));
    w.u16(static_cast<std::uint16_t>(p.width)).u16(static_cast<std::uint16_t>(p.height));
}

void pane(BeWriter& w, const BloPane& p) {
    w.u16(static_cast<std::uint16_t>(p.kind));
    if (p.kind < BloPane::kPane || p.kind > BloPane::kTextBox) return;
    header(w, p);
    switch (p.kind) {
        case BloPane::kWindow:
            w.u16(static_cast<std::uint16_t>(p.contentX)).u16(static_cast<std::uint16_t>(p.contentY));
            w.u16(static_cast<std::uint16_t>(p.contentWidth)).u16(static_cast<std::uint16_t>(p.contentHeight));
            for (const std::string& corner : p.corners) reference(w, corner);
            reference(w, "");  // palette
            w.u8(static_cast<std::uint8_t>(p.cornerMirror));
            for (const BloColour& c : p.contentColours) colour(w, c);
            pad(w);
            break;
        case BloPane::kPicture:
            reference(w, p.texture);
            reference(w, "");
            w.u8(static_cast<std::uint8_t>(p.binding)).u8(static_cast<std::uint8_t>(p.pictureOptions));
            pad(w);
            break;
        case BloPane::kTextBox:
            reference(w, p.font);
            colour(w, p.colour);
            colour(w, p.gradient);
            // The default hBinding 2 is written as 0x82, or as 2 for an old text box.
            w.u8(static_cast<std::uint8_t>(p.hBinding | (p.oldTextBox ? 0 : kNewTextBoxFlag)));
            w.u8(static_cast<std::uint8_t>(p.vBinding));
            w.u16(static_cast<std::uint16_t>(p.charSpacing)).u16(static_cast<std::uint16_t>(p.lineSpacing));
            w.u16(static_cast<std::uint16_t>(p.fontWidth)).u16(static_cast<std::uint16_t>(p.fontHeight));
            w.u16(static_cast<std::uint16_t>(p.text.size()));
            w.bytes(p.text.data(), p.text.size());
            pad(w);
            break;
        // A plain pane ends with its header: 2 + 2 + 4 + 8 = 16 bytes, which needs no padding.
        default:
            break;
    }
}

}  // namespace

Bytes bloFile(const std::vector<BloPane>& panes, bool closed) {
    BeWriter w;
    int depth = 0;
    for (const BloPane& p : panes) {
        // Rows of depth 0, 1, 2, 0 give one begin block before the second and third rows and two
        // end blocks before the fourth.
        for (; depth < p.depth; ++depth) w.u16(kBeginChildren).u16(0);
        for (; depth > p.depth; --depth) w.u16(kEndChildren).u16(0);
        pane(w, p);
    }
    // Lists still open after the last row are closed even when the final block is left out.
    for (; depth > 0; --depth) w.u16(kEndChildren).u16(0);
    if (closed) w.u16(kEnd);
    return w.data();
}

std::uint32_t bloTag(const std::string& name) {
    std::uint32_t tag = 0;
    // Short names are filled with zero bytes at the low end: "PIC" gives 0x50494300.
    for (int i = 0; i < 4; ++i) tag = (tag << 8) | (i < static_cast<int>(name.size()) ? std::uint8_t(name[i]) : 0);
    return tag;
}

}  // namespace ambrel::test
