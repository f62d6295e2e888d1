#include "tests/support/screen_layouts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <string>

#include "tests/support/be_writer.h"

namespace ambrel::test {
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kCellSize = 64;  // required panes are laid out on a grid of 64 x 64 cells
constexpr int kCellsAcross = kScreenWidth / kCellSize;
constexpr int kPaneSize = 48;

constexpr int P = BloPane::kPicture;
constexpr int T = BloPane::kTextBox;
constexpr int N = BloPane::kPane;

constexpr int kMostMenuRows = 5;  // the European language list
// The selected menu row's colour and the press-start prompt's: a yellow, apart from the rows' white.
constexpr BloColour kSelectedColour{255, 210, 0, 255};
// The press-start prompt's line, centred across the screen below its middle.
constexpr int kPromptTop = 330;
constexpr std::uint8_t kRadarShadeAlpha = 128;
// A menu row's text box holds the longest label the menus put on a row they keep at its width
// ("Play Together"), and stands one cell in from the left, so a row the menu widens about its
// centre stays on the screen.
constexpr int kMenuLabelChars = 13;
constexpr int kMenuRowIndent = 1;

// A menu of the general vertical kind with `rows` entries: the panel parent, the selected-colour
// text, the panels' centre, per entry its text and two cursor pictures, the first cursor images
// and the back prompt.
std::vector<RequiredPane> menuPanes(int rows, std::vector<const char*> labels = {}) {
    static const char* const kTexts[kMostMenuRows] = {"he00", "he01", "he02", "he03", "he04"};
    static const char* const kLeft[kMostMenuRows] = {"i00l", "i01l", "i02l", "i03l", "i04l"};
    static const char* const kRight[kMostMenuRows] = {"i00r", "i01r", "i02r", "i03r", "i04r"};
    std::vector<RequiredPane> panes = {{"back", P}, {"pall", N}, {"se_c", T}, {"cent", N}};
    for (int row = 0; row < rows && row < kMostMenuRows; ++row) {
        const char* label = row < static_cast<int>(labels.size()) ? labels[row] : nullptr;
        panes.push_back({kTexts[row], T, 1, label});
        panes.push_back({kLeft[row], P});
        panes.push_back({kRight[row], P});
    }
    panes.push_back({"z00l", P});
    panes.push_back({"z00r", P});
    return panes;
}

// The press-start prompt as the title shows it: one line centred across the screen below its
// middle, in the prompt's colour.
void placePressStartPrompt(std::vector<BloPane>& panes) {
    for (BloPane& prompt : panes) {
        if (prompt.kind != BloPane::kTextBox) continue;
        prompt.x = (kScreenWidth - prompt.width) / 2;
        prompt.y = kPromptTop;
        prompt.colour = prompt.gradient = kSelectedColour;
    }
}

// The options' row texts centred in their boxes, as the game's options layout has them: the
// program widens its two added rows about their centres, which keeps their texts under the others.
void centreMenuRowTexts(std::vector<BloPane>& panes) {
    constexpr int kCentred = 0;
    for (BloPane& row : panes) {
        if (row.kind == BloPane::kTextBox && row.tag.size() == 4 && row.tag.rfind("he", 0) == 0)
            row.hBinding = kCentred;
    }
}

// The HUD's three screens, placed as a player finds them, so that none covers another at any HUD
// width (the time screen is drawn centred, the captain's at the left edge, the counts at the right):
// the time bar along the top right of the centre, the captain's portrait and gauges at the bottom
// left, the Budlet counts at the bottom right (below 299, where the split screen shows them) and
// the day number above them, under the time bar.
constexpr int kHudTimeLeft = 3 * kCellSize;
constexpr int kHudCaptainColumns = 3;
constexpr int kHudCountColumns = 5;
constexpr int kHudCountRows = 3;
constexpr int kHudCountPitch = 56;  // three rows of counts fit below 299
constexpr int kHudDayDigits = 6;

bool isDayDigit(const std::string& tag) { return tag.rfind("dc", 0) == 0; }

void placeHudPanes(const std::string& name, std::vector<BloPane>& panes) {
    int k = 0, digit = 0;
    for (std::size_t i = 1; i < panes.size(); ++i) {
        BloPane& p = panes[i];
        if (name == "play09.blo") {
            p.x = kHudTimeLeft + k++ * kCellSize;
            p.y = 0;
        } else if (name == "play10.blo") {
            p.x = (k % kHudCaptainColumns) * kCellSize;
            p.y = kScreenHeight - 2 * kCellSize + (k / kHudCaptainColumns) * kCellSize;
            ++k;
        } else if (isDayDigit(p.tag)) {
            p.x = kScreenWidth - (kHudDayDigits - digit++) * kCellSize;
            p.y = kCellSize;
        } else {
            p.x = kScreenWidth - (kHudCountColumns - k % kHudCountColumns) * kCellSize;
            p.y = kScreenHeight - kHudCountRows * kHudCountPitch + (k / kHudCountColumns) * kHudCountPitch;
            ++k;
        }
    }
}

// The file select, whose screens are drawn one over the other: the title message along the top
// (one shown at a time; the three second copies side by side on the line below) with the yes/no
// choice at the right, the commands under it, the three file plates side by side with their cursor
// marks above and below, and the info panel along the bottom. Every pane has a place of its own
// but the messages and the info panel's variants, of which one shows.
constexpr int kFileMargin = 16;
constexpr int kFileLine = 32;   // a text line's pitch: its boxes are 24 high
constexpr int kFileSmall = 24;  // the cursor points and spectrum cursors
constexpr int kFileCell = 48;   // the plates' and the info panel's grid
constexpr int kFilePane = 40;
constexpr int kFileCommandsTop = 72;
constexpr int kFileCommandPitch = 64;
constexpr int kFilePlatesTop = 160;
constexpr int kFilePlatePitch = 208;  // three plates of four cells across
constexpr int kFilePlateColumns = 4;
constexpr int kFileMarkAbove = 116, kFileMarkBelow = 348;
constexpr int kFileInfoTop = 392;
constexpr int kFileInfoColumns = 13;
constexpr int kFileChoiceLeft = 448;
constexpr int kFileCopyPitch = 128;  // the three second copies along the second line

bool isTitleMessage(const std::string& tag) {
    for (const char* m : {"dono", "hsho", "sho", "dsho", "doko", "d1co", "copc", "dcxx", "dcop", "dasa", "dosa"}) {
        if (tag == m) return true;
    }
    return false;
}

void place(BloPane& p, int x, int y, int size = 0) {
    p.x = x;
    p.y = y;
    if (size > 0 && p.kind != BloPane::kTextBox) p.width = p.height = size;
}

void placeFileSelectPanes(const std::string& name, std::vector<BloPane>& panes) {
    int k = 0;
    const int plate = name == "data2.blo" ? 1 : name == "data3.blo" ? 2 : 0;
    const int plateLeft = kFileMargin + plate * kFilePlatePitch;
    for (std::size_t i = 1; i < panes.size(); ++i) {
        BloPane& p = panes[i];
        const std::string& tag = p.tag;
        if (name == "data_t1.blo") {
            if (isTitleMessage(tag)) {
                place(p, kFileMargin, 0);
            } else if (tag == "savc" || tag == "ddxx") {
                // The game neither shows nor hides these two, so they stand beside the message.
                place(p, kFileMargin + (tag == "savc" ? 1 : 2) * kFileCopyPitch, 0);
            } else if (tag == "uasa" || tag == "u1co" || tag == "usho") {
                // Shown beside their messages whatever the message, so each has a place of its own.
                const int copy = tag == "uasa" ? 0 : tag == "u1co" ? 1 : 2;
                place(p, kFileMargin + copy * kFileCopyPitch, kFileLine);
            } else if (tag == "hai" || tag == "iie" || tag == "se_c") {
                place(p, kFileChoiceLeft + kFileLine, tag == "iie" ? kFileLine : 0);
                if (tag == "se_c") p.y = 2 * kFileLine;
            } else if (tag.size() == 4 && tag[0] == 'i' && (tag[3] == 'l' || tag[3] == 'r')) {
                // The choice's cursor points, either side of its two lines.
                place(p, tag[3] == 'l' ? kFileChoiceLeft : kScreenWidth - kFileSmall, (tag[2] - '0') * kFileLine,
                      kFileSmall);
            } else if (tag == "z00l" || tag == "z00r") {
                place(p, tag == "z00l" ? kFileChoiceLeft - 2 * kFileSmall : kFileChoiceLeft - kFileSmall,
                      kFileCommandsTop, kFileSmall);
            } else {
                place(p, kFileMargin + k++ * kFileCommandPitch, kFileCommandsTop, kFilePane);
            }
        } else if (name == "data_i.blo") {
            if (tag[0] == 'i') {
                const int file = tag[2] - '0';
                place(p, kFileMargin + file * kFilePlatePitch + (kFilePlatePitch - kFilePane) / 2 - kFileMargin / 2,
                      tag[3] == 'u' ? kFileMarkAbove : kFileMarkBelow, kFilePane);
            } else {
                place(p, kScreenWidth - (tag == "z00l" ? 2 : 1) * (kFileSmall + kFileMargin),
                      kFileCommandsTop + kFileLine, kFileSmall);
            }
        } else if (name == "data_t2.blo") {
            // The three panel variants, of which one shows, share the first cell.
            const bool variant = tag == "da_1" || tag == "da_2" || tag == "da_3";
            const int cell = variant ? 0 : ++k;
            place(p, kFileMargin + (cell % kFileInfoColumns) * kFileCell,
                  kFileInfoTop + (cell / kFileInfoColumns) * kFileCell, kFilePane);
        } else {
            place(p, plateLeft + (k % kFilePlateColumns) * kFileCell,
                  kFilePlatesTop + (k / kFilePlateColumns) * kFileCell, kFilePane);
            ++k;
        }
    }
}

// A message screen of many boxes (the card check, the file check's notice): its texts in two
// columns of lines, so none runs into the next, and its pictures in a row along the bottom.
void placeMessageScreenPanes(std::vector<BloPane>& panes) {
    constexpr int kColumnLeft[2] = {kFileMargin, kScreenWidth / 2};
    constexpr int kPicturesTop = 416;
    int texts = 0;
    int pictures = 0;
    for (std::size_t i = 1; i < panes.size(); ++i) {
        if (panes[i].kind == BloPane::kTextBox) ++texts;
    }
    const int perColumn = (texts + 1) / 2;
    texts = 0;
    for (std::size_t i = 1; i < panes.size(); ++i) {
        BloPane& p = panes[i];
        if (p.kind == BloPane::kTextBox) {
            place(p, kColumnLeft[texts / perColumn], kFileMargin + (texts % perColumn) * kFileLine);
            ++texts;
        } else {
            place(p, kFileMargin + pictures++ * kFileCell, kPicturesTop, kFilePane);
        }
    }
}

// The day's account: the sliding root, the frames, the colour markers, the graph area, the file
// marks, the caption and the digits of every counter.
std::vector<RequiredPane> accountPanes() {
    std::vector<RequiredPane> panes = {{"po_1", P}, {"po2u", P}, {"po2d", P}, {"po3u", P}, {"po3c", P},
                                       {"po3d", P}, {"p_rc", P}, {"p_bc", P}, {"p_yc", P}, {"g_sp", P},
                                       {"data", P}, {"da_1", P}, {"da_2", P}, {"da_3", P}, {"getp", T}};
    for (const char* tag :
         {"4_rc", "rc_l", "rc_c", "rc_r", "4_bc", "bc_l", "bc_c", "bc_r", "4_yc", "yc_l", "yc_c", "yc_r", "tp_4",
          "tp_l", "tp_c", "tp_r", "4_bo", "bo_l", "bo_c", "bo_r", "4_ba", "ba_l", "ba_c", "ba_r", "4_sd", "sd_l",
          "sd_c", "sd_r", "4bo2", "bo2l", "bo2c", "bo2r", "4ba2", "ba2l", "ba2c", "ba2r", "4sd2", "sd2l", "sd2c",
          "sd2r", "dc_l", "dc_c", "dc_r", "ro_l", "ro_c", "ro_r", "ti_l", "ti_c", "ti_r"}) {
        panes.push_back({tag, P});
    }
    return panes;
}

// A file plate: its root, new-file marks, plate and shadow, corner, effect anchors, the day's
// digits and their shadow colour, and the first plate's extra marks.
std::vector<RequiredPane> platePanes() {
    return {{"newi", P}, {"nemi", P}, {"fp", P},   {"fp_m", P}, {"ce_p", P}, {"ef_c", P}, {"efmc", P}, {"dc_c", P},
            {"dcmc", P}, {"dc_l", P}, {"dc_r", P}, {"dcml", P}, {"dcmr", P}, {"sm_c", P}, {"no_c", P}, {"ne_c", P}};
}

// The high-score table: its two halves, the story table's digits (parts, day, born, lost of five
// results), the challenge courses' marks and their five scores each.
std::vector<RequiredPane> hiScorePanes() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        char name[8];
        for (const char* pattern : {"p_%02d", "d_%02d", "lp%02d", "dp%02d"}) {
            for (int k = 0; k < 5; ++k) {
                std::snprintf(name, sizeof name, pattern, k);
                out.emplace_back(name);
            }
        }
        for (int course = 0; course < 5; ++course) {
            for (int place = 0; place < 5; ++place) {
                std::snprintf(name, sizeof name, "%d_%02d", place, course);
                out.emplace_back(name);
            }
        }
        return out;
    }();
    std::vector<RequiredPane> panes = {{"char", P}, {"ttal", P}};
    for (const std::string& name : names) panes.push_back({name.c_str(), T});
    for (const char* mark : {"pm_0", "pm_1", "pm_2", "pm_3", "pm_4"}) panes.push_back({mark, P});
    return panes;
}

// Panes named by a printf pattern over first..last, with names kept for the table's lifetime.
std::vector<RequiredPane> numbered(const char* pattern, int first, int last, int kind, int depth = 1) {
    static std::deque<std::string> names;  // a deque keeps its strings in place
    std::vector<RequiredPane> panes;
    for (int n = first; n <= last; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, pattern, n);
        names.emplace_back(name);
        panes.push_back({names.back().c_str(), kind, depth});
    }
    return panes;
}

std::vector<RequiredPane> concat(std::initializer_list<std::vector<RequiredPane>> parts) {
    std::vector<RequiredPane> out;
    for (const std::vector<RequiredPane>& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The world map's place markers, waypoints and pads.
std::vector<RequiredPane> worldMapPointPanes() {
    return concat({numbered("x_%d", 1, 5, P), numbered("x_%ds", 1, 5, P), numbered("po%02d", 1, 5, P),
                   numbered("ony%d", 1, 5, N), numbered("cha%d", 1, 5, N)});
}

// The diary grid: per day slot its cursor anchors, its picture holding the slot's animation pane.
std::vector<RequiredPane> diaryGridPanes() {
    std::vector<RequiredPane> panes = {{"abtn", P}, {"z00l", P}, {"z00r", P}};  // "root" is the screen itself
    const std::vector<RequiredPane> up = numbered("i%02du", 0, 29, N);
    const std::vector<RequiredPane> down = numbered("i%02dd", 0, 29, N);
    const std::vector<RequiredPane> pictures = numbered("pi%02d", 0, 29, P);
    const std::vector<RequiredPane> anims = numbered("bd%02d", 14, 43, P, 2);
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        panes.push_back(up[n]);
        panes.push_back(down[n]);
        panes.push_back(pictures[n]);
        panes.push_back(anims[n]);
    }
    return panes;
}

// The container screen: the hanging window with its guide texts, three counters with their shadow
// digits, the arrows, the stick picture and the colour pictures. Each shadow comes before what it
// shades, so that it is drawn under it.
std::vector<RequiredPane> containerPanes() {
    std::vector<RequiredPane> panes = {{"pall", N}, {"maru", P}};
    for (const char* pattern : {"rs%02d", "rm%02d", "bs%02d", "bm%02d", "ys%02d", "ym%02d"}) {
        const std::vector<RequiredPane> texts = numbered(pattern, 0, 10, T);
        panes.insert(panes.end(), texts.begin(), texts.end());
    }
    for (const char* tag : {"cusl", "cusc", "cusr", "cu_l", "cu_c", "cu_r", "clsl", "clsc", "clsr", "cl_l",
                            "cl_c", "cl_r", "ccsl", "ccsc", "ccsr", "cc_l", "cc_c", "cc_r", "ysc_", "y_c_",
                            "ysl_", "ysr_", "y_l_", "y_r_", "cont", "p264", "ws8c", "ws8u", "ws8l", "p2c4"}) {
        panes.push_back({tag, P});
    }
    return panes;
}

// The container screen, drawn over the whole frame with the HUD up, in the band the HUD leaves
// free between its top screens (the time bar, the day number) and its bottom ones (the captain,
// the counts): the guide line on top (one message shows at a time, so all share its place; the
// hanging pane, which draws nothing, spans it), under it the Onion's count on its window, the
// count to move with the arrows either side and the stick, and the party's count on its window
// with the count plate. A shadow lies a step right of and below what it shades.
constexpr int kContainerLeft = 104;  // nine columns of cells, centred
constexpr int kContainerCell = 48;
constexpr int kContainerPane = 40;  // the gap takes the arrows' bobbing
constexpr int kContainerGuideTop = 120;
constexpr int kContainerRowsTop = 160;
constexpr int kContainerShadowStep = 2;
constexpr BloColour kContainerShadowColour{0, 0, 0, 255};

struct ContainerCell {
    const char* tag;
    int column, row;
};
constexpr ContainerCell kContainerCells[] = {
    {"p264", 1, 0}, {"ws8u", 2, 0}, {"cu_l", 4, 0}, {"cu_c", 5, 0}, {"cu_r", 6, 0}, {"maru", 7, 0}, {"y_l_", 0, 1},
    {"ws8c", 2, 1}, {"y_c_", 3, 1}, {"cc_l", 4, 1}, {"cc_c", 5, 1}, {"cc_r", 6, 1}, {"cont", 7, 1}, {"y_r_", 8, 1},
    {"ws8l", 2, 2}, {"cl_l", 4, 2}, {"cl_c", 5, 2}, {"cl_r", 6, 2}, {"p2c4", 7, 2},
};

// The tag a shadow shades ("cu_l" of "cusl", "y_c_" of "ysc_", "rm03" of "rs03"), or "" for a pane
// that is no shadow.
std::string shadedBy(const std::string& tag) {
    if (tag.size() != 4) return "";
    if (tag[0] == 'c' && tag[2] == 's') return tag.substr(0, 2) + "_" + tag[3];
    if (tag[0] == 'y' && tag[1] == 's' && tag[3] == '_') return std::string{'y', '_', tag[2], '_'};
    const bool guide = (tag[0] == 'r' || tag[0] == 'b' || tag[0] == 'y') && tag[1] == 's' &&
                       std::isdigit(static_cast<unsigned char>(tag[2])) != 0;
    if (guide) return std::string{tag[0], 'm', tag[2], tag[3]};
    return "";
}

void placeContainerPanes(std::vector<BloPane>& panes) {
    const auto cellOf = [](const std::string& tag) -> const ContainerCell* {
        for (const ContainerCell& c : kContainerCells) {
            if (tag == c.tag) return &c;
        }
        return nullptr;
    };
    for (std::size_t i = 1; i < panes.size(); ++i) {
        BloPane& p = panes[i];
        const std::string shaded = shadedBy(p.tag);
        const int step = shaded.empty() ? 0 : kContainerShadowStep;
        if (p.kind == BloPane::kTextBox) {
            if (!shaded.empty()) {
                p.text = shaded;  // a shadow of the message's own words
                p.colour = p.gradient = kContainerShadowColour;
            }
            place(p, (kScreenWidth - p.width) / 2 + step, kContainerGuideTop + step);
        } else if (const ContainerCell* c = cellOf(shaded.empty() ? p.tag : shaded); c != nullptr) {
            place(p, kContainerLeft + c->column * kContainerCell + step,
                  kContainerRowsTop + c->row * kContainerCell + step, kContainerPane);
        }
    }
    // The hanging pane spans the guide line, so that the messages swing about its top.
    const auto text =
        std::find_if(panes.begin(), panes.end(), [](const BloPane& p) { return p.kind == BloPane::kTextBox; });
    const auto all = std::find_if(panes.begin(), panes.end(), [](const BloPane& p) { return p.tag == "pall"; });
    if (text == panes.end() || all == panes.end()) return;
    all->x = text->x;
    all->y = text->y;
    all->width = text->width;
    all->height = text->height;
}

// The challenge course select's menu: five courses with shadows, icons and pictures.
std::vector<RequiredPane> courseMenuPanes() {
    return concat({{{"se_c", T}},
                   numbered("he%02d", 0, 4, T),
                   numbered("hm%02d", 0, 4, T),
                   numbered("i%02dl", 0, 4, P),
                   numbered("i%02dr", 0, 4, P),
                   {{"z00l", P}, {"z00r", P}},
                   numbered("p_m%d", 0, 4, P)});
}

// The five best scores: each row with its three digits.
std::vector<RequiredPane> rankPanes() {
    std::vector<RequiredPane> panes = {{"rank", N}};
    for (int row = 1; row <= 5; ++row) {
        for (const char* pattern : {"%dban", "%di_l", "%di_c", "%di_r", "m%d_w"}) {
            const std::vector<RequiredPane> one = numbered(pattern, row, row, P);
            panes.insert(panes.end(), one.begin(), one.end());
        }
    }
    return panes;
}

std::vector<RequiredPane> withPanes(std::vector<RequiredPane> panes, const std::vector<RequiredPane>& more) {
    panes.insert(panes.end(), more.begin(), more.end());
    return panes;
}

// The radar menu's information face: the digit groups of the colour counts, the field and the ship
// parts, and its five titles.
std::vector<RequiredPane> radarFigurePanes() {
    std::vector<RequiredPane> panes;
    for (const char* tag :
         {"rp_l", "rp_c", "rp_r", "bp_l", "bp_c", "bp_r", "yp_l", "yp_c", "yp_r", "rc_l", "rc_c", "rc_r", "bc_l",
          "bc_c", "bc_r", "yc_l", "yc_c", "yc_r", "fp_l", "fp_c", "fp_r", "rt_l", "rt_r", "ro_l", "ro_r"}) {
        panes.push_back({tag, P});
    }
    return concat({panes, numbered("ti%02d", 0, 4, N)});
}

}  // namespace

const std::vector<ScreenLayoutSpec>& screenLayouts() {
    static const std::vector<ScreenLayoutSpec> table = {
        {"account.blo",
         {{"blak", P},
          {"cl_0", P},
          {"cc_0", P},
          {"cr_0", P},
          {"cl_1", P},
          {"cc_1", P},
          {"cr_1", P},
          {"cl_2", P},
          {"cc_2", P},
          {"cr_2", P},
          {"cl_3", P},
          {"cc_3", P},
          {"cr_3", P},
          {"cl_4", P},
          {"cc_4", P},
          {"cr_4", P}}},
        {"account2.blo", accountPanes()},
        {"ac_chui.blo",
         {{"abtn", P},
          {"back", P},
          {"chui", P},
          {"sa_c", P},
          {"sa_s", P},
          {"sakc", P},
          {"saks", P},
          {"save", P},
          {"savk", P}}},
        // The save dialogue's two questions with their selectors.
        {"ac_save.blo",
         {{"1win", P},
          {"back", P},
          {"chui", P},
          {"he00", T},
          {"he01", T},
          {"hs00", P},
          {"hs01", P},
          {"sa_c", T},
          {"sa_s", T},
          {"sakc", P},
          {"saks", P},
          {"se_c", T},
          {"i00l", P},
          {"i00r", P},
          {"i01l", P},
          {"i01r", P},
          {"z00l", P},
          {"z00r", P}}},
        {"ac_save2.blo",
         {{"2win", P},
          {"back", P},
          {"he00", T},
          {"he01", T},
          {"i00l", P},
          {"i00r", P},
          {"i01l", P},
          {"i01r", P},
          {"z00l", P},
          {"z00r", P}}},
        {"black.blo", {{"blck", P}}},
        // The save message over the caution: the question, saving and saved lines with their
        // shadows, and the A-button prompt.
        {"cha_sav2.blo", {{"savk", T}, {"save", T}, {"sakc", T}, {"sa_c", T}, {"saks", T}, {"sa_s", T}, {"abtn", P}}},
        {"cha_best.blo", concat({{{"best", N}}, numbered("b_%02d", 0, 2, P, 2)})},
        {"cha_hi.blo", hiScorePanes()},
        {"cha_map.blo", courseMenuPanes()},
        {"cha_rank.blo", rankPanes()},
        {"cha_re.blo", concat({{{"titl", P},
                                {"mark", P},
                                {"bigl", P},
                                {"bigc", P},
                                {"bigr", P},
                                {"sbil", P},
                                {"sbic", P},
                                {"sbir", P},
                                {"bi_w", P},
                                {"g_sp", P}},
                               numbered("p_m%d", 0, 4, P)})},
        {"cha_sel.blo", {{"titl", P}, {"mark", P}, {"abtn", P}}},
        {"con01.blo", containerPanes()},
        {"conmix.blo", containerPanes()},
        {"cont_00.blo", {}},
        {"cont_y.blo", {{"ya_l", P}, {"ya_r", P}}},
        // The count-down: its eleven digits and the caption.
        {"count.blo",
         {{"cd00", P},
          {"cd01", P},
          {"cd02", P},
          {"cd03", P},
          {"cd04", P},
          {"cd05", P},
          {"cd06", P},
          {"cd07", P},
          {"cd08", P},
          {"cd09", P},
          {"cd10", P},
          {"gath", P}}},
        // The file select: the plates of the three files with their new-file screens, the cursor
        // screen, the command screen and the info panel.
        {"data1.blo", platePanes()},
        {"data1_n.blo", {}},
        {"data2.blo", platePanes()},
        {"data2_n.blo", {}},
        {"data3.blo", platePanes()},
        {"data3_n.blo", {}},
        {"data_b.blo", {}},
        {"data_i.blo",
         {{"i00u", P}, {"i00d", P}, {"i01u", P}, {"i01d", P}, {"i02u", P}, {"i02d", P}, {"z00l", P}, {"z00r", P}}},
        // The card check: its message boxes, the yes/no window and plain frame, the A button, the
        // cursor, the format effect's centre, the choices with their label carriers and the
        // selector's markers.
        {"data_m.blo", {{"sari", T}, {"naim", T}, {"kaim", T}, {"ijom", T}, {"memo", T}, {"brom", T}, {"file", T},
                        {"shok", T}, {"shoi", T}, {"shom", T}, {"shch", T}, {"shot", T}, {"shos", T}, {"shuf", T},
                        {"shsi", T}, {"shxx", T}, {"yn_w", P}, {"cpsl", P}, {"abtn", P}, {"curs", P}, {"main", P},
                        {"hai", T},  {"iie", T},  {"haic", T}, {"iiec", T}, {"fomt", T}, {"cws", T},  {"rtry", T},
                        {"se_c", T}, {"i00l", P}, {"i00r", P}, {"i01l", P}, {"i01r", P}, {"z00l", P}, {"z00r", P}}},
        {"data_pf.blo",
         {{"abtn", P}, {"curs", P}, {"pfok", T}, {"pfxx", T}, {"tx00", T}, {"tx01", T}, {"tx02", T}, {"tx03", T}}},
        {"data_t1.blo",
         {{"p_co", P}, {"p_sh", P}, {"p_ma", P}, {"yn_w", P}, {"chui", P}, {"back", P}, {"se_c", T}, {"hai", T},
          {"iie", T},  {"dono", T}, {"hsho", T}, {"sho", T},  {"dsho", T}, {"doko", T}, {"d1co", T}, {"copc", T},
          {"dcxx", T}, {"dcop", T}, {"dasa", T}, {"dosa", T}, {"savc", T}, {"ddxx", T}, {"uasa", T}, {"u1co", T},
          {"usho", T}, {"i00l", P}, {"i00r", P}, {"i01l", P}, {"i01r", P}, {"z00l", P}, {"z00r", P}}},
        {"data_t2.blo",
         {{"da_1", P}, {"da_2", P}, {"da_3", P}, {"dall", P}, {"navi", P}, {"newd", P}, {"ro_l", P}, {"ro_r", P},
          {"rt_l", P}, {"rt_r", P}, {"rc_l", P}, {"rc_c", P}, {"rc_r", P}, {"bc_l", P}, {"bc_c", P}, {"bc_r", P},
          {"yc_l", P}, {"yc_c", P}, {"yc_r", P}, {"rcon", P}, {"bcon", P}, {"ycon", P}}},
        // The game-over titles: their letters.
        {"gameove2.blo", {{"go00", P}, {"go01", P}, {"go02", P}, {"go03", P}, {"go04", P}, {"go05", P}}},
        // The end-of-game results: the sparkle pictures, the highlight colour, the figures' digits
        // and labels, the three tables' rows and the "best" letters.
        {"f_result.blo", concat({numbered("win%d", 1, 4, P),
                                 {{"newd", P}, {"pa_l", P}, {"pa_r", P}, {"da_l", P}, {"da_r", P}},
                                 numbered("lp_%d", 1, 4, P),
                                 numbered("dp_%d", 1, 4, P),
                                 numbered("tp_%d", 1, 8, P),
                                 {{"pd_s", P}, {"pa_k", T}, {"pa_d", T}, {"lp_h", T}, {"dp_h", T}},
                                 numbered("pd%02d", 1, 5, T),
                                 numbered("lp%02d", 1, 5, T),
                                 numbered("dp%02d", 1, 5, T),
                                 {{"best", N}},
                                 numbered("b_%02d", 0, 2, P, 2)})},
        {"gameover.blo",
         {{"go00", P}, {"go01", P}, {"go02", P}, {"go03", P}, {"go04", P}, {"go05", P}, {"go06", P}, {"go07", P}}},
        // The title menu's layouts with the words of their own entries: mode select (two entries;
        // with the challenge mode three), the options (four), sound (three rows), rumble and the
        // two-choice setting (two each).
        {"m_select.blo", menuPanes(2, {"Start", "Options"})},
        {"m_selec2.blo", menuPanes(3, {"Start", "Options", "Challenge Mode"})},
        {"option.blo", menuPanes(4, {"Sound", "Language", "Rumble", "High Scores"})},
        {"s_select.blo", menuPanes(3, {"Sound", "Music", "Effects"})},
        {"v_select.blo", menuPanes(2, {"On", "Off"})},
        {"ms_selec.blo", menuPanes(2, {"English", "Japanese"})},
        // The radar menu's information face: its prompts, digit groups and titles.
        {"m_menu2.blo", withPanes({{"idou", P}, {"zoom", P}, {"se_c", T}}, radarFigurePanes())},
        {"m_menu2m.blo", {{"maps", P}, {"yaji", P}}},
        {"m_menu_b.blo", {}},
        {"m_menu_r.blo", diaryGridPanes()},
        // The first course's map: its stage picture, which the radar zooms.
        {"p_map00.blo", {{"map0", P}}},
        {"p_map01.blo", {}},
        {"p_map02.blo", {}},
        {"p_map03.blo", {}},
        {"p_map04.blo", {}},
        // The pause menu (continue, end the day, quit) and its confirmation (yes, no) with headers.
        {"pause.blo", withPanes(menuPanes(3, {"Continue", "End the Day", "Quit"}),
                                {{"hm02", T, 1, "Quit"}, {"yame", T, 1, "Give Up"}})},
        {"pause_ok.blo",
         withPanes(menuPanes(2, {"Yes", "No"}),
                   {{"even", T, 1, "End the day?"}, {"titl", T, 1, "Quit to the title?"}, {"yame", T, 1, "Give up?"}})},
        {"pause_w.blo",
         {{"back", P},
          {"pall", N},
          {"se_c", T},
          {"cent", N},
          {"he00", T},
          {"i00l", P},
          {"i00r", P},
          {"he01", T},
          {"i01l", P},
          {"i01r", P},
          {"he02", T},
          {"i02l", P},
          {"i02r", P},
          {"z00l", P},
          {"z01l", P},
          {"z00r", P},
          {"z01r", P}}},
        {"play09.blo", {{"stat", P}, {"goal", P}, {"suni", P}, {"sunc", P}, {"sun1", P}, {"sun2", P}, {"moon", P}}},
        {"play10.blo", {{"li_i", P}, {"na_i", P}, {"navi", P}, {"life", N}, {"pin1", P}, {"pin2", P}}},
        {"play_cha.blo",
         {{"budl", P},
          {"w_00", P},
          {"x_00", P},
          {"w_01", P},
          {"c_ml", P},
          {"c_mc", P},
          {"c_mr", P},
          {"c_ll", P},
          {"c_lc", P},
          {"c_lr", P},
          {"c_sl", P},
          {"c_sc", P},
          {"c_sr", P},
          {"c_s1", P}}},
        {"play_day.blo", {{"budl", P}, {"w_00", P}, {"x_00", P}, {"w_01", P}, {"c_ml", P}, {"c_mc", P}, {"c_mr", P},
                          {"c_ll", P}, {"c_lc", P}, {"c_lr", P}, {"c_sl", P}, {"c_sc", P}, {"c_sr", P}, {"c_s1", P},
                          {"dc_c", P}, {"dc_l", P}, {"dc_r", P}, {"dcsc", P}, {"dcsl", P}, {"dcsr", P}}},
        // "root" is the screen itself; the prompt stands below its middle (placePressStartPrompt).
        {"press_s.blo", {{"prom", T, 1, "PRESS START"}}},
        // The progressive-display choice (two items) and its confirming message with its panels.
        {"progre.blo", menuPanes(2)},
        {"progre2.blo", {{"cent", N}, {"p000", P}, {"ms_1", P}, {"ms_2", P}, {"yoko", P}}},
        {"re_a_00.blo", {}},
        {"save_x.blo", {{"back", P}, {"saxx", P}}},
        {"sund.blo", {{"hur2", P}, {"hurr", P}, {"sun2", P}, {"sund", P}, {"sunl", P}, {"sunw", P}}},
        {"test.blo", {{"curs", P}, {"tx00", T}}},
        {"test2.blo", {{"curs", P}, {"tx00", T}}},
        // The message window's frame: its backing, the typing cursor, the A-button prompt and the
        // more-pages mark.
        {"tu_base.blo", {{"base", P}, {"curs", P}, {"a_bt", P}, {"capu", P}}},
        // A message page (every tutorial page is written with it): a picture, then a text box. The
        // window types the box's own words, and the synthetic page has none to show (not its tag).
        {"tu_page.blo", {{"tx00", P}, {"tx01", T, 1, ""}}},
        // The ship parts: thirty icons with their names, and the best list that pops in.
        {"ufo_p.blo", concat({numbered("ui%02d", 1, 30, P),
                              numbered("un%02d", 1, 30, T),
                              {{"best", N}},
                              numbered("b_%02d", 0, 2, P, 2)})},
        // The world map: background, counters and day digits, ship-part icons (ten: the most a
        // course has), ship and Onions, place lines, monitor pictures, the yes/no window, place
        // markers, course titles and the wipe.
        {"w_back.blo", {}},
        {"w_data1.blo", concat({{{"rt_l", P},
                                 {"rt_r", P},
                                 {"ro_l", P},
                                 {"ro_r", P},
                                 {"bp_l", P},
                                 {"bp_c", P},
                                 {"bp_r", P},
                                 {"rp_l", P},
                                 {"rp_c", P},
                                 {"rp_r", P},
                                 {"yp_l", P},
                                 {"yp_c", P},
                                 {"yp_r", P},
                                 {"dc_c", P},
                                 {"dc_l", P},
                                 {"dc_r", P},
                                 {"p_bc", P},
                                 {"p_rc", P},
                                 {"p_yc", P}}})},
        {"w_data2.blo", concat({numbered("pa%02d", 0, 9, P), numbered("pn%02d", 0, 9, P)})},
        {"w_icon.blo", {{"ri", P}, {"ci_b", P}, {"ci_r", P}, {"ci_y", P}}},
        {"w_line.blo", numbered("sli%d", 1, 5, N)},
        {"w_moni.blo", numbered("mi_%d", 1, 5, P)},
        {"w_ok.blo",
         {{"pall", N},
          {"se_c", T},
          {"he00", T},
          {"i00l", P},
          {"i00r", P},
          {"he01", T},
          {"i01l", P},
          {"i01r", P},
          {"z00l", P},
          {"z00r", P}}},
        {"w_point.blo", worldMapPointPanes()},
        {"w_title.blo", numbered("map%d", 1, 5, P)},
        {"w_wipe.blo", numbered("wp%02d", 0, 3, P)},
        // The wait characters: full stop, comma and the one-byte list (the generated boxes hold
        // their tags, so tests write their own characters).
        {"wait_char.blo", {{"maru", T}, {"ten", T}, {"han", T}}},
    };
    return table;
}

const ScreenLayoutSpec* findScreenLayout(const std::string& name) {
    for (const ScreenLayoutSpec& s : screenLayouts()) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

std::vector<BloPane> screenLayoutPanes(const std::string& name) {
    const ScreenLayoutSpec* spec = findScreenLayout(name);
    if (spec == nullptr) return {};
    return layoutPanes(*spec);
}

std::vector<BloPane> languageListPanes() {
    constexpr int kLanguages = 5;
    return layoutPanes({"ms_selec.blo", menuPanes(kLanguages)});
}

std::vector<BloPane> layoutPanes(const ScreenLayoutSpec& layout) {
    const ScreenLayoutSpec* spec = &layout;
    std::vector<BloPane> panes;
    BloPane frame;
    frame.width = kScreenWidth;
    frame.height = kScreenHeight;
    panes.push_back(frame);
    int cell = 0;
    for (const RequiredPane& r : spec->panes) {
        // A menu's row texts ("he00", "hm00", ...) each start a grid line, so that the rows stand one
        // under the other as the menus space them.
        const std::string tag = r.tag;
        const bool menuRow = r.kind == BloPane::kTextBox && tag.size() == 4 && (tag[0] == 'h') &&
                             (tag[1] == 'e' || tag[1] == 'm') && std::isdigit(static_cast<unsigned char>(tag[2])) &&
                             std::isdigit(static_cast<unsigned char>(tag[3]));
        if (menuRow) {
            if (cell % kCellsAcross != 0) cell += kCellsAcross - cell % kCellsAcross;
            cell += kMenuRowIndent;
        }
        BloPane p;
        p.kind = r.kind;
        p.depth = r.depth;
        p.tag = r.tag;
        p.x = (cell % kCellsAcross) * kCellSize;
        p.y = (cell / kCellsAcross) * kCellSize;
        p.width = p.height = kPaneSize;
        if (r.kind == BloPane::kTextBox) {
            // One line that holds the text it shows, however far past its cell that reaches
            p.text = r.text != nullptr ? r.text : r.tag;
            // (a character to spare: the printer adds a pixel to every glyph's advance)
            const int chars = menuRow ? kMenuLabelChars : static_cast<int>(p.text.size());
            p.width = (chars + 1) * (p.fontWidth + p.charSpacing);
            p.height = p.lineSpacing;
            // The selected-colour text only lends its colours to the selected row, which they
            // set apart from the others.
            p.visible = tag != "se_c";
            if (tag == "se_c") p.colour = p.gradient = kSelectedColour;
        }
        panes.push_back(p);
        // A wide menu row keeps the cells it covers, so its cursors stand beside it.
        cell += menuRow ? (p.width + kCellSize - 1) / kCellSize : 1;
    }
    const std::string name = spec->name;
    if (name == "press_s.blo") placePressStartPrompt(panes);
    if (name == "option.blo") centreMenuRowTexts(panes);
    if (name == "play09.blo" || name == "play10.blo" || name == "play_day.blo" || name == "play_cha.blo")
        placeHudPanes(name, panes);
    if (name == "data1.blo" || name == "data2.blo" || name == "data3.blo" || name == "data_i.blo" ||
        name == "data_t1.blo" || name == "data_t2.blo")
        placeFileSelectPanes(name, panes);
    if (name == "data_pf.blo" || name == "data_m.blo") placeMessageScreenPanes(panes);
    if (name == "m_menu2.blo") {
        // The radar frame's shade, to which the backdrop dims: half black.
        for (BloPane& p : panes) {
            if (p.tag == "se_c") p.colour.a = p.gradient.a = kRadarShadeAlpha;
        }
    }
    if (name == "con01.blo" || name == "conmix.blo") placeContainerPanes(panes);
    return panes;
}

bool writeScreenLayout(const std::string& dataDir, const std::string& name, const std::string& folder) {
    if (findScreenLayout(name) == nullptr) return false;
    const Bytes bytes = bloFile(screenLayoutPanes(name));
    BeWriter w;
    w.bytes(bytes.data(), bytes.size());
    return w.saveTo(dataDir + "/" + folder + name);
}

bool writeAllScreenLayouts(const std::string& dataDir) {
    for (const ScreenLayoutSpec& s : screenLayouts()) {
        for (const char* folder : {kSystemLayoutFolder, kEnglishLayoutFolder}) {
            if (!writeScreenLayout(dataDir, s.name, folder)) return false;
        }
    }
    return true;
}

}  // namespace ambrel::test
