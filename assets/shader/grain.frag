#version 450 core
// Chromatic aberration, film grain and a soft vignette in one draw. The aberration is
// that of chromatic_aberration.frag, computed here from the tone-mapped image instead of
// being drawn into a target of its own first: the result is the same to the bit, and a
// full-screen pass is saved. The grain is a hash of the pixel and the frame time, so it
// changes every frame; it is stronger in the mid tones, as on film.
//
// Compiled with PLAIN_INPUT defined, the program is the grain alone on an image that
// already carries the aberration (the two-pass form the one draw is checked against).

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D colorTexture; // the tone-mapped image
uniform vec2 mouseFocusPoint;
uniform float pi;
uniform float frameTime;

const float kStrength = 0.006;
const float kGrain = 0.045;
const float kVignette = 0.35;

#ifdef PLAIN_INPUT
vec3 inputColor() {
    return texelFetch(colorTexture, ivec2(gl_FragCoord.xy), 0).rgb; // same size as the frame
}
#else
// As chromatic_aberration.frag: red and blue are sampled slightly outward and inward of
// green along the line to the focus point, growing with the distance from it.
vec3 inputColor() {
    vec2 offset = TexCoords - mouseFocusPoint;
    vec2 shift = offset * dot(offset, offset) * kStrength * 4.0;
    float r = texture(colorTexture, TexCoords + shift).r;
    float g = texelFetch(colorTexture, ivec2(gl_FragCoord.xy), 0).g; // unshifted: the pixel's own texel
    float b = texture(colorTexture, TexCoords - shift).b;
    return vec3(r, g, b);
}
#endif

// Hash without sine (Dave Hoskins): stable across drivers, no visible pattern.
float hash(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}

void main() {
    vec3 color = inputColor();
    float t = fract(frameTime * 0.7) * 512.0;
    float n = hash(vec3(gl_FragCoord.xy, t)) + hash(vec3(gl_FragCoord.yx + 17.0, t + 3.0)) - 1.0;
    float luma = dot(color, vec3(0.2126, 0.7152, 0.0722));
    float midTones = sin(clamp(luma, 0.0, 1.0) * pi);
    color += n * kGrain * (0.35 + 0.65 * midTones);

    vec2 centred = TexCoords - 0.5;
    float vignette = 1.0 - kVignette * dot(centred, centred) * 2.0;
    FragColor = vec4(clamp(color * vignette, 0.0, 1.0), 1.0);
}
