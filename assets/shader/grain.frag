#version 450 core
// Film grain and a soft vignette. The grain is a hash of the pixel and the frame
// time, so it changes every frame; it is stronger in the mid tones, as on film.

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D colorTexture;
uniform float pi;
uniform float frameTime;

const float kGrain = 0.045;
const float kVignette = 0.35;

// Hash without sine (Dave Hoskins): stable across drivers, no visible pattern.
float hash(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}

void main() {
    vec3 color = texelFetch(colorTexture, ivec2(gl_FragCoord.xy), 0).rgb; // same size as the frame
    float t = fract(frameTime * 0.7) * 512.0;
    float n = hash(vec3(gl_FragCoord.xy, t)) + hash(vec3(gl_FragCoord.yx + 17.0, t + 3.0)) - 1.0;
    float luma = dot(color, vec3(0.2126, 0.7152, 0.0722));
    float midTones = sin(clamp(luma, 0.0, 1.0) * pi);
    color += n * kGrain * (0.35 + 0.65 * midTones);

    vec2 centred = TexCoords - 0.5;
    float vignette = 1.0 - kVignette * dot(centred, centred) * 2.0;
    FragColor = vec4(clamp(color * vignette, 0.0, 1.0), 1.0);
}
