#pragma once
// makeSRT's matrix, kept for the scale, rotation and translation it was last built from.
#include <bit>
#include <cstdint>

#include "src/sysBrisel/maths/matrix4f.h"

// A creature drawn in both passes of a tick, or one standing still, builds its matrix from the same
// values again: the kept matrix is makeSRT's to the bit (it writes all sixteen elements from these
// nine values alone).
class KeptSRT {
public:
    const Matrix4f& of(const Vector3f& scale, const Vector3f& rotation, const Vector3f& translation) {
        const std::uint32_t key[9] = {
            std::bit_cast<std::uint32_t>(scale.x),       std::bit_cast<std::uint32_t>(scale.y),
            std::bit_cast<std::uint32_t>(scale.z),       std::bit_cast<std::uint32_t>(rotation.x),
            std::bit_cast<std::uint32_t>(rotation.y),    std::bit_cast<std::uint32_t>(rotation.z),
            std::bit_cast<std::uint32_t>(translation.x), std::bit_cast<std::uint32_t>(translation.y),
            std::bit_cast<std::uint32_t>(translation.z)};
        // The bits, not the values: -0 and 0 are told apart, and a NaN matches itself.
        std::uint32_t differ = built_ ? 0u : 1u;
        for (int i = 0; i < 9; ++i) differ |= key[i] ^ key_[i];
        if (differ == 0) return matrix_;
        matrix_.makeSRT(scale, rotation, translation);
        for (int i = 0; i < 9; ++i) key_[i] = key[i];
        built_ = true;
        return matrix_;
    }

private:
    std::uint32_t key_[9] = {};
    bool built_ = false;
    Matrix4f matrix_{};
};
