// The decisions of the uniform upload and of start-up that need no GL: the fast-path test, the
// konstant selectors, the extension test, the switch parsing and the not-modelled calls.
#include <gtest/gtest.h>

#include <string>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "tests/support/output_capture.h"

namespace ambrel::gl {
namespace {

// Checks decisions the renderer makes from state and text alone. The state tests write settings
// through the gx setters while a scoped context is in place, then pass the resulting state to the
// function under test. The fast-path tables renew that context for each row, so one row's settings
// do not reach the next. The extension and switch tests pass strings straight in, while the focus
// and reported-calls tests depend on the order of their own steps.
struct StageForm {
    std::uint32_t color[4], alpha[4];
    std::uint32_t texMap, texCoord;
};

// The renewal comes first: it drops whatever an earlier case changed, so a caller must make its
// own further changes after this call. Fields the form does not name keep the fresh context's
// values.
void setStage0(gx::ScopedContext& context, const StageForm& f) {
    context.renew();
    gx::setTevStageSources(0, f.texCoord, f.texMap, gx::kChannelColor0Alpha0);
    gx::setTevColorInputs(0, static_cast<gx::TevColorInput>(f.color[0]), static_cast<gx::TevColorInput>(f.color[1]),
                          static_cast<gx::TevColorInput>(f.color[2]), static_cast<gx::TevColorInput>(f.color[3]));
    gx::setTevAlphaInputs(0, static_cast<gx::TevAlphaInput>(f.alpha[0]), static_cast<gx::TevAlphaInput>(f.alpha[1]),
                          static_cast<gx::TevAlphaInput>(f.alpha[2]), static_cast<gx::TevAlphaInput>(f.alpha[3]));
}

TEST(FastPath, QualifyingFormsOfStageZero) {
    gx::ScopedContext context;
    struct Case {
        StageForm form;
        int kind;
    };
    // Each row gives four colour inputs, four alpha inputs, map and coordinate, then the expected
    // kind. Kind 1 accepts its colour input in the first or last place whatever the alpha form;
    // kind 2 needs both in the same place and map 255; kind 3 needs a map, so the last row, equal
    // but for map 255, gives 0.
    const Case cases[] = {
        {{{15, 15, 15, 8}, {7, 7, 7, 4}, 0, 0}, 1},
        {{{8, 15, 15, 15}, {7, 7, 7, 4}, 0, 0}, 1},  // colour and alpha forms combine freely
        {{{15, 15, 15, 8}, {7, 7, 7, 4}, 0, 1}, 0},  // coordinate 1
        {{{15, 15, 15, 8}, {7, 7, 7, 4}, 1, 0}, 0},  // map 1
        {{{10, 15, 15, 15}, {5, 7, 7, 7}, 255, 0}, 2},
        {{{15, 15, 15, 10}, {7, 7, 7, 5}, 255, 0}, 2},
        {{{10, 15, 15, 15}, {7, 7, 7, 5}, 255, 0}, 0},  // mixed forms do not qualify
        {{{15, 15, 15, 10}, {7, 7, 7, 5}, 0, 0}, 0},    // textured
        {{{15, 8, 10, 15}, {7, 4, 5, 7}, 0, 0}, 3},
        {{{15, 8, 10, 15}, {7, 4, 5, 7}, 255, 0}, 0},
    };
    for (const Case& c : cases) {
        setStage0(context, c.form);
        EXPECT_EQ(fastPathKind(ambrel::gx::context().state), c.kind)
            << c.form.color[0] << "," << c.form.color[3] << " map " << c.form.texMap << " tc " << c.form.texCoord;
    }
}

TEST(FastPath, OnlyPlainSingleStages) {
    gx::ScopedContext context;
    const StageForm texture{{15, 15, 15, 8}, {7, 7, 7, 4}, 0, 0};
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing: they act on the
        // current context through the setters.
        void (*change)();
        int kind;
    };
    const Case cases[] = {
        {"as is", [] {}, 1},
        {"clamp off",
         [] { gx::setTevColorOperation(0, gx::kTevAdd, gx::kTevBiasZero, gx::kTevScale1, false, gx::kTevPrevious); },
         1},
        {"bias",
         [] { gx::setTevColorOperation(0, gx::kTevAdd, gx::kTevBiasAddHalf, gx::kTevScale1, true, gx::kTevPrevious); },
         0},
        {"output register 1",
         [] { gx::setTevAlphaOperation(0, gx::kTevAdd, gx::kTevBiasZero, gx::kTevScale1, true, gx::kTevRegister0); },
         0},
        {"swap select", [] { gx::setTevSwapSelect(0, 0, 1); }, 0},
        {"two stages", [] { gx::setTevStageCount(2); }, 0},
        {"no stages", [] { gx::setTevStageCount(0); }, 0},
    };
    for (const Case& c : cases) {
        setStage0(context, texture);
        // The change has to follow setStage0, whose renewal would otherwise wipe it out. The
        // unchanged form gives kind 1, so a 0 comes from this one change.
        c.change();
        EXPECT_EQ(fastPathKind(ambrel::gx::context().state), c.kind) << c.what;
    }
}

TEST(KonstSelectors, PickFractionsColoursAndComponents) {
    gx::ScopedContext context;
    // The lowest byte is red and the highest alpha, so 0x40302010 reads 0x10 = 16, 0x20 = 32, 0x30
    // = 48, 0x40 = 64.
    gx::setTevKonstColor(1, 0x40302010);  // r 16, g 32, b 48, a 64
    gx::setTevKonstColor(2, 0xFF0000FF);
    struct Case {
        std::uint32_t colorSel, alphaSel;
        float r, g, b, a;
    };
    // Selectors 0 to 7 give eighths, (8 - n) / 8: 3 gives 0.625 and 7 gives 0.125. From 16 to 31
    // they pick one component, 16 + 4 * component + konst, so 0x19 = 16 + 4 * 2 + 1 is konst 1's
    // blue. Values outside the selectors, such as 9 and 32, give 1.
    const Case cases[] = {
        {0, 0, 1, 1, 1, 1},
        {3, 7, 0.625f, 0.625f, 0.625f, 0.125f},
        {14, 16, 1, 0, 0, 1},                                              // konst 2's colour; konst 0's red
        {13, 12, 16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1},                // alpha 12..15 is not a selector
        {0x19, 0x1D, 48 / 255.0f, 48 / 255.0f, 48 / 255.0f, 64 / 255.0f},  // konst 1's blue; konst 1's alpha
        {0x15, 0x11, 32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 16 / 255.0f},  // konst 1's green; konst 1's red
        {9, 9, 1, 1, 1, 1},
        {32, 0xFFFFFFFF, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const gx::Color k = konstValue(ambrel::gx::context().state, c.colorSel, c.alphaSel);
        EXPECT_FLOAT_EQ(k.r, c.r) << std::hex << c.colorSel;
        EXPECT_FLOAT_EQ(k.g, c.g) << std::hex << c.colorSel;
        EXPECT_FLOAT_EQ(k.b, c.b) << std::hex << c.colorSel;
        EXPECT_FLOAT_EQ(k.a, c.a) << std::hex << c.alphaSel;
    }
}

TEST(TevSignature, PacksTheStageFields) {
    gx::TevStage s;  // inputs 15,15,15,10 / 7,7,7,5; map 255, coordinate 255, channel 0, clamps on
    const std::uint64_t sig = tevSignature(s);
    // Four bits for each colour input, the first lowest: 15, 15, 15, 10 pack to 0xAFFF.
    EXPECT_EQ(sig & 0xFFFF, 0xAFFFu);
    // 7 + (7 << 3) + (7 << 6) + (5 << 9) is 0xBFF.
    EXPECT_EQ((sig >> 16) & 0xFFF, 0xBFFu);  // 7, 7, 7, 5 in three bits each
    EXPECT_EQ((sig >> 28) & 15, 0u);         // "no map" 255 + 1 wraps to 0
    EXPECT_EQ((sig >> 36) & 3, 1u);
    EXPECT_EQ((sig >> 54) & 3, 3u);
}

TEST(Extensions, WholeWordMatch) {
    struct Case {
        const char* list;
        bool found;
    };
    // In the first row the name is only the start of a longer word. The second row has that same
    // false match ahead of the real one, so the search must go on after rejecting it.
    const Case cases[] = {
        {"GL_EXT_texture_sRGB_decode", false},
        {"GL_EXT_texture_sRGB_decode GL_EXT_texture_sRGB", true},
        {"GL_EXT_texture_sRGB GL_EXT_texture_sRGB_decode", true},
        {"GL_ARB_a GL_EXT_texture_sRGB GL_ARB_b", true},
        {"", false},
        {nullptr, false},
    };
    // The null list can be streamed into the failure message because googletest prints a null
    // pointer as "(null)".
    for (const Case& c : cases) EXPECT_EQ(extensionListHas(c.list, "GL_EXT_texture_sRGB"), c.found) << c.list;
}

TEST(RendererSwitches, ParseLikeTheCLibrary) {
    // The count is held to 0..16 after parsing: 40 comes down to 16 and -3 goes up to 0. Text
    // after the digits is ignored, so "7x" is 7.
    EXPECT_EQ(parseTevMaxStages("40"), 16);
    EXPECT_EQ(parseTevMaxStages("-3"), 0);
    EXPECT_EQ(parseTevMaxStages("abc"), 0);
    EXPECT_EQ(parseTevMaxStages("7x"), 7);
    EXPECT_FLOAT_EQ(parseRenderScale("0.1"), 0.25f);
    EXPECT_FLOAT_EQ(parseRenderScale("9"), 4.0f);
    // Text without a number reads as 0, which the lower bound of the range 0.25 to 4 then raises
    // to 0.25.
    EXPECT_FLOAT_EQ(parseRenderScale("abc"), 0.25f);
    EXPECT_FLOAT_EQ(parseRenderScale("1.5"), 1.5f);
    EXPECT_TRUE(switchOnByDefault(std::nullopt));
    EXPECT_TRUE(switchOnByDefault(std::string("no")));  // only a leading '0' switches it off
    EXPECT_TRUE(switchOnByDefault(std::string("")));
    EXPECT_FALSE(switchOnByDefault(std::string("0")));
    EXPECT_FALSE(switchOnByDefault(std::string("0ff")));
}

TEST(DofFocus, NegativeOrNotANumberMeansNoFocus) {
    setDofFocus(12.5f);
    EXPECT_FLOAT_EQ(dofFocus(), 12.5f);
    setDofFocus(-1.0f);
    EXPECT_FLOAT_EQ(dofFocus(), 0.0f);
    // A value above zero is set first, so that the zero read below can only come from the reset.
    setDofFocus(3.0f);
    resetDofFocus();
    EXPECT_FLOAT_EQ(dofFocus(), 0.0f);
}

// The log of these calls lasts the whole process, so this one test owns them.
TEST(NotModelledCalls, EachValueIsReportedOnceUpToThirtyTwo) {
    // 6 prints nothing, unlike 8. The second 8 is silent as a repeat, yet the same 8 given to
    // GXSetPointSize is reported, so the function is part of what is remembered.
    ambrel::test::StderrCapture err;
    GXSetLineWidth(6);
    GXSetLineWidth(8);
    GXSetLineWidth(8);
    GXSetPointSize(8);
    std::string text = err.take();
    EXPECT_EQ(text,
              "[PC GX] GXSetLineWidth(8) not modelled by the renderer, ignored\n"
              "[PC GX] GXSetPointSize(8) not modelled by the renderer, ignored\n");
    ambrel::test::StderrCapture more;
    // Forty new values meet thirty free entries: 100 to 129 are printed and 130 is the first one
    // dropped.
    for (int v = 100; v < 140; ++v) GXSetPointSize(static_cast<std::uint8_t>(v));
    text = more.take();
    int lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 30);  // two entries were already taken
    EXPECT_EQ(text.find("GXSetPointSize(130)"), std::string::npos);
}

}  // namespace
}  // namespace ambrel::gl
