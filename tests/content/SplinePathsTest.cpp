#include "content/splines/SplinePaths.h"

#include "content/splines/BirdSplines.h"
#include "content/splines/CameraSplines.h"
#include "tests/content/FilmSplines.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

TEST(ContentSplinePaths, EvaluatesEveryPathAtTheEnginesCurveSamples)
{
    // The camera flights aim at the birds through this evaluation, so it must be the curve the
    // engine samples: same knots, same basis, all nine components.
    EngineSplines engine;
    std::vector<SplinePath> paths = birdSplines();
    for (SplinePath& path : cameraSplines())
        paths.push_back(std::move(path));
    for (const SplinePath& path : paths) {
        const Spline& spline = engine.load(path);
        for (int i = 0; i < Spline::kSampleCount; i += 5) {
            const SplineRecord mine = path.at(float(i) / 256.0f);
            const SplinePoint& theirs = spline.curve[size_t(i)];
            EXPECT_LT(glm::length(mine.position - theirs.position), 2e-3f) << path.name << " sample " << i;
            EXPECT_LT(glm::length(mine.rotation - theirs.rotation), 2e-3f) << path.name << " sample " << i;
            EXPECT_LT(glm::length(mine.scale - theirs.scale), 1e-4f) << path.name << " sample " << i;
        }
    }
}

TEST(ContentSplinePaths, ReachesTheLastPointAtTheEnd)
{
    SplinePath path{"Line", {}};
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) {
        SplineRecord p;
        p.position = glm::vec3(x, 0.0f, 0.0f);
        path.points.push_back(p);
    }
    EXPECT_FLOAT_EQ(path.at(0.0f).position.x, 0.0f);
    EXPECT_FLOAT_EQ(path.at(1.0f).position.x, 4.0f);
    // By symmetry the middle of the curve is the middle point.
    EXPECT_NEAR(path.at(0.5f).position.x, 2.0f, 1e-5f);
}
