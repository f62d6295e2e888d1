#pragma once
// Readers of a model's material records and texture-environment records. A material keeps its
// stored bytes and the offsets of its texture references; a texture-environment record is
// summarised as the colour the tools draw with and whether a stage reads the texture.
#include "maplib/gameformats/byte_reader.h"
#include "maplib/gameformats/model.h"

namespace ambrel {

struct TevSummary {
    Colour colour = kOpaqueWhite;
    bool usesTexture = false;
};

// One material record at the reader's position (raw bytes kept when the reader stays ok).
ModelMaterial readMaterial(ByteReader& in);

// One texture-environment record at the reader's position; the caller keeps its bytes.
TevSummary readTevInfo(ByteReader& in);

}  // namespace ambrel
