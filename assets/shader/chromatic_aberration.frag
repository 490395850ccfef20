#version 450 core
// Chromatic aberration: red and blue are sampled slightly outward and inward of
// green along the line to the focus point, growing with the distance from it.

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D colorTexture;
uniform vec2 mouseFocusPoint;

const float kStrength = 0.006;

void main() {
    vec2 offset = TexCoords - mouseFocusPoint;
    vec2 shift = offset * dot(offset, offset) * kStrength * 4.0;
    float r = texture(colorTexture, TexCoords + shift).r;
    float g = texelFetch(colorTexture, ivec2(gl_FragCoord.xy), 0).g; // unshifted: the pixel's own texel
    float b = texture(colorTexture, TexCoords - shift).b;
    FragColor = vec4(r, g, b, 1.0);
}
