#pragma once
// The three generator types: one creature, a fixed number at once, a random number at once.
#include "game/world/gen_object.h"

class GenTypeOne final : public GenType {
public:
    GenTypeOne();
    static GenType* create();
    static GenTypeFactory::Member factoryMember();

    // b00 and b01 a byte each, the three angles as 16-bit values.
    void writeCompact(Stream& stream) override;
    void readCompact(Stream& stream) override;
    void birthInitial(Generator& generator) override;
    void drawMarker(Graphics& gfx, Generator& generator) override;
    // Also turns the birth by the three angles.
    void makeBirthInfo(BirthInfo& info, Generator& generator) override;
    int getMaxCount() override { return 1; }

    Parm<int> p00{this, "p00", 0};  // rotation about x, y, z in degrees
    Parm<int> p01{this, "p01", 0};
    Parm<int> p02{this, "p02", 0};
};

class GenTypeAtOnce final : public GenType {
public:
    static constexpr std::uint32_t kId = 0x61746f6e;  // 'aton', stored as the bytes "nota"

    GenTypeAtOnce();
    static GenType* create();
    static GenTypeFactory::Member factoryMember();

    void writeCompact(Stream& stream) override;
    void readCompact(Stream& stream) override;
    void birthInitial(Generator& generator) override;
    int getMaxCount() override { return p00.value; }

    Parm<int> p00{this, "p00", 1};  // the number of creatures
};

class GenTypeInitRand final : public GenType {
public:
    GenTypeInitRand();
    static GenType* create();
    static GenTypeFactory::Member factoryMember();

    void writeCompact(Stream& stream) override;
    void readCompact(Stream& stream) override;
    void birthInitial(Generator& generator) override;
    int getMaxCount() override { return p01.value; }

    Parm<int> p00{this, "p00", 1};  // minimum
    Parm<int> p01{this, "p01", 5};  // maximum
};

class GenAreaPoint final : public GenArea {
public:
    GenAreaPoint();
    static GenArea* create();
    static GenAreaFactory::Member factoryMember();
};

class GenAreaCircle final : public GenArea {
public:
    GenAreaCircle();
    static GenArea* create();
    static GenAreaFactory::Member factoryMember();

    // The radius as a 16-bit integer, truncated toward zero.
    void writeCompact(Stream& stream) override;
    void readCompact(Stream& stream) override;
    void drawMarker(Graphics& gfx, Generator& generator) override;
    Vector3f getPosition(Generator& generator) override;
    float getRadius() override { return p00.value; }

    Parm<float> p00{this, "p00", 50.0f};  // the radius
};
