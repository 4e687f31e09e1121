#version 420 core
// One fetch, one write: the least a full-screen pass can do with a pixel.
uniform sampler2D sourceTexture;
out vec4 color;

void main()
{
    color = texelFetch(sourceTexture, ivec2(gl_FragCoord.xy), 0);
}
