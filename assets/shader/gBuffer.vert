#version 450 core
// Geometry pass: world, view and light-space positions and the tangent frame for the G-buffer.

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;
layout(location = 3) in vec3 aTangent;
layout(location = 4) in vec3 aBitangent;

layout(location = 5) uniform mat4 model;
layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;
uniform mat3 normalMatrix;
uniform mat4 lightSpaceMatrix;

out VertexData {
    vec3 worldPosition;
    vec3 viewPosition;
    vec4 lightSpacePosition;
    vec2 texCoords;
    vec3 normal;
    vec3 tangent;
    vec3 bitangent;
} vs;

// The depth pre-draw (gBufferDepth.vert) must land on exactly these depths.
invariant gl_Position;

void main() {
    vec4 world = model * vec4(aPosition, 1.0);
    vec4 viewPos = view * world;
    vs.worldPosition = world.xyz;
    vs.viewPosition = viewPos.xyz;
    vs.lightSpacePosition = lightSpaceMatrix * world;
    vs.texCoords = aTexCoords;
    vs.normal = normalMatrix * aNormal;
    vs.tangent = normalMatrix * aTangent;
    vs.bitangent = normalMatrix * aBitangent;
    gl_Position = projection * viewPos;
}
