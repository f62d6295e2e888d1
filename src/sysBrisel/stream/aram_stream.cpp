#include "src/sysBrisel/stream/aram_stream.h"

#include "src/sysBrisel/console/os.h"

namespace {
// Where the console game's auxiliary-memory stream read lived.
constexpr const char* kReadPath = "include/system";
constexpr int kReadLine = 608;
}  // namespace

void AramStream::read(void*, int) {
    ambrel::os::panic(kReadPath, kReadLine, "AramStream::read reached on PC for '%s'", displayName());
}

void AramStream::write(const void*, int) {}
