// Sources of the built-in programs, GLSL ES 3.00 so that they run unchanged on phones.
// Lit: instanced meshes with one directional light, hemisphere ambient and a soft shadow map.
// Sphere: instanced balls as ray-traced quads with the same light. Depth and SphereDepth: the
// same instances into the light's shadow map. Particle: camera-facing instanced quads. Color:
// plain coloured, textured vertices (lines and the 2D overlay).
#include "engine/render/shader.h"

namespace engine::render::shaders {

// Vertex and fragment texts meet by name: what a vertex source puts out must be declared with the
// same name, type and flat qualifier in the fragment source linked to it. Mesh and ball programs
// read a model matrix as four columns in slots 3 to 6, so these numbers must agree with
// AttributeSlot. Meshes move their vertices by that matrix; balls take only a centre and radius
// from it and find surface and depth per pixel in HitSphere. Both get their lit colour from Shade,
// which keeps their lighting alike.
const char* const kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vColor = iColor;
    gl_Position = uViewProj * world;
}
)";

// ShadowFactor averages nine depth comparisons around the point, so 6 lit samples of 9 give about
// 0.67. Points outside the map count as lit. The depth bias grows from 0.0008 facing the light to
// 0.0025 at grazing angles, where a surface would more easily shadow itself. In Shade the wrap
// gives a surface edge-on to the light (ndl 0) a diffuse of 0.15 / 1.15, about 0.13, reaching 0 at
// ndl -0.15; step() keeps highlights off the side turned away. Both functions expect a unit
// normal.
const char* const kShading = R"(
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec3 uLightDir;       // unit vector towards the light
uniform vec3 uLightColor;     // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform float uShadowStrength;  // 0: no shadow map bound
uniform float uSmoothness;      // 0 matte .. 1 glossy

float ShadowFactor(vec3 worldPos, vec3 n) {
    vec4 s = uShadowMatrix * vec4(worldPos, 1.0);
    vec3 p = s.xyz / s.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0025, 0.0008, clamp(dot(n, uLightDir), 0.0, 1.0));
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * texel * 1.5, p.z - bias));
    return lit / 9.0;
}

// One directional light with soft shadows, hemisphere ambient, a highlight and a faint rim.
vec3 Shade(vec3 albedo, vec3 n, vec3 worldPos) {
    vec3 v = normalize(uCameraPos - worldPos);
    float ndl = dot(n, uLightDir);
    // A little wrap keeps the terminator soft; skin-like balls read better that way.
    float diffuse = clamp((ndl + 0.15) / 1.15, 0.0, 1.0);
    float shadow = uShadowStrength > 0.0 ? mix(1.0, ShadowFactor(worldPos, n), uShadowStrength) : 1.0;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uLightDir + v);
    float gloss = mix(8.0, 80.0, uSmoothness);
    float specular = pow(max(dot(n, h), 0.0), gloss) * uSmoothness * 0.6 * step(0.0, ndl);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.35;
    return albedo * (ambient + uLightColor * diffuse * shadow) + uLightColor * specular * shadow
         + ambient * rim * albedo;
}
)";

// Needs kFragmentHeader and kShading ahead of it. An override's opacity is stored as -1 - opacity,
// so even opacity 0 stays negative: -1.5 decodes to 0.5 and -1 to 0. Interpolation shortens
// normals, hence the normalize, and back faces flip theirs so that both sides are lit.
const char* const kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform float uUnlit;  // 1: colour times texture, no lighting
out vec4 fragColor;

void main() {
    // A negative instance alpha marks a per-renderer colour that replaces the material's.
    vec4 base = vColor.a < 0.0 ? vec4(vColor.rgb, -vColor.a - 1.0) : uColor * vColor;
    vec4 albedo = texture(uMainTex, vUv) * base;
    if (uUnlit > 0.5) {
        fragColor = albedo;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    fragColor = vec4(Shade(albedo.rgb, n, vWorldPos), albedo.a);
}
)";

// Spheres drawn as camera-facing quads: each pixel casts its own ray at the ball, so a ball
// costs two triangles whatever its size, with an exact outline, normal and depth.
const char* const kSphereVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;  // quad corner, -1 .. 1 in x and y
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uEye;       // camera position (perspective)
uniform vec3 uViewDir;   // the view's forward (orthographic)
uniform float uOrtho;    // 1: parallel rays along uViewDir
out vec3 vQuadPos;
flat out vec3 vCentre;
flat out float vRadius;
flat out vec4 vColor;
void main() {
    vec3 centre = iModel3.xyz;
    float radius = 0.5 * max(length(iModel0.xyz), max(length(iModel1.xyz), length(iModel2.xyz)));
    vec3 toEye = uOrtho > 0.5 ? -uViewDir : uEye - centre;
    float d = max(length(toEye), 1e-4);
    vec3 f = toEye / d;
    vec3 right = normalize(cross(abs(f.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), f));
    vec3 up = cross(f, right);
    // The outline's radius in the plane through the centre, grown a little for the soft rim.
    float k = uOrtho > 0.5 ? 1.0 : d / sqrt(max(d * d - radius * radius, 1e-8));
    vec3 world = centre + (right * aPosition.x + up * aPosition.y) * radius * k * 1.15;
    vQuadPos = world;
    vCentre = centre;
    vRadius = radius;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Expects the quad from kSphereVertex, which is widened for perspective: at distance 5 a ball of
// radius 3 gets k = 5 / 4, then a 1.15 margin. The nearer hit lies at -b - h along the ray: with
// the centre 5 ahead, b is -5, h is 3 and the hit is at 2. Coverage is 0.5 exactly on the outline
// and fades over about one pixel, so h is clamped for rays that just miss. On false, the outputs
// and gl_FragDepth are unset and the caller must discard.
const char* const kSphereHit = R"(
in vec3 vQuadPos;
flat in vec3 vCentre;
flat in float vRadius;
flat in vec4 vColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uViewDir;
uniform float uOrtho;

// The ray through this pixel meets the ball at `hit`; `coverage` fades the outermost pixel.
bool HitSphere(out vec3 hit, out vec3 normal, out float coverage) {
    vec3 origin = uOrtho > 0.5 ? vQuadPos - uViewDir * (4.0 * vRadius + 1.0) : uEye;
    vec3 dir = uOrtho > 0.5 ? uViewDir : normalize(vQuadPos - uEye);
    vec3 oc = origin - vCentre;
    float b = dot(oc, dir);
    float q = max(dot(oc, oc) - b * b, 0.0);  // squared distance of the ray from the centre
    float s = sqrt(q) / vRadius;              // 1 at the outline
    coverage = clamp((1.0 - s) / max(fwidth(s), 1e-5) + 0.5, 0.0, 1.0);
    if (coverage <= 0.0) return false;
    float h = sqrt(max(vRadius * vRadius - q, 0.0));
    hit = origin + dir * (-b - h);
    normal = normalize(hit - vCentre);
    vec4 clip = uViewProj * vec4(hit, 1.0);
    gl_FragDepth = clamp(clip.z / clip.w * 0.5 + 0.5, 0.0, 1.0);
    return true;
}
)";

// Goes after kFragmentHeader, kShading and kSphereHit. The colour's own alpha is not written out,
// because that channel holds the coverage.
const char* const kSphereFragment = R"(
uniform vec4 uColor;
uniform float uUnlit;
out vec4 fragColor;
void main() {
    vec3 hit;
    vec3 n;
    float coverage;
    if (!HitSphere(hit, n, coverage)) discard;
    vec4 albedo = vColor.a < 0.0 ? vec4(vColor.rgb, -vColor.a - 1.0) : uColor * vColor;
    vec3 colour = uUnlit > 0.5 ? albedo.rgb : Shade(albedo.rgb, n, hit);
    // Alpha carries the rim's coverage (alpha to coverage smooths it under multisampling).
    fragColor = vec4(colour, coverage);
}
)";

// Uses HitSphere for its depth write, so the shadow map stores the ball's curved surface instead
// of the flat quad. The 0.5 cut falls on the true outline.
const char* const kSphereDepthFragment = R"(
out vec4 fragColor;
void main() {
    vec3 hit;
    vec3 n;
    float coverage;
    if (!HitSphere(hit, n, coverage) || coverage < 0.5) discard;
    fragColor = vec4(1.0);
}
)";

// Must come first in the joined text, since GLSL ES accepts #version only at the start. The
// language gives fragment floats and shadow samplers no default precision, so both are set here.
const char* const kFragmentHeader = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
)";

// Reads the same slots as kLitVertex, so the same vertex and instance data can feed the shadow
// pass.
const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

// A complete source, not to be prefixed with kFragmentHeader. Depth comes from rasterization; the
// colour is a constant.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Slots 3 and 4 hold position, size and angle here instead of matrix columns. The corner is turned
// and scaled before it is laid along the camera axes: corner (0.5, 0) at a quarter turn and size 2
// ends one unit along uCameraUp.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;   // unit quad corner in x, y (-0.5 .. 0.5)
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iPositionSize;  // world centre, size
layout(location = 4) in vec4 iRotation;      // x: angle in radians
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    float c = cos(iRotation.x);
    float s = sin(iRotation.x);
    vec2 corner = vec2(c * aPosition.x - s * aPosition.y, s * aPosition.x + c * aPosition.y) * iPositionSize.w;
    vec3 world = iPositionSize.xyz + uCameraRight * corner.x + uCameraUp * corner.y;
    vUv = aUv;
    vColor = iColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// There is no model matrix, so positions must already be in the space that uViewProj expects.
const char* const kColorVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 8) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Also a complete source. Its inputs match the outputs of both kColorVertex and kParticleVertex.
const char* const kColorFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = texture(uMainTex, vUv) * vColor * uColor; }
)";

}  // namespace engine::render::shaders
