/*
 * Fits a line through the sixteen colours of a block: mean, covariance, power iteration for the
 * direction, then the extreme projections as the two endpoints. The endpoints are quantised before
 * the palette is built, so each pixel chooses its index against the colours a decoder will
 * reproduce. The anchor step changes endpoints and indices together and must come before writing.
 * BlockWriter then packs the fields in the order decodeBc7Block reads them.
 */
#include "game/gx/textures/bc7_encoder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/gx/textures/bcn_decoder.h"

namespace ambrel::gl {
namespace {

constexpr int kPixels = 16;
constexpr int kChannels = 4;                    // red, green, blue, alpha
constexpr float kPixelShare = 0.0625f;          // 1 / 16: each pixel's part of the mean
constexpr int kPowerMultiplications = 8;        // principal-axis refinement steps
constexpr float kDegenerateLength = 0.000001f;  // below this the block has no usable direction
constexpr int kEndpointMax = 127;               // 7-bit endpoint field
constexpr float kChannelMax = 255.0f;
constexpr unsigned kIndexCount = 16;   // 4-bit indices
constexpr unsigned kAnchorTopBit = 8;  // pixel 0's index is stored in 3 bits
constexpr int kFirstErrorCap = 1 << 30;
constexpr unsigned kMode6Bits = 1u << 6;  // six zero bits, then the one that selects mode 6
constexpr unsigned kModeFieldBits = 7;
constexpr unsigned kEndpointBits = 7;
constexpr unsigned kIndexBits = 4;

// Stands for the 8-bit value 2 * q + p in each channel; the one p-bit is shared by all four
// channels.
struct QuantisedEndpoint {
    int q[kChannels];
    int p;
};

// Picks the p-bit (0 unless 1 is strictly closer) and the 7-bit values for one endpoint.
QuantisedEndpoint quantise(const float (&endpoint)[kChannels]) {
    QuantisedEndpoint trial[2];
    float error[2] = {0.0f, 0.0f};
    for (int p = 0; p < 2; ++p) {
        trial[p].p = p;
        for (int c = 0; c < kChannels; ++c) {
            const float w = std::clamp(endpoint[c], 0.0f, kChannelMax);
            // Solves 2 * q + p = w for q. A channel at 255 gives q = 127 both ways, which is 254
            // with p = 0 and exactly 255 with p = 1; a channel at 0 is exact only with p = 0.
            const int q = std::clamp(static_cast<int>(std::round((w - static_cast<float>(p)) * 0.5f)), 0, kEndpointMax);
            trial[p].q[c] = q;
            const float d = static_cast<float>(2 * q + p) - w;
            error[p] += d * d;
        }
    }
    return error[1] < error[0] ? trial[1] : trial[0];
}

// Packs fields from the lowest bit of a 128-bit block upwards, the mirror of the decoder's
// BlockBits. Fields must total at most 128 bits, since nothing checks for overrun.
class BlockWriter {
public:
    void put(unsigned value, unsigned count) {
        const std::uint64_t v = value & ((1u << count) - 1);
        if (pos_ < 64) {
            lo_ |= v << pos_;
            // Bits that do not fit in the low word continue at the bottom of the high one. Here
            // pos_ is above 0, so the shift stays below 64.
            if (pos_ + count > 64) hi_ |= v >> (64 - pos_);
        } else {
            hi_ |= v << (pos_ - 64);
        }
        pos_ += count;
    }
    void store(std::uint8_t* out) const {
        // Writing byte by byte fixes the order as lowest byte first on any host.
        for (int i = 0; i < 8; ++i) {
            out[i] = static_cast<std::uint8_t>(lo_ >> (8 * i));
            out[8 + i] = static_cast<std::uint8_t>(hi_ >> (8 * i));
        }
    }

private:
    std::uint64_t lo_ = 0;
    std::uint64_t hi_ = 0;
    unsigned pos_ = 0;
};

}  // namespace

void encodeBc7Block(const std::uint8_t* pixels, std::uint8_t* out) {
    float mean[kChannels] = {};
    for (int i = 0; i < kPixels; ++i) {
        for (int c = 0; c < kChannels; ++c) mean[c] += static_cast<float>(pixels[i * kChannels + c]) * kPixelShare;
    }

    // The sums are not divided by the pixel count: the axis is normalised later, so their scale
    // does not matter.
    float cov[kChannels][kChannels] = {};
    for (int i = 0; i < kPixels; ++i) {
        float d[kChannels];
        for (int c = 0; c < kChannels; ++c) d[c] = static_cast<float>(pixels[i * kChannels + c]) - mean[c];
        for (int a = 0; a < kChannels; ++a) {
            for (int b = 0; b < kChannels; ++b) cov[a][b] += d[a] * d[b];
        }
    }

    // Principal axis by power iteration, from the column of the largest variance (earlier channel on ties).
    int start = 0;
    for (int c = 1; c < kChannels; ++c) {
        if (cov[c][c] > cov[start][start]) start = c;
    }
    float axis[kChannels];
    for (int c = 0; c < kChannels; ++c) axis[c] = cov[c][start];
    for (int step = 0;; ++step) {
        float lengthSq = 0.0f;
        for (float v : axis) lengthSq += v * v;
        const float length = std::sqrt(lengthSq);
        // A block of one colour has zero covariance and would divide by zero below. With a zero
        // axis both endpoints fall on the mean.
        if (length < kDegenerateLength) {
            std::fill(std::begin(axis), std::end(axis), 0.0f);
            break;
        }
        for (float& v : axis) v /= length;
        // Leaving after the division, not after the multiplication, guarantees a unit-length axis,
        // which the projections below rely on.
        if (step == kPowerMultiplications) break;
        float next[kChannels] = {};
        for (int a = 0; a < kChannels; ++a) {
            for (int b = 0; b < kChannels; ++b) next[a] += cov[a][b] * axis[b];
        }
        std::copy(std::begin(next), std::end(next), std::begin(axis));
    }

    // Zero is a sound start for both: offsets from the mean sum to zero, so projections lie on
    // both sides of it or are all zero.
    float tMin = 0.0f;
    float tMax = 0.0f;
    for (int i = 0; i < kPixels; ++i) {
        float t = 0.0f;
        for (int c = 0; c < kChannels; ++c) t += (static_cast<float>(pixels[i * kChannels + c]) - mean[c]) * axis[c];
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
    }
    float end0[kChannels];
    float end1[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        end0[c] = mean[c] + tMin * axis[c];
        end1[c] = mean[c] + tMax * axis[c];
    }
    QuantisedEndpoint e[2] = {quantise(end0), quantise(end1)};

    int palette[kIndexCount][kChannels];
    for (unsigned k = 0; k < kIndexCount; ++k) {
        const int w = kBc7Weights4[k];
        for (int c = 0; c < kChannels; ++c) {
            const int v0 = 2 * e[0].q[c] + e[0].p;
            const int v1 = 2 * e[1].q[c] + e[1].p;
            // Same rounding as the decoder's interpolate, so the errors measured below are those
            // of the decoded block.
            palette[k][c] = ((64 - w) * v0 + w * v1 + 32) >> 6;
        }
    }

    unsigned indices[kPixels];
    for (int i = 0; i < kPixels; ++i) {
        const std::uint8_t* px = pixels + i * kChannels;
        unsigned best = 0;
        int bestError = kFirstErrorCap;
        for (unsigned k = 0; k < kIndexCount; ++k) {
            int error = 0;
            for (int c = 0; c < kChannels; ++c) {
                const int d = palette[k][c] - px[c];
                error += d * d;
            }
            if (k == 0) {
                bestError = std::min(error, kFirstErrorCap);
            } else if (error < bestError) {
                // Only a strictly smaller error replaces the best, so ties keep the lowest index.
                // The largest error, 4 * 255 * 255 = 260100, is far below the cap.
                best = k;
                bestError = error;
            }
        }
        indices[i] = best;
    }

    // Pixel 0's index must have a clear top bit: mirror the palette by swapping the endpoints.
    if (indices[0] >= kAnchorTopBit) {
        std::swap(e[0], e[1]);
        // The weights are symmetric, entry 15 - k being 64 minus entry k, so decoded colours do
        // not change. Index 11 (weight 47) becomes 4 (weight 17), and 8 to 15 land in 0 to 7.
        for (unsigned& index : indices) index = kIndexCount - 1 - index;
    }

    BlockWriter block;
    block.put(kMode6Bits, kModeFieldBits);
    for (int c = 0; c < kChannels; ++c) {
        block.put(static_cast<unsigned>(e[0].q[c]), kEndpointBits);
        block.put(static_cast<unsigned>(e[1].q[c]), kEndpointBits);
    }
    block.put(static_cast<unsigned>(e[0].p), 1);
    block.put(static_cast<unsigned>(e[1].p), 1);
    // The fields fill the block exactly: 7 mode bits, 56 endpoint bits, 2 p-bits, 3 bits here and
    // 15 * 4 = 60 after it make 128.
    block.put(indices[0], kIndexBits - 1);
    for (int i = 1; i < kPixels; ++i) block.put(indices[i], kIndexBits);
    block.store(out);
}

}  // namespace ambrel::gl
