#version 450 core
// Basic forward rendering of a mesh (kept for debugging the geometry without the deferred path).

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;

layout(location = 5) uniform mat4 model;
layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;
uniform mat3 normalMatrix;

out vec3 worldPosition;
out vec3 normal;
out vec2 texCoords;

void main() {
    vec4 world = model * vec4(aPosition, 1.0);
    worldPosition = world.xyz;
    normal = normalMatrix * aNormal;
    texCoords = aTexCoords;
    gl_Position = projection * view * world;
}
