#version 450 core
// Basic forward rendering: the diffuse texture under a head light.

in vec3 worldPosition;
in vec3 normal;
in vec2 texCoords;
out vec4 FragColor;

struct Material {
    vec3 diffuseColor;
    sampler2D diffuseTex;
};
uniform Material material;
uniform vec3 viewPosition;
layout(location = 1) uniform vec3 tint;

void main() {
    vec3 n = normalize(normal);
    vec3 toEye = viewPosition - worldPosition;
    float lambert = dot(toEye, toEye) > 0.0 ? abs(dot(n, normalize(toEye))) : 1.0;
    vec3 albedo = material.diffuseColor * tint * texture(material.diffuseTex, texCoords).rgb;
    FragColor = vec4(albedo * (0.15 + 0.85 * lambert), 1.0);
}
