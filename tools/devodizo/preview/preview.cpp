/*
 * Draws the 3D view into an offscreen target with one shader program. createPreviewShader compiles
 * the program and builds the fixed cube, the cylinder and a reusable stream buffer; after that a
 * frame is beginFrame, any number of draws, then endFrame. beginFrame stores the combined view and
 * projection that setUniforms multiplies with each draw's model matrix, so a draw outside that
 * pair would use a stale matrix and no bound program. Draws that switch depth writes off switch
 * them on again before returning. RenderTarget must have been sized with ensure before a frame
 * uses it.
 */
#include "tools/devodizo/preview/preview.h"

#include <cmath>
#include <cstddef>

#include "tools/devodizo/preview/gl_functions.h"
#include "tools/devodizo/preview/gpu_model.h"

namespace am {

namespace {

// The four locations must match the attribute indices set in buildVertexArray. Normals are turned
// by the 3x3 part of uModel and may leave with any length; the fragment stage normalises them.
constexpr const char* kVertexSource =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec3 aNrm;\n"
    "layout(location = 2) in vec2 aUv;\n"
    "layout(location = 3) in vec4 aCol;\n"
    "uniform mat4 uMvp;\n"
    "uniform mat4 uModel;\n"
    "out vec3 vNrm;\n"
    "out vec2 vUv;\n"
    "out vec4 vCol;\n"
    "void main() {\n"
    "\tgl_Position = uMvp * vec4(aPos, 1.0);\n"
    "\tvNrm = mat3(uModel) * aNrm;\n"
    "\tvUv = aUv;\n"
    "\tvCol = aCol;\n"
    "}\n";

// uUseTex selects no texture (0), multiply (1) or add (2). The dot product with the light is taken
// as an absolute value, so both sides of a surface shade alike: lit shade runs from 0.5 edge-on to
// 1.1 facing the light, and a zero normal counts as 1.1. With uLit at 0 the shade is exactly 1.
// With uEnvMap set, a normal along +z samples the middle of the picture, (0.5, 0.5).
constexpr const char* kFragmentSource =
    "#version 330 core\n"
    "in vec3 vNrm;\n"
    "in vec2 vUv;\n"
    "in vec4 vCol;\n"
    "uniform sampler2D uTex;\n"
    "uniform int uUseTex;\n"
    "uniform vec4 uTint;\n"
    "uniform float uCut;\n"
    "uniform float uLit;\n"
    "uniform int uEnvMap;\n"
    "out vec4 outColor;\n"
    "void main() {\n"
    "\tvec4 c = vCol * uTint;\n"
    "\tvec2 uv = vUv;\n"
    "\tif (uEnvMap != 0 && length(vNrm) > 0.0) { vec3 nn = normalize(vNrm); uv = vec2(0.5 + 0.5 * nn.x, 0.5 - 0.5 * "
    "nn.y); }\n"
    "\tif (uUseTex == 1) c *= texture(uTex, uv);\n"
    "\tif (uUseTex == 2) { vec4 t = texture(uTex, uv); c = vec4(min(vec3(1.0), c.rgb + t.rgb), c.a * t.a); }\n"
    "\tif (c.a < uCut) discard;\n"
    "\tvec3 l = normalize(vec3(-0.45, 0.8, 0.4));\n"
    "\tfloat n = length(vNrm) > 0.0 ? abs(dot(normalize(vNrm), l)) : 1.0;\n"
    "\tfloat shade = mix(1.0, 0.5 + 0.6 * n, uLit);\n"
    "\toutColor = vec4(c.rgb * shade, c.a);\n"
    "}\n";

// The driver's info logs are read into buffers of this size.
constexpr int kInfoLogBytes = 1024;
// Meshes that are alpha-tested or translucent drop fragments below this alpha.
constexpr float kAlphaCut = 0.3f;
constexpr int kCylinderSegments = 24;  // 15 degrees each

// For triangles and lines, whose points are passed to the view matrix as they are.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Texture coordinates stay 0 and the colour stays white, so the tint alone decides the colour.
PreviewVertex vertex(Vec3 position, Vec3 normal) {
    PreviewVertex v;
    v.position[0] = position.x;
    v.position[1] = position.y;
    v.position[2] = position.z;
    v.normal[0] = normal.x;
    v.normal[1] = normal.y;
    v.normal[2] = normal.z;
    return v;
}

// Gives 36 vertices, six per face, because corners are not shared between faces: each face needs
// its own flat normal. Opposite faces use the same corner order and so wind in opposite senses,
// which works because beginFrame turns face culling off.
std::vector<PreviewVertex> cubeVertices() {
    std::vector<PreviewVertex> out;
    // Faces +x, -x, +y, -y, +z, -z: the face's axis, then the two axes across it.
    for (int face = 0; face < 6; ++face) {
        // Face 3, for example, has axis 1 (y), side -0.5, u = 2 (z) and w = 0 (x): a square in the
        // plane y = -0.5.
        const int axis = face / 2;
        const float side = face % 2 == 0 ? 0.5f : -0.5f;
        const int u = (axis + 1) % 3;
        const int w = (axis + 2) % 3;
        auto corner = [&](float a, float b) {
            float p[3];
            p[axis] = side;
            p[u] = a;
            p[w] = b;
            return Vec3{p[0], p[1], p[2]};
        };
        float n[3] = {0, 0, 0};
        // Scales the half-edge to unit length: 0.5 becomes 1 and -0.5 becomes -1.
        n[axis] = side * 2.0f;
        const Vec3 normal{n[0], n[1], n[2]};
        const Vec3 quad[6] = {corner(-0.5f, -0.5f), corner(0.5f, -0.5f), corner(0.5f, 0.5f),
                              corner(-0.5f, -0.5f), corner(0.5f, 0.5f),  corner(-0.5f, 0.5f)};
        for (const Vec3& p : quad) out.push_back(vertex(p, normal));
    }
    return out;
}

// Each segment adds nine vertices, two side triangles and one cap triangle, so 24 segments give
// 216.
std::vector<PreviewVertex> cylinderVertices() {
    std::vector<PreviewVertex> out;
    constexpr double kStep = 2.0 * 3.14159265358979323846 / kCylinderSegments;
    for (int k = 1; k <= kCylinderSegments; ++k) {
        // Angles are multiplied out rather than summed, so a segment's end and the next one's
        // start come from the same product and the seam has no gap.
        const double a0 = (k - 1) * kStep;
        const double a1 = k * kStep;
        const float c0 = static_cast<float>(std::cos(a0)), s0 = static_cast<float>(std::sin(a0));
        const float c1 = static_cast<float>(std::cos(a1)), s1 = static_cast<float>(std::sin(a1));
        // Side normals point outward at each edge, so shading blends around the curve; the cap
        // repeats its rim points with an upward normal to stay flat.
        const Vec3 n0{c0, 0, s0}, n1{c1, 0, s1};
        out.push_back(vertex({c0, 0, s0}, n0));
        out.push_back(vertex({c1, 0, s1}, n1));
        out.push_back(vertex({c1, 1, s1}, n1));
        out.push_back(vertex({c0, 0, s0}, n0));
        out.push_back(vertex({c1, 1, s1}, n1));
        out.push_back(vertex({c0, 1, s0}, n0));
        const Vec3 up{0, 1, 0};
        out.push_back(vertex({0, 1, 0}, up));
        out.push_back(vertex({c1, 1, s1}, up));
        out.push_back(vertex({c0, 1, s0}, up));
    }
    return out;
}

// Depth writes only for what is fully opaque, so overlays do not hide what comes after them.
void depthWritesFor(float alpha) { glDepthMask(alpha >= 1.0f ? GL_TRUE : GL_FALSE); }

// Replaces the whole content of the shared stream buffer, then draws it. The vertex array keeps
// its attribute setup because the buffer's name does not change, only its storage. The caller must
// have set the uniforms first.
void stream(const PreviewShader& shader, const std::vector<PreviewVertex>& vertices, GLenum mode) {
    if (vertices.empty()) return;
    gl().glBindVertexArray(shader.streamArray);
    gl().glBindBuffer(GL_ARRAY_BUFFER, shader.streamBuffer);
    gl().glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PreviewVertex)),
                      vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
}

}  // namespace

// On success `error` is left untouched and the caller owns the returned stage. On failure the
// stage is deleted here, so the caller has nothing to free.
unsigned int compileShaderStage(unsigned int type, const char* source, std::string& error) {
    const GLuint stage = gl().glCreateShader(type);
    gl().glShaderSource(stage, 1, &source, nullptr);
    gl().glCompileShader(stage);
    GLint ok = 0;
    gl().glGetShaderiv(stage, GL_COMPILE_STATUS, &ok);
    if (ok != 0) return stage;
    // Zero-filled, so `error` is a valid string even if the driver writes nothing; a longer log is
    // cut to 1023 characters.
    char log[kInfoLogBytes] = {};
    gl().glGetShaderInfoLog(stage, kInfoLogBytes, nullptr, log);
    error = log;
    gl().glDeleteShader(stage);
    return 0;
}

// The shader is not needed because the attribute locations are fixed in the vertex source. An
// empty vertex list is allowed and gives an empty buffer with the layout already set, which is how
// the stream array is made.
unsigned int buildVertexArray(const PreviewShader& /*shader*/, const std::vector<PreviewVertex>& vertices,
                              unsigned int& buffer) {
    GLuint array = 0;
    gl().glGenVertexArrays(1, &array);
    gl().glBindVertexArray(array);
    gl().glGenBuffers(1, &buffer);
    // Must be bound before the attribute pointers below: each one records the buffer bound at that
    // moment.
    gl().glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl().glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PreviewVertex)),
                      vertices.empty() ? nullptr : vertices.data(), GL_STATIC_DRAW);
    // One interleaved record per vertex: the attributes start at bytes 0, 12, 24 and 32 of 36.
    constexpr GLsizei kStride = sizeof(PreviewVertex);
    for (GLuint a = 0; a < 4; ++a) gl().glEnableVertexAttribArray(a);
    gl().glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride,
                               reinterpret_cast<const void*>(offsetof(PreviewVertex, position)));
    gl().glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride,
                               reinterpret_cast<const void*>(offsetof(PreviewVertex, normal)));
    gl().glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                               reinterpret_cast<const void*>(offsetof(PreviewVertex, uv)));
    // GL_TRUE maps bytes to 0..1, so 255 reaches the shader as 1.0.
    gl().glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                               reinterpret_cast<const void*>(offsetof(PreviewVertex, colour)));
    // Unbound so that later attribute calls cannot change this array by accident.
    gl().glBindVertexArray(0);
    return array;
}

bool createPreviewShader(PreviewShader& shader, std::string& error) {
    const GLuint vertexStage = compileShaderStage(GL_VERTEX_SHADER, kVertexSource, error);
    if (vertexStage == 0) return false;
    const GLuint fragmentStage = compileShaderStage(GL_FRAGMENT_SHADER, kFragmentSource, error);
    if (fragmentStage == 0) {
        // The vertex stage already compiled and nothing else refers to it, so it is deleted before
        // leaving.
        gl().glDeleteShader(vertexStage);
        return false;
    }
    shader.program = gl().glCreateProgram();
    gl().glAttachShader(shader.program, vertexStage);
    gl().glAttachShader(shader.program, fragmentStage);
    gl().glLinkProgram(shader.program);
    // GL keeps a deleted stage alive while it is attached, so both can be let go right after
    // linking.
    gl().glDeleteShader(vertexStage);
    gl().glDeleteShader(fragmentStage);
    GLint linked = 0;
    gl().glGetProgramiv(shader.program, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        char log[kInfoLogBytes] = {};
        gl().glGetProgramInfoLog(shader.program, kInfoLogBytes, nullptr, log);
        error = log;
        return false;
    }
    // Locations exist only once the program is linked. A uniform the driver dropped gives -1,
    // which the glUniform calls silently ignore.
    shader.uMvp = gl().glGetUniformLocation(shader.program, "uMvp");
    shader.uModel = gl().glGetUniformLocation(shader.program, "uModel");
    shader.uTint = gl().glGetUniformLocation(shader.program, "uTint");
    shader.uUseTex = gl().glGetUniformLocation(shader.program, "uUseTex");
    shader.uEnvMap = gl().glGetUniformLocation(shader.program, "uEnvMap");
    shader.uCut = gl().glGetUniformLocation(shader.program, "uCut");
    shader.uLit = gl().glGetUniformLocation(shader.program, "uLit");
    shader.uTex = gl().glGetUniformLocation(shader.program, "uTex");
    const std::vector<PreviewVertex> cube = cubeVertices();
    shader.cubeArray = buildVertexArray(shader, cube, shader.cubeBuffer);
    shader.cubeVertexCount = static_cast<int>(cube.size());
    const std::vector<PreviewVertex> cylinder = cylinderVertices();
    shader.cylinderArray = buildVertexArray(shader, cylinder, shader.cylinderBuffer);
    shader.cylinderVertexCount = static_cast<int>(cylinder.size());
    // Starts empty; stream() fills it at each draw.
    shader.streamArray = buildVertexArray(shader, {}, shader.streamBuffer);
    return true;
}

void PreviewShader::beginFrame(const RenderTarget& target, const float view[16], const float projection[16],
                               const float clearColour[4]) {
    gl().glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    // Clearing depth obeys the depth mask, so this relies on the draws leaving the mask at
    // GL_TRUE.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Mat4 v{}, p{};
    for (int i = 0; i < 16; ++i) {
        v[static_cast<std::size_t>(i)] = view[i];
        p[static_cast<std::size_t>(i)] = projection[i];
    }
    // Projection on the left, so a point passes through the view first; setUniforms adds the model
    // matrix on the right.
    viewProjection = mat4Mul(p, v);
    gl().glUseProgram(program);
    // Sets the program currently in use, so it has to follow glUseProgram. The sampler reads unit
    // 0, the unit made active next for drawModel's texture binds.
    gl().glUniform1i(uTex, 0);
    gl().glActiveTexture(GL_TEXTURE0);
}

void PreviewShader::endFrame() {
    gl().glBindVertexArray(0);
    gl().glUseProgram(0);
    gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
}

// Sets every per-draw uniform, since values stay in the program from one draw to the next. The
// matrices are sent untransposed and so must be column-major.
void PreviewShader::setUniforms(const float model[16], const float tint[4], int useTex, float cut, bool lit) {
    Mat4 m{};
    for (int i = 0; i < 16; ++i) m[static_cast<std::size_t>(i)] = model[i];
    const Mat4 mvp = mat4Mul(viewProjection, m);
    gl().glUniformMatrix4fv(uMvp, 1, GL_FALSE, mvp.data());
    gl().glUniformMatrix4fv(uModel, 1, GL_FALSE, model);
    gl().glUniform4f(uTint, tint[0], tint[1], tint[2], tint[3]);
    gl().glUniform1i(uUseTex, useTex);
    // Reset here so that a mesh with an environment map does not affect the next draw; drawModel
    // sets its own value after this call.
    gl().glUniform1i(uEnvMap, 0);
    gl().glUniform1f(uCut, cut);
    gl().glUniform1f(uLit, lit ? 1.0f : 0.0f);
}

void PreviewShader::drawModel(const std::vector<GpuMesh>& meshes, const float model[16], const float tint[4]) {
    for (const GpuMesh& mesh : meshes) {
        // Opaque meshes get a cut of 0, which keeps even fully transparent texels.
        const float cut = mesh.alphaTest || mesh.translucent ? kAlphaCut : 0.0f;
        // Shifts the mode by one to leave 0 for untextured: mode 0 becomes 1 (multiply) and mode 1
        // becomes 2 (add).
        const int useTex = mesh.texture != 0 ? mesh.textureMode + 1 : 0;
        const float meshTint[4] = {tint[0] * mesh.colour[0], tint[1] * mesh.colour[1], tint[2] * mesh.colour[2],
                                   tint[3]};
        setUniforms(model, meshTint, useTex, cut, true);
        gl().glUniform1i(uEnvMap, mesh.envMap);
        glBindTexture(GL_TEXTURE_2D, mesh.texture);
        // A tint alpha below 1 stops depth writes for the opaque meshes too, so a faded model does
        // not hide what is drawn later behind it.
        glDepthMask(!mesh.translucent && tint[3] >= 1.0f ? GL_TRUE : GL_FALSE);
        gl().glBindVertexArray(mesh.vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
    }
    // Restored for the next draw and for the next frame's clear.
    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void PreviewShader::drawCube(const float model[16], const float tint[4]) {
    // Untextured and with a cut of 0, so only the tint and the lighting shape the result.
    setUniforms(model, tint, 0, 0.0f, true);
    depthWritesFor(tint[3]);
    gl().glBindVertexArray(cubeArray);
    glDrawArrays(GL_TRIANGLES, 0, cubeVertexCount);
    glDepthMask(GL_TRUE);
}

void PreviewShader::drawCylinder(const float model[16], const float tint[4]) {
    setUniforms(model, tint, 0, 0.0f, true);
    depthWritesFor(tint[3]);
    gl().glBindVertexArray(cylinderArray);
    glDrawArrays(GL_TRIANGLES, 0, cylinderVertexCount);
    glDepthMask(GL_TRUE);
}

void PreviewShader::drawTriangles(const std::vector<Vec3>& corners, const float tint[4], bool lit) {
    std::vector<PreviewVertex> vertices;
    // Rounds down to whole triangles: 7 corners reserve 6 vertices, and the loop ignores the last
    // corner.
    vertices.reserve(corners.size() / 3 * 3);
    // Written as i + 2 < size because size - 2 would wrap around for an empty list.
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        // The normal's sign depends on the corner order, but the shader lights both signs alike,
        // so either winding works.
        Vec3 normal = cross(corners[i + 1] - corners[i], corners[i + 2] - corners[i]);
        const float length = std::sqrt(dot(normal, normal));
        // A degenerate triangle keeps its zero normal: the shader lights it as facing the light.
        if (length > 0.0f) normal = (1.0f / length) * normal;
        for (std::size_t k = 0; k < 3; ++k) vertices.push_back(vertex(corners[i + k], normal));
    }
    setUniforms(kIdentity, tint, 0, 0.0f, lit);
    depthWritesFor(tint[3]);
    stream(*this, vertices, GL_TRIANGLES);
    glDepthMask(GL_TRUE);
}

void PreviewShader::drawLines(const std::vector<Vec3>& points, const float tint[4]) {
    std::vector<PreviewVertex> vertices;
    vertices.reserve(points.size());
    // Lines have no surface, so their normals stay zero and lighting is off. GL_LINES ignores an
    // odd last point.
    for (const Vec3& p : points) vertices.push_back(vertex(p, {}));
    setUniforms(kIdentity, tint, 0, 0.0f, false);
    stream(*this, vertices, GL_LINES);
}

void RenderTarget::ensure(int newWidth, int newHeight) {
    newWidth = newWidth < 1 ? 1 : newWidth;
    newHeight = newHeight < 1 ? 1 : newHeight;
    // The framebuffer test matters after release(), which keeps the old width and height: the same
    // size must then still rebuild.
    if (newWidth == width && newHeight == height && framebuffer != 0) return;
    width = newWidth;
    height = newHeight;
    // Names are made once and kept across resizes, so an image that shows `texture` by name stays
    // valid.
    if (framebuffer == 0) {
        gl().glGenFramebuffers(1, &framebuffer);
        glGenTextures(1, &texture);
        gl().glGenRenderbuffers(1, &depthStencil);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    // Allocates without data; the pixels are undefined until beginFrame clears them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and not show.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl().glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    gl().glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl().glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    // Leaves the default framebuffer bound, so a resize belongs before beginFrame, not inside a
    // frame.
    gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::release() {
    // A second call, or one on a target never sized, does nothing.
    if (framebuffer == 0) return;
    gl().glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    gl().glDeleteRenderbuffers(1, &depthStencil);
    // Zero marks the target as unallocated, so a later ensure() makes new names.
    framebuffer = texture = depthStencil = 0;
}

}  // namespace am
