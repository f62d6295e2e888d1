// Leaks one block of 4096 bytes through the global operator new on purpose and exits with 0, so
// that a test can see whether LeakSanitizer reports it while the tracking allocator holds the
// block in its table.
#include <cstdint>
#include <cstdio>

namespace {

constexpr std::size_t kProbeBytes = 4096;
std::uintptr_t volatile gLastAddress = 0;  // seen by nobody as a pointer: only its bits are kept

[[gnu::noinline]] void leakOneBlock() {
    auto* block = new std::uint8_t[kProbeBytes];
    block[0] = 1;
    gLastAddress = reinterpret_cast<std::uintptr_t>(block) ^ ~std::uintptr_t(0);
}

}  // namespace

int main() {
    leakOneBlock();
    std::printf("leak probe: one block of %zu bytes left behind\n", kProbeBytes);
    return 0;
}
