#version 450 core
// Plain textured copy of the image on unit 0, multiplied by the pass colour.

in vec2 TexCoords;

uniform sampler2D inTex;
// No initialiser (GLSL ES has none): FullscreenPass::render sets it before every draw.
uniform vec3 quadColor;

layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = vec4(texture(inTex, TexCoords).rgb * quadColor, 1.0);
}
