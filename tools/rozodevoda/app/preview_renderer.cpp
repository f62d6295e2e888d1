/*
 * Draws the preview's triangle meshes and lines with a single shader, either into the renderer's
 * own target or into a picture read back to memory. `createPreviewShader` must succeed first; a
 * view is then `resize`, `begin`, the draw calls, `end`. The draw calls rely on the framebuffer,
 * program and matrix that the start of the pass has set. A `GpuMesh` keeps its vertices and ranges
 * in memory and must be uploaded after they change. `renderToImage` is a whole pass of its own and
 * leaves no program or framebuffer bound, so it cannot run between `begin` and `end`.
 */
#include "tools/rozodevoda/app/preview_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include "tools/devodizo/preview/gl_functions.h"
#include "tools/devodizo/preview/preview_textures.h"

namespace mm {
namespace {

// The locations 0 to 3 must match the attributes set in `GpuMesh::upload`. Only the position is
// transformed; normals pass through unchanged, so posed meshes must bring posed normals, and the
// lights stay fixed while the camera turns.
constexpr const char* kVertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec3 aNrm;\n"
    "layout(location = 2) in vec2 aUv;\n"
    "layout(location = 3) in vec4 aCol;\n"
    "uniform mat4 uMvp;\n"
    "out vec3 vNrm;\n"
    "out vec2 vUv;\n"
    "out vec4 vCol;\n"
    "void main() {\n"
    "\tgl_Position = uMvp * vec4(aPos, 1.0);\n"
    "\tvNrm = aNrm;\n"
    "\tvUv = aUv;\n"
    "\tvCol = aCol;\n"
    "}";

// Alpha below 0.04 is discarded before `uAlpha` is applied, so cut-out texels write no depth while
// a faded mesh does not vanish. Lighting is an ambient 0.38 plus two directional lights: a normal
// straight at the main light gets 0.38 + 0.55 = 0.93, since it faces away from the second, and one
// facing neither gets 0.38.
constexpr const char* kFragmentSource =
    "#version 330 core\n"
    "in vec3 vNrm;\n"
    "in vec2 vUv;\n"
    "in vec4 vCol;\n"
    "uniform sampler2D uTex;\n"
    "uniform int uUseTex;\n"
    "uniform float uLit;\n"
    "uniform float uAlpha;\n"
    "out vec4 frag;\n"
    "void main() {\n"
    "\tvec4 c = vCol;\n"
    "\tif (uUseTex != 0) c *= texture(uTex, vUv);\n"
    "\tif (c.a < 0.04) discard;\n"
    "\tif (uLit > 0.5) {\n"
    "\t\tvec3 n = normalize(vNrm);\n"
    "\t\tfloat l = 0.38 + 0.55 * max(dot(n, normalize(vec3(0.35, 0.8, 0.6))), 0.0) + 0.22 * max(dot(n, "
    "normalize(vec3(-0.5, 0.3, -0.7))), 0.0);\n"
    "\t\tc.rgb *= min(l, 1.15);\n"
    "\t}\n"
    "\tfrag = vec4(c.rgb, c.a * uAlpha);\n"
    "}";

constexpr int kInfoLogBytes = 1024;

using BlendSeparate = void(APIENTRY*)(GLenum, GLenum, GLenum, GLenum);

// Looked up the first time a picture is rendered; null when the driver lacks it.
BlendSeparate blendSeparate() {
    static const BlendSeparate entry = reinterpret_cast<BlendSeparate>(SDL_GL_GetProcAddress("glBlendFuncSeparate"));
    return entry;
}

// Draws only the ranges of one kind, in mesh order. The caller must have bound the mesh's vertex
// array and started the program.
void drawRanges(const PreviewRenderer& renderer, const GpuMesh& mesh, bool translucent) {
    for (const DrawRange& range : mesh.ranges) {
        if (range.translucent != translucent || range.count <= 0) continue;
        am::gl().glUniform1i(renderer.uUseTex, range.texture != 0 ? 1 : 0);
        // The white texture keeps a valid texture bound for the sampler even where the shader does
        // not read it.
        glBindTexture(GL_TEXTURE_2D, range.texture != 0 ? range.texture : renderer.whiteTexture);
        glDrawArrays(GL_TRIANGLES, range.first, range.count);
    }
}

// Clears the bound target of `width` × `height` to `clear`, sets the depth test and blending, and
// starts the program with `mvp` on texture unit 0. The blend function is the caller's.
void startPass(const PreviewRenderer& renderer, int width, int height, const float clear[4], const Mat4f& mvp) {
    const am::GlFunctions& g = am::gl();
    glViewport(0, 0, width, height);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    // Depth is cleared only while the depth mask is on, which is why `drawMesh` turns it on again
    // at its end.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of a triangle are drawn, so thin or single-sided parts stay visible from behind.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    g.glUseProgram(renderer.program);
    g.glUniformMatrix4fv(renderer.uMvp, 1, GL_FALSE, mvp.data());
    g.glUniform1i(renderer.uTex, 0);
    g.glActiveTexture(GL_TEXTURE0);
}

}  // namespace

// The first call creates the GL objects and describes the vertex layout; later calls only refill
// the buffer. An empty mesh is allowed and leaves a buffer of size 0.
void GpuMesh::upload() {
    const am::GlFunctions& g = am::gl();
    if (vertexArray == 0) {
        g.glGenVertexArrays(1, &vertexArray);
        g.glGenBuffers(1, &buffer);
        g.glBindVertexArray(vertexArray);
        g.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Each attribute pointer records the buffer bound at that moment, so the buffer is bound
        // before this. The vertex array remembers the layout, which is why it is set only once.
        const auto attribute = [&](GLuint location, GLint size, std::size_t offset) {
            g.glEnableVertexAttribArray(location);
            g.glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                                    reinterpret_cast<const void*>(offset));
        };
        attribute(0, 3, offsetof(GpuVertex, position));
        attribute(1, 3, offsetof(GpuVertex, normal));
        attribute(2, 2, offsetof(GpuVertex, uv));
        attribute(3, 4, offsetof(GpuVertex, colour));
    }
    g.glBindVertexArray(vertexArray);
    g.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Replaces the whole store, so the vertex count may change from one upload to the next.
    g.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                   vertices.empty() ? nullptr : vertices.data(), GL_STREAM_DRAW);
    g.glBindVertexArray(0);
}

void GpuMesh::release() {
    if (buffer != 0) am::gl().glDeleteBuffers(1, &buffer);
    if (vertexArray != 0) am::gl().glDeleteVertexArrays(1, &vertexArray);
    // Zeroed names let a second release do nothing and a later `upload` create the objects anew.
    buffer = vertexArray = 0;
    // Swapping with an empty vector gives the memory back; `clear` would keep the capacity.
    std::vector<GpuVertex>().swap(vertices);
    std::vector<DrawRange>().swap(ranges);
}

// The renderer is filled in only after linking has succeeded; a failure leaves it as it was and
// puts the log in `error`.
bool createPreviewShader(PreviewRenderer& renderer, std::string& error) {
    const am::GlFunctions& g = am::gl();
    const unsigned int vertex = am::compileShader(GL_VERTEX_SHADER, kVertexSource, error);
    if (vertex == 0) return false;
    const unsigned int fragment = am::compileShader(GL_FRAGMENT_SHADER, kFragmentSource, error);
    if (fragment == 0) {
        g.glDeleteShader(vertex);
        return false;
    }
    const GLuint program = g.glCreateProgram();
    g.glAttachShader(program, vertex);
    g.glAttachShader(program, fragment);
    g.glLinkProgram(program);
    // Attached shaders are only marked for deletion here and live as long as the program, so this
    // is right whether or not linking worked.
    g.glDeleteShader(vertex);
    g.glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    g.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[kInfoLogBytes] = {};
        g.glGetProgramInfoLog(program, kInfoLogBytes, nullptr, log);
        error = log;
        return false;  // the program object goes with the context
    }
    renderer.program = program;
    renderer.uMvp = g.glGetUniformLocation(program, "uMvp");
    renderer.uUseTex = g.glGetUniformLocation(program, "uUseTex");
    renderer.uLit = g.glGetUniformLocation(program, "uLit");
    renderer.uAlpha = g.glGetUniformLocation(program, "uAlpha");
    renderer.uTex = g.glGetUniformLocation(program, "uTex");
    RgbaImage white;
    white.width = 2;
    white.height = 2;
    // 2 × 2 pixels of 4 bytes, all 255: opaque white.
    white.pixels.assign(16, 255);
    renderer.whiteTexture = am::uploadImageTexture(white, true);
    return true;
}

void PreviewRenderer::resize(int width, int height) { target.ensure(width, height); }

void PreviewRenderer::begin(const Mat4f& viewProj) {
    constexpr float kBackground[4] = {0.105f, 0.12f, 0.125f, 1.0f};
    viewProjection = viewProj;
    am::gl().glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    startPass(*this, target.width, target.height, kBackground, viewProjection);
}

// Opaque ranges come first and fill the depth buffer. Translucent ones follow with depth writes
// off, so opaque parts still hide them but they do not cut each other out.
void PreviewRenderer::drawMesh(const GpuMesh& mesh, bool lit, float alpha) {
    // A mesh that was never uploaded has nothing to draw.
    if (mesh.vertexArray == 0) return;
    const am::GlFunctions& g = am::gl();
    g.glUniform1f(uLit, lit ? 1.0f : 0.0f);
    g.glUniform1f(uAlpha, alpha);
    g.glBindVertexArray(mesh.vertexArray);
    // With an alpha below 1 even the opaque ranges write no depth, so things drawn later behind
    // the faded mesh still show.
    glDepthMask(alpha >= 1.0f ? GL_TRUE : GL_FALSE);
    drawRanges(*this, mesh, false);
    glDepthMask(GL_FALSE);
    drawRanges(*this, mesh, true);
    glDepthMask(GL_TRUE);
    g.glBindVertexArray(0);
}

// Each two points make one segment; with 5 points, 2 segments are drawn and the last point is
// ignored. It must run inside a started pass.
void PreviewRenderer::drawLines(const std::vector<Vec3f>& points, const std::array<float, 4>& rgba) {
    lines.vertices.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Only position and colour are filled in, since lighting and texture are switched off
        // below.
        GpuVertex& v = lines.vertices[i];
        std::copy(points[i].begin(), points[i].end(), v.position);
        std::copy(rgba.begin(), rgba.end(), v.colour);
    }
    lines.upload();
    const am::GlFunctions& g = am::gl();
    g.glUniform1f(uLit, 0.0f);
    g.glUniform1f(uAlpha, 1.0f);
    // Set each time because `drawRanges` leaves the value of its last range behind.
    g.glUniform1i(uUseTex, 0);
    g.glBindVertexArray(lines.vertexArray);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.vertices.size()));
    g.glBindVertexArray(0);
}

void PreviewRenderer::end() {
    am::gl().glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    am::gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Renders `mesh`, lit, over a transparent background and gives the picture with its top row first.
// The mesh must have been uploaded. False means that the framebuffer was incomplete, and `out` is
// then unchanged.
bool PreviewRenderer::renderToImage(int width, int height, const Mat4f& viewProj, const GpuMesh& mesh, RgbaImage& out) {
    const am::GlFunctions& g = am::gl();
    am::RenderTarget picture;
    picture.ensure(width, height);
    g.glBindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer);
    if (g.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        picture.release();
        return false;
    }
    // Alpha blends as one and one minus source alpha, so the picture's alpha stays right over the
    // transparent background.
    if (const BlendSeparate separate = blendSeparate()) {
        // A fragment of alpha 0.5 over the empty background stores 0.5 × 1 = 0.5. The plain
        // function below would store 0.5 × 0.5 = 0.25.
        separate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    constexpr float kTransparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    startPass(*this, picture.width, picture.height, kTransparent, viewProj);
    drawMesh(mesh, true, 1.0f);
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(picture.height));
    // Rows are read without padding, as the flip below steps by exactly `row` bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    out.width = picture.width;
    out.height = picture.height;
    out.pixels.resize(pixels.size());
    for (int y = 0; y < picture.height; ++y)  // GL's first row is the picture's bottom
        std::copy_n(pixels.data() + static_cast<std::size_t>(picture.height - 1 - y) * row, row,
                    out.pixels.data() + static_cast<std::size_t>(y) * row);
    g.glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    // The blend function is global state, so the usual one is put back for whatever draws next.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    picture.release();
    g.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Deletes GL objects, so the context must still be current.
void PreviewRenderer::release() {
    target.release();
    if (whiteTexture != 0) glDeleteTextures(1, &whiteTexture);
    whiteTexture = 0;
    lines.release();
}

}  // namespace mm
