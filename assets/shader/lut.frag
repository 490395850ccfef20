#version 450 core
// Colour grading through look-up tables stored as 2D strips: a 32³ table laid out
// as 32 tiles of 32×32 side by side (red along x in a tile, green along y, blue
// choosing the tile). Two tables can be blended; the blue axis is interpolated
// between neighbouring tiles by hand, red and green by the bilinear filter.

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D colorTexture;
uniform sampler2D lookupTableTexture0;
uniform sampler2D lookupTableTexture1;
uniform float lookupMix; // 0: first table only

const float kSize = 32.0;

vec3 grade(sampler2D table, vec3 color) {
    color = clamp(color, 0.0, 1.0);
    float blue = color.b * (kSize - 1.0);
    float tile0 = floor(blue);
    float tile1 = min(tile0 + 1.0, kSize - 1.0);
    vec2 inTile = (color.rg * (kSize - 1.0) + 0.5) / vec2(kSize * kSize, kSize);
    vec3 a = textureLod(table, inTile + vec2(tile0 / kSize, 0.0), 0.0).rgb;
    vec3 b = textureLod(table, inTile + vec2(tile1 / kSize, 0.0), 0.0).rgb;
    return mix(a, b, blue - tile0);
}

void main() {
    vec3 color = texture(colorTexture, TexCoords).rgb;
    vec3 graded = mix(grade(lookupTableTexture0, color), grade(lookupTableTexture1, color),
                      clamp(lookupMix, 0.0, 1.0));
    FragColor = vec4(graded, 1.0);
}
