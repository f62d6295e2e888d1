/*
 * Builds the files and objects that screen tests need and turns pane trees into comparable text. A
 * test writes textures and layouts below assets/dataDir, or passes layout bytes straight to
 * readLayout, then compares the dumpTree result. The writers for digits and diary pages take their
 * folders from gsys, so a system object must exist before they run. All file output goes through
 * writeDataFile, whose relative path depends on the current directory.
 */
#include "tests/screens/screen_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "game/screens/draw_select_diary.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_stream.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/q2d_window.h"
#include "platform/files.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {

// The stream reads from the by-value vector, which stays alive until the function returns. The
// screen is passed twice, so panes are read directly below it. When fatal is given it is always
// overwritten, with an empty string if the stream did not fail.
bool readLayout(Q2DScreen& screen, std::vector<std::uint8_t> bytes, std::string* fatal) {
    RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
    Q2DStream in(stream);
    const bool ok = Q2DScreen::readPanes(&screen, &screen, in, true);
    if (fatal != nullptr) *fatal = in.failed() ? in.fatalText() : "";
    return ok;
}

namespace {

// Takes the highest byte first: 0x50414E31 gives "PAN1". A zero byte becomes a dot, so 0x50414E00
// gives "PAN." and no NUL ends up inside the dump.
std::string tagText(std::uint32_t tag) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (24 - 8 * i)) & 0xFF);
        s += c == '\0' ? '.' : c;
    }
    return s;
}

std::string rectText(const Q2DRect& r) {
    return std::to_string(r.x0) + "," + std::to_string(r.y0) + "," + std::to_string(r.x1) + "," + std::to_string(r.y1);
}

std::string colourText(const q2d::Rgba& c) {
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return text;
}

const char* orNone(const char* s) { return s != nullptr ? s : "-"; }

}  // namespace

// Visits a pane before its children, and siblings in list order, so the text depends on tree
// order. The casts rely on kind matching the real type of the object.
std::string dumpTree(const Q2DPane& pane, int depth) {
    std::string line;  // the kind and its record
    switch (pane.kind) {
        case Q2DPane::kScreen:
            line += "screen";
            break;
        case Q2DPane::kWindow: {
            const auto& w = static_cast<const Q2DWindow&>(pane);
            line += "window";
            line += " content=";
            line += rectText(w.contentRect);
            // The parentheses make both appends act on line itself; a missing name prints as "-"
            // and keeps its position.
            for (const char* c : w.cornerNames) (line += ' ') += orNone(c);
            line += " mirror=";
            line += std::to_string(w.cornerMirror);
            for (const auto& c : w.contentColours) (line += ' ') += colourText(c);
            break;
        }
        case Q2DPane::kPicture: {
            const auto& p = static_cast<const Q2DPicture&>(pane);
            line += std::string("picture tex=") + orNone(p.textureName) + " bind=" + std::to_string(p.binding) +
                    " mirror=" + std::to_string(p.mirror) + " turn=" + std::to_string(p.rotate90) +
                    " wrap=" + std::to_string(p.wrapX) + std::to_string(p.wrapY);
            break;
        }
        case Q2DPane::kTextBox: {
            const auto& t = static_cast<const Q2DTextBox&>(pane);
            line += std::string("textbox font=") + orNone(t.fontName) + " " + colourText(t.colour) + "/" +
                    colourText(t.gradientColour) + " h=" + std::to_string(t.hBinding) +
                    " v=" + std::to_string(t.vBinding) + " sp=" + std::to_string(t.charSpacing) + "," +
                    std::to_string(t.lineSpacing) + " size=" + std::to_string(t.fontWidth) + "x" +
                    std::to_string(t.fontHeight) + " \"" + t.textOrEmpty() + "\"";
            break;
        }
        default:
            line += "pane";
            break;
    }
    // Two spaces per level: a pane at depth 2 starts after four. Visible panes get no marker.
    std::string out = std::string(static_cast<std::size_t>(depth) * 2, ' ') + "<" + tagText(pane.tag) + "> " +
                      rectText(pane.rect) + (pane.isVisible() ? "" : " hidden") + " " + line + "\n";
    for (const Q2DPane* c = pane.firstChild(); c != nullptr; c = c->nextSibling()) out += dumpTree(*c, depth + 1);
    return out;
}

void writeDataFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    BeWriter writer;
    writer.bytes(bytes.data(), bytes.size());
    // ASSERT_TRUE needs a void function and returns only from this one, so a caller carries on
    // after a failed write.
    ASSERT_TRUE(writer.saveTo("assets/dataDir/" + path)) << path;
}

void sharedDrawingSystem() {
    // The initializer runs once, on the first call, with a 16 MiB heap. The pointer is never
    // deleted, so no destructor runs at exit.
    static ScopedTestSystem* system = [] {
        constexpr std::size_t kHeapBytes = std::size_t(16) << 20;
        return new ScopedTestSystem(kHeapBytes);
    }();
    (void)system;
}

std::string freshTempFolder(const std::string& prefix) {
    // The counter separates calls in one process that read the same clock value.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return platform::joinPath(platform::temporaryDirectory(),
                              prefix + std::to_string(stamp) + "-" + std::to_string(counter++));
}

void writeDigitTextures() {
    // Digit 7, for example, gives "7_64.bti" and "7_sha64.bti", both with a default header.
    for (int d = 0; d < zen::kDigitCount; ++d) {
        writeDataFile(std::string(gsys->textureFolder) + std::to_string(d) + "_64.bti", btiFile(BtiHeader{}));
        writeDataFile(std::string(gsys->textureFolder) + std::to_string(d) + "_sha64.bti", btiFile(BtiHeader{}));
    }
}

void writeDiaryPageLayouts() {
    for (const char* name : {"tu_base.blo", "wait_char.blo"}) {
        writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder);
    }
    const std::vector<std::uint8_t> page = bloFile(screenLayoutPanes("tu_page.blo"));
    // Page numbers start at 1 and stop at the name "END", which gets no file. Each page receives
    // the same bytes; std::string makes the test compare text rather than pointers.
    for (int n = 1; std::string(zen::diaryPageName(n)) != "END"; ++n) {
        writeDataFile(std::string(gsys->screenLayoutFolder) + zen::diaryPageName(n) + ".blo", page);
    }
}

}  // namespace ambrel::test
