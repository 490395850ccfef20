#version 450 core
// CRT emulation: the image is treated as a coarse grid of "phosphor" pixels (the
// texture size divided by i_scale), seen through a curved screen (i_warpX/Y), lit
// by Gaussian scanlines (i_hardScan) with a softer glow (i_hardBloomScan,
// i_bloomAmount), blended horizontally with Gaussian weights (i_hardPix) and
// behind a shadow mask (i_maskType 0 none, 1 aperture grille, 2 slot mask,
// 3 dot triads; i_maskDark/i_maskLight/i_maskSize). Sharpness values are negative:
// weight = 2^(hardness · distance²).

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D inTex;
uniform float i_hardScan;
uniform float i_hardPix;
uniform float i_hardBloomScan;
uniform float i_bloomAmount;
uniform float i_warpX;
uniform float i_warpY;
uniform float i_maskDark;
uniform float i_maskLight;
uniform float i_maskSize;
uniform float i_scanOffset;
uniform int i_maskType;
uniform vec2 i_scale;

vec2 warp(vec2 uv) {
    vec2 c = uv * 2.0 - 1.0;
    vec2 k = vec2(i_warpX > 0.0 ? 1.0 / i_warpX : 0.0, i_warpY > 0.0 ? 1.0 / i_warpY : 0.0);
    c *= vec2(1.0 + c.y * c.y * k.x, 1.0 + c.x * c.x * k.y);
    return c * 0.5 + 0.5;
}

vec3 fetch(vec2 cell, vec2 gridSize) {
    vec2 uv = (floor(cell) + 0.5) / gridSize;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
        return vec3(0.0);
    }
    return textureLod(inTex, uv, 0.0).rgb;
}

// One scanline: three horizontally neighbouring cells with Gaussian weights.
vec3 scanline(vec2 pos, float row, vec2 gridSize, float hardness) {
    vec3 sum = vec3(0.0);
    float weights = 0.0;
    for (int i = -1; i <= 1; ++i) {
        float column = floor(pos.x) + float(i);
        float d = pos.x - (column + 0.5);
        float w = exp2(hardness * d * d);
        sum += fetch(vec2(column, row), gridSize) * w;
        weights += w;
    }
    return sum / max(weights, 1e-6);
}

vec3 scanlines(vec2 pos, vec2 gridSize, float scanHardness, float pixHardness) {
    vec3 color = vec3(0.0);
    for (int j = -1; j <= 1; ++j) {
        float row = floor(pos.y) + float(j);
        float d = pos.y - (row + 0.5) + i_scanOffset * 0.01;
        color += scanline(pos, row, gridSize, pixHardness) * exp2(scanHardness * d * d);
    }
    return color;
}

vec3 mask(vec2 fragCoord) {
    vec3 m = vec3(i_maskDark);
    vec2 p = fragCoord / max(i_maskSize, 1.0);
    if (i_maskType == 1) {
        int phase = int(mod(floor(p.x), 3.0));
        m[phase] = i_maskLight;
    } else if (i_maskType == 2) {
        float x = p.x + (mod(floor(p.y / 3.0), 2.0) > 0.5 ? 1.5 : 0.0);
        int phase = int(mod(floor(x), 3.0));
        m[phase] = i_maskLight;
        if (mod(floor(p.y), 3.0) < 0.5) {
            m *= 0.7;
        }
    } else if (i_maskType == 3) {
        int phase = int(mod(floor(p.x) + floor(p.y) * 2.0, 3.0));
        m[phase] = i_maskLight;
    } else {
        m = vec3(1.0);
    }
    return m;
}

void main() {
    vec2 gridSize = max(vec2(textureSize(inTex, 0)) / max(i_scale, vec2(1.0)), vec2(1.0));
    vec2 uv = warp(TexCoords);
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
        FragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec2 pos = uv * gridSize;
    vec3 color = scanlines(pos, gridSize, i_hardScan, i_hardPix);
    vec3 glow = scanlines(pos, gridSize, i_hardBloomScan, i_hardPix * 0.5);
    color += glow * i_bloomAmount;
    FragColor = vec4(color * mask(gl_FragCoord.xy), 1.0);
}
