#version 450 core
// Depth only: no colour is written while the geometry pass's depth is laid down.
// The tint location is declared because mesh draws set it.

layout(location = 1) uniform vec3 tint;

void main() {
}
