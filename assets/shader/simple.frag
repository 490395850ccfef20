#version 450 core
// Unlit emissive surfaces after the set change (the neon sign, the lamps' glass, the
// night sky): the material colour times its base-colour image, made bright enough
// to bloom. Untextured materials get the white fallback image, so for them it is the
// colour alone. Drawn into the lit HDR image after the lighting pass.

in vec2 TexCoords;
out vec4 FragColor;

struct Material {
    vec3 diffuseColor;
    sampler2D diffuseTex;
};
uniform Material material;
layout(location = 1) uniform vec3 tint;

const float kGlow = 0.15;

void main() {
    // Base-colour images are sRGB-encoded; the lit image is linear.
    vec3 image = pow(texture(material.diffuseTex, TexCoords).rgb, vec3(2.2));
    FragColor = vec4(max(material.diffuseColor * tint * image, vec3(0.0)) * kGlow, 1.0);
}
