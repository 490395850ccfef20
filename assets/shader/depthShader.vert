#version 450 core
// Shadow pass: positions in the shadow-casting light's clip space.

layout(location = 0) in vec3 aPosition;

layout(location = 5) uniform mat4 model;
uniform mat4 lightSpaceMatrix;

void main() {
    gl_Position = lightSpaceMatrix * model * vec4(aPosition, 1.0);
}
