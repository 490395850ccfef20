#version 450 core
// Bloom downsample after Jimenez, "Next Generation Post Processing in Call of Duty:
// Advanced Warfare" (SIGGRAPH 2014): 13 bilinear taps forming five overlapping 4 × 4
// boxes; the centre box weighs 0.5, the four corner boxes 0.125 each.

in vec2 TexCoords;

uniform sampler2D srcTexture;
uniform vec2 srcResolution; // size of the image being read, in pixels

layout(location = 0) out vec3 downsampled;

vec3 tap(float dx, float dy, vec2 texel) {
    return texture(srcTexture, TexCoords + vec2(dx, dy) * texel).rgb;
}

void main() {
    vec2 texel = 1.0 / max(srcResolution, vec2(1.0));

    vec3 a = tap(-2.0, 2.0, texel);
    vec3 b = tap(0.0, 2.0, texel);
    vec3 c = tap(2.0, 2.0, texel);
    vec3 d = tap(-2.0, 0.0, texel);
    vec3 e = tap(0.0, 0.0, texel);
    vec3 f = tap(2.0, 0.0, texel);
    vec3 g = tap(-2.0, -2.0, texel);
    vec3 h = tap(0.0, -2.0, texel);
    vec3 i = tap(2.0, -2.0, texel);
    vec3 j = tap(-1.0, 1.0, texel);
    vec3 k = tap(1.0, 1.0, texel);
    vec3 l = tap(-1.0, -1.0, texel);
    vec3 m = tap(1.0, -1.0, texel);

    vec3 result = e * 0.125;
    result += (a + c + g + i) * 0.03125;
    result += (b + d + f + h) * 0.0625;
    result += (j + k + l + m) * 0.125;
    // The target format has no sign bit.
    downsampled = max(result, vec3(0.0));
}
