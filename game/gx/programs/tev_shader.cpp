/*
 * Writes the GLSL fragment source for one TEV key. tevFragmentSource scans the stages to see which
 * maps and raster channels they use, declares just those, computes the raster colours, then
 * appends one block per stage, the alpha test, the optional fog and the output. generateTevShader
 * fills a stage block with its texture and raster fetches and the colour and alpha combiners,
 * which pass values on through the shader variables prev, c0, c1 and c2. The numeric codes have to
 * mean the same here as in the ubershader, or a batch would look different depending on the
 * program chosen.
 */
#include "game/gx/programs/tev_shader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"

namespace ambrel::gl {

namespace {

// Size of the buffer in appendf, and so the upper bound for any limit passed to it.
constexpr std::size_t kLineBytes = 512;
constexpr std::size_t kHeaderLineBytes = 256;
// Set in the "none" value 255 but clear in the valid map numbers 0 to 7 and in channels 0 and 1.
constexpr std::uint8_t kTopBit = 0x80;

// The per-pixel lighting of the ubershader's fragment stage, as functions of the interpolated
// vertex results. A channel whose lighting is off carries (-1, -1, -1).
const char kPerPixelFunctions[] = R"(
in vec3 vWorldPos;
in vec3 vNormal;
uniform int uPerPixel;
float tevU8(float v) { return mod(floor(v * 255.0 + 0.5), 256.0) / 255.0; }
vec3 tevU8(vec3 v) { return mod(floor(v * 255.0 + 0.5), 256.0) / 255.0; }
vec4 tevU8(vec4 v) { return mod(floor(v * 255.0 + 0.5), 256.0) / 255.0; }
vec3 gxPixelLit0(vec3 lit) {
    if (uPerPixel == 0 || lit.x < -0.5) return lit;
    return channel0Color(normalize(vNormal), vWorldPos);
}
float gxLitAlpha0(float a) {
    if (uChan0AlphaEn == 0) return a;
    return a * channel0Alpha(normalize(vNormal), vWorldPos);
}
vec3 gxPixelLit1(vec3 lit) {
    if (uPerPixel == 0 || lit.x < -0.5) return lit;
    return channel1Color(normalize(vNormal), vWorldPos);
}
)";

// Formats into a stack buffer and appends the result. Text longer than limit - 1 characters is cut
// without notice, so a longer format needs a larger kLineBytes or a second call.
void appendf(std::string& text, std::size_t limit, const char* format, ...) {
    char line[kLineBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, limit, format, args);
    va_end(args);
    text += line;
}

// The position in the list is the selector code, in the same order as colorInput in the
// ubershader. Codes from 15 up read as zero.
const char* colorInput(std::uint8_t v) {
    static const char* const kInputs[] = {"prev.rgb",   "vec3(prev.a)", "c0.rgb",     "vec3(c0.a)", "c1.rgb",
                                          "vec3(c1.a)", "c2.rgb",       "vec3(c2.a)", "tex.rgb",    "vec3(tex.a)",
                                          "rast.rgb",   "vec3(rast.a)", "vec3(1.0)",  "vec3(0.5)",  "konst.rgb"};
    return v < std::size(kInputs) ? kInputs[v] : "vec3(0.0)";
}

// Same scheme as colorInput, with 7 valid codes; 7 and above read as zero.
const char* alphaInput(std::uint8_t v) {
    static const char* const kInputs[] = {"prev.a", "c0.a", "c1.a", "c2.a", "tex.a", "rast.a", "konst.a"};
    return v < std::size(kInputs) ? kInputs[v] : "0.0";
}

const char* biasText(std::uint8_t v) { return v == 1 ? "0.5" : (v == 2 ? "-0.5" : "0.0"); }
const char* scaleText(std::uint8_t v) { return v == 1 ? "2.0" : (v == 2 ? "4.0" : (v == 3 ? "0.5" : "1.0")); }
const char* registerName(std::uint8_t v) { return v == 0 ? "prev" : (v == 1 ? "c0" : (v == 2 ? "c1" : "c2")); }
// Without the clamp flag a result may leave 0..1 but is still held to -4..4, so later stages can
// work with overshoot and negative values.
const char* clampRange(std::uint8_t clamp) { return clamp ? "0.0, 1.0" : "-4.0, 4.0"; }

// A, B and C pass through the 8-bit quantiser; D is used as it is.
struct Inputs {
    std::string a, b, c, d;
};
// The wrap matters when an earlier stage left a value outside 0..1: 1.25 becomes 319 in 8-bit
// steps, 319 mod 256 is 63, and the combiner sees 63/255, about 0.247.
Inputs wrapInputs(const char* a, const char* b, const char* c, const char* d) {
    return {std::string("tevU8(") + a + ")", std::string("tevU8(") + b + ")", std::string("tevU8(") + c + ")", d};
}

// Codes 0 and 0 mean no bias and a factor of 1, so nothing is written. Bias 1 with scale 1 gives
// (x + 0.5) * 2.0; the bias is added before scaling.
void appendBiasScale(std::string& text, const char* variable, std::uint8_t bias, std::uint8_t scale) {
    if (bias != 0) {
        appendf(text, kLineBytes, "\t\t%s = (%s + %s) * %s;\n", variable, variable, biasText(bias), scaleText(scale));
    } else if (scale != 0) {
        appendf(text, kLineBytes, "\t\t%s = (%s + %s) * %s;\n", variable, variable, "0.0", scaleText(scale));
    }
}

// Joins 8-bit components into one number, red lowest: ops below 10 use red, 10 and 11 add green,
// 12 and up add blue. For op 10, red 10 and green 2 give 10 + 2 * 256 = 522. The largest result,
// 16777215, is still exact in a 32-bit float.
std::string packedValue(const char* q, unsigned op) {
    std::string v = std::string(q) + ".r";
    if (op >= 10) v += std::string(" + ") + q + ".g * 256.0";
    if (op >= 12) v += std::string(" + ") + q + ".b * 65536.0";
    return v;
}

void appendColorCombiner(std::string& text, const std::uint8_t* r) {
    const unsigned op = r[kTevRecColorOp];
    const Inputs in = wrapInputs(colorInput(r[kTevRecColorIn]), colorInput(r[kTevRecColorIn + 1]),
                                 colorInput(r[kTevRecColorIn + 2]), colorInput(r[kTevRecColorIn + 3]));
    // These pointers lead into the strings of in, which has to outlive the appendf calls below.
    const char *A = in.a.c_str(), *B = in.b.c_str(), *C = in.c.c_str(), *D = in.d.c_str();
    if (op <= gx::kTevLastBlendOp) {
        appendf(text, kLineBytes, "\t\tvec3 cMix = %s * (vec3(1.0) - %s) + %s * %s;\n", A, C, B, C);
        // With a = 0.2, b = 0.8, c = 0.4 and d = 0.1 the mix is 0.12 + 0.32 = 0.44, so op 0 gives
        // 0.54 and the subtracting form -0.34.
        appendf(text, kLineBytes, "\t\tvec3 cResult = %s %c cMix;\n", D, op == 0 ? '+' : '-');
        appendBiasScale(text, "cResult", r[kTevRecColorBias], r[kTevRecColorScale]);
    } else if (op < gx::kTevCompareRgb8Greater) {
        // Rounding to whole steps of 0 to 255 first makes the equality test exact. Odd ops test
        // for equality and even ones for greater; a pass adds C to D, a failure leaves D.
        appendf(text, kLineBytes,
                "\t\tvec3 qa = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
                "\t\tvec3 qb = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n",
                A, B);
        text += "\t\tfloat av = " + packedValue("qa", op) + ";\n";
        text += "\t\tfloat bv = " + packedValue("qb", op) + ";\n";
        appendf(text, kLineBytes, "\t\tbool cpass = %s;\n\t\tvec3 cResult = %s + (cpass ? %s : vec3(0.0));\n",
                (op & 1) ? "(av == bv)" : "(av > bv)", D, C);
    } else {
        // Here each component is compared by itself, so C can be added to red while green and blue
        // keep D.
        appendf(
            text, kLineBytes,
            "\t\tvec3 qa = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
            "\t\tvec3 qb = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
            "\t\tbvec3 cpass = %s(qa, qb);\n"
            "\t\tvec3 cResult = %s + vec3(cpass.x ? (%s).r : 0.0, cpass.y ? (%s).g : 0.0, cpass.z ? (%s).b : 0.0);\n",
            A, B, (op & 1) ? "equal" : "greaterThan", D, C, C, C);
    }
    appendf(text, kLineBytes, "\t\tcResult = clamp(cResult, %s);\n", clampRange(r[kTevRecColorClamp]));
}

void appendAlphaCombiner(std::string& text, const std::uint8_t* r) {
    const unsigned op = r[kTevRecAlphaOp];
    const Inputs in = wrapInputs(alphaInput(r[kTevRecAlphaIn]), alphaInput(r[kTevRecAlphaIn + 1]),
                                 alphaInput(r[kTevRecAlphaIn + 2]), alphaInput(r[kTevRecAlphaIn + 3]));
    const char *A = in.a.c_str(), *B = in.b.c_str(), *C = in.c.c_str(), *D = in.d.c_str();
    // Alpha has one component, so only these ops compare it. The packed compare ops of the colour
    // side take the blend formula below without bias and scale, as alphaStage does in the
    // ubershader.
    if (op >= gx::kTevCompareRgb8Greater) {
        appendf(text, kLineBytes,
                "\t\tfloat aqa = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
                "\t\tfloat aqb = floor(clamp(%s, 0.0, 1.0) * 255.0 + 0.5);\n"
                "\t\tfloat aResult = %s + (%s ? %s : 0.0);\n",
                A, B, D, (op & 1) ? "(aqa == aqb)" : "(aqa > aqb)", C);
    } else {
        appendf(text, kLineBytes, "\t\tfloat aMix = %s * (1.0 - %s) + %s * %s;\n", A, C, B, C);
        appendf(text, kLineBytes, "\t\tfloat aResult = %s %c aMix;\n", D, op == 0 ? '+' : '-');
        if (op <= gx::kTevLastBlendOp) appendBiasScale(text, "aResult", r[kTevRecAlphaBias], r[kTevRecAlphaScale]);
    }
    appendf(text, kLineBytes, "\t\taResult = clamp(aResult, %s);\n", clampRange(r[kTevRecAlphaClamp]));
}

void appendStageSwizzle(std::string& text, const TevKey& key, const char* variable, std::uint8_t select) {
    std::string line;
    // Each table has four selectors, so table 2 starts 8 bytes into the swap tables.
    appendSwizzle(line, variable, key.bytes + kTevKeySwapTables + 4 * (select & 3));
    if (!line.empty()) text += "\t" + line;
}

// Such a comparison needs no reference value. tevFragmentSource uses the same test to leave out
// the uAlphaRef declaration, so the two uses must agree.
bool testDecided(unsigned compare) { return compare == gx::kNever || compare == gx::kAlways; }

void appendAlphaTest(std::string& text, const TevKey& key) {
    const unsigned k0 = key.bytes[kTevKeyAlphaComp0], k1 = key.bytes[kTevKeyAlphaComp1];
    const unsigned op = key.bytes[kTevKeyAlphaOp];
    if (testDecided(k0) && testDecided(k1)) {
        const bool t0 = k0 == gx::kAlways, t1 = k1 == gx::kAlways;
        // Both outcomes are known, so the join is worked out now. Always with never passes under
        // op 1 and writes nothing; under op 0 it writes a plain discard.
        const bool pass = op == 0 ? (t0 && t1) : op == 1 ? (t0 || t1) : op == 2 ? (t0 != t1) : (t0 == t1);
        if (!pass) text += "\tdiscard;\n";
        return;
    }
    std::string e0 = alphaTestExpression(k0, "uAlphaRef0");
    std::string e1 = alphaTestExpression(k1, "uAlphaRef1");
    if (e0.empty()) e0 = k0 == gx::kAlways ? "true" : "false";
    if (e1.empty()) e1 = k1 == gx::kAlways ? "true" : "false";
    const char* join = op == 0 ? "&&" : op == 1 ? "||" : op == 2 ? "!=" : "==";
    text += "\tif (!(" + e0 + " " + join + " " + e1 + ")) discard;\n";
}

const char kFogLines[] =
    "\tfloat fogNdc = gl_FragCoord.z * 2.0 - 1.0;\n"
    "\tfloat fogNear = uFogParams.z;\n"
    "\tfloat fogFar = uFogParams.w;\n"
    "\tfloat fogDenom = fogNear - fogNdc * (fogFar - fogNear);\n"
    "\tfloat fogZ = (abs(fogDenom) < 1e-6) ? fogFar : (fogNear * fogFar) / fogDenom;\n"
    "\tfloat fogSpan = uFogParams.y - uFogParams.x;\n"
    "\tfloat fogAmount = (abs(fogSpan) < 1e-6) ? 0.0 : clamp((fogZ - uFogParams.x) / fogSpan, 0.0, 1.0);\n"
    "\tprev.rgb = mix(prev.rgb, uFogColour.rgb, fogAmount);\n";

}  // namespace

void appendSwizzle(std::string& line, const char* variable, const std::uint8_t table[4]) {
    if (table[0] == 0 && table[1] == 1 && table[2] == 2 && table[3] == 3) return;
    static const char kLetters[] = "rgba";
    line += "\t";
    line += variable;
    line += " = ";
    line += variable;
    line += ".";
    // Table {3, 3, 3, 0} applied to tex gives "tex = tex.aaar;". Selectors above 3 read alpha.
    for (int j = 0; j < 4; ++j) line += kLetters[table[j] < 3 ? table[j] : 3];
    line += ";\n";
}

std::string alphaTestExpression(unsigned compare, const char* reference) {
    // Indexed by the compare code. prev.a is not rounded to 8 bits, so equal and not-equal allow
    // half a step, 0.5 / 255, around the reference.
    static const char* const kFormats[] = {
        nullptr,      "(%s < %s)", "(abs(%s - %s) < (0.5 / 255.0))",
        "(%s <= %s)", "(%s > %s)", "(abs(%s - %s) >= (0.5 / 255.0))",
        "(%s >= %s)",
    };
    if (compare >= std::size(kFormats) || !kFormats[compare]) return {};
    std::string text;
    appendf(text, kLineBytes, kFormats[compare], "prev.a", reference);
    return text;
}

void generateTevShader(std::string& text, const TevKey& key, int stage) {
    const std::uint8_t* r = key.stage(stage);
    appendf(text, kLineBytes, "\t// stage %d\n\t{\n", stage);
    if (r[kTevRecTexMap] & kTopBit) {
        text += "\t\tvec4 tex = vec4(1.0);\n";
    } else {
        appendf(text, kLineBytes, "\t\tvec4 tex = texture(uTex%d, vTexCoord%d);\n", r[kTevRecTexMap],
                r[kTevRecTexCoord]);
    }
    appendStageSwizzle(text, key, "tex", r[kTevRecTexSwap]);
    if (r[kTevRecChannel] & kTopBit) {
        text += "\t\tvec4 rast = vec4(0.0);\n";
    } else if (r[kTevRecChannel] == 1) {
        text += "\t\tvec4 rast = rast1;\n";
    } else {
        text += "\t\tvec4 rast = rast0;\n";
    }
    appendStageSwizzle(text, key, "rast", r[kTevRecRasSwap]);
    appendf(text, kLineBytes, "\t\tvec4 konst = uTevKonst[%d];\n", stage);
    appendColorCombiner(text, r);
    appendAlphaCombiner(text, r);
    // Both results are finished before either is stored, so the alpha combiner still reads the
    // registers as they were before this stage.
    appendf(text, kLineBytes, "\t\t%s.rgb = cResult;\n\t\t%s.a = aResult;\n\t}\n", registerName(r[kTevRecColorOut]),
            registerName(r[kTevRecAlphaOut]));
}

std::string tevFragmentSource(const TevKey& key) {
    const int n = std::min(key.stageCount(), gx::kMaxTevStages);  // a key holds at most 16 stage records
    bool mapUsed[8] = {};
    bool channel1 = false;
    for (int s = 0; s < n; ++s) {
        const std::uint8_t* r = key.stage(s);
        // The no-map value 255 fails the bound check and marks nothing.
        if (r[kTevRecTexMap] < std::size(mapUsed)) mapUsed[r[kTevRecTexMap]] = true;
        if (r[kTevRecChannel] == 1) channel1 = true;
    }
    const bool fog = key.bytes[kTevKeyFog] != 0;
    const unsigned k0 = key.bytes[kTevKeyAlphaComp0], k1 = key.bytes[kTevKeyAlphaComp1];

    std::string text = "#version 140\nin vec3 vLit0;\n";
    if (channel1) text += "in vec3 vLit1;\n";
    text += ubershaderLightingBlock();
    text += kPerPixelFunctions;
    text +=
        "in vec4 vColor;\nin vec2 vTexCoord0;\nin vec2 vTexCoord1;\nin vec2 vTexCoord2;\nin vec2 vTexCoord3;\n"
        "out vec4 fragColor;\n";
    for (int m = 0; m < static_cast<int>(std::size(mapUsed)); ++m) {
        if (mapUsed[m]) appendf(text, kHeaderLineBytes, "uniform sampler2D uTex%d;\n", m);
    }
    text += "uniform vec4 uMaterialColor;\n";
    if (channel1) text += "uniform vec4 uMaterialColor1;\n";
    if (fog) text += "uniform vec4 uFogParams;\nuniform vec4 uFogColour;\n";
    text += "uniform vec4 uTevPrev;\nuniform vec4 uTevReg0;\nuniform vec4 uTevReg1;\nuniform vec4 uTevReg2;\n";
    // One constant per stage, which covers the index that generateTevShader writes for stages 0 to
    // n - 1.
    appendf(text, kHeaderLineBytes, "uniform vec4 uTevKonst[%d];\n", n);
    if (!testDecided(k0)) text += "uniform float uAlphaRef0;\n";
    if (!testDecided(k1)) text += "uniform float uAlphaRef1;\n";
    text += "uniform vec3 uOutTint;\n";

    text += "void main() {\n";
    appendf(text, kHeaderLineBytes, "\tvec4 base0 = vec4(%s, %s);\n",
            key.bytes[kTevKeyMaterialRgb0] ? "uMaterialColor.rgb" : "vColor.rgb",
            key.bytes[kTevKeyMaterialAlpha0] ? "uMaterialColor.a" : "vColor.a");
    // A negative lit0.x means the channel's lighting is off, and the base colour passes through
    // unlit; real light is clamped to 0..1 and cannot be mistaken for it.
    text +=
        "\tvec3 lit0 = gxPixelLit0(vLit0);\n"
        "\tvec4 rast0 = (lit0.x < -0.5) ? base0 : vec4(clamp(base0.rgb * lit0, 0.0, 1.0), base0.a);\n"
        "\trast0.a = gxLitAlpha0(rast0.a);\n";
    if (channel1) {
        appendf(text, kHeaderLineBytes, "\tvec4 base1 = vec4(%s, base0.a);\n",
                key.bytes[kTevKeyMaterialRgb1] ? "uMaterialColor1.rgb" : "vColor.rgb");
        text +=
            "\tvec3 lit1 = gxPixelLit1(vLit1);\n"
            "\tvec4 rast1 = (lit1.x < -0.5) ? base1 : vec4(clamp(base1.rgb * lit1, 0.0, 1.0), base1.a);\n";
    }
    text += "\tvec4 prev = uTevPrev;\n\tvec4 c0 = uTevReg0;\n\tvec4 c1 = uTevReg1;\n\tvec4 c2 = uTevReg2;\n";
    for (int s = 0; s < n; ++s) generateTevShader(text, key, s);
    // The test has to follow the last stage, which leaves the final alpha in prev. Fog comes after
    // it and changes colour only.
    appendAlphaTest(text, key);
    if (fog) text += kFogLines;
    text += "\tfragColor = vec4(prev.rgb * uOutTint, prev.a);\n}\n";
    return text;
}

}  // namespace ambrel::gl
