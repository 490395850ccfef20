#version 450 core
// Geometry pass: writes the six G-buffer targets. World-space normals carry the
// normal map (tangent space: red along u, green along the bitangent, blue out of the
// surface); the roughness is stored raw and scaled in the lighting pass.

in VertexData {
    vec3 worldPosition;
    vec3 viewPosition;
    vec4 lightSpacePosition;
    vec2 texCoords;
    vec3 normal;
    vec3 tangent;
    vec3 bitangent;
} fs;

struct Material {
    vec3 ambient;
    vec3 diffuseColor;
    vec3 specular;
    float shininess;
    float roughness;
    sampler2D diffuseTex;
    sampler2D normalTex;
    sampler2D roughnessTex;
};
uniform Material material;
layout(location = 1) uniform vec3 tint;
layout(location = 7) uniform mat4 view;

layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outDiffuseRoughness;
layout(location = 3) out vec4 outLightSpacePosition;
layout(location = 4) out vec4 outViewNormal;
layout(location = 5) out vec4 outViewPosition;

vec3 safeNormalize(vec3 v, vec3 fallback) {
    float len = length(v);
    return len > 1e-6 ? v / len : fallback;
}

vec3 shadingNormal() {
    vec3 n = safeNormalize(fs.normal, vec3(0.0, 1.0, 0.0));
    if (!gl_FrontFacing) {
        n = -n; // thin geometry seen from behind shades as its visible side
    }
    float tangentLength = length(fs.tangent);
    float bitangentLength = length(fs.bitangent);
    if (tangentLength < 1e-6 || bitangentLength < 1e-6) {
        return n; // no texture coordinates, no tangent frame: the surface normal is all there is
    }
    // Gram-Schmidt keeps the frame orthonormal after interpolation.
    vec3 t = safeNormalize(fs.tangent - n * dot(n, fs.tangent), vec3(0.0));
    vec3 b = safeNormalize(fs.bitangent - n * dot(n, fs.bitangent) - t * dot(t, fs.bitangent), vec3(0.0));
    if (dot(t, t) < 0.5 || dot(b, b) < 0.5) {
        return n;
    }
    vec3 m = texture(material.normalTex, fs.texCoords).xyz * 2.0 - 1.0;
    if (dot(m, m) < 1e-6) {
        return n; // no normal map image: flat
    }
    return safeNormalize(t * m.x + b * m.y + n * m.z, n);
}

void main() {
    vec3 n = shadingNormal();
    // Base-colour images are sRGB-encoded; lighting works on linear values.
    vec3 albedo = material.diffuseColor * tint * pow(texture(material.diffuseTex, fs.texCoords).rgb, vec3(2.2));
    float roughness = texture(material.roughnessTex, fs.texCoords).r;

    outPosition = vec4(fs.worldPosition, 1.0);
    outNormal = vec4(n, 1.0);
    outDiffuseRoughness = vec4(clamp(albedo, 0.0, 1.0), roughness);
    outLightSpacePosition = fs.lightSpacePosition;
    outViewNormal = vec4(normalize(mat3(view) * n), 1.0);
    outViewPosition = vec4(fs.viewPosition, 1.0);
}
