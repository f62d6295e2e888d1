#pragma once
// A stream over auxiliary memory. Nothing on this platform reads through one: a read is fatal.
#include "src/sysBrisel/stream/stream.h"

class AramStream final : public Stream {
public:
    AramStream() = default;

    [[noreturn]] void read(void* buffer, int length) override;
    void write(const void* buffer, int length) override;
};
