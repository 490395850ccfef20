#version 450 core
// The full-screen quad: clip-space position and texture coordinate, passed through.
// Fragment stages drawn with it read the coordinate as "TexCoords".

layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;

out vec2 TexCoords;

void main() {
    TexCoords = uv;
    gl_Position = vec4(position, 1.0);
}
