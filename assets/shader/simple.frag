#version 450 core
// Unlit emissive surface (the neon sign): the material colour, made bright enough
// to bloom. Drawn into the lit HDR image after the lighting pass.

out vec4 FragColor;

struct Material {
    vec3 diffuseColor;
};
uniform Material material;
layout(location = 1) uniform vec3 tint;

const float kGlow = 0.15;

void main() {
    FragColor = vec4(max(material.diffuseColor * tint, vec3(0.0)) * kGlow, 1.0);
}
