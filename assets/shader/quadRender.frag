#version 450 core
// Plain textured copy of the image on unit 0, multiplied by the pass colour.

in vec2 TexCoords;

uniform sampler2D inTex;
uniform vec3 quadColor = vec3(1.0);

layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = vec4(texture(inTex, TexCoords).rgb * quadColor, 1.0);
}
