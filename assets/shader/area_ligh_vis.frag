#version 450 core
// The area light's own rectangle, in its colour (given on a 0–255 scale), bright
// enough to bloom in the lit image.

out vec4 FragColor;

uniform vec3 lightColor;

const float kGlow = 0.5;

void main() {
    FragColor = vec4(max(lightColor, vec3(0.0)) / 255.0 * kGlow, 1.0);
}
