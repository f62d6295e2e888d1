#include "src/sysBrisel/graphics.h"

#include <cstdint>

// The state is kept for the renderer's drawing, which is not here yet.
void Graphics::beginFrame(int /*width*/, int /*height*/) {}

void Graphics::setOrthogonal(const RectArea& area) { orthogonal = area; }

void Graphics::setPrimaryColour(const Colour& colour) {
    primaryColour = colour;
    primaryColour.a = static_cast<std::uint8_t>(static_cast<float>(colour.a) * fadeFactor);
}

void Graphics::setSecondaryColour(const Colour& colour) { secondaryColour = colour; }

void Graphics::fillRectangle(const RectArea& /*area*/) {}
