#pragma once
// SHA-256 (FIPS 180-4), fed in pieces: identifies the game build a quick save was made with.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ambrel::quicksave {

class Sha256 {
public:
    static constexpr std::size_t kDigestSize = 32;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Sha256();
    void update(const std::uint8_t* data, std::size_t size);
    Digest finish();

private:
    static constexpr std::size_t kBlockSize = 64;
    void compress(const std::uint8_t* block);

    std::uint32_t state_[8];
    std::uint8_t block_[kBlockSize] = {};
    std::size_t used_ = 0;
    std::uint64_t totalBytes_ = 0;
};

}  // namespace ambrel::quicksave
