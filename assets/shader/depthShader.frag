#version 450 core
// Shadow pass: depth only. The tint location is declared because mesh draws set it.

layout(location = 1) uniform vec3 tint;

void main() {
}
