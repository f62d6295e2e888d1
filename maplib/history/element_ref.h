#pragma once
// Naming one element of the edited map document by kind, list position and (for versus Onions)
// colour, and the uniform view of its placement through which every tool reads and moves it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"

namespace am {

enum class ElementKind : std::uint32_t {
    VsBase = 0,
    VsRocket = 1,
    VsGate = 2,
    VsBombRocks = 3,
    VsOnion = 4,
    Pellet = 5,
    VsPiece = 6,
    BigPiece = 7,
    Guard = 8,
    Prop = 9,
    Wall = 10,
    Pond = 11,
    Enemy = 12,
    Construction = 13,
    CourseGen = 14,
    Captain = 15,
    Ship = 16,
    StoryOnion = 17,
    StoryPart = 18,
};
inline constexpr std::uint32_t kElementKindCount = 19;

struct ElementRef {
    std::uint32_t kind = 0;  // an ElementKind value
    std::int32_t index = 0;  // list position; the player for the per-player kinds 0..4
    std::int32_t sub = 0;    // the colour of a versus Onion, else 0

    // The other player's counterpart of a per-player element; false (out untouched) otherwise.
    bool mirrored(ElementRef& out) const;
    friend bool operator==(const ElementRef&, const ElementRef&) = default;
};

inline ElementRef makeRef(ElementKind kind, std::int32_t index, std::int32_t sub = 0) {
    return {static_cast<std::uint32_t>(kind), index, sub};
}

struct ElementCaps {
    bool canRotateY = false;
    bool canRotateXYZ = false;
    bool canScale = false;
    bool freeHeight = false;
    bool removable = false;
    bool perPlayer = false;
    bool gameMirrored = false;
};

struct ElementTransform {
    double x = 0, y = 0, z = 0;
    double rotX = 0, rotY = 0, rotZ = 0;  // degrees
    double scale = 1;
};

ElementCaps elementCaps(std::uint32_t kind);
bool isStoryKind(std::uint32_t kind);
bool isVsKind(std::uint32_t kind);
// Whether the reference names an element of the document.
bool isValidRef(const ambrel::MapDoc& doc, const ElementRef& ref);

// These expect a valid reference; an unknown kind reads as the fresh transform and writes nothing.
ElementTransform elementTransform(const ambrel::MapDoc& doc, const ElementRef& ref);
void setElementTransform(ambrel::MapDoc& doc, const ElementRef& ref, const ElementTransform& transform);
// Puts the other player's counterpart at the point mirror through the origin, facing the other way.
void mirrorElement(ambrel::MapDoc& doc, const ElementRef& ref);

// Every element of the document in hierarchy order.
std::vector<ElementRef> listElements(const ambrel::MapDoc& doc);
std::string elementLabel(const ambrel::MapDoc& doc, const ElementRef& ref);

// An angle in degrees brought into (-180, 180].
double wrapDegrees(double value);

struct DecorationEntry {
    const char* asset;
    const char* label;  // Spanish, shown through tr
    const char* group;  // Spanish, shown through tr
};
std::span<const DecorationEntry> decorationCatalog();
// The translated label of the catalogue entry for the asset path; null when there is none.
const char* decorationLabel(const std::string& asset);
inline const char* decorationName(const std::string& asset) { return decorationLabel(asset); }

}  // namespace am
