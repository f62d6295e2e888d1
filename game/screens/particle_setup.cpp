/*
 * Turns a particle definition and the caller's inputs into a running generator taken from the
 * manager's pool. The header and colour keys pick sprite or oriented drawing first, then the
 * generator reads its own record, and the caller's position and callbacks go in last.
 */
#include "game/screens/particle_setup.h"

#include "game/screens/particle_draw.h"
#include "game/screens/particle_manager.h"
#include "game/screens/pcr_definition.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {

namespace {

const ambrel::ModuleLog kLog{"effectMgr"};

// The mode byte packs three values: bit 0 holds, bits 1 to 3 are the orientation, bits 5 and 6 the
// streak basis. 0x45 gives hold 1, orientation 2, basis 2.
constexpr std::uint8_t kHoldBit = 0x1;
constexpr int kOrientationShift = 1;
constexpr std::uint8_t kOrientationMask = 0x7;
constexpr int kBasisShift = 5;
constexpr std::uint8_t kBasisMask = 0x3;

}  // namespace

void setupGeneratorDrawing(particleGenerator& g, const std::uint8_t* definition) {
    const PCRHeader header = readHeader(definition);
    setupColourKeys(header.colourKeys, g.colourKeys);
    // Sprites keep the raw mode byte, and their streak and orientation fields are not written
    // here.
    if (header.sprite != 0) {
        g.drawOperation = &drawSpriteParticles;
        return;
    }
    g.streakLength = header.streakLength;
    g.streakOffset = header.streakOffset;
    const std::uint8_t mode = g.colourKeys.mode;
    const int code = (mode >> kOrientationShift) & kOrientationMask;
    if (code >= kOrientationCount) kLog.error("Unknown RotAxis Type:%d \n", code);
    g.orientation = orientationOperation(code);
    g.streakBasis = std::uint8_t((mode >> kBasisShift) & kBasisMask);
    g.colourKeys.mode = mode & kHoldBit;  // only the hold flag stays
    g.drawOperation = &drawOrientedParticles;
}

particleGenerator* createGenerator(particleManager& manager, const std::uint8_t* definition, Texture* first,
                                   Texture* second, const Vector3f& position,
                                   CallBack1<particleGenerator*>* generatorCallBack,
                                   CallBack2<particleGenerator*, particleMdl*>* particleCallBack) {
    particleGenerator* g = manager.takeGenerator();
    if (g == nullptr) return nullptr;
    g->firstTexture = first;
    g->secondTexture = second;
    // The record's random axes draw from the manager's stream.
    g->manager = &manager;
    setupGeneratorDrawing(*g, definition);
    g->init(definition + readHeader(definition).recordOffset);
    // Written after init, so the caller's position wins over one set there.
    g->position = position;
    g->generatorCallBack = generatorCallBack;
    // The callback already sees the final position, but a particle callback it stores is
    // overwritten by the next line.
    if (generatorCallBack != nullptr) generatorCallBack->invoke(g);
    g->particleCallBack = particleCallBack;
    return g;
}

}  // namespace zen
