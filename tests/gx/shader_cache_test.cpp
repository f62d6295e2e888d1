// The program binary cache: keys, and cache files written, read, replaced and rejected.
#include "game/gx/programs/shader_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "game/gx/gl/gl_functions.h"
#include "game/gx/programs/ubershader.h"
#include "platform/files.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/environment_skip.h"

namespace ambrel::gx::test {
namespace {

// Checks that the key of a cached program binary changes with the shader text and with the driver
// identity, then drives real cache files against a live GL context. The fixture turns the cache on
// and points it at an empty temporary folder. Its test stores the ubershader's binary under a
// fixed key, overwrites the file with damaged copies and tries each in a throwaway program. The
// cache settings are shared by the whole process, so they are saved before a change and put back
// afterwards.
TEST(ProgramSourceHash, KeyCoversSourcesAndDriver) {
    EXPECT_EQ(gl::hashProgramSegment(gl::kProgramHashSeed, "", 0), gl::kProgramHashSeed);
    const gl::ProgramBinaryCache saved = gl::programBinaryCache();
    gl::programBinaryCache().driverIdentity = "A|1|1";
    const std::uint64_t a = gl::hashProgramSources("void main() {}", "void main() { }");
    // One more space between the braces is enough to need a new key.
    EXPECT_NE(a, gl::hashProgramSources("void main() {}", "void main() {  }"));
    gl::programBinaryCache().driverIdentity = "B|1|1";
    EXPECT_NE(a, gl::hashProgramSources("void main() {}", "void main() { }"));
    gl::programBinaryCache() = saved;
    // Both inputs are runs of the same letter and start from the same value 1, so the hashes
    // differ only if the 32nd byte counts.
    const std::string block(32, 'x');
    EXPECT_NE(gl::hashProgramSegment(1, block.data(), 32), gl::hashProgramSegment(1, block.data(), 31));
}

class ShaderCacheTest : public GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it has to
        // be checked before the GL calls below.
        if (IsSkipped() || HasFatalFailure()) return;
        saved_ = gl::programBinaryCache();
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats < 1 || !gl::fns().glProgramBinary) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no program binaries";
        folder_ = platform::joinPath(platform::temporaryDirectory(), "ambrel_shader_cache_test");
        platform::removeTree(folder_);
        ASSERT_TRUE(platform::createDirectories(folder_));
        gl::programBinaryCache().enabled = true;
        gl::programBinaryCache().folder = folder_;
    }
    void TearDown() override {
        gl::programBinaryCache() = saved_;
        if (!folder_.empty()) platform::removeTree(folder_);
        GxGlTest::TearDown();
    }
    // Makes a fresh program for each attempt, so an earlier successful load cannot hide a failed
    // one.
    static bool loadsInto(std::uint64_t key) {
        const GLuint program = gl::fns().glCreateProgram();
        const bool ok = gl::loadProgramBinary(program, key);
        gl::fns().glDeleteProgram(program);
        return ok;
    }
    gl::ProgramBinaryCache saved_;
    std::string folder_;
};

TEST_F(ShaderCacheTest, StoredProgramLoadsAndReplacesADamagedEntry) {
    constexpr std::uint64_t kKey = 0x0123456789abcdefull;
    const std::string path = gl::programBinaryPath(kKey);
    EXPECT_EQ(path, folder_ + "/0123456789abcdef.bin");
    EXPECT_FALSE(loadsInto(kKey));
    ASSERT_TRUE(platform::writeFile(path, "APB1garbage", 11));
    EXPECT_FALSE(loadsInto(kKey));
    gl::storeProgramBinary(gl::ubershaderProgram(), kKey);
    EXPECT_TRUE(loadsInto(kKey));

    const auto good = platform::readFile(path);
    // Bytes 8 to 11 hold the length and are patched below. With more than 12 bytes, the "truncated
    // data" case keeps all of them and loses only a byte of what follows.
    ASSERT_TRUE(good && good->size() > 12);
    // One way to spoil the good file: keep its first `keep` bytes, then overwrite the byte at
    // patchAt, where -1 means no patch. At patchAt 8 the whole four-byte length is zeroed and
    // value is not used.
    struct Damage {
        const char* name;
        std::size_t keep;
        int patchAt;
        std::uint8_t value;
    };
    const Damage damages[] = {
        {"truncated data", good->size() - 1, -1, 0},  {"short header", 8, -1, 0},
        {"bad magic", good->size(), 0, 'X'},          {"length 0", good->size(), 8, 0},
        {"length too large", good->size(), 11, 0x04},
    };
    for (const Damage& d : damages) {
        // Each case starts from the good bytes again, so damages do not add up.
        std::vector<std::uint8_t> bytes(good->begin(), good->begin() + static_cast<std::ptrdiff_t>(d.keep));
        if (d.patchAt == 8)
            bytes[8] = bytes[9] = bytes[10] = bytes[11] = 0;
        else if (d.patchAt >= 0)
            bytes[static_cast<std::size_t>(d.patchAt)] = d.value;
        ASSERT_TRUE(platform::writeFile(path, bytes.data(), bytes.size()));
        EXPECT_FALSE(loadsInto(kKey)) << d.name;
    }
    // The last damaged file is still at the path, so this store has to replace it.
    gl::storeProgramBinary(gl::ubershaderProgram(), kKey);
    EXPECT_TRUE(loadsInto(kKey));
}

}  // namespace
}  // namespace ambrel::gx::test
