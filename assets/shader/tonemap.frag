#version 450 core
// Tone mapping: mixes the bloom into the lit image, lets the lens dirt catch the
// bloom, maps with exposure through the ACES filmic fit (Narkowicz 2015) and encodes
// for display (gamma 2.2; the targets are linear floats, the window is not sRGB).

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D scene;
uniform sampler2D bloomBlur;
uniform sampler2D dirtMaskTexture;
uniform float exposure;
uniform float bloomStrength;
uniform float dirtMaskIntensity;

vec3 acesFilm(vec3 x) {
    const float a = 2.51, b = 0.03, c = 2.43, d = 0.59, e = 0.14;
    return clamp((x * (a * x + b)) / (x * (c * x + d) + e), 0.0, 1.0);
}

void main() {
    // The lit image has the frame's size: each pixel reads its own texel.
    vec3 hdr = texelFetch(scene, ivec2(gl_FragCoord.xy), 0).rgb;
    vec3 bloom = texture(bloomBlur, TexCoords).rgb;
    vec3 dirt = texture(dirtMaskTexture, TexCoords).rgb;
    // A non-finite input must not spread through the post chain.
    hdr = clamp(hdr, vec3(0.0), vec3(65504.0));
    bloom = clamp(bloom, vec3(0.0), vec3(65504.0));

    vec3 color = mix(hdr, bloom, clamp(bloomStrength, 0.0, 1.0)) + bloom * dirt * dirtMaskIntensity;
    vec3 mapped = acesFilm(color * exposure);
    FragColor = vec4(pow(mapped, vec3(1.0 / 2.2)), 1.0);
}
