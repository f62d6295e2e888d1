#pragma once
// Tunable values read from parameter record files: each parameter has a three-character id
// and a built-in default; a file overwrites the ids it holds and skips those the holder lacks.
#include <cstdint>

#include "src/sysBrisel/stream/stream.h"

class BaseParm;

class Parameters {
public:
    Parameters() = default;
    Parameters(const Parameters&) = delete;  // the parameters point back into their holder
    Parameters& operator=(const Parameters&) = delete;

    // Reads records up to a 0xFFFFFFFF header or until 3 or fewer bytes are left; returns
    // the last header read, or the bytes left when the records run out.
    int read(Stream& stream);

    BaseParm* head = nullptr;  // in construction order
};

class BaseParm {
public:
    static constexpr std::uint32_t kIdMask = 0xFFFFFF00u;  // the three id characters
    static constexpr std::uint32_t kSizeMask = 0xFFu;      // the value's size in bytes

    // Packs a three-character id into the top three bytes.
    static constexpr std::uint32_t makeId(const char* id) {
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(id[0])) << 24) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(id[1])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(id[2])) << 8);
    }

    // Appends the parameter at the end of its owner's list.
    BaseParm(Parameters* owner, const char* id);
    BaseParm(const BaseParm&) = delete;
    BaseParm& operator=(const BaseParm&) = delete;

    virtual int size() = 0;
    virtual void write(Stream& stream) = 0;  // the value alone, without a header
    virtual void read(Stream& stream) = 0;

    std::uint32_t id;
    BaseParm* next = nullptr;

protected:
    ~BaseParm() = default;
};

template <typename T>
class Parm final : public BaseParm {
public:
    Parm(Parameters* owner, const char* id, T defaultValue) : BaseParm(owner, id), value(defaultValue) {}

    int size() override;
    void write(Stream& stream) override;
    void read(Stream& stream) override;

    T value;
};

template <>
int Parm<int>::size();
template <>
void Parm<int>::write(Stream& stream);
template <>
void Parm<int>::read(Stream& stream);
template <>
int Parm<float>::size();
template <>
void Parm<float>::write(Stream& stream);
template <>
void Parm<float>::read(Stream& stream);
template <>
int Parm<String>::size();
template <>
void Parm<String>::write(Stream& stream);
template <>
void Parm<String>::read(Stream& stream);
