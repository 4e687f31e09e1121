#version 420 core
// One direction of a separable Gaussian blur into a target of a third of the image size.
// "kernelSteps" sets the reach: three texels of the target (multiples of "stepWidth" along
// "stepDirection") on each side per step, weighted so that the outermost lie two standard
// deviations out.
// The first pass also scales the input down, three texels to one. Its taps sit on the corner
// between two rows and two columns of the input, so that each linear fetch weighs four input
// texels equally: anything two texels wide or more (a distant burning bird) reaches the target
// wherever it stands, at one fetch a tap. The second pass reads texels of its own size: there,
// pairs of neighbouring taps share one linear fetch placed between them by their weights.
// Lookups name their level: render targets are anisotropically filtered, which buys nothing
// here and costs much on a CPU rasteriser.

in vec2 screenUv;

uniform sampler2D inputTexture;
uniform uint kernelSteps;
uniform vec2 stepDirection;
uniform float stepWidth;

out vec4 color;

const int texelsPerStep = 3;

float gaussian(float x, float sigma)
{
    return exp(-0.5 * x * x / (sigma * sigma));
}

void main()
{
    int reach = texelsPerStep * int(max(kernelSteps, 1u));
    float sigma = 0.5 * float(reach);
    vec2 along = stepDirection * stepWidth;

    vec2 inputSize = vec2(textureSize(inputTexture, 0));
    // Input texels per target texel: 1 in the second pass, 1.5 or 3 in the first.
    float ratio = dot(inputSize, abs(stepDirection)) * stepWidth;

    vec4 sum = vec4(0.0);
    float total = 0.0;
    if (ratio > 1.25) {
        vec2 corner = screenUv - 0.5 / inputSize;
        for (int i = -reach; i <= reach; ++i) {
            float weight = gaussian(float(i), sigma);
            sum += weight * textureLod(inputTexture, corner + along * float(i), 0.0);
            total += weight;
        }
    } else {
        float w0 = gaussian(0.0, sigma);
        sum = w0 * textureLod(inputTexture, screenUv, 0.0);
        total = w0;
        for (int i = 1; i < reach; i += 2) {
            float a = gaussian(float(i), sigma);
            float b = gaussian(float(i + 1), sigma);
            float offset = (float(i) * a + float(i + 1) * b) / (a + b);
            sum += (a + b) * (textureLod(inputTexture, screenUv + along * offset, 0.0) +
                              textureLod(inputTexture, screenUv - along * offset, 0.0));
            total += 2.0 * (a + b);
        }
    }
    color = sum / total;
}
