#version 450 core
// Blur that removes the 2×2 noise pattern of the ambient-occlusion pass: a 4×4 box of
// bilinear taps placed on texel corners, which weighs the 5×5 texels around the pixel
// by (1 2 2 2 1)/8 along each axis. The same weights come from three bilinear taps per
// axis: texels -2 and -1 in the ratio 1:2 (weight 3/8), texel 0 alone (2/8), texels 1
// and 2 in the ratio 2:1 (3/8), so nine taps do the work of sixteen. Alpha (the view
// depth of the pixel) passes through unblurred.

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D colorTexture;

const vec3 kOffsets = vec3(-4.0 / 3.0, 0.0, 4.0 / 3.0);
const vec3 kWeights = vec3(3.0, 2.0, 3.0) / 8.0;

void main() {
    vec2 texel = 1.0 / vec2(textureSize(colorTexture, 0));
    float sum = 0.0;
    for (int y = 0; y < 3; ++y) {
        float row = 0.0;
        for (int x = 0; x < 3; ++x) {
            row += kWeights[x] * textureLod(colorTexture, TexCoords + vec2(kOffsets[x], kOffsets[y]) * texel, 0.0).r;
        }
        sum += kWeights[y] * row;
    }
    FragColor = vec4(sum, sum, sum, textureLod(colorTexture, TexCoords, 0.0).a);
}
