/*
 * Builds a tree of panes from a binary layout stream and draws it. set opens the layout, readPanes
 * turns its blocks into windows, pictures, text boxes and plain panes, and after that the
 * resources load and the wanted animation lists are built from the finished tree. The block
 * readers consume their fields in stream order and report failure through their result, which ends
 * the reading. draw hides leaves that lie off the screen, draws the tree under a context, then
 * puts back the panes' visibility and a plain drawing state.
 */
#include "game/screens/q2d_screen.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_state.h"
#include "game/screens/pane_animator.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_stream.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/q2d_window.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace gx = ambrel::gx;

namespace {

const ambrel::ModuleLog kLog{"Q2DScreen"};
const ambrel::ModuleLog kStreamLog{"Q2DStream"};
constexpr int kPathCapacity = 256;
constexpr std::uint8_t kNewTextBoxFlag = 0x80;  // text boxes without it are of an older layout
constexpr std::uint8_t kHBindingMask = 0x7F;
constexpr std::uint8_t kWrapBits = 3u << 3;
constexpr std::uint8_t kRotateBit = 1u << 2;
constexpr std::uint8_t kMirrorBits = 3;

enum BlockKind : std::int16_t { kEnd = 0, kBeginChildren = 1, kEndChildren = 2 };

// Points at the name of the screen being drawn and is null outside a draw. draw saves and restores
// it, so a screen drawn from within another gives the outer name back.
const char* sCurrentScreenName = nullptr;

const char* filePart(const char* path) {
    const char* part = path;
    for (const char* at = path; *at != '\0'; ++at) {
        if (*at == '/' || *at == '\\') part = at + 1;
    }
    return part;
}

bool readColour(Q2DStream& in, q2d::Rgba& c) {
    return in.readByte(c.r) && in.readByte(c.g) && in.readByte(c.b) && in.readByte(c.a);
}

// The 14-byte header shared by the pane kinds.
struct PaneHeader {
    std::uint8_t visible = 0;
    std::uint32_t tag = 0;
    std::int16_t x = 0, y = 0, width = 0, height = 0;
};
constexpr int kPaneHeaderBytes = 14;

bool readHeader(Q2DStream& in, PaneHeader& h) {
    std::uint8_t reserved = 0;
    std::uint8_t tag[4] = {};
    if (!in.readByte(h.visible) || !in.readByte(reserved) || !in.readBytes(tag, 4)) return false;
    // The first byte lands in the top bits whatever the byte order of the machine: the characters
    // a, b, 1, 2 give 0x61623132.
    h.tag = (std::uint32_t(tag[0]) << 24) | (std::uint32_t(tag[1]) << 16) | (std::uint32_t(tag[2]) << 8) | tag[3];
    return in.readShort(h.x) && in.readShort(h.y) && in.readShort(h.width) && in.readShort(h.height);
}

void applyHeader(Q2DPane& pane, const PaneHeader& h) {
    pane.flags = h.visible != 0 ? Q2DPane::kVisible : 0;
    pane.tag = h.tag;
    pane.rect.set(h.x, h.y, h.x + h.width, h.y + h.height);
}

bool readWindow(Q2DStream& in, Q2DWindow& w) {
    std::int16_t cx = 0, cy = 0, cw = 0, ch = 0;
    if (!in.readShort(cx) || !in.readShort(cy) || !in.readShort(cw) || !in.readShort(ch)) return false;
    w.contentRect.set(cx, cy, cx + cw, cy + ch);
    for (int i = 0; i < Q2DWindow::kCornerCount; ++i) {
        w.cornerNames[i] = in.readResourceName("TIMG");
        if (in.failed()) return false;
    }
    // The name still has to be read, because that moves the stream on to the mirror byte; the
    // returned string belongs to the caller and is freed at once.
    delete[] in.readResourceName("TLUT");  // palettes are never used
    std::uint8_t mirror = 0;
    if (in.failed() || !in.readByte(mirror)) return false;
    w.cornerMirror = mirror;
    for (q2d::Rgba& c : w.contentColours) {
        if (!readColour(in, c)) return false;
    }
    return in.align();
}

bool readPicture(Q2DStream& in, Q2DPicture& p) {
    p.textureName = in.readResourceName("TIMG");
    if (in.failed()) return false;
    delete[] in.readResourceName("TLUT");
    std::uint8_t binding = 0, options = 0;
    if (in.failed() || !in.readByte(binding) || !in.readByte(options)) return false;
    p.binding = binding & Q2DPicture::kBindAll;
    // Options 0x0D, binary 01101, gives mirror 1, rotate90 1 and, from bit 3, both wraps set; bit
    // 4 alone would set both wraps as well.
    p.mirror = options & kMirrorBits;
    p.rotate90 = (options & kRotateBit) != 0 ? 1 : 0;
    p.wrapX = p.wrapY = (options & kWrapBits) != 0 ? 1 : 0;  // spread over the pane in both directions
    return in.align();
}

bool readTextBox(Q2DStream& in, Q2DTextBox& t) {
    t.fontName = in.readResourceName("FONT");
    if (in.failed() || !readColour(in, t.colour) || !readColour(in, t.gradientColour)) return false;
    std::uint8_t hBinding = 0, vBinding = 0;
    if (!in.readByte(hBinding)) return false;
    // The top bit marks the layout and the rest is the binding: 0x81 gives 1, while 0x01 is
    // refused.
    if ((hBinding & kNewTextBoxFlag) == 0) return in.fail("blo data is old", "flag is not found.\n");
    t.hBinding = hBinding & kHBindingMask;
    std::int16_t length = 0;
    if (!in.readByte(vBinding) || !in.readShort(t.charSpacing) || !in.readShort(t.lineSpacing) ||
        !in.readShort(t.fontWidth) || !in.readShort(t.fontHeight) || !in.readShort(length)) {
        return false;
    }
    t.vBinding = vBinding;
    if (length < 0) return in.fail("Screen Data is wrong.\n", "text length %d is negative\n", length);
    // The length is checked against the remaining bytes before the buffer is allocated, so the
    // read below has all it asks for. A length of 0 passes and gives an empty string, not null.
    if (length > in.bytesLeft()) {
        return in.fail("Screen Data is wrong.\n", "text of %d bytes, %d are left\n", length, in.bytesLeft());
    }
    auto* text = new char[length + 1];
    in.readBytes(text, length);
    text[length] = '\0';
    t.text = text;
    return in.align();
}

}  // namespace

Q2DScreen::Q2DScreen() {
    kind = kScreen;
    tag = tagOf("root");
    rect.set(0, 0, kWidth, kHeight);
    rotationAxis = kNoRotation;
}

Q2DScreen::~Q2DScreen() {
    delete paneAnimations;
    delete textureAnimations;
}

const char* Q2DScreen::currentScreenName() { return sCurrentScreenName; }

namespace {

void loadSubtree(Q2DPane* pane) {
    pane->loadResource();
    for (Q2DPane* c = pane->firstChild(); c != nullptr; c = c->nextSibling()) loadSubtree(c);
}

}  // namespace

void Q2DScreen::loadResource() {
    // Starts at the children: loadSubtree(this) would call this virtual method again without end.
    for (Q2DPane* c = firstChild(); c != nullptr; c = c->nextSibling()) loadSubtree(c);
}

Q2DPane* Q2DScreen::search(std::uint32_t wanted, bool required) {
    // Tag 0 finds nothing and raises no error even when `required` is set, so a pane with that tag
    // can't be looked up here.
    if (wanted == 0) return nullptr;
    return Q2DPane::search(wanted, required);
}

void Q2DScreen::makeUnknownPane() { kLog.error("There is a unknown pane in SCRN resource\n"); }

bool Q2DScreen::readPanes(Q2DScreen* screen, Q2DPane* parent, Q2DStream& in, bool topLevel) {
    // One entry per open level: its parent and the pane read last at it. Nesting is kept here
    // rather than on the call stack, so that deep brackets cannot exhaust it.
    struct Level {
        Q2DPane* parent;
        Q2DPane* last;
        bool top;
    };
    std::vector<Level> levels{{parent, nullptr, topLevel}};
    // Either end kind closes one level, and closing the outermost one finishes the reading with
    // success; a stream that runs out before that fails.
    while (!levels.empty()) {
        Level& level = levels.back();
        std::int16_t kind = 0;
        if (!in.readShort(kind)) return false;
        if (kind == kEnd) {
            levels.pop_back();
            continue;
        }
        if (kind == kBeginChildren || kind == kEndChildren) {
            std::uint8_t ignored[2];
            if (!in.readBytes(ignored, 2)) return false;
            if (kind == kEndChildren) {
                levels.pop_back();
            } else {
                // A bracket that opens before any pane was read at this level hangs its panes on
                // the level's own parent. The parent is picked before push_back, which may move
                // the vector's storage and leave `level` dangling.
                Q2DPane* nestedParent = level.last != nullptr ? level.last : level.parent;
                levels.push_back({nestedParent, nullptr, false});
            }
            continue;
        }
        if (kind < kPlain || kind > kTextBox) continue;  // other kinds carry nothing

        PaneHeader header;
        if (!readHeader(in, header)) return false;
        Q2DPane* pane = nullptr;
        switch (kind) {
            case kWindow:
                pane = new Q2DWindow;
                break;
            case kPicture:
                pane = new Q2DPicture;
                break;
            case kTextBox:
                pane = new Q2DTextBox;
                break;
            default:
                pane = new Q2DPane;
                break;
        }
        applyHeader(*pane, header);
        // The pane joins the tree before its own fields are read, so a failure below leaves it
        // reachable from its parent instead of lost.
        appendChild(level.parent, pane);
        level.last = pane;
        bool ok = true;
        switch (kind) {
            case kWindow:
                ok = readWindow(in, *static_cast<Q2DWindow*>(pane));
                break;
            case kPicture:
                ok = readPicture(in, *static_cast<Q2DPicture*>(pane));
                break;
            case kTextBox:
                ok = readTextBox(in, *static_cast<Q2DTextBox*>(pane));
                break;
            default:
                // A plain pane at the outermost level also gives the screen its size, with its
                // position left out; if there are several, the last one decides.
                if (level.top) screen->rect.set(0, 0, header.width, header.height);
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Q2DScreen::set(const char* path, bool withPaneAnimations, bool withTextureAnimations) {
    char resource[kPathCapacity];
    // The directories in `path` are dropped: "a/b/menu.blo" is opened as menu.blo in the layout
    // folder, and `name` keeps the same file part.
    std::snprintf(resource, sizeof resource, "%s%s", gsys->screenLayoutFolder, filePart(path));
    kLog.print("makeResName:[%s] \n", resource);
    std::snprintf(name, sizeof name, "%s", filePart(path));

    Stream* stream = gsys->openFile(resource, true, true);
    if (stream == nullptr) {
        kLog.print("ERROR! Cannot open file.[%s] \n", resource);
        kLog.error("Cannot open file.[%s] \n", resource);
    }
    Q2DStream in(*stream);
    const bool read = readPanes(this, this, in, true);
    stream->close();
    if (!read) {
        kStreamLog.print("layout [%s] is damaged\n", resource);
        kStreamLog.error("%s", in.fatalText());
    }
    // Loading waits until the whole tree stands and the stream is closed; the animation lists come
    // last because they are built from the loaded panes.
    loadResource();
    if (withPaneAnimations) {
        paneAnimations = zen::PaneAnimatorList::build(this);
        paneAnimations->startAll();
    }
    if (withTextureAnimations) textureAnimations = zen::PaneFlipBookList::build(this);
}

void Q2DScreen::stepAnimations() {
    if (paneAnimations != nullptr) paneAnimations->update();
    if (textureAnimations != nullptr) textureAnimations->update();
}

namespace {

// Pictures and text boxes parked wholly left or right of the 640-wide screen, hidden for one draw.
struct OffscreenPanes {
    Q2DPane* panes[Q2DScreen::kMaxOffscreenPanes];
    int count = 0;

    // Adds up the left edges of the parents to place each pane on the screen. With an offset of
    // 700 a leaf from -40 to 60 starts at 660, so it is hidden. Invisible and scaled panes are
    // skipped with all they contain.
    void walk(Q2DPane* pane, int offsetX) {
        for (Q2DPane* c = pane->firstChild(); c != nullptr; c = c->nextSibling()) {
            if (!c->isVisible() || c->scale[0] != 1.0f || c->scale[1] != 1.0f) continue;
            const bool leaf =
                c->firstChild() == nullptr && (c->kind == Q2DPane::kPicture || c->kind == Q2DPane::kTextBox);
            const bool outside = offsetX + c->rect.x1 <= 0 || offsetX + c->rect.x0 >= Q2DScreen::kWidth;
            if (leaf && outside) {
                if (count < Q2DScreen::kMaxOffscreenPanes) {
                    c->hide();
                    panes[count++] = c;
                }
                continue;
            }
            walk(c, offsetX + c->rect.x0);
        }
    }
    void restore() {
        // Panes that were already hidden did not enter the table, so showing its entries restores
        // the earlier state.
        for (int i = 0; i < count; ++i) panes[i]->show();
    }
};

}  // namespace

void Q2DScreen::draw(int x, int y, Q2DGrafContext* context) {
    OffscreenPanes offscreen;
    // The walk compares pane edges with the full screen width, which fits just an unscaled screen
    // of that width.
    if (width() == kWidth && scale[0] == 1.0f) offscreen.walk(this, 0);
    const char* previousName = sCurrentScreenName;
    sCurrentScreenName = name;

    if (context != nullptr) {
        drawTree(x, y, *context, clipChildren != 0 && context->kind == Q2DGrafContext::kOrthographic, nullptr);
        // The qualified call runs the base version even when the context's own class overrides it.
        context->Q2DGrafContext::applyScissor();
        ambrel::view::clipToMenuArea();
    } else {
        Q2DOrthoGraph standard(kWidth, kHeight);
        standard.setPort();
        drawTree(x, y, standard, clipChildren != 0, nullptr);
        standard.applyScissor();
    }

    offscreen.restore();
    sCurrentScreenName = previousName;
    // Leaves one stage that passes the vertex colour, no texture coordinates and no culling, so
    // the next drawing doesn't inherit what the last pane set.
    gx::setTevStageCount(1);
    gx::setTevStageSources(0, q2d::kNull, q2d::kNull, q2d::kChannel0);
    gx::setTevStagePreset(0, q2d::kPresetPassColour);
    gx::setVertexDescriptor(q2d::kAttrTexCoord0, q2d::kNotSent);
    gx::setCullMode(q2d::kCullNone);
}
