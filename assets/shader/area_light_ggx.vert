#version 450 core
// Full-screen quad of the screen-space passes (deferred lighting, SSAO, SSAO blur):
// passes the texture coordinate on as "TexCoords". The camera matrices are declared
// at their fixed locations because the camera uploads them into every program that
// draws with this stage; the quad itself is already in clip space.

layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;

layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;

out vec2 TexCoords;

void main() {
    TexCoords = uv;
    gl_Position = vec4(position, 1.0);
}
