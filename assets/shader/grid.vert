#version 450 core
// A textured ground grid for orientation while working on the scene.

layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoords;

layout(location = 5) uniform mat4 model;
layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;

out vec3 worldPosition;
out vec2 texCoords;

void main() {
    vec4 world = model * vec4(aPosition, 1.0);
    worldPosition = world.xyz;
    texCoords = aTexCoords;
    gl_Position = projection * view * world;
}
