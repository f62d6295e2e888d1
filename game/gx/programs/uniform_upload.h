#pragma once
// The per-batch uniform upload: makes the fragment program current and writes the whole emulated
// GX state into its uniforms (matrices and palettes, texture-coordinate generation, both lighting
// channels with their lights, the TEV stages with registers, konstants and swap tables, alpha
// compare, fog, the output tint) through the uniform value cache, and binds the textures the
// active stages sample. Main (render) thread only, inside a frame.
#include <cstdint>

#include "game/gx/state/gx_state.h"

namespace ambrel::gl {

// The GL texture last bound to units 0..7 (0 = none). Code that binds textures or switches
// programs behind the upload's back sets the entries it disturbs back to 0.
std::uint32_t (&boundTextureUnits())[8];

// What the last matrix-palette upload covered.
struct PaletteSkip {
    std::uint64_t hash = 0;
    int size = 0;
};
PaletteSkip& paletteSkip();

// What the file-select draw traces have printed in this run.
inline constexpr int kFileSelectDrawSignatures = 12;  // distinct draw lines, each printed once
inline constexpr int kFileSelectQuadLines = 6;
inline constexpr int kFileSelectBlendLines = 12;  // particle blend set-ups told per probe frame
struct FileSelectTraces {
    std::uint64_t signatures[kFileSelectDrawSignatures] = {};
    int signatureCount = 0;
    int quadLines = 0;
    bool blendTraceOn = false;                              // the file-select screen draws its particles
    std::uint32_t blendCombos[kFileSelectBlendLines] = {};  // blend mode, depth mode, blend byte
    int blendComboCount = 0;                                // since the probe frame began
};
FileSelectTraces& fileSelectTraces();

// Runs once per new batch, right before its draw. `timed`: statistics are on; `startMs`: the
// clock the caller read just before the call.
void uploadUniforms(bool timed, double startMs);
// uPosPalette and uNrmPalette of the current program: palette entry k is matrix slot 3k.
void uploadMatrixPalette(int paletteSize);
const char* blendFactorName(int factor);

// The file-select draw lines of the batch about to be drawn (BUDLET_FILESEL_DEBUG, heartbeat frames).
void traceFileSelectDraw();
// The effects' part of the file-select probe, told on its probe frames only: the screen-particle
// camera, and each new blend set-up of the particle renderer while the file-select screen has
// switched that trace on (blend mode: source factor in the low, destination in the high four bits).
void traceFileSelectCamera(float aspect, int screenWidth, int screenHeight);
void traceFileSelectBlend(std::uint8_t blendMode, std::uint8_t depthMode, std::uint8_t blendByte, float size);
void setFileSelectBlendTrace(bool on);
// Prints the file-select pixel probe of `framebuffer` (0: the scene framebuffer) under `label`,
// then binds the scene framebuffer again.
void probeFileSelectPixels(const char* label, std::uint32_t framebuffer);

// The ubershader's fast path that stage 0 qualifies for: 0 none, 1 texture only, 2 rasterised
// colour only, 3 texture times rasterised colour.
int fastPathKind(const gx::State& s);
// The per-stage constant that the konstant selectors pick (uTevKonst).
gx::Color konstValue(const gx::State& s, std::uint32_t colorSelector, std::uint32_t alphaSelector);
// The 64-bit summary of one stage that the performance report decodes.
std::uint64_t tevSignature(const gx::TevStage& stage);

}  // namespace ambrel::gl
