#version 450 core
// Shows a depth texture: near is dark, far is light. Orthographic depth is already linear.

in vec2 TexCoords;
out vec4 FragColor;

uniform sampler2D depthMap;

void main() {
    float depth = texture(depthMap, TexCoords).r;
    FragColor = vec4(vec3(depth), 1.0);
}
