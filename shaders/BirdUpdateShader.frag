#version 420 core
// The update runs with rasterisation off; a fragment stage is only needed to link.
out vec4 color;
void main()
{
    color = vec4(0.0);
}
