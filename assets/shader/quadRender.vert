#version 450 core
// The full-screen quad: clip-space position and texture coordinate, passed through.
// Fragment stages drawn with it read the coordinate at input location 0.

layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;

layout(location = 0) out vec2 texCoords;

void main() {
    texCoords = uv;
    gl_Position = vec4(position, 1.0);
}
