#pragma once
// Named arrays of tuning values: the enemy kinds' parameter sets and the personalities' values.
// The names and ranges describe the entries for editing; the game reads the values by index.
#include <cstdint>

class Stream;

template <typename T>
struct ParaDescriptor {
    const char* name = nullptr;
    T min{};
    T max{};
};

// The values live in the object (no allocation, nothing to run at a heap reset): the largest kind
// class has 23 integers and 64 floats.
template <typename T>
class ParaParameters {
public:
    static constexpr int kCapacity = 64;

    ParaParameters() = default;
    // `count` zero-filled values described by `names` (not owned; may be null).
    ParaParameters(int count, const ParaDescriptor<T>* names)
        : count(count < kCapacity ? count : kCapacity), names(names) {}

    virtual void read(Stream& /*stream*/) {}
    virtual void write(Stream& /*stream*/) {}
    virtual void print() {}

    T values[kCapacity] = {};
    std::int32_t count = 0;
    const ParaDescriptor<T>* names = nullptr;
};

class ParaParametersI : public ParaParameters<int> {
public:
    using ParaParameters<int>::ParaParameters;
    void read(Stream& stream) override;
    void write(Stream& stream) override;
    // One line "index:value" per entry.
    void print() override;
};

class ParaParametersF : public ParaParameters<float> {
public:
    using ParaParameters<float>::ParaParameters;
    void read(Stream& stream) override;
    void write(Stream& stream) override;
    void print() override;
};

// One integer and one float array, always read, written and printed in that order.
class ParaMultiParameters {
public:
    ParaMultiParameters() = default;
    ParaMultiParameters(int intCount, const ParaDescriptor<int>* intNames, int floatCount,
                        const ParaDescriptor<float>* floatNames)
        : ints(intCount, intNames), floats(floatCount, floatNames) {}

    virtual void read(Stream& stream);
    virtual void write(Stream& stream);
    virtual void print();

    int getI(int index) const { return ints.values[index]; }
    float getF(int index) const { return floats.values[index]; }
    void setI(int index, int value) { ints.values[index] = value; }
    void setF(int index, float value) { floats.values[index] = value; }

    ParaParametersI ints;
    ParaParametersF floats;
};
