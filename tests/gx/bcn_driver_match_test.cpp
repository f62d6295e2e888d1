// The CPU block decoders against the GL driver's own decoding of the same blocks: random blocks
// are uploaded as a compressed texture and read back as RGBA8.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/gx/gl/gl_functions.h"
#include "game/gx/textures/bcn_decoder.h"
#include "tests/support/environment_skip.h"
#include "tests/support/gl_test_context.h"

namespace ambrel::gl {
namespace {

constexpr GLenum kCompressedRgbaS3tcDxt1 = 0x83F1;
constexpr GLenum kCompressedRgbaS3tcDxt5 = 0x83F3;
constexpr GLenum kCompressedRgbaBptcUnorm = 0x8E8C;

// One texture of 64 x 16 blocks per round.
constexpr int kBlocksWide = 64, kBlocksHigh = 16;
constexpr int kWidth = kBlocksWide * kBlockEdge, kHeight = kBlocksHigh * kBlockEdge;
constexpr int kRounds = 4;  // 4096 blocks per format

using CompressedTexImage2D = void(APIENTRY*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*);

bool hasExtension(const char* name) {
    using GetStringi = const GLubyte*(APIENTRY*)(GLenum, GLuint);
    const auto getStringi = reinterpret_cast<GetStringi>(SDL_GL_GetProcAddress("glGetStringi"));
    if (!getStringi) return false;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext = reinterpret_cast<const char*>(getStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::strcmp(ext, name) == 0) return true;
    }
    return false;
}

class BcnDriverMatchTest : public ambrel::test::GlContextTest {
protected:
    using Decoder = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t);

    // Decodes `blocks` on the CPU and through the driver and returns the largest channel
    // difference; the first pixel that differs by more than `reportAbove` is reported.
    static int largestDifference(GLenum format, std::size_t blockBytes, Decoder decoder,
                                 const std::vector<std::uint8_t>& blocks, int reportAbove) {
        const auto compressedTexImage2D =
            reinterpret_cast<CompressedTexImage2D>(SDL_GL_GetProcAddress("glCompressedTexImage2D"));
        EXPECT_NE(compressedTexImage2D, nullptr);
        if (!compressedTexImage2D) return 255;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        compressedTexImage2D(GL_TEXTURE_2D, 0, format, kWidth, kHeight, 0, static_cast<GLsizei>(blocks.size()),
                             blocks.data());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<std::uint8_t> driver(static_cast<std::size_t>(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);

        std::vector<std::uint8_t> ours(driver.size());
        const std::size_t pitch = static_cast<std::size_t>(kWidth) * 4;
        for (int by = 0; by < kBlocksHigh; ++by) {
            for (int bx = 0; bx < kBlocksWide; ++bx) {
                const std::size_t block = static_cast<std::size_t>(by * kBlocksWide + bx);
                decoder(&blocks[block * blockBytes],
                        &ours[static_cast<std::size_t>(by * kBlockEdge) * pitch + static_cast<std::size_t>(bx) * 16],
                        pitch);
            }
        }
        int worst = 0;
        bool reported = false;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const int d = std::abs(int{ours[i]} - int{driver[i]});
            if (d > worst) worst = d;
            if (d > reportAbove && !reported) {
                reported = true;
                const std::size_t pixel = i / 4;
                const std::size_t x = pixel % kWidth, y = pixel / kWidth;
                const std::size_t block = (y / kBlockEdge) * kBlocksWide + x / kBlockEdge;
                std::string bytes;
                for (std::size_t b = 0; b < blockBytes; ++b)
                    bytes += std::to_string(blocks[block * blockBytes + b]) + " ";
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << i % 4 << ": ours " << int{ours[i]}
                              << ", driver " << int{driver[i]} << "; block bytes " << bytes;
            }
        }
        return worst;
    }

    static std::vector<std::uint8_t> randomBytes(std::mt19937& random, std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        return bytes;
    }
};

TEST_F(BcnDriverMatchTest, Bc7MatchesTheDriverBitForBitInEveryMode) {
    if (!hasExtension("GL_ARB_texture_compression_bptc")) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "the driver has no BPTC";
    std::mt19937 random(0xBC7);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::uint8_t> blocks = randomBytes(random, kBlocksWide * kBlocksHigh * kBc7BlockBytes);
        // Spread the blocks over the eight modes (the mode is the lowest set bit of byte 0); one
        // block of each round keeps byte 0 at zero, the reserved mode.
        for (std::size_t b = 0; b * kBc7BlockBytes < blocks.size(); ++b) {
            std::uint8_t& first = blocks[b * kBc7BlockBytes];
            const int mode = static_cast<int>(b % 8);
            first = static_cast<std::uint8_t>((first << (mode + 1)) | (1u << mode));
            if (b == 5) first = 0;
        }
        EXPECT_EQ(largestDifference(kCompressedRgbaBptcUnorm, kBc7BlockBytes, decodeBc7Block, blocks, 0), 0);
    }
}

// Our interpolated palette colours are the rounded thirds (and halves) of the endpoints; the
// driver's decoder rounds them its own way and can land up to two steps away.
constexpr int kInterpolationSlack = 2;

TEST_F(BcnDriverMatchTest, Bc1AndBc3MatchTheDriverWithinItsInterpolation) {
    if (!hasExtension("GL_EXT_texture_compression_s3tc")) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "the driver has no S3TC";
    std::mt19937 random(0xBC13);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const auto bc1 = randomBytes(random, kBlocksWide * kBlocksHigh * kBc1BlockBytes);
        EXPECT_LE(largestDifference(kCompressedRgbaS3tcDxt1, kBc1BlockBytes, decodeBc1Block, bc1, kInterpolationSlack),
                  kInterpolationSlack);
        const auto bc3 = randomBytes(random, kBlocksWide * kBlocksHigh * kBc3BlockBytes);
        EXPECT_LE(largestDifference(kCompressedRgbaS3tcDxt5, kBc3BlockBytes, decodeBc3Block, bc3, kInterpolationSlack),
                  kInterpolationSlack);
    }
}

}  // namespace
}  // namespace ambrel::gl
