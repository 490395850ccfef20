#version 450 core
// Light shapes and other emissive geometry. The model matrix is found both by name
// (the light shapes) and at location 5 (meshes drawn through the model path).
// Meshes carry texture coordinates for an emissive texture (the night sky); the
// light shapes' vertex array has none, so theirs read as zero and go unused.

layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aTexCoords;

layout(location = 5) uniform mat4 modelMatrix;
layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;

out vec2 TexCoords;

void main() {
    TexCoords = aTexCoords;
    gl_Position = projection * view * modelMatrix * vec4(aPosition, 1.0);
}
