#version 450 core
// A textured ground grid: lines every 100 units, brighter every 1000, antialiased with derivatives.

in vec3 worldPosition;
in vec2 texCoords;
out vec4 FragColor;

uniform sampler2D diffuseTexture;
layout(location = 1) uniform vec3 tint;

float gridLine(vec2 coord, float spacing) {
    vec2 g = abs(fract(coord / spacing - 0.5) - 0.5) / max(fwidth(coord / spacing), vec2(1e-6));
    return 1.0 - clamp(min(g.x, g.y), 0.0, 1.0);
}

void main() {
    vec3 base = texture(diffuseTexture, texCoords).rgb * tint;
    float line = max(gridLine(worldPosition.xz, 100.0) * 0.4, gridLine(worldPosition.xz, 1000.0));
    FragColor = vec4(mix(base * 0.2, vec3(0.8), line), 1.0);
}
