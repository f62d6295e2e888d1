#pragma once
// The generator kinds that place the stage's moving parts: 'mpar' (a slider, an entity or nothing,
// on one of the stage's shapes, with an optional route) and 'mobj', which only carries a number.
// Neither is a creature: their births return none and the generator's count stays unchanged.
#include <cstdint>

#include "game/world/gen_object.h"

class GenObjectMapParts final : public GenObject {
public:
    enum Kind : std::int32_t { kSlider = 0, kEntity = 1, kNone = 2 };
    static constexpr int kStageShapes = 5;  // indices 0-4: the map manager's stage shapes
    static constexpr int kLastShape = 8;    // 5-8: the four stock part models

    GenObjectMapParts();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    // Kind, shape index, route flag; with the route flag 1 the start and end vectors (both forms).
    void writeExtra(Stream& stream) override;
    void readExtra(Stream& stream) override;
    // A slider or an entity joins the map manager's moving shapes; none is a creature.
    Creature* birth(BirthInfo& info) override;
    // The stock model of a shape index 5-8, null for others.
    static const char* stockShapeName(int shapeIndex);

    Parm<int> p00{this, "p00", 1};
    Parm<int> p01{this, "p01", 100};
    Parm<float> p02{this, "p02", 0.0f};
    Parm<float> p04{this, "p04", 2.0f};
    Parm<float> p03{this, "p03", 60.0f};
    std::int32_t kind = kSlider;
    std::int32_t shapeIndex = 0;
    std::int32_t routeFlag = 0;
    Vector3f routeStart;
    Vector3f routeEnd;
};

class GenObjectMapObject final : public GenObject {
public:
    GenObjectMapObject();
    static GenObject* create();
    static GenObjectFactory::Member factoryMember();
    void writeExtra(Stream& stream) override;
    void readExtra(Stream& stream) override;

    std::int32_t value = 0;
};
