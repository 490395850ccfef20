#version 450 core
// Depth of the geometry pass drawn ahead of it. The position goes through the very
// expressions of gBuffer.vert, and both declare it invariant, so that every depth
// written here is the one the geometry pass computes for the same vertex.

layout(location = 0) in vec3 aPosition;

layout(location = 5) uniform mat4 model;
layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;

invariant gl_Position;

void main() {
    vec4 world = model * vec4(aPosition, 1.0);
    vec4 viewPos = view * world;
    gl_Position = projection * viewPos;
}
