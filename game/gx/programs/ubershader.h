#pragma once
// The ubershader: the general GLSL program that evaluates any GX state from uniforms (vertex
// transform with an optional matrix palette, two lighting channels per vertex or per pixel,
// texture-coordinate generation, up to 16 TEV stages, the two-comparison alpha test), the fixed
// table of uniform locations every GX program owns, and the bookkeeping of the program in use.
#include <cstdint>

namespace ambrel::gl {

// Slots of the location table; array uniforms take one slot per element.
enum UniformSlot : int {
    kUProjMtx = 0,
    kUPosMtx = 1,
    kUUsePalette = 2,
    kUPosPalette = 3,
    kUNrmPalette = 4,
    kUMaterialColor = 5,
    kUUseMaterialRgb = 6,
    kUUseMaterialAlpha = 7,
    kUAlphaComp0 = 8,
    kUAlphaComp1 = 9,
    kUAlphaOp = 10,
    kUAlphaRef0 = 11,
    kUAlphaRef1 = 12,
    kUOutTint = 13,
    kUPerPixel = 14,
    kUNumStages = 15,
    kUFastPath = 16,
    kULodBias = 17,
    kUTevPrev = 18,
    kUTevReg0 = 19,
    kUTevReg1 = 20,
    kUTevReg2 = 21,
    kUKonst0 = 22,         // 4
    kUTevKonst = 26,       // 16
    kUTevCSel = 42,        // 16
    kUTevASel = 58,        // 16
    kUTevCOps = 74,        // 16
    kUTevAOps = 90,        // 16
    kUTevTexInfo = 106,    // 16
    kUTevSwapTable = 122,  // 4
    kUTevSwapSel = 126,    // 16
    kUTex = 142,           // 8
    kUNrmMtx = 150,
    kUNumLights = 151,
    kULightPos = 152,    // 4
    kULightColor = 156,  // 4
    kULightK = 160,      // 4
    kULightDir = 164,    // 4
    kULightA = 168,      // 4
    kUAmbColor = 172,
    kUChan0En = 173,
    kUChan0AlphaEn = 174,
    kUChan0AlphaDiff = 175,
    kUChan1En = 176,
    kUChan0AttnFn = 177,
    kUChan1AttnFn = 178,
    kUNumLights1 = 179,
    kULightPos1 = 180,    // 4
    kULightColor1 = 184,  // 4
    kULightK1 = 188,      // 4
    kULightDir1 = 192,    // 4
    kULightA1 = 196,      // 4
    kUAmbColor1 = 200,
    kUMaterialColor1 = 201,
    kUUseMaterialRgb1 = 202,
    kUSpecHalf1 = 203,
    kUSpecAttn1 = 204,
    kUFogParams = 205,
    kUFogColour = 206,
    kUTevChan = 207,  // 16
    kUTcMode = 223,   // 8
    kUTcMtx = 231,    // 8
    kUniformSlotCount = 239,
};

struct UniformLocations {
    std::int32_t slot[kUniformSlotCount];
    UniformLocations() {
        for (auto& s : slot) s = -1;
    }
};

// Attribute locations of every GX and shadow program.
enum VertexAttribute : std::uint32_t {
    kAttribPosition = 0,
    kAttribColor = 1,
    kAttribNormal = 2,
    kAttribTexCoord0 = 3,  // 3..6: sets 0..3
    kAttribMatrixSlot = 7,
};

// The GLSL texts, assembled once per process.
const char* ubershaderVertexSource();
const char* ubershaderFragmentSource();

void bindAttribLocations(std::uint32_t program);
// Fills the table for the program and points its samplers uTex0..uTex7 at units 0..7.
void lookupUniformLocations(std::uint32_t program, UniformLocations& table);
bool checkShaderCompiled(std::uint32_t shader, const char* label);
void printShaderError(std::uint32_t shader, const char* label);
// Compiles the fragment stage and links it with the shared vertex shader; the program is kept
// even when it failed to link.
// `retrievable`: the program binary cache is on, so the link keeps the binary for saving.
std::uint32_t buildUbershader(bool retrievable = false);
// The ubershader came linked from the program binary cache: announces it, checks the shared
// vertex shader and reports the link as a fresh build does. Returns the program.
std::uint32_t finishUbershaderFromCache(std::uint32_t program);
// The lighting declarations and functions that both stages share; specialised programs take
// them unchanged.
const char* ubershaderLightingBlock();

// Program bookkeeping.
std::uint32_t& sharedVertexShader();  // the vertex stage of every GX program
std::uint32_t& ubershaderProgram();
std::uint32_t& currentProgram();  // the GX program in use; 0 when forgotten
UniformLocations& ubershaderLocations();
UniformLocations& currentLocations();  // the table of the program in use

}  // namespace ambrel::gl
