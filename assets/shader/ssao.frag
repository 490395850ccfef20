#version 450 core
// Screen-space ambient occlusion: a normal-oriented hemisphere kernel of 16 samples,
// turned per pixel by a 2×2 tile of random vectors (Crytek 2007; hemisphere form after
// Chapman's normal-oriented variant). Works on view-space positions and normals.
// The target may be smaller than the G-buffer (each of its pixels then stands for the
// G-buffer texel under its centre); alpha carries that texel's view-space depth, so that
// the blur and the lighting pass can bring the result back to full size along edges.

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D positionTexture; // view-space position
uniform sampler2D normalTexture;   // view-space normal
uniform vec3 samples[16];
uniform vec3 noise[4];
uniform float radius;
uniform float bias;
uniform float magnitude;
uniform float contrast;
layout(location = 6) uniform mat4 projection;

// What a nearest-filtered read of the position texture at uv returns (its wrap mode is
// the default repeat), as a plain fetch.
float sceneDepthAt(vec2 uv, ivec2 size) {
    ivec2 texel = ivec2(floor(fract(uv) * vec2(size)));
    return texelFetch(positionTexture, min(texel, size - 1), 0).z;
}

void main() {
    ivec2 size = textureSize(positionTexture, 0);
    ivec2 texel = min(ivec2(TexCoords * vec2(size)), size - 1);
    vec3 normal = texelFetch(normalTexture, texel, 0).xyz;
    vec3 position = texelFetch(positionTexture, texel, 0).xyz;
    if (dot(normal, normal) < 0.25 || position.z >= 0.0) {
        FragColor = vec4(1.0, 1.0, 1.0, position.z); // background: nothing to occlude
        return;
    }
    normal = normalize(normal);

    // Constant indices: a uniform read through a per-pixel index costs a gather.
    bvec2 odd = bvec2(ivec2(gl_FragCoord.xy) & 1);
    vec3 randomVec = odd.y ? (odd.x ? noise[3] : noise[2]) : (odd.x ? noise[1] : noise[0]);
    vec3 tangent = randomVec - normal * dot(randomVec, normal);
    if (dot(tangent, tangent) < 1e-6) {
        tangent = abs(normal.x) < 0.9 ? cross(normal, vec3(1, 0, 0)) : cross(normal, vec3(0, 1, 0));
    }
    tangent = normalize(tangent);
    mat3 tbn = mat3(tangent, cross(normal, tangent), normal);

    // A sample is position + tbn * s * radius; its clip position is the pixel's plus the
    // projected offset, so the per-sample work is one 4×3 product instead of two.
    vec4 clipPosition = projection * vec4(position, 1.0);
    mat3 scaledTbn = tbn * radius;
    mat3x4 toClip = mat3x4(projection[0], projection[1], projection[2]) * scaledTbn;
    vec3 toDepth = vec3(scaledTbn[0].z, scaledTbn[1].z, scaledTbn[2].z);

    float occlusion = 0.0;
    for (int i = 0; i < 16; ++i) {
        float sampleDepth = position.z + dot(toDepth, samples[i]);
        vec4 clip = clipPosition + toClip * samples[i];
        if (clip.w <= 1e-6) {
            continue;
        }
        vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
        if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
            continue;
        }
        float sceneDepth = sceneDepthAt(uv, size);
        if (sceneDepth >= 0.0) {
            continue; // background behind the sample occludes nothing
        }
        float rangeCheck = smoothstep(0.0, 1.0, radius / max(abs(position.z - sceneDepth), 1e-4));
        occlusion += (sceneDepth >= sampleDepth + bias ? 1.0 : 0.0) * rangeCheck;
    }
    float ao = 1.0 - occlusion / 16.0;
    ao = pow(ao, max(magnitude, 0.0));
    ao = clamp((ao - 0.5) * contrast + 0.5, 0.0, 1.0);
    FragColor = vec4(ao, ao, ao, position.z);
}
