#include "anim/Spline.h"
#include "scene/ObjectRegistry.h"
#include "tests/anim/SplineFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

class SplineTest : public ::testing::Test {
protected:
    void SetUp() override { registerMarkerStandIns(); }

    // Counts objects with exactly this name; passing true, as other tests do, also finds longer
    // names such as those with a number at the end. Curve markers share one name, so for them this
    // is their number.
    size_t objectsNamed(const std::string& name) const { return objectRegistry.getObjectsByName(name, false).size(); }

    SplineWorkspace workspace;
};

void expectNear(const SplinePoint& actual, const SplinePoint& expected, float tolerance)
{
    const auto a = components(actual);
    const auto e = components(expected);
    for (size_t c = 0; c < a.size(); ++c)
        EXPECT_NEAR(a[c], e[c], tolerance) << "component " << c;
}

// Copies the curve into plain arrays, so that two states of it can be compared with a single ==.
std::vector<std::array<float, 9>> samplesOf(const Spline& spline)
{
    std::vector<std::array<float, 9>> samples;
    for (const SplinePoint& p : spline.curve)
        samples.push_back(components(p));
    return samples;
}

// Every component of every sample set to a value no computation produces.
void fillWithSentinel(Spline& spline)
{
    SplinePoint sentinel;
    // Comparing against this value shows which samples a recompute wrote and which it left alone.
    sentinel.position = sentinel.rotation = sentinel.scale = vec3(-12345.0f);
    spline.curve.fill(sentinel);
}

} // namespace

TEST_F(SplineTest, KnotVectorIsClampedUniformAndStartsWithFourZerosForFewPoints)
{
    struct Case {
        int points;
        std::vector<float> knots;
    };
    // The knots are compared exactly, so the thirds are formed by the same float division that the
    // knots must equal.
    const float third = 1.0f / 3.0f;
    const float twoThirds = 2.0f / 3.0f;
    // There are n + 4 knots for n points. From four points on, n - 4 interior knots at k / (n - 3)
    // lie between four zeros and four ones: six points give 1/3 and 2/3. Below four points the
    // zeros stay and only n ones follow, so no points at all still leave four zeros.
    const Case cases[] = {
        {4, {0, 0, 0, 0, 1, 1, 1, 1}},
        {5, {0, 0, 0, 0, 0.5f, 1, 1, 1, 1}},
        {6, {0, 0, 0, 0, third, twoThirds, 1, 1, 1, 1}},
        {7, {0, 0, 0, 0, 0.25f, 0.5f, 0.75f, 1, 1, 1, 1}},
        {3, {0, 0, 0, 0, 1, 1, 1}},
        {1, {0, 0, 0, 0, 1}},
        {0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A name per case keeps its file and markers apart from those of the other cases.
        auto spline = workspace.splineThrough("Knots" + std::to_string(c.points), zigzag(c.points));
        EXPECT_EQ(spline->knots, c.knots) << c.points << " points";
    }
}

TEST_F(SplineTest, FourPointsMakeOneBezierSegmentThatStartsAtTheFirstPoint)
{
    const std::vector<SplinePoint> p = zigzag(4);
    auto spline = workspace.splineThrough("Bezier", p);

    // At t = 0 the first point has weight one and the others zero, so the sample equals it exactly
    // and needs no tolerance.
    EXPECT_EQ(components(spline->curve[0]), components(p[0]));
    // The Bernstein weights at t = 1/2 are 1/8, 3/8, 3/8, 1/8; at 1/4 they are 27, 27, 9, 1 over 64.
    expectNear(spline->curve[128], (1.0f / 8) * p[0] + (3.0f / 8) * p[1] + (3.0f / 8) * p[2] + (1.0f / 8) * p[3],
               1e-4f);
    // Sample i is taken at t = i / 256, so sample 64 is t = 1/4. The x positions of the points are
    // 0, 8, 6 and 14, which gives 3.375 + 0.84375 + 0.21875 = 4.4375.
    expectNear(spline->curve[64], (27.0f / 64) * p[0] + (27.0f / 64) * p[1] + (9.0f / 64) * p[2] + (1.0f / 64) * p[3],
               1e-4f);
}

TEST_F(SplineTest, FivePointsMeetOnTheInteriorKnotWithWeightsThatSumToOne)
{
    const std::vector<SplinePoint> p = zigzag(5);
    auto spline = workspace.splineThrough("InteriorKnot", p);

    // Where the two cubic pieces of knots 0,0,0,0,1/2,1,1,1,1 join, only the middle three points count.
    const float expectedWeights[5] = {0.0f, 0.25f, 0.5f, 0.25f, 0.0f};
    float sum = 0.0f;
    for (int j = 0; j < 5; ++j) {
        // The second argument is the order, one more than the degree: 4 means cubic pieces.
        EXPECT_NEAR(spline->basis(j, 4, 0.5f), expectedWeights[j], 1e-6f) << "point " << j;
        sum += spline->basis(j, 4, 0.5f);
    }
    // With a sum below one the curve would be pulled towards zero in each component, as happens
    // with fewer than four points.
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    expectNear(spline->curve[128], 0.25f * p[1] + 0.5f * p[2] + 0.25f * p[3], 1e-4f);
}

TEST_F(SplineTest, FewerThanFourPointsUseTheSameFormulasWithWeightsBelowOne)
{
    const std::vector<SplinePoint> p = zigzag(2);
    auto spline = workspace.splineThrough("TwoPoints", p);
    // Knots 0,0,0,0,1,1: at t = 1/2 the recursion gives 1/8 and 3/8, half of the weight is missing.
    EXPECT_NEAR(spline->basis(0, 4, 0.5f), 0.125f, 1e-6f);
    EXPECT_NEAR(spline->basis(1, 4, 0.5f), 0.375f, 1e-6f);
    // The missing weight is not made up for. The x rotations 90 and 98 give 11.25 + 36.75 = 48,
    // about half of what a point between them would have.
    expectNear(spline->curve[128], 0.125f * p[0] + 0.375f * p[1], 1e-5f);
}

TEST_F(SplineTest, ControlPointWithCountThreeIsStoredThreeTimesWithOneEntryAndOneMarker)
{
    auto spline = workspace.spline("Triple", "");
    const SplinePoint a = pointAt(1.0f);
    const SplinePoint b = pointAt(7.0f);
    spline->addControlPoint(a, 3);
    spline->addControlPoint(b, 1);

    // The copies are stored one after another, so the list is as long as the sum of the
    // multiplicities, 3 + 1.
    ASSERT_EQ(spline->controlPoints.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(components(spline->controlPoints[i]), components(a)) << "copy " << i;
    EXPECT_EQ(components(spline->controlPoints[3]), components(b));
    EXPECT_EQ(spline->multiplicities, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(objectRegistry.getObjectsByName("Triple_controlpoint", true).size(), 2u);
    // Markers are numbered by entry, not by position in the control points: marker 1 belongs to
    // controlPoints[3].
    EXPECT_EQ(objectsNamed("Triple_controlpoint0"), 1u);
    EXPECT_EQ(objectsNamed("Triple_controlpoint1"), 1u);
}

TEST_F(SplineTest, ControlPointMarkerIsAHiddenCubeAtThePointAddedAtTheFront)
{
    auto spline = workspace.spline("Marked", "");
    spline->addControlPoint(pointAt(1.0f), 1);
    const SplinePoint p = pointAt(4.0f);
    spline->addControlPoint(p, 2);

    SceneObject* marker = objectRegistry.getObject("Marked_controlpoint1");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(objectRegistry.objects.front().get(), marker);
    EXPECT_EQ(marker->type, "ControlPoint");
    EXPECT_EQ(marker->position, p.position);
    EXPECT_EQ(marker->rotation, p.rotation);
    EXPECT_EQ(marker->scale, p.scale);
    // Placed when made: the frame that makes it draws it at its point, not at the origin.
    const mat4 made = marker->modelMatrix;
    // Rebuilding the matrix from position, rotation and scale must change nothing, which shows it
    // was already up to date. Its fourth column is the translation.
    marker->updateModelMatrix();
    EXPECT_EQ(made, marker->modelMatrix);
    EXPECT_EQ(vec3(made[3]), p.position);
    EXPECT_FALSE(marker->visible);
    ASSERT_EQ(marker->textures.size(), 2u);
    EXPECT_EQ(marker->textures[0]->name, "cameracube");
    EXPECT_EQ(marker->textures[1]->name, "cameracube_selected");
    EXPECT_EQ(marker->textureEnabled, (std::vector<bool>{true, true}));
    EXPECT_EQ(marker->ambientCoefficient, 0.2f);
    EXPECT_EQ(marker->diffuseCoefficient, 0.7f);
    EXPECT_EQ(marker->specularCoefficient, 0.7f);
    EXPECT_EQ(marker->specularHardness, 3.0f);
    EXPECT_TRUE(marker->textureUniforms);
    EXPECT_TRUE(marker->materialUniforms);
    EXPECT_EQ(marker->boundingBox, nullptr);

    // Adding a point leaves the curve alone until it is recomputed.
    EXPECT_EQ(components(spline->curve[0]), components(SplinePoint{}));
}

TEST_F(SplineTest, SampleReturnsTheEndSamplesAndInterpolatesLinearlyBetweenSamples)
{
    auto spline = workspace.spline("Sampled", "");
    // Values that grow faster than linearly, so that blending any other pair of samples shows.
    for (size_t i = 0; i < spline->curve.size(); ++i)
        spline->curve[i] = pointAt(0.01f * static_cast<float>(i * i));

    struct Case {
        float x;
        SplinePoint expected;
    };
    const auto& c = spline->curve;
    // The position in the curve is x * 256: the whole part picks a sample and the fraction is the
    // weight of the next one. 10.25 gives 0.75 of sample 10 and 0.25 of sample 11. There is no
    // sample 256 to blend with, so from 255 on the last sample is returned, also for x beyond 1.
    const Case cases[] = {
        {0.0f, c[0]},
        {1.0f, c[255]},
        {255.0f / 256.0f, c[255]},
        {255.75f / 256.0f, c[255]},
        {3.0f, c[255]},
        {10.0f / 256.0f, c[10]},
        {10.25f / 256.0f, 0.75f * c[10] + 0.25f * c[11]},
        {254.5f / 256.0f, 0.5f * c[254] + 0.5f * c[255]},
        {0.5f / 256.0f, 0.5f * c[0] + 0.5f * c[1]},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("x * 256 = " + std::to_string(k.x * 256.0f));
        expectNear(spline->sample(k.x), k.expected, 1e-3f);
    }
    // The ends are the stored samples themselves, not blends that happen to come close.
    EXPECT_EQ(components(spline->sample(0.0f)), components(c[0]));
    EXPECT_EQ(components(spline->sample(1.0f)), components(c[255]));
}

TEST_F(SplineTest, PartialRecomputeRecomputesOnlyTheFirstSamples)
{
    struct Case {
        int points;
        size_t recomputed;  // int(768 / n) when at most 256
    };
    // The count is cut off, not rounded: 768 / 5 = 153.6 gives 153. Two points would give 384,
    // which is capped at the 256 samples there are.
    const Case cases[] = {{12, 64}, {5, 153}, {24, 32}, {3, 256}, {2, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points");
        auto spline = workspace.splineThrough("Partial" + std::to_string(c.points), zigzag(c.points));
        // A copy, taken before the curve is overwritten below.
        const auto full = spline->curve;
        fillWithSentinel(*spline);
        const auto sentinel = spline->curve[0];

        // The comparison is exact on both sides of the limit: the recomputed samples must match a
        // full computation bit for bit, and the rest must still hold the sentinel.
        spline->computeCurve(true);
        for (size_t i = 0; i < spline->curve.size(); ++i) {
            const SplinePoint& expected = i < c.recomputed ? full[i] : sentinel;
            ASSERT_EQ(components(spline->curve[i]), components(expected)) << "sample " << i;
        }
    }
}

TEST_F(SplineTest, FullRecomputeKeepsExactlyFiftyTwoCurveMarkersAtEveryFifthSample)
{
    auto spline = workspace.splineThrough("CurveMarkers", zigzag(6));
    EXPECT_EQ(objectsNamed("CurveMarkers_curvepoint"), 0u);

    spline->showCurvePoints = true;
    // Repeated, because each recompute has to replace the markers of the one before; adding to
    // them would give 104 in the second run. Samples 0, 5, ... 255 make 255 / 5 + 1 = 52.
    for (int run = 0; run < 3; ++run) {
        spline->computeCurve(false);
        EXPECT_EQ(objectsNamed("CurveMarkers_curvepoint"), 52u) << "run " << run;
    }

    // Added at the front one by one, so the list holds them from the last sample back.
    const auto markers = objectRegistry.getObjectsByName("CurveMarkers_curvepoint", false);
    for (size_t m = 0; m < markers.size(); ++m) {
        // Marker 0 stands at sample 255 and marker 51 at sample 0.
        const SplinePoint& s = spline->curve[255 - 5 * m];
        EXPECT_EQ(markers[m]->type, "CurvePoint");
        EXPECT_EQ(markers[m]->position, s.position);
        EXPECT_EQ(markers[m]->rotation, s.rotation);
        EXPECT_EQ(markers[m]->scale, s.scale * 0.3f);
        ASSERT_EQ(markers[m]->textures.size(), 1u);
        EXPECT_EQ(markers[m]->textures[0]->name, "cameracube");
    }
    EXPECT_EQ(objectRegistry.objects.front().get(), markers.front());

    spline->showCurvePoints = false;
    // Clearing the flag alone removes nothing; the next full recompute takes the markers away.
    spline->computeCurve(false);
    EXPECT_EQ(objectsNamed("CurveMarkers_curvepoint"), 0u);
}

TEST_F(SplineTest, EditHelpersShowAndHideBothKindsOfMarkers)
{
    auto spline = workspace.splineThrough("Helpers", zigzag(4));
    // These pointers stay good through the test, since control point markers are only switched on
    // and off. Curve markers are made and removed instead, so they are counted afresh each time.
    const auto controlMarkers = objectRegistry.getObjectsByName("Helpers_controlpoint", true);
    ASSERT_EQ(controlMarkers.size(), 4u);

    spline->setEditHelpersVisible(true);
    EXPECT_TRUE(spline->showControlPoints);
    EXPECT_TRUE(spline->showCurvePoints);
    for (SceneObject* marker : controlMarkers) {
        EXPECT_TRUE(marker->visible);
        EXPECT_TRUE(marker->active);
    }
    EXPECT_EQ(objectsNamed("Helpers_curvepoint"), 52u);

    spline->setEditHelpersVisible(false);
    EXPECT_FALSE(spline->showControlPoints);
    EXPECT_FALSE(spline->showCurvePoints);
    for (SceneObject* marker : controlMarkers) {
        EXPECT_FALSE(marker->visible);
        EXPECT_FALSE(marker->active);
    }
    EXPECT_EQ(objectsNamed("Helpers_curvepoint"), 0u);
}

TEST_F(SplineTest, UpdateSelectsTheMarkerOfTheSelectedControlPointOnceItExists)
{
    auto spline = workspace.spline("Selecting", "");
    // An index without a control point behind it is allowed: the update leaves the selection null
    // until the marker is there.
    spline->selectedIndex = 1;
    spline->update(0.016f);
    EXPECT_EQ(spline->selectedObject, nullptr);

    spline->addControlPoint(pointAt(1.0f), 1);
    spline->addControlPoint(pointAt(2.0f), 1);
    spline->update(0.016f);
    SceneObject* marker = objectRegistry.getObject("Selecting_controlpoint1");
    EXPECT_EQ(spline->selectedObject, marker);
    EXPECT_TRUE(marker->isSelected);
    EXPECT_FALSE(objectRegistry.getObject("Selecting_controlpoint0")->isSelected);

    // Outside the editor the update moves nothing: not the curve, not the spline's own matrix.
    const auto before = samplesOf(*spline);
    // The two points were added without computing the curve, so an update that recomputed it would
    // show as a difference here.
    spline->update(0.016f);
    EXPECT_EQ(samplesOf(*spline), before);
    EXPECT_TRUE(spline->dirty);
}

TEST_F(SplineTest, TextureUpdateBeforeTheTextureExistsDoesNothing)
{
    auto spline = workspace.splineThrough("NoTexture", zigzag(4));
    // The argument asks for an update of an existing texture. The spline was built without one, so
    // the call must neither make one nor register a name for it.
    spline->writeTexture(true);
    EXPECT_FALSE(spline->hasTexture);
    EXPECT_EQ(textureRegistry.textures.count("NoTextureSplineTexture"), 0u);
}
