#version 450 core
// 4×4 box blur that removes the 2×2 noise pattern of the ambient-occlusion pass.

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D colorTexture;

void main() {
    vec2 texel = 1.0 / vec2(textureSize(colorTexture, 0));
    float sum = 0.0;
    for (int x = -2; x < 2; ++x) {
        for (int y = -2; y < 2; ++y) {
            sum += texture(colorTexture, TexCoords + (vec2(x, y) + 0.5) * texel).r;
        }
    }
    float ao = sum / 16.0;
    FragColor = vec4(ao, ao, ao, 1.0);
}
