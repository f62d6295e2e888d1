// The map maker's OpenGL entry point table, filled from a lookup that lacks some names.
#include "tools/devodizo/preview/gl_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace am::test {
namespace {

std::vector<std::string> asked;
char found;  // the address every known name yields; never called

void* lookupWithoutTwo(const char* name) {
    asked.emplace_back(name);
    const std::string text = name;
    return text == "glDeleteVertexArrays" || text == "glActiveTexture" ? nullptr : &found;
}

// Puts back the table a test's lookups overwrote: the 3D view's tests in this process draw through it.
struct KeepTable {
    GlFunctions saved = gl();
    ~KeepTable() { gl() = saved; }
};

TEST(GlFunctions, EveryMissingEntryPointIsNamedAndTheRestStillLoad) {
    const KeepTable keep;
    asked.clear();
    testing::internal::CaptureStderr();
    const bool all = loadGl(lookupWithoutTwo);
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(all);
    EXPECT_EQ(errors,
              "[devodizo] falta la función de OpenGL glDeleteVertexArrays\n"
              "[devodizo] falta la función de OpenGL glActiveTexture\n");
    const std::vector<std::string> order = {
        "glGenBuffers",
        "glDeleteBuffers",
        "glBindBuffer",
        "glBufferData",
        "glGenVertexArrays",
        "glDeleteVertexArrays",
        "glBindVertexArray",
        "glEnableVertexAttribArray",
        "glVertexAttribPointer",
        "glCreateShader",
        "glShaderSource",
        "glCompileShader",
        "glGetShaderiv",
        "glGetShaderInfoLog",
        "glDeleteShader",
        "glCreateProgram",
        "glAttachShader",
        "glLinkProgram",
        "glGetProgramiv",
        "glGetProgramInfoLog",
        "glUseProgram",
        "glBindAttribLocation",
        "glGetUniformLocation",
        "glUniformMatrix4fv",
        "glUniform4f",
        "glUniform3f",
        "glUniform1f",
        "glUniform1i",
        "glGenFramebuffers",
        "glDeleteFramebuffers",
        "glBindFramebuffer",
        "glFramebufferTexture2D",
        "glGenRenderbuffers",
        "glDeleteRenderbuffers",
        "glBindRenderbuffer",
        "glRenderbufferStorage",
        "glFramebufferRenderbuffer",
        "glCheckFramebufferStatus",
        "glGenerateMipmap",
        "glActiveTexture",
    };
    EXPECT_EQ(asked, order);
    // The names after a missing one are still filled in; the missing ones stay empty.
    EXPECT_EQ(reinterpret_cast<void*>(gl().glBindVertexArray), &found);
    EXPECT_EQ(reinterpret_cast<void*>(gl().glGenerateMipmap), &found);
    EXPECT_EQ(gl().glDeleteVertexArrays, nullptr);
    EXPECT_EQ(gl().glActiveTexture, nullptr);
    EXPECT_FALSE(glLoaded());

    asked.clear();
    EXPECT_TRUE(loadGl([](const char*) -> void* { return &found; }));
    EXPECT_NE(gl().glActiveTexture, nullptr);
    EXPECT_TRUE(glLoaded());
}

}  // namespace
}  // namespace am::test
