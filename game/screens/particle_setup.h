#pragma once
// Makes a generator from a loaded definition: the shared steps of every effect start (world and
// screen): take a free generator, give it its textures, read the header and colour keys, choose
// the draw way and orientation, read the generator record, link it to its manager and callbacks.
#include <cstdint>

#include "game/screens/particle_generator.h"

namespace zen {

class particleManager;

// Reads a definition's header and colour-key table into `generator` and selects its drawing;
// an oriented definition with orientation code 7 stops the game.
void setupGeneratorDrawing(particleGenerator& generator, const std::uint8_t* definition);

// The default create: null when the generator pool is empty. The generator callback, when
// given, is called once with the new generator before the particle callback is set.
particleGenerator* createGenerator(particleManager& manager, const std::uint8_t* definition, Texture* first,
                                   Texture* second, const Vector3f& position,
                                   CallBack1<particleGenerator*>* generatorCallBack,
                                   CallBack2<particleGenerator*, particleMdl*>* particleCallBack);

}  // namespace zen
