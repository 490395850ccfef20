#version 450 core
// Bloom upsample after Jimenez (SIGGRAPH 2014): a 3 × 3 tent filter whose taps lie
// filterRadius apart in texture coordinates; the result is added onto the next
// larger level by the blend state.

in vec2 TexCoords;

uniform sampler2D srcTexture;
#ifdef EV_WEB
// GLSL ES has no double: the web build sets the radius as a float.
uniform float filterRadius;
#else
uniform double filterRadius;
#endif

layout(location = 0) out vec3 upsampled;

vec3 tap(float dx, float dy, float radius) {
    return texture(srcTexture, TexCoords + vec2(dx, dy) * radius).rgb;
}

void main() {
    float r = float(filterRadius);

    vec3 result = tap(0.0, 0.0, r) * 4.0;
    result += (tap(0.0, 1.0, r) + tap(-1.0, 0.0, r) + tap(1.0, 0.0, r) + tap(0.0, -1.0, r)) * 2.0;
    result += tap(-1.0, 1.0, r) + tap(1.0, 1.0, r) + tap(-1.0, -1.0, r) + tap(1.0, -1.0, r);
    upsampled = result / 16.0;
}
