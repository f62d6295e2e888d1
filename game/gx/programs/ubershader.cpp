/*
 * Holds the GLSL text of the shared vertex stage and of a fragment stage that interprets the TEV
 * set-up from uniforms, and turns them into a GL program. Each text is put together once from a
 * header, a common lighting block and a body. buildUbershader compiles and links, while
 * finishUbershaderFromCache gives the same reports for a program loaded as a binary.
 * lookupUniformLocations then fills the location table and ties the samplers to their units, for
 * specialised programs as well; it needs a linked program and leaves that program current in GL.
 */
#include "game/gx/programs/ubershader.h"

#include <cstdio>
#include <string>

#include "game/gx/gl/gl_functions.h"
#include "game/gx/programs/uniform_cache.h"

namespace ambrel::gl {

namespace {

// Longer logs are cut by GL to this size, terminator included.
constexpr int kInfoLogBytes = 4096;
// One texture unit for each of uTex0 to uTex7; must match the eight sampler slots from kUTex on.
constexpr int kSamplerCount = 8;

// ---- GLSL ----

const char kVertexHeader[] = R"(#version 140
in vec3 aPos;
in vec4 aColor;
in vec3 aNormal;
in vec2 aTexCoord0;
in vec2 aTexCoord1;
in vec2 aTexCoord2;
in vec2 aTexCoord3;
in float aMatrixSlot;

uniform mat4 uProjMtx;
uniform mat4 uPosMtx;
uniform mat3 uNrmMtx;
uniform int uUsePalette;
uniform vec4 uPosPalette[63];
uniform vec4 uNrmPalette[63];
uniform int uTcMode[8];
uniform mat4 uTcMtx[8];

out vec3 vLit0;
out vec3 vLit1;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vTexCoord0;
out vec2 vTexCoord1;
out vec2 vTexCoord2;
out vec2 vTexCoord3;
)";

// Declarations and functions of both stages. A channel whose lighting is off yields (-1, -1, -1).
const char kLightingBlock[] = R"(
uniform int uNumLights;
uniform vec4 uLightPos[4];
uniform vec4 uLightColor[4];
uniform vec4 uLightK[4];
uniform vec4 uLightDir[4];
uniform vec4 uLightA[4];
uniform vec4 uAmbColor;
uniform int uChan0En;
uniform int uChan1En;
uniform int uChan0AttnFn;
uniform int uChan0AlphaEn;
uniform int uChan0AlphaDiff;
uniform int uChan1AttnFn;
uniform int uNumLights1;
uniform vec4 uLightPos1[4];
uniform vec4 uLightColor1[4];
uniform vec4 uLightK1[4];
uniform vec4 uLightDir1[4];
uniform vec4 uLightA1[4];
uniform vec4 uAmbColor1;
uniform vec4 uSpecHalf1;
uniform vec4 uSpecAttn1;

float lightAttenuation(vec3 L, float dist, vec4 k, vec4 d, vec4 a) {
    if (k.w < 0.5) return 1.0;
    float angular = a.x;
    float dirLength = length(d.xyz);
    if ((a.y != 0.0 || a.z != 0.0) && dirLength > 1e-6) {
        float cosA = max(dot(L, -d.xyz / dirLength), 0.0);
        angular += a.y * cosA + a.z * cosA * cosA;
    }
    float distanceTerm = k.x + k.y * dist + k.z * dist * dist;
    return distanceTerm > 1e-5 ? max(angular, 0.0) / distanceTerm : 0.0;
}

// The diffuse light of one channel's lights.
vec3 diffuseSum(vec3 N, vec3 P, int count, vec4 pos[4], vec4 color[4], vec4 k[4], vec4 dir[4], vec4 a[4]) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (i >= count) break;
        vec3 toLight = pos[i].xyz - P;
        float dist = length(toLight);
        vec3 L = toLight / max(dist, 0.001);
        sum += max(dot(N, L), 0.0) * lightAttenuation(L, dist, k[i], dir[i], a[i]) * color[i].rgb;
    }
    return sum;
}

vec3 channel0Color(vec3 N, vec3 P) {
    if (uChan0En == 0) return vec3(-1.0);
    vec3 diffuse = diffuseSum(N, P, uNumLights, uLightPos, uLightColor, uLightK, uLightDir, uLightA);
    return clamp(uAmbColor.rgb + diffuse, 0.0, 1.0);
}

float channel0Alpha(vec3 N, vec3 P) {
    float alpha = uAmbColor.a;
    for (int i = 0; i < 4; ++i) {
        if (i >= uNumLights) break;
        vec3 toLight = uLightPos[i].xyz - P;
        float dist = length(toLight);
        vec3 L = toLight / max(dist, 0.001);
        float nl = dot(N, L);
        float diff = uChan0AlphaDiff == 0 ? 1.0 : (uChan0AlphaDiff == 1 ? nl : max(nl, 0.0));
        alpha += diff * lightAttenuation(L, dist, uLightK[i], uLightDir[i], uLightA[i]) * uLightColor[i].a;
    }
    return clamp(alpha, 0.0, 1.0);
}

vec3 channel1Color(vec3 N, vec3 P) {
    if (uChan1En == 0) return vec3(-1.0);
    vec3 specular = vec3(0.0);
    if (uChan1AttnFn == 0 && uNumLights1 > 0) {
        float cosT = max(dot(N, normalize(uSpecHalf1.xyz)), 0.0);
        vec3 q = vec3(1.0, cosT, cosT * cosT);
        float num = max(0.0, dot(uSpecAttn1.xyz, q));
        float den = dot(uLightK1[0].xyz, q);
        specular = (den > 1e-5 ? clamp(num / den, 0.0, 1.0) : 0.0) * uLightColor1[0].rgb;
    }
    vec3 diffuse = uChan1AttnFn != 0
        ? diffuseSum(N, P, uNumLights1, uLightPos1, uLightColor1, uLightK1, uLightDir1, uLightA1)
        : vec3(0.0);
    return clamp(uAmbColor1.rgb + diffuse + specular, 0.0, 1.0);
}
)";

// With the palette on, the matrix slot is rounded and clamped to 0..20 and picks three rows: slot
// 4 uses rows 12 to 14, and slot 20 ends at row 62, the last of the 63. Texture modes are 0 for a
// plain copy, 1 for the transformed position, 2 for the untransformed normal, 3 to 10 for an input
// set, and higher ones for the output of an earlier slot. Slots are filled in ascending order, so
// mode 12 works in slot 2, which reads slot 1, but reads zeros in slot 0.
const char kVertexBody[] = R"(
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec4 position;
    vec3 normal;
    if (uUsePalette != 0) {
        int row = clamp(int(aMatrixSlot + 0.5), 0, 20) * 3;
        position = vec4(dot(uPosPalette[row], p), dot(uPosPalette[row + 1], p), dot(uPosPalette[row + 2], p), 1.0);
        normal = vec3(dot(uNrmPalette[row].xyz, aNormal), dot(uNrmPalette[row + 1].xyz, aNormal),
                      dot(uNrmPalette[row + 2].xyz, aNormal));
    } else {
        position = uPosMtx * p;
        normal = uNrmMtx * aNormal;
    }
    vec3 N = normalize(normal);
    gl_Position = uProjMtx * position;
    vLit0 = channel0Color(N, position.xyz);
    vLit1 = channel1Color(N, position.xyz);
    vWorldPos = position.xyz;
    vNormal = N;
    vColor = aColor;

    vec2 uvIn[4] = vec2[4](aTexCoord0, aTexCoord1, aTexCoord2, aTexCoord3);
    vec2 uvOut[4] = vec2[4](vec2(0.0), vec2(0.0), vec2(0.0), vec2(0.0));
    for (int slot = 0; slot < 4; ++slot) {
        int mode = uTcMode[slot];
        if (mode == 0) {
            uvOut[slot] = uvIn[slot];
            continue;
        }
        vec4 source;
        if (mode == 1) {
            source = position;
        } else if (mode == 2) {
            source = vec4(aNormal, 1.0);
        } else if (mode <= 10) {
            source = vec4(uvIn[clamp(mode - 3, 0, 3)], 0.0, 1.0);
        } else {
            int earlier = mode == 11 ? 0 : (mode == 12 ? 1 : (mode == 13 ? 2 : 3));
            source = vec4(uvOut[earlier], 0.0, 1.0);
        }
        uvOut[slot] = (uTcMtx[slot] * source).xy;
    }
    vTexCoord0 = uvOut[0];
    vTexCoord1 = uvOut[1];
    vTexCoord2 = uvOut[2];
    vTexCoord3 = uvOut[3];
}
)";

// The inputs must match the vertex stage's outputs in name and type, or the link fails. The
// integer vectors are packed per stage: in uTevCOps and uTevAOps, x holds the op in its low 8 bits
// and the clamp flag in 0x100, y the bias, z the scale and w the target register, so x = 0x101 is
// the subtracting blend with clamping. uTevTexInfo holds the map, negative for none, then the
// coordinate set. uTevSwapSel holds the raster table, then the texture table. Code that uploads
// these has to keep this layout.
const char kFragmentHeader[] = R"(#version 140
in vec3 vLit0;
in vec3 vLit1;
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vTexCoord0;
in vec2 vTexCoord1;
in vec2 vTexCoord2;
in vec2 vTexCoord3;
out vec4 fragColor;

uniform int uPerPixel;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform sampler2D uTex3;
uniform sampler2D uTex4;
uniform sampler2D uTex5;
uniform sampler2D uTex6;
uniform sampler2D uTex7;
uniform int uNumStages;
uniform int uFastPath;
uniform float uLodBias;

uniform vec4 uMaterialColor;
uniform bool uUseMaterialRgb;
uniform bool uUseMaterialAlpha;
uniform vec4 uMaterialColor1;
uniform bool uUseMaterialRgb1;

uniform vec4 uTevPrev;
uniform vec4 uTevReg0;
uniform vec4 uTevReg1;
uniform vec4 uTevReg2;
uniform vec4 uKonst0;
uniform vec4 uKonst1;
uniform vec4 uKonst2;
uniform vec4 uKonst3;
uniform vec4 uTevKonst[16];

uniform ivec4 uTevChan[16];
uniform ivec4 uTevCSel[16];
uniform ivec4 uTevASel[16];
uniform ivec4 uTevCOps[16];
uniform ivec4 uTevAOps[16];
uniform ivec4 uTevTexInfo[16];
uniform ivec4 uTevSwapTable[4];
uniform ivec2 uTevSwapSel[16];

uniform int uAlphaComp0;
uniform int uAlphaComp1;
uniform int uAlphaOp;
uniform float uAlphaRef0;
uniform float uAlphaRef1;
uniform vec3 uOutTint;
)";

// The console's combiner works on 8-bit values: its inputs wrap modulo 256.
const char kFragmentBody[] = R"(
float tevU8(float v) { return mod(floor(v * 255.0 + 0.5), 256.0) / 255.0; }
vec3 tevU8(vec3 v) { return mod(floor(v * 255.0 + 0.5), 256.0) / 255.0; }
float quantise(float v) { return floor(clamp(v, 0.0, 1.0) * 255.0 + 0.5); }
vec3 quantise(vec3 v) { return floor(clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

vec4 sampleMap(int map, int coord) {
    vec2 uv = coord == 0 ? vTexCoord0 : (coord == 1 ? vTexCoord1 : (coord == 2 ? vTexCoord2 : vTexCoord3));
    if (map == 0) return texture(uTex0, uv, uLodBias);
    if (map == 1) return texture(uTex1, uv, uLodBias);
    if (map == 2) return texture(uTex2, uv, uLodBias);
    if (map == 3) return texture(uTex3, uv, uLodBias);
    if (map == 4) return texture(uTex4, uv, uLodBias);
    if (map == 5) return texture(uTex5, uv, uLodBias);
    if (map == 6) return texture(uTex6, uv, uLodBias);
    return texture(uTex7, uv, uLodBias);
}

vec4 swapChannels(vec4 c, int table) {
    ivec4 s = clamp(uTevSwapTable[clamp(table, 0, 3)], 0, 3);
    return vec4(c[s.x], c[s.y], c[s.z], c[s.w]);
}

vec3 colorInput(int sel, vec4 prev, vec4 c0, vec4 c1, vec4 c2, vec4 tex, vec4 ras, vec4 konst) {
    if (sel == 0) return prev.rgb;
    if (sel == 1) return vec3(prev.a);
    if (sel == 2) return c0.rgb;
    if (sel == 3) return vec3(c0.a);
    if (sel == 4) return c1.rgb;
    if (sel == 5) return vec3(c1.a);
    if (sel == 6) return c2.rgb;
    if (sel == 7) return vec3(c2.a);
    if (sel == 8) return tex.rgb;
    if (sel == 9) return vec3(tex.a);
    if (sel == 10) return ras.rgb;
    if (sel == 11) return vec3(ras.a);
    if (sel == 12) return vec3(1.0);
    if (sel == 13) return vec3(0.5);
    if (sel == 14) return konst.rgb;
    return vec3(0.0);
}

float alphaInput(int sel, vec4 prev, vec4 c0, vec4 c1, vec4 c2, vec4 tex, vec4 ras, vec4 konst) {
    if (sel == 0) return prev.a;
    if (sel == 1) return c0.a;
    if (sel == 2) return c1.a;
    if (sel == 3) return c2.a;
    if (sel == 4) return tex.a;
    if (sel == 5) return ras.a;
    if (sel == 6) return konst.a;
    return 0.0;
}

float tevBias(int code) { return code == 1 ? 0.5 : (code == 2 ? -0.5 : 0.0); }
float tevScale(int code) { return code == 1 ? 2.0 : (code == 2 ? 4.0 : (code == 3 ? 0.5 : 1.0)); }

vec3 colorStage(ivec4 ops, vec3 a, vec3 b, vec3 c, vec3 d) {
    int op = ops.x & 0xFF;
    vec3 result;
    if (op < 8) {
        vec3 blend = a * (1.0 - c) + b * c;
        result = op == 0 ? d + blend : d - blend;
        result = (result + tevBias(ops.y)) * tevScale(ops.z);
    } else if (op >= 14) {
        vec3 qa = quantise(a);
        vec3 qb = quantise(b);
        bvec3 pass = (op & 1) == 1 ? equal(qa, qb) : greaterThan(qa, qb);
        result = d + c * vec3(pass);
    } else {
        vec3 qa = quantise(a);
        vec3 qb = quantise(b);
        float va = qa.r;
        float vb = qb.r;
        if (op >= 10) {
            va += qa.g * 256.0;
            vb += qb.g * 256.0;
        }
        if (op >= 12) {
            va += qa.b * 65536.0;
            vb += qb.b * 65536.0;
        }
        bool pass = (op & 1) == 1 ? va == vb : va > vb;
        result = pass ? d + c : d;
    }
    return (ops.x & 0x100) != 0 ? clamp(result, 0.0, 1.0) : clamp(result, -4.0, 4.0);
}

float alphaStage(ivec4 ops, float a, float b, float c, float d) {
    int op = ops.x & 0xFF;
    float result;
    if (op >= 14) {
        float qa = quantise(a);
        float qb = quantise(b);
        bool pass = (op & 1) == 1 ? qa == qb : qa > qb;
        result = pass ? d + c : d;
    } else {
        float blend = a * (1.0 - c) + b * c;
        result = op == 0 ? d + blend : d - blend;
        if (op < 8) result = (result + tevBias(ops.y)) * tevScale(ops.z);
    }
    return (ops.x & 0x100) != 0 ? clamp(result, 0.0, 1.0) : clamp(result, -4.0, 4.0);
}

bool alphaCompare(float v, float ref, int function) {
    if (function == 0) return false;
    if (function == 1) return v < ref;
    if (function == 2) return abs(v - ref) < 0.5 / 255.0;
    if (function == 3) return v <= ref;
    if (function == 4) return v > ref;
    if (function == 5) return abs(v - ref) >= 0.5 / 255.0;
    if (function == 6) return v >= ref;
    return true;
}

void main() {
    vec3 N = normalize(vNormal);
    vec3 lit0 = vLit0;
    vec3 lit1 = vLit1;
    if (uPerPixel != 0) {
        if (vLit0.x >= -0.5) lit0 = channel0Color(N, vWorldPos);
        if (vLit1.x >= -0.5) lit1 = channel1Color(N, vWorldPos);
    }
    vec4 base0 = vec4(uUseMaterialRgb ? uMaterialColor.rgb : vColor.rgb,
                      uUseMaterialAlpha ? uMaterialColor.a : vColor.a);
    vec4 rast0 = lit0.x < -0.5 ? base0 : vec4(clamp(base0.rgb * lit0, 0.0, 1.0), base0.a);
    if (uChan0AlphaEn != 0) rast0.a *= channel0Alpha(N, vWorldPos);
    vec4 base1 = vec4(uUseMaterialRgb1 ? uMaterialColor1.rgb : vColor.rgb, base0.a);
    vec4 rast1 = lit1.x < -0.5 ? base1 : vec4(clamp(base1.rgb * lit1, 0.0, 1.0), base1.a);

    vec4 color;
    if (uFastPath != 0) {
        vec4 raster = uTevChan[0].x == 1 ? rast1 : rast0;
        if (uFastPath == 1) {
            color = texture(uTex0, vTexCoord0, uLodBias);
        } else if (uFastPath == 2) {
            color = raster;
        } else {
            color = texture(uTex0, vTexCoord0, uLodBias) * raster;
        }
    } else {
        vec4 prev = uTevPrev;
        vec4 c0 = uTevReg0;
        vec4 c1 = uTevReg1;
        vec4 c2 = uTevReg2;
        vec4 tex = vec4(1.0);
        for (int i = 0; i < 16; ++i) {
            if (i >= uNumStages) break;
            vec4 konst = uTevKonst[i];
            ivec4 texInfo = uTevTexInfo[i];
            tex = texInfo.x >= 0 ? sampleMap(texInfo.x, texInfo.y) : vec4(1.0);
            tex = swapChannels(tex, uTevSwapSel[i].y);
            int channel = uTevChan[i].x;
            vec4 ras = channel < 0 ? vec4(0.0) : (channel == 1 ? rast1 : rast0);
            ras = swapChannels(ras, uTevSwapSel[i].x);

            ivec4 cs = uTevCSel[i];
            vec3 ca = tevU8(colorInput(cs.x, prev, c0, c1, c2, tex, ras, konst));
            vec3 cb = tevU8(colorInput(cs.y, prev, c0, c1, c2, tex, ras, konst));
            vec3 cc = tevU8(colorInput(cs.z, prev, c0, c1, c2, tex, ras, konst));
            vec3 cd = colorInput(cs.w, prev, c0, c1, c2, tex, ras, konst);
            ivec4 as = uTevASel[i];
            float aa = tevU8(alphaInput(as.x, prev, c0, c1, c2, tex, ras, konst));
            float ab = tevU8(alphaInput(as.y, prev, c0, c1, c2, tex, ras, konst));
            float ac = tevU8(alphaInput(as.z, prev, c0, c1, c2, tex, ras, konst));
            float ad = alphaInput(as.w, prev, c0, c1, c2, tex, ras, konst);

            vec3 colorResult = colorStage(uTevCOps[i], ca, cb, cc, cd);
            float alphaResult = alphaStage(uTevAOps[i], aa, ab, ac, ad);
            int colorDest = uTevCOps[i].w;
            if (colorDest == 0) prev.rgb = colorResult;
            else if (colorDest == 1) c0.rgb = colorResult;
            else if (colorDest == 2) c1.rgb = colorResult;
            else c2.rgb = colorResult;
            int alphaDest = uTevAOps[i].w;
            if (alphaDest == 0) prev.a = alphaResult;
            else if (alphaDest == 1) c0.a = alphaResult;
            else if (alphaDest == 2) c1.a = alphaResult;
            else c2.a = alphaResult;
        }
        color = prev;
    }

    bool pass0 = alphaCompare(color.a, uAlphaRef0, uAlphaComp0);
    bool pass1 = alphaCompare(color.a, uAlphaRef1, uAlphaComp1);
    bool pass;
    if (uAlphaOp == 0) pass = pass0 && pass1;
    else if (uAlphaOp == 1) pass = pass0 || pass1;
    else if (uAlphaOp == 2) pass = pass0 != pass1;
    else pass = pass0 == pass1;
    if (!pass) discard;
    fragColor = vec4(color.rgb * uOutTint, color.a);
}
)";

// The text is assembled on the first call and kept in a static, so pointers taken from it stay
// valid while the program runs.
const std::string& vertexText() {
    // The order is fixed: the #version line has to come first, and GLSL needs the lighting
    // functions declared before main calls them.
    static const std::string text = std::string(kVertexHeader) + kLightingBlock + kVertexBody;
    return text;
}

// The fragment body first settles the two raster colours, lighting them again per pixel if
// uPerPixel is set. uFastPath 1 then outputs the first texture, 2 the raster colour, and other
// non-zero values their product, all without the stage loop. With 0 the loop runs up to uNumStages
// stages, at most 16, and the result is what it leaves in prev. All routes end in the alpha test
// and the output tint.
const std::string& fragmentText() {
    // The same lighting block as in the vertex text, so per-vertex and per-pixel light follow the
    // same formulas. Its uniforms are declared in both stages and become one set in the linked
    // program, which requires their types to agree.
    static const std::string text = std::string(kFragmentHeader) + kLightingBlock + kFragmentBody;
    return text;
}

// Prints a source with "%4d: " line numbers.
void printNumbered(const std::string& source) {
    // Counting starts at 1 so that the numbers can be matched with those in a driver's compile
    // log.
    int line = 1;
    std::printf("%4d: ", line);
    for (std::size_t i = 0; i < source.size(); ++i) {
        std::putchar(source[i]);
        if (source[i] == '\n' && i + 1 < source.size()) std::printf("%4d: ", ++line);
    }
    std::printf("\n");
}

// Names of the table's slots, in slot order.
std::string slotName(int slot) {
    // A slot with a fixed name of its own.
    struct Single {
        int slot;
        const char* name;
    };
    // The two palettes are named by element 0 and take one slot each for the whole array, unlike
    // the arrays further down, where every element has its own slot. A name must match the GLSL
    // text letter for letter, or its location comes back as -1.
    static constexpr Single kSingles[] = {
        {kUProjMtx, "uProjMtx"},
        {kUPosMtx, "uPosMtx"},
        {kUUsePalette, "uUsePalette"},
        {kUPosPalette, "uPosPalette[0]"},
        {kUNrmPalette, "uNrmPalette[0]"},
        {kUMaterialColor, "uMaterialColor"},
        {kUUseMaterialRgb, "uUseMaterialRgb"},
        {kUUseMaterialAlpha, "uUseMaterialAlpha"},
        {kUAlphaComp0, "uAlphaComp0"},
        {kUAlphaComp1, "uAlphaComp1"},
        {kUAlphaOp, "uAlphaOp"},
        {kUAlphaRef0, "uAlphaRef0"},
        {kUAlphaRef1, "uAlphaRef1"},
        {kUOutTint, "uOutTint"},
        {kUPerPixel, "uPerPixel"},
        {kUNumStages, "uNumStages"},
        {kUFastPath, "uFastPath"},
        {kULodBias, "uLodBias"},
        {kUTevPrev, "uTevPrev"},
        {kUTevReg0, "uTevReg0"},
        {kUTevReg1, "uTevReg1"},
        {kUTevReg2, "uTevReg2"},
        {kUNrmMtx, "uNrmMtx"},
        {kUNumLights, "uNumLights"},
        {kUAmbColor, "uAmbColor"},
        {kUChan0En, "uChan0En"},
        {kUChan0AlphaEn, "uChan0AlphaEn"},
        {kUChan0AlphaDiff, "uChan0AlphaDiff"},
        {kUChan1En, "uChan1En"},
        {kUChan0AttnFn, "uChan0AttnFn"},
        {kUChan1AttnFn, "uChan1AttnFn"},
        {kUNumLights1, "uNumLights1"},
        {kUAmbColor1, "uAmbColor1"},
        {kUMaterialColor1, "uMaterialColor1"},
        {kUUseMaterialRgb1, "uUseMaterialRgb1"},
        {kUSpecHalf1, "uSpecHalf1"},
        {kUSpecAttn1, "uSpecAttn1"},
        {kUFogParams, "uFogParams"},
        {kUFogColour, "uFogColour"},
    };
    for (const Single& s : kSingles) {
        if (s.slot == slot) return s.name;
    }
    // A run of count consecutive slots beginning at first; the distance from first becomes the
    // number in the name.
    struct Array {
        int first, count;
        const char* format;
    };
    // Formats with brackets address elements of a GLSL array; those without, uKonst and uTex,
    // address separately named uniforms. Slot kUTex + 3 becomes uTex3 and kUTevKonst + 3 becomes
    // uTevKonst[3]. A specialised program declares just as many uTevKonst elements as it has
    // stages, so the slots beyond them get location -1 there.
    static constexpr Array kArrays[] = {
        {kUKonst0, 4, "uKonst%d"},
        {kUTevKonst, 16, "uTevKonst[%d]"},
        {kUTevCSel, 16, "uTevCSel[%d]"},
        {kUTevASel, 16, "uTevASel[%d]"},
        {kUTevCOps, 16, "uTevCOps[%d]"},
        {kUTevAOps, 16, "uTevAOps[%d]"},
        {kUTevTexInfo, 16, "uTevTexInfo[%d]"},
        {kUTevSwapTable, 4, "uTevSwapTable[%d]"},
        {kUTevSwapSel, 16, "uTevSwapSel[%d]"},
        {kUTex, 8, "uTex%d"},
        {kULightPos, 4, "uLightPos[%d]"},
        {kULightColor, 4, "uLightColor[%d]"},
        {kULightK, 4, "uLightK[%d]"},
        {kULightDir, 4, "uLightDir[%d]"},
        {kULightA, 4, "uLightA[%d]"},
        {kULightPos1, 4, "uLightPos1[%d]"},
        {kULightColor1, 4, "uLightColor1[%d]"},
        {kULightK1, 4, "uLightK1[%d]"},
        {kULightDir1, 4, "uLightDir1[%d]"},
        {kULightA1, 4, "uLightA1[%d]"},
        {kUTevChan, 16, "uTevChan[%d]"},
        {kUTcMode, 8, "uTcMode[%d]"},
        {kUTcMtx, 8, "uTcMtx[%d]"},
    };
    for (const Array& a : kArrays) {
        // The end is exclusive, so a slot right after one run belongs to the next and is not
        // claimed twice.
        if (slot >= a.first && slot < a.first + a.count) {
            // The longest names, such as uTevSwapTable[3] with 16 characters, fit with room to
            // spare.
            char name[32];
            std::snprintf(name, sizeof name, a.format, slot - a.first);
            return name;
        }
    }
    // Reached for a slot that neither table covers; a slot added to the enumeration needs an entry
    // in one of them to get a location.
    return {};
}

// Without the status query the answer is no, while buildProgram for the specialised programs
// assumes success in that case.
bool programLinked(std::uint32_t program) {
    if (!fns().glGetProgramiv) return false;
    GLint status = 0;
    fns().glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == 1;
}

// The link outcome as start-up reports it, whichever way the program was made.
void reportUbershaderLink(std::uint32_t program) {
    // Only reports: a failed link is printed and the caller carries on with the same program name.
    if (programLinked(program)) {
        std::printf("[PC Port] TEV evaluator shaders compiled and linked OK\n");
        return;
    }
    // Zeroed so that a missing log query prints an empty message rather than stray memory.
    char log[kInfoLogBytes] = {};
    if (fns().glGetProgramInfoLog) fns().glGetProgramInfoLog(program, kInfoLogBytes, nullptr, log);
    std::printf("[PC Port Shader Error] Program link failed:\n%s\n", log);
}

}  // namespace

// The pointer belongs to the static text and must not be freed. Specialised programs hash this
// same text for their cache key.
const char* ubershaderVertexSource() { return vertexText().c_str(); }
const char* ubershaderFragmentSource() { return fragmentText().c_str(); }

// Gives the attributes the same locations in every program that passes through here, so one vertex
// set-up can serve them all. The bindings act at the next link and do nothing for a program
// already linked. Without the entry point the linker chooses the locations itself.
void bindAttribLocations(std::uint32_t program) {
    if (!fns().glBindAttribLocation) return;
    fns().glBindAttribLocation(program, kAttribPosition, "aPos");
    fns().glBindAttribLocation(program, kAttribColor, "aColor");
    fns().glBindAttribLocation(program, kAttribNormal, "aNormal");
    for (int i = 0; i < 4; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "aTexCoord%d", i);
        // The four texture coordinates take consecutive locations, so the three after
        // kAttribTexCoord0 must stay free for them.
        fns().glBindAttribLocation(program, kAttribTexCoord0 + i, name);
    }
    fns().glBindAttribLocation(program, kAttribMatrixSlot, "aMatrixSlot");
}

// Works for the ubershader and the specialised programs alike, although the latter lack many of
// these uniforms: GL answers -1 for a name that is not active, and that is stored as the location.
// It bypasses the records of the current program, so the caller has to bring those up to date, as
// selectTevProgram does through makeCurrent.
void lookupUniformLocations(std::uint32_t program, UniformLocations& table) {
    advanceUniformGeneration();
    // GL can hand out the name of a deleted program again, so anything remembered under this name
    // may belong to another program.
    clearUniformCacheRecord(program);
    for (int slot = 0; slot < kUniformSlotCount; ++slot) {
        // The temporary string from slotName lives until the end of the statement, long enough for
        // the lookup.
        table.slot[slot] = fns().glGetUniformLocation(program, slotName(slot).c_str());
    }
    // Uniform calls act on the program in use, so it has to be selected before the samplers can be
    // set.
    fns().glUseProgram(program);
    advanceUniformGeneration();
    // Samplers start at unit 0 after a link; without this step all eight would read the same
    // texture.
    for (int unit = 0; unit < kSamplerCount; ++unit) setUniform1i(table.slot[kUTex + unit], unit);
}

// Returns whether the shader compiled and prints the log and the numbered source if it did not.
// The label is used in the message only.
bool checkShaderCompiled(std::uint32_t shader, const char* label) {
    // Stays 0 if the status query is missing, so the shader is then reported as failed.
    GLint status = 0;
    if (fns().glGetShaderiv) fns().glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1) return true;
    printShaderError(shader, label);
    return false;
}

void printShaderError(std::uint32_t shader, const char* label) {
    char log[kInfoLogBytes] = {};
    if (fns().glGetShaderInfoLog) fns().glGetShaderInfoLog(shader, kInfoLogBytes, nullptr, log);
    std::printf("[PC Port Shader Error] %s failed to compile:\n%s\n", label, log);
    // The source is chosen by the shader's name: whatever is not the shared vertex shader is
    // printed as the ubershader's fragment text. This does not suit a specialised fragment shader,
    // for which buildProgram prints the source itself.
    printNumbered(shader == sharedVertexShader() ? vertexText() : fragmentText());
}

// tevFragmentSource puts this block into each specialised program, so a change to its functions or
// uniforms reaches those as well. A result of -1 stands for a channel without lighting. Lit
// colours are clamped to 0..1, so the readers' test against -0.5 tells the two apart even after
// interpolation.
const char* ubershaderLightingBlock() { return kLightingBlock; }

// Needs the shared vertex shader to exist already. Failures are printed but do not stop the build,
// and the program name is returned even then, so a caller cannot tell from it whether the link
// worked.
std::uint32_t buildUbershader(bool retrievable) {
    const GLuint fragment = fns().glCreateShader(GL_FRAGMENT_SHADER);
    const char* source = ubershaderFragmentSource();
    fns().glShaderSource(fragment, 1, &source, nullptr);
    fns().glCompileShader(fragment);
    // Both results are taken before either is tested, so errors in both stages are printed in one
    // run.
    const bool vertexOk = checkShaderCompiled(sharedVertexShader(), "vertex shader");
    const bool fragmentOk = checkShaderCompiled(fragment, "fragment shader");
    if (!vertexOk || !fragmentOk)
        std::printf("[PC Port Error] Shader compilation failed - rendering will be broken!\n");

    const GLuint program = fns().glCreateProgram();
    fns().glAttachShader(program, sharedVertexShader());
    fns().glAttachShader(program, fragment);
    // Has to stand before the link, which is when the attribute locations are settled.
    bindAttribLocations(program);
    // The hint also has to be set before the link. It asks the driver to keep a binary that can be
    // read back, and is skipped where the entry point is missing.
    if (retrievable && fns().glProgramParameteri) {
        fns().glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        // Clears an error left by a driver that rejects the hint, so it is not put down to a later
        // call.
        glGetError();
    }
    fns().glLinkProgram(program);
    reportUbershaderLink(program);
    return program;
}

// Gives a program loaded as a binary the same checks and messages as a freshly linked one, and
// returns the name unchanged so that both routes can be used alike.
std::uint32_t finishUbershaderFromCache(std::uint32_t program) {
    std::printf("[PC Port] Ubershader loaded from binary cache\n");
    // The loaded program does not need this shader any more, but buildProgram attaches it to each
    // specialised program it links, so a failure still matters.
    if (!checkShaderCompiled(sharedVertexShader(), "vertex shader"))
        std::printf("[PC Port Error] Shader compilation failed - rendering will be broken!\n");
    reportUbershaderLink(program);
    return program;
}

}  // namespace ambrel::gl
