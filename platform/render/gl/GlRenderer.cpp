/*
 * Draws a frame's items as instanced batches with OpenGL, at low quality straight into the
 * framebuffer the caller has bound, at high quality into a target of its own with shadows, a sky,
 * tyre effects and smoothed edges. Draw culls and sorts the items and fills one instance buffer
 * that the passes share. The passes then run as shadow map, opaque, sky, transparent, effects. Fog
 * distances, the shadow fit and the batches are left in members for them to read. A high-quality
 * picture reaches the caller's framebuffer only in FinishFrame, after whatever else is drawn on
 * top.
 */
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/Model.h"

namespace sc::render::gl {
namespace {

// Written for GLSL 3.30 and kept within what GLSL ES 3.00 offers, so a phone build only swaps the
// first line. A software rasteriser pays per varying per triangle and per fragment instruction, so
// lighting is per vertex (faces are flat or finely tessellated), emission is folded into the colour
// when there is no texture, and fog is a linear function of view depth, which interpolates exactly
// across any triangle (even a huge ground plane), so only its clamp and blend are per fragment.
// At high quality the sun's and the ambient light stay apart per vertex, so the shadow, looked up
// per fragment, only dims the sun's share; smooth paint computes its mirror image per fragment.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 10) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUv;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec2 uFog;  // fog = view depth * x + y, clamped to 0..1 per fragment
uniform vec3 uEye;
#ifdef HIGH
uniform mat4 uShadowMatrix;
uniform float uShadowTexel;  // metres per shadow texel
uniform vec3 uSkyUp, uSkyDown;  // the hemisphere's ambient light from above and below, linear
uniform vec3 uShadowStep;       // y, z: the shadows' fade by view depth
// Gloss: linear, what the ambient light gives (with the emission when untextured) and what the sun
// adds. Otherwise both already on the display, in shade and in the sun: lighting is per vertex,
// so it is tone-mapped per vertex too, and a fragment only blends the two by its shadow.
out vec3 vAmbient;
out vec3 vSun;
out vec4 vShadow;  // the shadow map's coordinates; w: how far faded out (from 0 at 80%)
out float vAlpha;
out float vFog;
#ifdef TEXTURED
out vec3 vEmission;
out vec2 vUv;
#endif
#ifdef GLOSS
out vec3 vNormal;
out vec3 vToEye;
out vec3 vAlbedo;     // linear
flat out vec2 vGloss;  // smoothness, metal: one per instance, never interpolated
#endif
#else
out vec4 vColor;
#ifdef TEXTURED
out vec4 vEmissionU;  // emission rgb, u
out vec2 vVFog;       // v, fog
#else
out float vFog;
#endif
#endif
void main() {
    vec4 world = iModel * vec4(aPos, 1.0);
    // Inverse-transpose for rotation * scale without a matrix inverse per vertex.
    vec3 s2 = max(vec3(dot(iModel[0].xyz, iModel[0].xyz), dot(iModel[1].xyz, iModel[1].xyz),
                       dot(iModel[2].xyz, iModel[2].xyz)), vec3(1e-12));
    vec3 n = normalize(mat3(iModel) * (aNormal / s2));
    vec4 base = iColor * aColor;
#ifdef HIGH
    vec3 albedo = pow(base.rgb, vec3(2.2));
    float unlit = max(iEmission.w, 0.0);
    vec3 hemi = mix(uSkyDown, uSkyUp, 0.5 + 0.5 * n.y);
    vAmbient = albedo * mix(hemi, vec3(1.0), unlit);
    vSun = albedo * uLightColor * (max(dot(n, uLightDir), 0.0) * (1.0 - unlit));
    vec3 emission = pow(iEmission.rgb, vec3(2.2)) * 1.5;
    gl_Position = uViewProj * world;
    vFog = gl_Position.w * uFog.x + uFog.y;
    // Looked up a little off the surface, so a face never shades itself.
    vShadow = vec4((uShadowMatrix * vec4(world.xyz + n * (uShadowTexel * 1.5), 1.0)).xyz,
                   gl_Position.w * uShadowStep.y + uShadowStep.z);
    vAlpha = base.a;
#ifdef TEXTURED
    vUv = aUv * iUv.xy + iUv.zw;
#ifdef GLOSS
    vEmission = emission;
#else
    vEmission = iEmission.rgb;  // on the display, added after the texture
#endif
#else
    vAmbient += emission;
#endif
#ifndef GLOSS
    vSun = Display(vAmbient + vSun);
    vAmbient = Display(vAmbient);
#endif
#ifdef GLOSS
    vNormal = n;
    vToEye = uEye - world.xyz;
    vAlbedo = albedo;
    // Unpacked from whole 63rds of smoothness and half the metal as the fraction (from a quarter).
    float code = -iEmission.w;
    vGloss = vec2(floor(code) / 63.0, (fract(code) - 0.25) * 2.0);
#endif
#else
    float diffuse = max(dot(n, uLightDir), 0.0);
    // A little sky-over-ground in the ambient keeps shaded sides from looking flat.
    vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uLightColor * diffuse;
    // w > 0 is unlit; w < 0 a metallic sheen: darker diffuse, a sharp highlight and a bright rim.
    float metal = max(-iEmission.w, 0.0);
    vec3 toEye = normalize(uEye - world.xyz);
    float highlight = pow(max(dot(n, normalize(uLightDir + toEye)), 0.0), 48.0);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    light = light * (1.0 - 0.35 * metal) + metal * (uLightColor * highlight * 2.5 + uAmbient * rim);
    light = mix(light, vec3(1.0), max(iEmission.w, 0.0));
#ifdef TEXTURED
    vColor = vec4(base.rgb * light, base.a);
    vec2 uv = aUv * iUv.xy + iUv.zw;
    gl_Position = uViewProj * world;
    vEmissionU = vec4(iEmission.rgb, uv.x);
    vVFog = vec2(uv.y, gl_Position.w * uFog.x + uFog.y);
#else
    vColor = vec4(base.rgb * light + iEmission.rgb, base.a);
    gl_Position = uViewProj * world;
    vFog = gl_Position.w * uFog.x + uFog.y;
#endif
#endif
}
)";

// Linear light to the display: a filmic curve with the display's gamma folded in, so bright sun
// on pale paint rolls off instead of clipping, and no pow() is paid per pixel.
const char* kHighCommon = R"(
uniform vec3 uZenith, uHorizon, uGround;  // the sky, linear
vec3 Display(vec3 c) {
    vec3 x = max(c * 1.6 - 0.004, 0.0);  // exposed so mid-grey sunlit reads as at low quality
    return (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
}
vec3 SkyColor(vec3 d) {
    return d.y > 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.7))
                     : mix(uHorizon, uGround, min(-d.y * 5.0, 1.0));
}
)";

// Its inputs must match the vertex shader's outputs under the same HIGH, TEXTURED and GLOSS
// defines, or linking fails. Fog is blended by f * f, so it sets in gently: halfway through its
// range it covers a quarter. The gloss path works in linear light, so it squares the texture's
// colour as a cheap way out of display values and calls Display once at the end; the other
// high-quality path gets colours already on the display.
const char* kFragmentShader = R"(
uniform vec3 uFogColor;
out vec4 fragColor;
#ifdef HIGH
in vec3 vAmbient;
in vec3 vSun;
in vec4 vShadow;
in float vAlpha;
in float vFog;
#ifdef TEXTURED
in vec3 vEmission;
in vec2 vUv;
uniform sampler2D uBase;
#endif
#ifdef GLOSS
in vec3 vNormal;
in vec3 vToEye;
in vec3 vAlbedo;
flat in vec2 vGloss;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
#endif
uniform highp sampler2DShadow uShadowMap;
float Shadow() {
    float fade = clamp(vShadow.w, 0.0, 1.0);
    if (fade >= 1.0) return 1.0;
    // One filtered tap: the lookup compares and blends a 2x2 block of texels, a soft edge for a
    // quarter of the cost of four taps (a software rasteriser pays for every texel read).
    return mix(texture(uShadowMap, vShadow.xyz), 1.0, fade);
}
void main() {
    float lit = Shadow();
    float alpha = vAlpha;
    float f = clamp(vFog, 0.0, 1.0);
#ifndef GLOSS
    // Both already on the display: blended by the shadow, textured, fogged toward the display's
    // horizon colour.
    vec3 c = mix(vAmbient, vSun, lit);
#ifdef TEXTURED
    vec4 t = texture(uBase, vUv);
    c = c * t.rgb + vEmission;
    alpha *= t.a;
#endif
    fragColor = vec4(mix(c, uFogColor, f * f), alpha);
#else
    vec3 c = vAmbient + vSun * lit;
#ifdef TEXTURED
    vec4 t = texture(uBase, vUv);
    c = c * (t.rgb * t.rgb) + vEmission;
    alpha *= t.a;
#endif
    // Paint under a clear coat: the sky mirrored, sharper the smoother, strongest at grazing
    // angles; metal flake tints it by the paint and takes from the diffuse colour.
    float smoothness = vGloss.x, metal = vGloss.y;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(vToEye);
    vec3 r = reflect(-v, n);
    float nv = max(dot(n, v), 0.0);
    vec3 f0 = mix(vec3(0.04), vAlbedo, metal);
    vec3 fresnel = f0 + (1.0 - f0) * (pow(1.0 - nv, 5.0) * smoothness);
    vec3 env = mix((uZenith + uHorizon + uGround) * 0.33, SkyColor(r), smoothness);
    float power = exp2(3.0 + 6.0 * smoothness);
    float highlight = pow(max(dot(r, uLightDir), 0.0), power) * (power + 8.0) * 0.125;
    c = c * (1.0 - fresnel) * (1.0 - 0.7 * metal) + env * fresnel +
        uLightColor * (highlight * lit) * fresnel;
    fragColor = vec4(Display(mix(c, uFogColor, f * f)), alpha);
#endif
}
#else
in vec4 vColor;
#ifdef TEXTURED
in vec4 vEmissionU;
in vec2 vVFog;
uniform sampler2D uBase;
#else
in float vFog;
#endif
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uBase, vec2(vEmissionU.w, vVFog.x));
    c.rgb += vEmissionU.rgb;
    float f = clamp(vVFog.y, 0.0, 1.0);
#else
    float f = clamp(vFog, 0.0, 1.0);
#endif
    fragColor = vec4(mix(c.rgb, uFogColor, f * f), c.a);
}
#endif
)";

// The shadow map: depth alone.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (iModel * vec4(aPos, 1.0));
}
)";
// Empty because depth is written without it; the shadow map's framebuffer has no colour to fill.
const char* kDepthFragment = R"(
void main() {}
)";

// One triangle over the whole view, its corners made from the vertex number.
const char* kFullScreenVertex = R"(
out vec2 vUv;
#ifdef SKY
uniform vec3 uRight, uUp, uForward;  // the camera's axes, right and up scaled to the view's edges
out vec3 vDir;
#endif
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
#ifdef SKY
    // Linear across the screen, so it interpolates exactly; normalised per pixel.
    vDir = uForward + p.x * uRight + p.y * uUp;
#endif
    gl_Position = vec4(p, 1.0, 1.0);  // at the far plane: only where nothing was drawn
}
)";

// The sun is a disc with a soft edge plus two glows, a tight one and a wide faint one. Its cosines
// come outer first because the cosine grows towards the centre, and smoothstep needs its lower
// edge first.
const char* kSkyFragment = R"(
in vec2 vUv;
in vec3 vDir;
uniform vec3 uSunDir, uSun;
uniform vec2 uSunSize;  // cosines of the disc's soft edge, outer then inner
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    float s = max(dot(d, uSunDir), 0.0);
    vec3 c = SkyColor(d) + uSun * (smoothstep(uSunSize.x, uSunSize.y, s) * 12.0 +
                                   pow(s, 300.0) * 1.5 + pow(s, 12.0) * 0.12);
    fragColor = vec4(Display(c), 1.0);
}
)";

// Edge smoothing over the finished picture where the driver has no multisampling: luma edges
// found from the four diagonal neighbours, blended along the edge.
const char* kFxaaFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uStep;  // one pixel in texture units
out vec4 fragColor;
void main() {
    const vec3 toLuma = vec3(0.299, 0.587, 0.114);
    vec3 m = texture(uScene, vUv).rgb;
    float lNW = dot(texture(uScene, vUv + vec2(-1.0, -1.0) * uStep).rgb, toLuma);
    float lNE = dot(texture(uScene, vUv + vec2(1.0, -1.0) * uStep).rgb, toLuma);
    float lSW = dot(texture(uScene, vUv + vec2(-1.0, 1.0) * uStep).rgb, toLuma);
    float lSE = dot(texture(uScene, vUv + vec2(1.0, 1.0) * uStep).rgb, toLuma);
    float lM = dot(m, toLuma);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.05, lMax * 0.125)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -8.0, 8.0) * uStep;
    vec3 a = 0.5 * (texture(uScene, vUv - dir * (1.0 / 6.0)).rgb +
                    texture(uScene, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb +
                               texture(uScene, vUv + dir * 0.5).rgb);
    float lB = dot(b, toLuma);
    fragColor = vec4(lB < lMin || lB > lMax ? a : b, 1.0);
}
)";

// Tyre marks and smoke: blended over the scene, lit by one colour, fogged like it.
const char* kEffectsVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec2 uFog;
uniform vec3 uLight;  // linear: ambient and sun together
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vColor = vec4(pow(aColor.rgb, vec3(2.2)) * uLight, aColor.a);
    vUv = aUv;
    vFog = gl_Position.w * uFog.x + uFog.y;
}
)";
// A puff's opacity falls as (1 - r²)² from its centre: at r = 0.5 it is 0.75² = 0.5625, and beyond
// r = 1 the clamp makes the quad's corners vanish. Marks skip this, so their uv does not matter.
// Fog is mixed in while the colour is still linear, which is why DrawEffects passes a linear fog
// colour.
const char* kEffectsFragment = R"(
in vec4 vColor;
in vec2 vUv;
in float vFog;
uniform vec3 uFogColor;
uniform float uSmoke;  // 1: a soft round puff across the quad
out vec4 fragColor;
void main() {
    float a = vColor.a;
    if (uSmoke > 0.5) {
        float edge = max(1.0 - dot(vUv, vUv), 0.0);
        a *= edge * edge;
    }
    float f = clamp(vFog, 0.0, 1.0);
    fragColor = vec4(Display(mix(vColor.rgb, uFogColor, f * f)), a);
}
)";

// Round shapes switch to coarser meshes below these on-screen radii (pixels).
constexpr float kDetailPixels[kDetailLevels - 1] = {160.0f, 70.0f};
constexpr float kFogStart = 0.4f;  // fraction of the far clip where fog begins

// Only these shapes have their mesh chosen by size on screen; Draw gives the others detail 0 at
// any distance.
bool IsRound(Shape s) {
    return s == Shape::Cylinder || s == Shape::Sphere;
}

// One shared object, so items without a material all have the same material address and Draw can
// reuse the texture it found for the last one.
const MaterialData& DefaultMaterial() {
    static const MaterialData m;
    return m;
}

}  // namespace

namespace {

// Negative values are cut to 0 first, since a negative base with this exponent gives NaN. The
// exponent is the one the shaders use, so colours converted on either side agree.
glm::vec3 Linear(glm::vec3 display) {
    return glm::pow(glm::max(display, glm::vec3(0)), glm::vec3(2.2f));
}

// The shaders' Display(): linear light to the display.
glm::vec3 Display(glm::vec3 linear) {
    // The constants must stay equal to the shader's, or the fog colour computed here no longer
    // meets the sky drawn there at the horizon.
    const glm::vec3 x = glm::max(linear * 1.6f - 0.004f, glm::vec3(0));
    return (x * (6.2f * x + 0.5f)) / (x * (6.2f * x + 1.7f) + 0.06f);
}

// A colour's hue at unit brightness, so the sky tints the ambient light without changing how
// much of it there is.
glm::vec3 Tint(glm::vec3 linear) {
    // A linear blue of (0.2, 0.4, 1.0) has luma 0.40 and scales to about (0.5, 1.0, 2.5); a tenth
    // of that mixed with white gives (0.95, 1.0, 1.15). Near black there is no hue to find and the
    // division would blow up, so the result is white.
    const float luma = glm::dot(linear, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    // A tenth of the hue: the sky's blue should cool the shade, not paint it.
    return luma > 1e-4f ? glm::mix(glm::vec3(1), glm::min(linear / luma, glm::vec3(2.5f)), 0.1f)
                        : glm::vec3(1);
}

// Asked both when the shadow map is fitted and when the fade is set up, so the shadows are gone
// just where the fitted distance ends. Without a sky the default of SkyData stands in.
float ShadowDistance(const FrameData& frame) {
    return frame.sky.present ? frame.sky.shadowDistance : SkyData{}.shadowDistance;
}

// Any metal at all counts, however rough. Draw asks this for the sort key and again when it builds
// batches, so items that share a program lie side by side and batch together.
bool Glossy(const MaterialData& m) {
    return !m.unlit && (m.smoothness >= 0.5f || m.metallic > 0.0f);
}

// Gives -1 for a uniform the program does not use, and GL ignores a value set at -1. That lets
// BuildProgram and SetFrameUniforms treat the variants alike.
GLint Uniform(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

}  // namespace

// Needs a current GL context. Gives null when setting up fails, with the reason in `error` if the
// caller passed one; what was already made is freed with the renderer.
std::unique_ptr<GlRenderer> GlRenderer::Create(TextureCache& textures, std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(textures));
    std::string err;
    if (!r->Init(err)) {
        if (error) *error = err;
        return nullptr;
    }
    return r;
}

bool GlRenderer::BuildProgram(Program& p, const std::string& defines, std::string& error) {
    // The header comes first because GLSL wants its version line before anything else, and the
    // defines must stand before the code that tests them. The common part goes ahead of both
    // shaders, as the vertex shader calls Display too.
    const std::string header = std::string(kGlslHeader) + defines;
    const bool high = defines.find("HIGH") != std::string::npos;
    const char* common = high ? kHighCommon : "";
    p.program =
        LinkProgram(header + common + kVertexShader, header + common + kFragmentShader, error);
    if (!p.program.get()) return false;
    p.high = high;
    p.gloss = defines.find("GLOSS") != std::string::npos;
    GLuint id = p.program.get();
    p.viewProj = Uniform(id, "uViewProj");
    p.lightDir = Uniform(id, "uLightDir");
    p.lightColor = Uniform(id, "uLightColor");
    p.ambient = Uniform(id, "uAmbient");
    p.fogColor = Uniform(id, "uFogColor");
    p.fog = Uniform(id, "uFog");
    p.eye = Uniform(id, "uEye");
    p.shadowMatrix = Uniform(id, "uShadowMatrix");
    p.shadowTexel = Uniform(id, "uShadowTexel");
    p.shadowStep = Uniform(id, "uShadowStep");
    p.skyUp = Uniform(id, "uSkyUp");
    p.skyDown = Uniform(id, "uSkyDown");
    p.zenith = Uniform(id, "uZenith");
    p.horizon = Uniform(id, "uHorizon");
    p.ground = Uniform(id, "uGround");
    // A sampler's unit is part of the program, so setting it once is enough. Unit 0 is the base
    // texture, which DrawBatches binds, and unit 1 the shadow map, which Draw binds. A program
    // without the sampler is skipped.
    glUseProgram(id);
    if (GLint base = Uniform(id, "uBase"); base >= 0) glUniform1i(base, 0);
    if (GLint map = Uniform(id, "uShadowMap"); map >= 0) glUniform1i(map, 1);
    glUseProgram(0);
    return true;
}

// Makes only what low quality needs: two programs, the instance buffer, and a mesh for each shape
// at each level of detail.
bool GlRenderer::Init(std::string& error) {
    if (!BuildProgram(plain_, "", error) || !BuildProgram(textured_, "#define TEXTURED 1\n", error))
        return false;
    instanceBuffer_ = MakeBuffer();
    for (int s = 0; s < kShapeCount; ++s) {
        for (int detail = 0; detail < kDetailLevels; ++detail) {
            MeshData data = BuildMesh(static_cast<Shape>(s), detail);
            // The slot is shape * levels + detail, the same formula Draw uses to pick a mesh: with
            // three levels, shape 2 at detail 1 lies in slot 7. The two must change together.
            // Shapes use 16-bit indices, models 32-bit ones.
            Upload(meshes_[static_cast<size_t>(s * kDetailLevels + detail)], data.vertices.data(),
                   data.vertices.size(), data.indices.data(), data.indices.size(),
                   GL_UNSIGNED_SHORT);
        }
    }
    glBindVertexArray(0);
    // GL keeps an error until it is read, so this one check covers the calls above it.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while creating the renderer";
        return false;
    }
    return true;
}

// Made the first time a frame asks for high quality, so a low-quality run pays nothing for it.
bool GlRenderer::BuildHighPrograms(std::string& error) {
    // Fills high_ as [textured][gloss], the order in which ProgramFor looks a variant up.
    for (int textured = 0; textured < 2; ++textured)
        for (int gloss = 0; gloss < 2; ++gloss) {
            std::string defines = "#define HIGH 1\n";
            if (textured) defines += "#define TEXTURED 1\n";
            if (gloss) defines += "#define GLOSS 1\n";
            if (!BuildProgram(high_[static_cast<size_t>(textured)][static_cast<size_t>(gloss)],
                              defines, error))
                return false;
        }
    const std::string h = kGlslHeader;
    depthProgram_ = LinkProgram(h + kDepthVertex, h + kDepthFragment, error);
    if (!depthProgram_.get()) return false;
    depthViewProj_ = Uniform(depthProgram_.get(), "uViewProj");

    // The sky's vertex and fragment shaders meet in vDir, which the vertex side only writes under
    // SKY. SkyColor and its three colours come from the common part, so mirrored paint and the sky
    // itself show the same gradient.
    skyProgram_ = LinkProgram(h + "#define SKY 1\n" + kFullScreenVertex,
                              h + kHighCommon + kSkyFragment, error);
    if (!skyProgram_.get()) return false;
    const GLuint sky = skyProgram_.get();
    skyRight_ = Uniform(sky, "uRight");
    skyUp_ = Uniform(sky, "uUp");
    skyForward_ = Uniform(sky, "uForward");
    skyZenith_ = Uniform(sky, "uZenith");
    skyHorizon_ = Uniform(sky, "uHorizon");
    skyGround_ = Uniform(sky, "uGround");
    skySunDir_ = Uniform(sky, "uSunDir");
    skySun_ = Uniform(sky, "uSun");
    skySunSize_ = Uniform(sky, "uSunSize");

    effectsProgram_ = LinkProgram(h + kEffectsVertex, h + kHighCommon + kEffectsFragment, error);
    if (!effectsProgram_.get()) return false;
    const GLuint fx = effectsProgram_.get();
    fxViewProj_ = Uniform(fx, "uViewProj");
    fxFogColor_ = Uniform(fx, "uFogColor");
    fxFog_ = Uniform(fx, "uFog");
    fxLight_ = Uniform(fx, "uLight");
    fxSmoke_ = Uniform(fx, "uSmoke");

    // The same full-screen triangle as the sky's, here without SKY, so it passes on only the
    // texture coordinates.
    fxaaProgram_ = LinkProgram(h + kFullScreenVertex, h + kFxaaFragment, error);
    if (!fxaaProgram_.get()) return false;
    fxaaStep_ = Uniform(fxaaProgram_.get(), "uStep");
    glUseProgram(fxaaProgram_.get());
    glUniform1i(Uniform(fxaaProgram_.get(), "uScene"), 0);
    glUseProgram(0);

    // Core GL wants a vertex array bound for any draw, even when, as in the full-screen passes,
    // the corners are made from the vertex number and no attribute is read.
    emptyVao_ = MakeVertexArray();
    effectsVao_ = MakeVertexArray();
    effectsBuffer_ = MakeBuffer();
    // Each attribute pointer remembers the buffer bound when it is set, so the buffer is bound
    // first. DrawEffects later refills this same buffer and need not set the pointers again.
    glBindVertexArray(effectsVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, effectsBuffer_.get());
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(EffectVertex, color)));
    glBindVertexArray(0);

    // The sun's shadow map: depth compared as it is read, filtered over 2x2 texels per tap.
    GLuint tex = 0;
    glGenTextures(1, &tex);
    shadowMap_ = GlTexture(tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With the comparison on, a read gives how much of the 2x2 block lets the light through
    // instead of a depth. A point is lit when its depth is less than or equal to the stored one.
    // The fragment shader's shadow sampler depends on this mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    shadowFbo_ = GlFramebuffer(fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are both turned off; otherwise
    // desktop GL 3.3 would call the framebuffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map's framebuffer is incomplete";
        return false;
    }
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while making the high-quality renderer";
        return false;
    }
    return true;
}

// Copies vertices and indices into GL buffers, so the caller's arrays may go once it returns.
// Whatever the mesh held before is deleted as the new handles move in. The attribute locations are
// those written in the vertex shader and must change along with it.
void GlRenderer::Upload(Mesh& mesh, const MeshVertex* vertices, size_t vertexCount,
                        const void* indices, size_t indexCount, GLenum indexType) {
    mesh.vao = MakeVertexArray();
    mesh.vertices = MakeBuffer();
    mesh.indices = MakeBuffer();
    mesh.indexCount = static_cast<GLsizei>(indexCount);
    mesh.indexType = indexType;
    const size_t indexSize = indexType == GL_UNSIGNED_INT ? 4 : 2;
    glBindVertexArray(mesh.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(MeshVertex)),
                 vertices, GL_STATIC_DRAW);
    // The vertex array records this binding, which is why it has to be bound already; the draw
    // calls then find the indices through it alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * indexSize), indices,
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(10);
    // Four bytes per colour, scaled on reading so that 255 becomes 1.0.
    glVertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    // Locations 3 to 6 hold the model matrix, one column each, then come colour, emission and uv.
    // A divisor of 1 moves them on once per instance instead of once per vertex. Their pointers
    // are left unset here, since PointInstances sets them before each draw.
    for (GLuint loc = 3; loc <= 9; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
}

// Uploads a primitive the first time it is drawn and gives the same number ever after. Its address
// is the key, so it must stay in place, and changes made to it after the upload are not seen.
int GlRenderer::ModelMesh(const ModelPrimitive& primitive) {
    auto [it, added] = modelMeshNumbers_.try_emplace(&primitive, 0);
    if (added) {
        // The number is taken before the list grows: the first model gets kShapeMeshes + 0, right
        // behind the built-in shapes, so a single integer can name either kind for sorting and for
        // MeshAt.
        it->second = kShapeMeshes + static_cast<int>(modelMeshes_.size());
        Upload(modelMeshes_.emplace_back(), primitive.vertices.data(), primitive.vertices.size(),
               primitive.indices.data(), primitive.indices.size(), GL_UNSIGNED_INT);
    }
    return it->second;
}

// Gets the high-quality picture's framebuffer ready at this size, multisampled if possible, and
// returns false when not even a plain one can be made. Draw then takes the low-quality path for
// the frame. It leaves a new framebuffer bound, or the binding as it was when the old one is kept.
bool GlRenderer::PrepareTarget(glm::ivec2 size) {
    SceneTarget& t = target_;
    // Once msaaBroken_ is set, here or by Resolve, a multisampled target no longer fits and the
    // next call replaces it with a plain one.
    const bool wantMsaa = !msaaBroken_;
    if (t.fbo.get() && t.size == size && (t.samples > 0) == wantMsaa) return true;
    // Emptying the struct deletes the old GL objects through their handles before new ones are
    // made.
    t = {};
    t.size = size;
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    t.fbo = GlFramebuffer(id);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    // Attaches to whichever framebuffer is bound, so the new one must be bound before this is
    // called.
    auto renderbuffer = [&](int samples, GLenum format, GLenum attachment) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rb);
        return GlRenderbuffer(rb);
    };
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (wantMsaa && maxSamples >= 2) {
        t.samples = std::min(4, static_cast<int>(maxSamples));
        t.color = renderbuffer(t.samples, GL_RGBA8, GL_COLOR_ATTACHMENT0);
        t.depth = renderbuffer(t.samples, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
        // The driver refused the multisampled target. Clearing the struct deletes its framebuffer
        // as well, so another is made and bound before going on to the plain one below.
        t = {};
        t.size = size;
        msaaBroken_ = true;
        glGenFramebuffers(1, &id);
        t.fbo = GlFramebuffer(id);
        glBindFramebuffer(GL_FRAMEBUFFER, id);
    }
    // The plain target's colour is a texture because the FXAA pass reads it; the multisampled one
    // is only ever copied out, so a renderbuffer does for it. Clamping at the edges keeps FXAA's
    // neighbouring reads from wrapping to the other side of the picture.
    GLuint tex = 0;
    glGenTextures(1, &tex);
    t.texture = GlTexture(tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    t.depth = renderbuffer(0, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    t = {};
    return false;
}

void GlRenderer::Clear(const FrameData& frame, glm::ivec2 viewport) {
    const CameraData& cam = frame.camera;
    glViewport(0, 0, viewport.x, viewport.y);
    // A scissor box would limit the clear, and a closed depth mask would keep the old depths, so
    // both are reset first, whatever was drawn before.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Sorts each item into up to two lists, what the camera sees and what casts a shadow, turns the
// lists into batches, uploads their instances in one go and runs the passes. Without a camera or
// with an empty viewport it only clears. At high quality its own target stays bound on return, so
// what is drawn next lands in the same picture, and the resolve waits for FinishFrame.
void GlRenderer::Draw(const FrameData& frame, glm::ivec2 viewport) {
    FinishFrame();  // a frame drawn and never shown
    stats_ = {};
    const CameraData& cam = frame.camera;
    // Read before anything below binds another framebuffer, because this is where the finished
    // picture has to go.
    GLint boundTarget = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundTarget);
    const auto target = static_cast<GLuint>(boundTarget);
    bool high = quality_ == Quality::High && frame.hasCamera && viewport.x > 0 && viewport.y > 0;
    // Tried once: after a failure highFailed_ stops further attempts and their warnings.
    if (high && !highReady_ && !highFailed_) {
        std::string error;
        highReady_ = BuildHighPrograms(error);
        if (!highReady_) {
            highFailed_ = true;
            // Told once; the game goes on at low quality.
            Log::Warning("renderer: high quality unavailable: " + error);
        }
    }
    high = high && highReady_ && PrepareTarget(viewport);
    if (high) glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo.get());
    Clear(frame, viewport);
    if (!frame.hasCamera || viewport.x <= 0 || viewport.y <= 0) return;

    const float aspect = static_cast<float>(viewport.x) / static_cast<float>(viewport.y);
    // At 0 degrees the tangent would be zero and divide pixelScale, and at 180 it would run off to
    // infinity, so the angle is held between. The near and far limits below likewise keep the
    // projection from dividing by zero.
    const float tanHalf = std::tan(glm::radians(std::clamp(cam.fovDegrees, 1.0f, 179.0f)) * 0.5f);
    const float nearClip = std::max(cam.nearClip, 1e-4f);
    const float farClip = std::max(cam.farClip, nearClip * 1.01f);
    farClip_ = farClip;
    fogEnd_ = farClip;
    fogStart_ = kFogStart * farClip;
    // A far clip of 500 puts the fog from 200 to 500. A sky may bring it nearer but not past the
    // far clip, where geometry would be cut off before it had faded. The start is kept just under
    // the end, so the range between them stays positive.
    if (high && frame.sky.present && frame.sky.fogEnd > 0) {
        fogEnd_ = std::min(frame.sky.fogEnd, farClip);
        fogStart_ = std::min(frame.sky.fogStart, fogEnd_ * 0.999f);
    }
    const glm::mat4 proj = glm::perspective(2.0f * std::atan(tanHalf), aspect, nearClip, farClip);
    const glm::mat4 viewProj = proj * cam.view;
    const Frustum frustum = Frustum::FromMatrix(viewProj);
    // Matrices are indexed column first, so these three elements are the third row of the view:
    // the camera's backward axis in the world.
    const glm::vec3 forward = -glm::vec3(cam.view[0][2], cam.view[1][2], cam.view[2][2]);
    // Pixel radius = radius / distance * pixelsPerUnitAtDistanceOne.
    const float pixelScale = static_cast<float>(viewport.y) * 0.5f / tanHalf;
    glm::vec3 toLight = -frame.light.direction;
    // A light without a direction is taken to shine straight down, as normalising a zero vector
    // gives NaN. DrawSky and SetFrameUniforms apply the same rule, so shadows, sun disc and
    // shading agree.
    toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    // Must come before the loop over the items, which asks shadow_ whether each possible caster
    // touches the lit region.
    if (high) shadow_ = FitShadow(cam, aspect, toLight, ShadowDistance(frame), kShadowMapSize);

    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    // Both are indexed by item and filled only for items that are kept. Entries for skipped items
    // may hold values from an earlier frame, but no list refers to them.
    itemTexture_.resize(frame.items.size());
    itemMesh_.resize(frame.items.size());
    const MaterialData* lastMaterial = nullptr;
    GLuint lastTexture = 0;
    for (size_t i = 0; i < frame.items.size(); ++i) {
        const DrawItem& item = frame.items[i];
        const MaterialData& mat = item.material ? *item.material : DefaultMaterial();
        if (mat.highQualityOnly && !high) continue;
        const glm::vec3& center = item.center;
        const float radius = item.radius;
        const bool translucent = mat.color.a < 0.999f || (item.mesh && item.mesh->translucent);
        // Shadows come from what stands in the light: not glows, glass-like or baked shading.
        // Nor flat ground: planes, kerbs and slabs shade nothing but themselves, and would be
        // most of the map's fill.
        const bool flat =
            !item.mesh && (item.shape == Shape::Plane ||
                           glm::dot(glm::vec3(item.model[1]), glm::vec3(item.model[1])) < 0.09f);
        // `flat` compares a squared length, so 0.09 means a height axis scaled to less than 0.3.
        // Casting does not depend on being in view: something behind the camera can still throw
        // its shadow into the picture.
        const bool casts = high && !translucent && !mat.unlit && !mat.highQualityOnly && !flat &&
                           shadow_.Touches(center, radius);
        const bool visible = frustum.SphereVisible(center, radius);
        if (!visible && !casts) {
            ++stats_.culled;
            continue;
        }
        // Neighbouring items often share a material, and this saves looking its texture up again.
        // A material's own image wins over its baseMap; with neither, the texture is 0, which
        // later selects the untextured program.
        if (&mat != lastMaterial) {
            lastTexture = mat.image ? textures_.Get(*mat.image).id
                          : mat.baseMap.empty()
                              ? 0
                              : textures_.Get(mat.baseMap, TextureCache::Wrap::Repeat).id;
            lastMaterial = &mat;
        }
        itemTexture_[i] = lastTexture;
        // Held at 0 or above because its bits go into the sort keys: a negative float has its top
        // bit set and would sort as if it were very far away.
        float depth = std::max(glm::dot(center - cam.position, forward), 0.0f);
        int detail = 0;
        if (!item.mesh && IsRound(item.shape)) {
            // At 1080 pixels high and 60 degrees pixelScale is about 935, so a radius of 1 at
            // depth 10 covers some 94 pixels: under 160 but over 70, hence detail 1.
            float pixels = radius * pixelScale / std::max(depth, 1e-3f);
            while (detail < kDetailLevels - 1 && pixels < kDetailPixels[detail]) ++detail;
        }
        itemMesh_[i] = item.mesh ? ModelMesh(*item.mesh)
                                 : static_cast<int>(item.shape) * kDetailLevels + detail;
        auto mesh = static_cast<uint64_t>(itemMesh_[i]);
        // Sorted by mesh alone, since the depth pass uses neither texture nor material and so gets
        // the longest batches.
        if (casts) casters_.push_back({mesh, static_cast<uint32_t>(i)});
        if (!visible) {
            ++stats_.culled;
            continue;
        }
        // Planes are mostly ground and floors, hidden behind everything else: drawn last among the
        // opaque groups, their covered pixels fail the depth test before shading.
        uint64_t last = !item.mesh && item.shape == Shape::Plane ? 1 : 0;
        // Zero at low quality, where shiny and plain materials share a program and splitting them
        // would only make more batches.
        uint64_t gloss = high && Glossy(mat) ? 1 : 0;
        // Opaque: group, then front to back inside a group so early depth rejects hidden pixels.
        // Transparent: strictly back to front.
        if (translucent) {
            // Mesh and texture only break ties, so their bits may be cut short.
            uint64_t key = ~static_cast<uint64_t>(std::bit_cast<uint32_t>(depth)) << 32;
            // Bits of non-negative floats order like their values, and inverting them puts the
            // farthest first: 2.0 (0x40000000) becomes 0xBFFFFFFF and sorts ahead of 1.0
            // (0x3F800000), which becomes 0xC07FFFFF. Below the depth come one bit of gloss, seven
            // of mesh and 24 of texture.
            transparent_.push_back({(key & 0xFFFFFFFF00000000ull) | (gloss << 31) |
                                        ((mesh & 0x7F) << 24) | (lastTexture & 0xFFFFFF),
                                    static_cast<uint32_t>(i)});
        } else {
            // Batches split on exact mesh and texture, so cut-short bits cost batching, never
            // correctness.
            uint64_t key = (last << 63) | (gloss << 62) | ((mesh & 0x3FFF) << 48) |
                           (static_cast<uint64_t>(lastTexture & 0xFFFF) << 32) |
                           std::bit_cast<uint32_t>(depth);
            // From the top, the key holds one bit for planes, one for gloss, 14 of mesh, 16 of
            // texture and 32 of depth. Depth therefore orders items only inside a group, where it
            // does not break a batch.
            opaque_.push_back({key, static_cast<uint32_t>(i)});
        }
    }
    auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    std::sort(opaque_.begin(), opaque_.end(), byKey);
    std::sort(transparent_.begin(), transparent_.end(), byKey);
    std::sort(casters_.begin(), casters_.end(), byKey);

    // One array serves the opaque, transparent and caster lists in turn. A batch's `first` is its
    // place in this array, so the array may only grow until it is uploaded.
    instances_.clear();
    // A batch is a run of neighbours with the same mesh, texture and gloss; the items A A B A make
    // three batches, not two. Equal items further apart are never joined, which is what keeps
    // transparent ones in back-to-front order.
    auto build = [&](const std::vector<Entry>& entries, std::vector<Batch>& batches,
                     bool shadowPass) {
        batches.clear();
        for (const Entry& e : entries) {
            const DrawItem& item = frame.items[e.item];
            const MaterialData& mat = item.material ? *item.material : DefaultMaterial();
            // Texture and gloss are blanked for shadows, so differing materials do not split a run
            // of one mesh.
            GLuint tex = shadowPass ? 0 : itemTexture_[e.item];
            int mesh = itemMesh_[e.item];
            bool gloss = !shadowPass && high && Glossy(mat);
            if (batches.empty() || batches.back().mesh != mesh || batches.back().texture != tex ||
                batches.back().gloss != gloss)
                batches.push_back({mesh, tex, gloss, static_cast<int>(instances_.size()), 0});
            ++batches.back().count;
            // Low packs the metal sheen as a negative w; high packs smoothness in whole 63rds
            // and the metal as a fraction from a quarter to three quarters, read back by the
            // gloss shader (clear of the whole numbers, which rounding could cross).
            float w = mat.unlit ? 1.0f : -mat.metallic;
            // Smoothness 0.8 and metal 0.5 give floor(50.4 + 0.5) = 50, plus 0.25 + 0.25, so w is
            // -50.5. The shader reads back 50 / 63 = 0.794 and (0.5 - 0.25) * 2 = 0.5. No unlit
            // mark is lost by overwriting w, as Glossy turns unlit materials away.
            if (gloss)
                w = -(std::floor(std::clamp(mat.smoothness, 0.0f, 1.0f) * 63.0f + 0.5f) + 0.25f +
                      0.5f * std::clamp(mat.metallic, 0.0f, 1.0f));
            instances_.push_back({item.model, mat.color, glm::vec4(glm::vec3(mat.emission), w),
                                  glm::vec4(mat.tiling, mat.offset)});
        }
    };
    build(opaque_, opaqueBatches_, false);
    build(transparent_, transparentBatches_, false);
    // Counted before the casters are added to the same array, so shadow instances do not show up
    // as drawn items.
    stats_.drawn = static_cast<int>(instances_.size());
    stats_.batches = static_cast<int>(opaqueBatches_.size() + transparentBatches_.size());
    if (high) build(casters_, casterBatches_, true);
    stats_.shadowCasters = high ? static_cast<int>(casters_.size()) : 0;
    stats_.msaaSamples = high ? target_.samples : 0;

    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
        const size_t bytes = instances_.size() * sizeof(Instance);
        // Capacity at least doubles when it has to grow, so a scene that gains a few items per
        // frame does not get a bigger buffer every time.
        if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
    }

    // The shadow map has to be complete before a surface reads it. Drawing it changes the
    // framebuffer and the viewport, so both are put back before the scene.
    if (high) {
        DrawShadowMap();
        glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo.get());
        glViewport(0, 0, viewport.x, viewport.y);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A mirrored view turns every triangle's winding round; without the swap, culling would drop
    // the faces towards the camera and keep those behind.
    glFrontFace(cam.mirrored ? GL_CW : GL_CCW);
    glDisable(GL_BLEND);
    // Back to unit 0, because DrawBatches binds base textures to whichever unit is active and
    // would otherwise displace the shadow map from unit 1.
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(opaqueBatches_, frame, viewProj);
    // After the opaque items, so the sky is only shaded where none of them cover it, and before
    // the transparent ones, which need it behind them to blend with.
    if (high) DrawSky(frame, viewport);
    if (!transparentBatches_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are still hidden by nearer opaque ones but write no depth themselves,
        // so they cannot cut holes into one another.
        glDepthMask(GL_FALSE);
        DrawBatches(transparentBatches_, frame, viewProj);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (high) DrawEffects(frame, viewProj);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    if (high) {
        // The shadow map is unbound so that it is not set up for reading while the next frame
        // renders into it.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        // What is drawn next (the UI) goes into the same buffer; FinishFrame resolves it.
        resolveTarget_ = target;
        resolveSize_ = viewport;
        resolvePending_ = true;
    }
}

// Must follow whatever is drawn over the scene. The flag is cleared first and a second call does
// nothing, so Draw can call it at its start in case the last frame was never finished.
void GlRenderer::FinishFrame() {
    if (!resolvePending_) return;
    resolvePending_ = false;
    Resolve(resolveTarget_, resolveSize_);
}

// Renders the casters' depth as the sun sees them, using the fit Draw stored in shadow_. It leaves
// its own framebuffer and viewport bound and culling off; Draw sets all three again before the
// scene.
void GlRenderer::DrawShadowMap() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    // Cleared even when nothing casts, or the last frame's shadows would stay on the ground.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (casterBatches_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both faces, so open shells cast too; pushed back by the slope, so lit faces pass their own
    // depth test (no acne) without lifting the shadow off what it touches.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depthProgram_.get());
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(shadow_.viewProj));
    for (const Batch& b : casterBatches_) {
        const Mesh& mesh = MeshAt(b.mesh);
        glBindVertexArray(mesh.vao.get());
        PointInstances(static_cast<size_t>(b.first));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr, b.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
}

// Covers the view with one triangle and computes a ray per corner from the camera's axes, so no
// sky mesh is needed. Depth test and culling come from the state Draw has set.
void GlRenderer::DrawSky(const FrameData& frame, glm::ivec2 viewport) {
    const CameraData& cam = frame.camera;
    const SkyData& sky = frame.sky;
    const glm::vec3 clear(cam.clearColor);
    // Without a sky all three colours are the clear colour, which leaves a plain background.
    const glm::vec3 zenith = Linear(sky.present ? sky.zenith : clear),
                    horizon = Linear(sky.present ? sky.horizon : clear),
                    ground = Linear(sky.present ? sky.ground : clear);
    const float aspect = static_cast<float>(viewport.x) / static_cast<float>(viewport.y);
    const float tanY = std::tan(glm::radians(std::clamp(cam.fovDegrees, 1.0f, 179.0f)) * 0.5f);
    // The view's axes in the world: the rows of its rotation (it may hold a reflection).
    const glm::mat3 r(cam.view);
    const glm::vec3 right(r[0][0], r[1][0], r[2][0]), up(r[0][1], r[1][1], r[2][1]),
        back(r[0][2], r[1][2], r[2][2]);
    glm::vec3 toSun = -frame.light.direction;
    toSun = glm::length(toSun) > 1e-6f ? glm::normalize(toSun) : glm::vec3(0, 1, 0);
    const float size = sky.present ? sky.sunSize : 0.0f;
    // sunSize is the disc's width in degrees, halved to a radius: a size of 2 gives 1 degree, with
    // the soft edge running from 1.15 degrees inwards to 0.85.
    const float edge = glm::radians(std::max(size, 0.01f) * 0.5f);
    glUseProgram(skyProgram_.get());
    glUniform3fv(skyRight_, 1, glm::value_ptr(right * (tanY * aspect)));
    glUniform3fv(skyUp_, 1, glm::value_ptr(up * tanY));
    glUniform3fv(skyForward_, 1, glm::value_ptr(-back));
    glUniform3fv(skyZenith_, 1, glm::value_ptr(zenith));
    glUniform3fv(skyHorizon_, 1, glm::value_ptr(horizon));
    glUniform3fv(skyGround_, 1, glm::value_ptr(ground));
    glUniform3fv(skySunDir_, 1, glm::value_ptr(toSun));
    // A size of zero makes the sun black, which removes its glow as well as the disc.
    const glm::vec3 sun =
        size > 0 ? Linear(frame.light.color) * frame.light.intensity : glm::vec3(0);
    glUniform3fv(skySun_, 1, glm::value_ptr(sun));
    glUniform2f(skySunSize_, std::cos(edge * 1.15f), std::cos(edge * 0.85f));
    // The triangle lies at depth 1, the value the buffer was cleared to, so GL_LESS would reject
    // it everywhere. With GL_LEQUAL it passes just where nothing was drawn. The comparison is set
    // back for the transparent items that follow.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Marks and smoke share one buffer, marks first, so the smoke's draw starts at vertex
// marks.size(). Marks are drawn first as well, which lets smoke blend over them. It relies on the
// depth test Draw has enabled, so effects behind a wall stay hidden.
void GlRenderer::DrawEffects(const FrameData& frame, const glm::mat4& viewProj) {
    if (frame.marks.empty() && frame.smoke.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, effectsBuffer_.get());
    const size_t count = frame.marks.size() + frame.smoke.size();
    const size_t bytes = count * sizeof(EffectVertex);
    if (bytes > effectsCapacity_) effectsCapacity_ = std::max(bytes, effectsCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectsCapacity_), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(frame.marks.size() * sizeof(EffectVertex)),
                    frame.marks.data());
    glBufferSubData(
        GL_ARRAY_BUFFER, static_cast<GLintptr>(frame.marks.size() * sizeof(EffectVertex)),
        static_cast<GLsizeiptr>(frame.smoke.size() * sizeof(EffectVertex)), frame.smoke.data());
    const LightData& l = frame.light;
    // Effect vertices carry no normal, so one fixed blend of ambient and sun lights them all,
    // without shadows.
    const glm::vec3 light = Linear(l.ambient) * 1.4f + Linear(l.color) * (l.intensity * 0.6f);
    const glm::vec3 fog =
        Linear(frame.sky.present ? frame.sky.horizon : glm::vec3(frame.camera.clearColor));
    const float span = std::max(fogEnd_ - fogStart_, 1e-3f);
    glUseProgram(effectsProgram_.get());
    glUniformMatrix4fv(fxViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(fxLight_, 1, glm::value_ptr(light));
    glUniform3fv(fxFogColor_, 1, glm::value_ptr(fog));
    // The same fog range as the scene's, so marks fade at the rate of the road beneath them.
    glUniform2f(fxFog_, 1.0f / span, -fogStart_ / span);
    glBindVertexArray(effectsVao_.get());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // A strip or puff may face either way, depending on which way the tyre slid or whether the
    // view is mirrored, so both sides are drawn.
    glDisable(GL_CULL_FACE);
    if (!frame.marks.empty()) {
        // Pulled toward the eye, so marks win against the road they lie on.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glUniform1f(fxSmoke_, 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(frame.marks.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (!frame.smoke.empty()) {
        glUniform1f(fxSmoke_, 1.0f);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(frame.marks.size()),
                     static_cast<GLsizei>(frame.smoke.size()));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Moves the finished picture to the caller's framebuffer by one of two routes: a multisampled
// target is copied with its samples averaged, a plain one is drawn through the FXAA shader. By
// then the picture includes what was drawn after Draw, so that is smoothed too.
void GlRenderer::Resolve(GLuint target, glm::ivec2 size) {
    if (target_.samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        // Source and destination rectangles are equal because a multisampled copy may not scale.
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        if (glGetError() == GL_NO_ERROR) return;
        // Some drivers cannot resolve into the window's buffer: smooth by FXAA from the next
        // frame on instead.
        Log::Warning("renderer: multisampled resolve refused; anti-aliasing by FXAA instead");
        msaaBroken_ = true;
        return;
    }
    // The full-screen triangle lies at the far plane, so the depth test has to be off for it to
    // cover the picture, and blending off for it to replace what is there.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(fxaaProgram_.get());
    glUniform2f(fxaaStep_, 1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y));
    glBindTexture(GL_TEXTURE_2D, target_.texture.get());
    glBindVertexArray(emptyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

// The high-quality table is indexed [textured][gloss], as BuildHighPrograms filled it. The low
// programs need no gloss choice: they take the metal sheen from the negative w that Draw packs.
const GlRenderer::Program& GlRenderer::ProgramFor(const Batch& b) const {
    if (quality_ == Quality::High && highReady_) return high_[b.texture ? 1 : 0][b.gloss ? 1 : 0];
    return b.texture ? textured_ : plain_;
}

// Acts on the program in use, so p must be current. DrawBatches calls it at each change of
// program, because uniforms belong to one program and do not carry over to the next. Uniforms a
// variant lacks sit at -1 and are ignored.
void GlRenderer::SetFrameUniforms(const Program& p, const FrameData& frame,
                                  const glm::mat4& viewProj) {
    const LightData& l = frame.light;
    glm::vec3 toLight = -l.direction;
    toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    const CameraData& cam = frame.camera;
    const bool high = p.high;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.lightDir, 1, glm::value_ptr(toLight));
    glUniform3fv(p.eye, 1, glm::value_ptr(cam.position));
    const float span = std::max(fogEnd_ - fogStart_, 1e-3f);
    // Turns the range into a line the vertex shader applies to view depth: from 200 to 500, x is
    // 1/300 and y is -2/3, so depth 200 gives 0, 350 gives 0.5 and 500 gives 1.
    glUniform2f(p.fog, 1.0f / span, -fogStart_ / span);
    // Low quality works in display values throughout and has no sky or shadows, so it fogs towards
    // the clear colour and is done here.
    if (!high) {
        glm::vec3 lightColor = l.color * l.intensity;
        glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(p.ambient, 1, glm::value_ptr(l.ambient));
        glUniform3f(p.fogColor, cam.clearColor.r, cam.clearColor.g, cam.clearColor.b);
        return;
    }
    const SkyData& sky = frame.sky;
    const glm::vec3 clear(cam.clearColor);
    const glm::vec3 zenith = Linear(sky.present ? sky.zenith : clear),
                    horizon = Linear(sky.present ? sky.horizon : clear),
                    ground = Linear(sky.present ? sky.ground : clear);
    // Taken to linear light a tinted ambient grows far more saturated than it was drawn; half of
    // its hue keeps the shade's colour where the scene data chose it.
    const glm::vec3 ambientLinear = Linear(l.ambient);
    // Starts from a grey of the same luma, so taking away half the hue does not change how bright
    // the shade is.
    const glm::vec3 ambient =
        glm::mix(glm::vec3(glm::dot(ambientLinear, glm::vec3(0.2126f, 0.7152f, 0.0722f))),
                 ambientLinear, 0.5f);
    // The sky above lights faces turned up, the ground bounces a dimmer light onto faces turned
    // down; both at the Light's ambient strength, tinted by the sky's colours.
    // The whole sky lights what the sun does not reach: strong enough that a shadow reads as
    // shade, not as a hole.
    const glm::vec3 skyUp = ambient * 2.6f * (sky.present ? Tint(zenith) : glm::vec3(1));
    const glm::vec3 skyDown = ambient * 0.9f * (sky.present ? Tint(ground) : glm::vec3(1));
    const glm::vec3 lightColor = Linear(l.color) * (l.intensity * 1.15f);
    glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(p.skyUp, 1, glm::value_ptr(skyUp));
    glUniform3fv(p.skyDown, 1, glm::value_ptr(skyDown));
    // The gloss shader fogs in linear light; the others on the display.
    const glm::vec3 fog = p.gloss ? horizon : Display(horizon);
    glUniform3fv(p.fogColor, 1, glm::value_ptr(fog));
    // Read only by the gloss shader, for the mirrored sky; they stay linear, as it adds them
    // before Display.
    glUniform3fv(p.zenith, 1, glm::value_ptr(zenith));
    glUniform3fv(p.horizon, 1, glm::value_ptr(horizon));
    glUniform3fv(p.ground, 1, glm::value_ptr(ground));
    const glm::mat4 shadowMatrix = shadow_.TextureMatrix();
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
    glUniform1f(p.shadowTexel, shadow_.texel);
    // Shadows fade out over the last fifth of their distance, so their edge is never seen.
    const float distance = ShadowDistance(frame);
    // The fade is depth / (0.2 * distance) - 4: with a distance of 100 it is 0 at depth 80, 0.5 at
    // 90 and 1 at 100, where the shader stops reading the shadow map.
    glUniform3f(p.shadowStep, 0.75f / static_cast<float>(kShadowMapSize), 1.0f / (0.2f * distance),
                -4.0f);
}

// Points the instance attributes at the batch that starts at `first`. The pointers are stored in
// the bound vertex array, so the mesh's must be bound before the call. The divisors that Upload
// set there stay in force.
void GlRenderer::PointInstances(size_t first) const {
    // GL 3.3 / ES 3.0 have no base-instance draw, so the instance attributes are re-pointed.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const size_t base = first * sizeof(Instance);
    // GL has no matrix attribute as such: a mat4 is four vec4 at consecutive locations, here 3 to
    // 6, each pointing one column further into the instance.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + offsetof(Instance, model) +
                                                            c * sizeof(glm::vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, emission)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Instance, uv)));
}

// Draws the batches in the order given, which the transparent ones depend on, and changes program
// or texture only when a batch needs another. Blending and depth writes are up to the caller.
void GlRenderer::DrawBatches(const std::vector<Batch>& batches, const FrameData& frame,
                             const glm::mat4& viewProj) {
    const Program* current = nullptr;
    // A value no texture has, so the first textured batch always binds its own, whatever was bound
    // before.
    GLuint boundTexture = ~0u;
    for (const Batch& b : batches) {
        const Program* p = &ProgramFor(b);
        // Comparing addresses is enough, as ProgramFor returns references to the renderer's own
        // programs.
        if (p != current) {
            current = p;
            glUseProgram(p->program.get());
            SetFrameUniforms(*p, frame, viewProj);
        }
        // An untextured batch leaves the binding alone, for its program never reads it; a textured
        // batch after it can then go on with the same texture.
        if (b.texture && b.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            boundTexture = b.texture;
        }
        const Mesh& mesh = MeshAt(b.mesh);
        glBindVertexArray(mesh.vao.get());
        PointInstances(static_cast<size_t>(b.first));
        // The null is an offset into the index buffer that the mesh's vertex array remembers, so
        // drawing starts at its first index.
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, mesh.indexType, nullptr, b.count);
    }
}

}  // namespace sc::render::gl
