#version 420 core
// One direction of a separable Gaussian blur into a target of a third of the image size.
// "kernelSteps" sets the reach: three texels of the target (multiples of "stepWidth" along
// "stepDirection") on each side per step, weighted so that the outermost lie two standard
// deviations out; one and two steps are known. The weights are constants: computing them per
// pixel cost an exponential a tap.
// The first pass also scales the input down, three texels to one. Its taps sit on the corner
// between two rows and two columns of the input, so that each linear fetch weighs four input
// texels equally: anything two texels wide or more (a distant burning bird) reaches the target
// wherever it stands, at one fetch a tap. The second pass reads texels of its own size: there,
// each pair of neighbouring taps shares one linear fetch placed between them by their weights,
// paired outward from the middle on both sides alike (the filter's rounding of the placement
// then leaves the spot symmetric); an odd reach fetches its outermost taps alone.
// The blur binds a sampler of its own over the input: the render targets' anisotropic filtering
// buys nothing here and costs much on a CPU rasteriser, even for lookups that name their level.

in vec2 screenUv;

uniform sampler2D inputTexture;
uniform uint kernelSteps;
uniform vec2 stepDirection;
uniform float stepWidth;

out vec4 color;

// The taps of both passes for one and for two kernel steps, as (offset in texels of the target,
// weight): Gaussian weights normalised to one, sigma half the reach. A single table walked by a
// loop of the needed length, because a CPU rasteriser runs both sides of a branch.
const int firstWide = 0, firstNarrow = 13, secondWide = 20, secondNarrow = 27;
const vec2 taps[32] = vec2[32](
    // first pass, reach 6: every tap its own fetch on a corner of the input
    vec2(-6.0, 0.01854402), vec2(-5.0, 0.03416694), vec2(-4.0, 0.05633176), vec2(-3.0, 0.08310854),
    vec2(-2.0, 0.10971929), vec2(-1.0, 0.12961803), vec2(0.0, 0.13702282), vec2(1.0, 0.12961803),
    vec2(2.0, 0.10971929), vec2(3.0, 0.08310854), vec2(4.0, 0.05633176), vec2(5.0, 0.03416694),
    vec2(6.0, 0.01854402),
    // first pass, reach 3
    vec2(-3.0, 0.03663285), vec2(-2.0, 0.11128076), vec2(-1.0, 0.21674532), vec2(0.0, 0.27068215),
    vec2(1.0, 0.21674532), vec2(2.0, 0.11128076), vec2(3.0, 0.03663285),
    // second pass, reach 6: -6 -5 | -4 -3 | -2 -1 | 0 | 1 2 | 3 4 | 5 6
    vec2(-5.35180578, 0.05271096), vec2(-3.40398481, 0.13944030), vec2(-1.45842952, 0.23933732),
    vec2(0.0, 0.13702282), vec2(1.45842952, 0.23933732), vec2(3.40398481, 0.13944030),
    vec2(5.35180578, 0.05271096),
    // second pass, reach 3: -3 | -2 -1 | 0 | 1 2 | 3
    vec2(-3.0, 0.03663285), vec2(-1.33924363, 0.32802608), vec2(0.0, 0.27068215), vec2(1.33924363, 0.32802608),
    vec2(3.0, 0.03663285));

void main()
{
    vec2 along = stepDirection * stepWidth;
    vec2 inputSize = vec2(textureSize(inputTexture, 0));
    // Input texels per target texel: 1 in the second pass, 1.5 or 3 in the first.
    float ratio = dot(inputSize, abs(stepDirection)) * stepWidth;
    bool first = ratio > 1.25;
    bool wide = kernelSteps >= 2u;

    int begin = first ? (wide ? firstWide : firstNarrow) : (wide ? secondWide : secondNarrow);
    int end = first ? (wide ? firstNarrow : secondWide) : (wide ? secondNarrow : 32);
    vec2 origin = first ? screenUv - 0.5 / inputSize : screenUv;
    vec4 sum = vec4(0.0);
    for (int i = begin; i < end; ++i)
        sum += taps[i].y * textureLod(inputTexture, origin + along * taps[i].x, 0.0);
    color = sum;
}
