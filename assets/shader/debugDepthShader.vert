#version 450 core
// Shows a depth texture (the shadow map) on a full-screen quad.

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexCoords;

out vec2 TexCoords;

void main() {
    TexCoords = aTexCoords;
    gl_Position = vec4(aPosition, 1.0);
}
