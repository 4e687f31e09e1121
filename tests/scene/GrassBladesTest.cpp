// The grass field without a GL context: tiling, grid sampling, blade generation and the
// choice of mesh per pass.
#include "base/Rand.h"
#include "scene/GrassBlades.h"
#include "tests/support/Capture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A rows x columns grid of one colour.
ColourGrid uniformGrid(const vec3& colour, size_t rows = 4, size_t columns = 4)
{
    return ColourGrid(rows, std::vector<vec3>(columns, colour));
}

// The density map followed by five empty title patterns, unless patterns are given.
std::vector<ColourGrid> maps(const vec3& density, std::vector<ColourGrid> patterns = {})
{
    // The order matters to generateBlades: grid 0 is the density map and grids 1 to 5 are the
    // title patterns.
    std::vector<ColourGrid> grids{uniformGrid(density)};
    // Patterns that were not given become empty grids, which sample as black and so put no blade
    // into the intro mesh.
    patterns.resize(5);
    grids.insert(grids.end(), patterns.begin(), patterns.end());
    return grids;
}

// The field is 160 units square around the origin, and the corner tile is the first 20 by 20 piece
// of it. The blade tests pass both, because blades are placed in the tile while the maps stretch
// over the field.
const GroundRect kField{-80.0f, 80.0f, -80.0f, 80.0f};
const GroundRect kCornerTile{-80.0f, -60.0f, -80.0f, -60.0f};
const vec3 kRed(1.0f, 0.0f, 0.0f);

// The n-th value of the sequence that seedDemoRand(seed) starts, counting from 1.
int nthDraw(unsigned seed, int n)
{
    // This restarts the one shared generator, so a caller that wants a number from the running
    // sequence must draw it before calling here.
    seedDemoRand(seed);
    int value = 0;
    for (int i = 0; i < n; ++i)
        value = demoRand();
    return value;
}

} // namespace

// Tiles run down z within a column before x moves on. Tile 11, for example, is column 11 / 8 = 1
// and row 11 % 8 = 3, so it starts at x -60, z -20. Multiples of 20 are exact in a float, so plain
// equality holds.
TEST(FieldTiles, FieldOf160IsSixtyFourFullTilesColumnByColumn)
{
    const std::vector<FieldTile> tiles = fieldTiles(kField);
    ASSERT_EQ(tiles.size(), 64u);
    for (size_t k = 0; k < tiles.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(tiles[k].rect.x0, -80.0f + 20.0f * float(k / 8));
        EXPECT_EQ(tiles[k].rect.x1, tiles[k].rect.x0 + 20.0f);
        EXPECT_EQ(tiles[k].rect.z0, -80.0f + 20.0f * float(k % 8));
        EXPECT_EQ(tiles[k].rect.z1, tiles[k].rect.z0 + 20.0f);
        // A full tile of 20 by 20 units carries 20 blades per square unit.
        EXPECT_EQ(tiles[k].bladeCount, 8000u);
    }
}

// A side that is no multiple of 20 ends in a narrower tile, whose blade count shrinks with its
// area. A field 50 wide gives columns of 20, 20 and 10, and a last tile of 10 by 20 gets 200 * 20
// = 4000 blades.
TEST(FieldTiles, LastColumnAndRowAreCutAtTheFieldsEdge)
{
    struct Case {
        GroundRect field;
        size_t columns, rows;
        float lastWidth, lastDepth;
        uint32_t lastBlades;  // of the tile in the last column and row
    };
    const Case cases[] = {
        {{0.0f, 50.0f, 0.0f, 40.0f}, 3, 2, 10.0f, 20.0f, 4000},
        {{0.0f, 50.0f, 0.0f, 30.0f}, 3, 2, 10.0f, 10.0f, 2000},
        {{-25.0f, 25.0f, 0.0f, 20.0f}, 3, 1, 10.0f, 20.0f, 4000},
        {{0.0f, 20.5f, 0.0f, 20.0f}, 2, 1, 0.5f, 20.0f, 200},
    };
    for (const Case& c : cases) {
        const std::vector<FieldTile> tiles = fieldTiles(c.field);
        ASSERT_EQ(tiles.size(), c.columns * c.rows);
        const FieldTile& first = tiles.front();
        const FieldTile& last = tiles.back();
        EXPECT_EQ(first.rect.x1 - first.rect.x0, std::min(20.0f, c.field.x1 - c.field.x0));
        // The outer edges are compared exactly, since a gap or overhang at the field's border
        // would show up here; the widths below are differences and get a rounding allowance.
        EXPECT_EQ(last.rect.x1, c.field.x1);
        EXPECT_EQ(last.rect.z1, c.field.z1);
        EXPECT_FLOAT_EQ(last.rect.x1 - last.rect.x0, c.lastWidth);
        EXPECT_FLOAT_EQ(last.rect.z1 - last.rect.z0, c.lastDepth);
        EXPECT_EQ(last.bladeCount, c.lastBlades);
        // Columns outside, rows inside: the second tile is the first column's second row.
        if (c.rows > 1) {
            EXPECT_EQ(tiles[1].rect.x0, c.field.x0);
        }
    }
}

TEST(SampleGrid, CornersAndWholeTexelsReturnTheirTexelExactly)
{
    // 3 rows by 4 columns, every texel different; row 0 is the picture's bottom row.
    ColourGrid grid(3, std::vector<vec3>(4));
    // Red tells the column, green the row and blue the running index, so a swapped or shifted
    // lookup cannot match by accident.
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 4; ++j)
            grid[i][j] = vec3(0.1f * float(j), 0.3f * float(i), 0.01f * float(i * 4 + j));
    struct Case {
        float u, v;
        size_t row, column;
    };
    // The coordinates span the gaps between texel centres, not the texel count: with 4 columns u =
    // 1/3 lands on column 1, and with 3 rows v = 0.5 lands on row 1. At u or v = 1 the last texel
    // must come back without a neighbour beyond the edge.
    const Case cases[] = {
        {0.0f, 0.0f, 0, 0},         {1.0f, 0.0f, 0, 3},         {0.0f, 1.0f, 2, 0}, {1.0f, 1.0f, 2, 3},
        {1.0f / 3.0f, 0.5f, 1, 1},  {2.0f / 3.0f, 0.5f, 1, 2},  {1.0f, 0.5f, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " v " << c.v);
        const vec3 s = sampleGrid(grid, c.u, c.v);
        const vec3 expected = grid[c.row][c.column];
        EXPECT_FLOAT_EQ(s.r, expected.r);
        EXPECT_FLOAT_EQ(s.g, expected.g);
        EXPECT_FLOAT_EQ(s.b, expected.b);
    }
}

TEST(SampleGrid, BetweenTexelsBlendsRowsByVAndColumnsByU)
{
    // Bottom row black, top row white on the left and red on the right.
    const ColourGrid grid = {{vec3(0.0f), vec3(0.0f)}, {vec3(1.0f), kRed}};
    // Halfway up, red is 0.5 on both sides. Green is 0.5 on the left and 0 on the right, so the
    // blend across gives 0.25.
    const vec3 middle = sampleGrid(grid, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(middle.r, 0.5f);
    EXPECT_FLOAT_EQ(middle.g, 0.25f);
    // Unequal coordinates tell the axes apart: red follows v alone and is 0.75, while green is
    // 0.75 * (1 - 0.25) = 0.5625. With u and v exchanged red would be 0.25.
    const vec3 quarter = sampleGrid(grid, 0.25f, 0.75f);
    EXPECT_FLOAT_EQ(quarter.r, 0.75f);
    EXPECT_FLOAT_EQ(quarter.g, 0.75f * 0.75f);
}

TEST(SampleGrid, AnUnreadableMapReadsBlack)
{
    // A grid without rows has nothing to index, so the sampler has to answer before it computes a
    // row or column.
    const vec3 s = sampleGrid(ColourGrid{}, 0.3f, 0.7f);
    EXPECT_EQ(s, vec3(0.0f));
}

TEST(GrassBlades, UndecodableDensityAndPatternMapsLeaveTheTileEmpty)
{
    TempDir dir;
    // The file starts with a valid PNG signature and goes wrong after it, so a check of the first
    // eight bytes alone does not reject it.
    const std::string broken = dir.write("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture");
    const std::string empty = dir.write("empty.png", "");
    std::vector<ColourGrid> grids;
    // The paths fill the slots generateBlades expects, the density map first and then the five
    // patterns.
    for (const std::string& path : {broken, empty, broken, empty, broken, broken}) {
        // The capture lives for one load and keeps whatever the loader prints about the bad file
        // out of the test's output.
        Capture quiet;
        grids.push_back(loadColourGrid(path));
    }
    for (const ColourGrid& g : grids)
        EXPECT_TRUE(g.empty());
    // Empty grids read black: density red and green of 0 keep the blades out of both detail
    // meshes, and pattern red of 0 keeps them out of the intro mesh.
    const BladeMeshes meshes = generateBlades(kCornerTile, kField, 500, BladeParameters{}, grids);
    for (const BladeMesh& m : meshes)
        EXPECT_TRUE(m.empty());
}

// A blade uses up its eight numbers even when no mesh takes it. The position of every later blade
// therefore does not depend on the maps, and a change that skips draws for rejected blades would
// move the rest of the field.
TEST(GrassBlades, EveryBladeDrawsEightRandomNumbersWhateverMeshesItJoins)
{
    // With the red pattern below, these densities put each blade into the intro mesh alone, into
    // all three meshes, into intro and high, and into intro and low.
    const vec3 densities[] = {vec3(0.0f), vec3(1.0f), vec3(1.0f, 0.0f, 0.5f), vec3(0.0f, 1.0f, 0.0f)};
    const unsigned seed = 1234;
    for (const vec3& d : densities)
        for (uint32_t count : {1u, 7u, 250u}) {
            SCOPED_TRACE(testing::Message() << "density " << d.r << "," << d.g << "," << d.b << " blades " << count);
            seedDemoRand(seed);
            generateBlades(kCornerTile, kField, count, BladeParameters{}, maps(d, {uniformGrid(kRed)}));
            // The draw has to come before nthDraw, which reseeds the generator. After 7 blades it
            // must be the 57th number of the sequence.
            const int next = demoRand();
            EXPECT_EQ(next, nthDraw(seed, int(8 * count) + 1));
        }
}

TEST(GrassBlades, TheFirstThreeDrawsPlaceTheBladeAndTheFourthIsItsRandomValue)
{
    const unsigned seed = 99;
    seedDemoRand(seed);
    const BladeMeshes m = generateBlades(kCornerTile, kField, 1, BladeParameters{}, maps(vec3(1.0f)));
    // The same seed replays the eight numbers the single blade has just used, so its corners can
    // be worked out by hand.
    seedDemoRand(seed);
    float r[8];
    for (float& value : r)
        value = demoRandUnit();
    // The corners are compared for exact equality, so these formulas must round just as the
    // generator's do; an equivalent rearrangement could fail in the last bit.
    const float x = -80.0f + r[0] * 20.0f;
    const float z = -80.0f + r[1] * 20.0f;
    const float h = 3.0f + r[2] * 1.5f;
    const float w = 0.09f + r[4] * (0.2f - 0.09f);
    // Density blue is 1, so the blade has its full height in the high mesh. The empty patterns
    // leave the intro mesh without it.
    const BladeMesh& mesh = m[HighMesh];
    ASSERT_EQ(mesh.bladeCount(), 1u);
    // Foot left, foot right, tip right, tip left.
    const vec4 expectedPosition[4] = {{x - w / 2, 0, z, r[3]}, {x + w / 2, 0, z, r[3]}, {x + w / 2, h, z, r[3]},
                                      {x - w / 2, h, z, r[3]}};
    // All four corners share the blade's centre line, and y is a flag here, 0 at the foot and 1 at
    // the tip, not the height.
    const vec4 expectedMid[4] = {{x, 0, z, r[3]}, {x, 0, z, r[3]}, {x, 1, z, r[3]}, {x, 1, z, r[3]}};
    // The first two components run over the blade's own corners; the sixth and seventh draws ride
    // along in the other two, equal at each corner.
    const vec4 expectedUv[4] = {{0, 0, r[5], r[6]}, {1, 0, r[5], r[6]}, {1, 1, r[5], r[6]}, {0, 1, r[5], r[6]}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mesh.position[size_t(i)], expectedPosition[i]);
        EXPECT_EQ(mesh.midPosition[size_t(i)], expectedMid[i]);
        EXPECT_EQ(mesh.uv[size_t(i)], expectedUv[i]);
    }
}

// A density above 0 lets every blade in, with no thinning by its value: red 0.4 still gives 50 of
// 50 blades in the high mesh. Blue shortens the blades of the detail meshes but does not remove
// them, even at 0.
TEST(GrassBlades, DensityRedAndGreenChooseTheDetailMeshesAndBlueScalesTheirHeight)
{
    struct Case {
        vec3 density;
        bool high, low;
        float heightFactor;  // of meshes 1 and 2 against the blade's full height in mesh 0
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, false, false, 0.0f},
        {{1.0f, 1.0f, 1.0f}, true, true, 1.0f},
        {{0.4f, 0.0f, 1.0f}, true, false, 1.0f},
        {{0.0f, 0.2f, 1.0f}, false, true, 1.0f},
        {{1.0f, 1.0f, 0.5f}, true, true, 0.5f},
        {{1.0f, 1.0f, 0.0f}, true, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "density " << c.density.r << "," << c.density.g << "," << c.density.b);
        seedDemoRand(7);
        // Every blade is also in a title pattern, so mesh 0 keeps its full height.
        const BladeMeshes m =
            generateBlades(kCornerTile, kField, 50, BladeParameters{}, maps(c.density, {uniformGrid(kRed)}));
        // The loop below indexes the intro mesh with the detail mesh's vertex numbers. That needs
        // all 50 blades here, and works because each mesh that has blades holds all of them in the
        // same order.
        ASSERT_EQ(m[IntroMesh].bladeCount(), 50u);
        EXPECT_EQ(m[HighMesh].bladeCount(), c.high ? 50u : 0u);
        EXPECT_EQ(m[LowMesh].bladeCount(), c.low ? 50u : 0u);
        // Vertices 2 and 3 of each group of four are the tips. With blue 0.5 a blade 4 units tall
        // in the intro mesh must be 2 units tall here.
        for (BladeMeshIndex detail : {HighMesh, LowMesh})
            for (size_t v = 2; v < m[detail].position.size(); v += 4) {
                const float full = m[IntroMesh].position[v].y;
                EXPECT_FLOAT_EQ(m[detail].position[v].y, c.density.b * full);
                EXPECT_FLOAT_EQ(m[detail].position[v + 1].y, c.density.b * full);
            }
    }
}

TEST(GrassBlades, AnyOfTheFiveTitlePatternsPutsABladeInTheIntroMesh)
{
    for (size_t pattern = 0; pattern < 5; ++pattern) {
        SCOPED_TRACE(pattern);
        // Green and blue are at full strength to show that they do not count; red alone decides.
        std::vector<ColourGrid> patterns(5, uniformGrid(vec3(0.0f, 1.0f, 1.0f)));  // red 0: outside
        // One pattern with a trace of red is enough, wherever it stands among the five.
        patterns[pattern] = uniformGrid(vec3(0.01f, 0.0f, 0.0f));
        seedDemoRand(3);
        const BladeMeshes m = generateBlades(kCornerTile, kField, 20, BladeParameters{}, maps(vec3(0.0f), patterns));
        EXPECT_EQ(m[IntroMesh].bladeCount(), 20u);
        EXPECT_TRUE(m[HighMesh].empty());
        EXPECT_TRUE(m[LowMesh].empty());
    }
    seedDemoRand(3);
    // The opposite case: full density without any pattern fills the detail meshes and leaves the
    // intro mesh empty.
    const BladeMeshes none = generateBlades(kCornerTile, kField, 20, BladeParameters{}, maps(vec3(1.0f)));
    EXPECT_TRUE(none[IntroMesh].empty());
}

TEST(GrassBlades, HeightsWidthsAndFeetStayInTheirRanges)
{
    seedDemoRand(2024);
    const GroundRect tile{40.0f, 60.0f, -20.0f, 0.0f};
    const BladeMeshes m = generateBlades(tile, kField, 8000, BladeParameters{}, maps(vec3(1.0f), {uniformGrid(kRed)}));
    const BladeMesh& mesh = m[IntroMesh];
    ASSERT_EQ(mesh.bladeCount(), 8000u);
    // The starting values lie outside the expected ranges on the far side, so the first blade
    // replaces all four.
    float lowest = 10.0f, highest = 0.0f, narrowest = 1.0f, widest = 0.0f;
    for (size_t v = 0; v < mesh.position.size(); v += 4) {
        const float h = mesh.position[v + 2].y;
        const float x = mesh.midPosition[v].x, z = mesh.midPosition[v].z;
        // The corners are x -/+ w/2; their difference carries the rounding of x near 60.
        const float w = mesh.position[v + 1].x - mesh.position[v].x;
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
        narrowest = std::min(narrowest, w);
        widest = std::max(widest, w);
        // The tile is half open, its lower edges included and its upper ones not, as follows from
        // random values in [0, 1).
        EXPECT_TRUE(x >= tile.x0 && x < tile.x1 && z >= tile.z0 && z < tile.z1) << x << ", " << z;
    }
    EXPECT_GE(lowest, 3.0f);
    EXPECT_LT(highest, 4.5f);
    // Floats between 32 and 64 are about 3.8e-6 apart, so the difference of two rounded corners
    // can be off by that much; 1e-5 covers it.
    EXPECT_GE(narrowest, 0.09f - 1e-5f);
    EXPECT_LT(widest, 0.2f + 1e-5f);
    // 8000 blades reach close to both ends of the ranges.
    EXPECT_LT(lowest, 3.01f);
    // About 8000 * 0.01 / 1.5 = 53 blades are expected within 0.01 of either end of the height
    // range, and about 145 within 0.002 of either end of the width range, so missing an end by
    // chance is very unlikely.
    EXPECT_GT(highest, 4.49f);
    EXPECT_LT(narrowest, 0.092f);
    EXPECT_GT(widest, 0.198f);
}

TEST(GrassMeshLevel, FollowsTheLevelTable)
{
    struct Case {
        bool patternMode, reflectionMode, shadowMode;
        int detail;
        int mesh;
    };
    // The rows also fix the precedence: pattern mode wins over reflection, shadow and detail, and
    // reflection or shadow wins over detail. In the second row reflection and detail 2 would both
    // ask for mesh 2, yet mesh 0 is expected.
    const Case cases[] = {
        // Title cards: mesh 0 in every pass.
        {true, false, false, 1, 0}, {true, true, false, 2, 0}, {true, false, true, 1, 0},
        // Mirrored and shadow views: the sparse mesh whatever the detail.
        {false, true, false, 0, 2}, {false, true, false, 1, 2}, {false, false, true, 0, 2},
        // Main view: the detail level.
        {false, false, false, 0, 0}, {false, false, false, 1, 1}, {false, false, false, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grassMeshLevel(c.patternMode, c.reflectionMode, c.shadowMode, c.detail), c.mesh)
            << "pattern " << c.patternMode << " reflection " << c.reflectionMode << " shadow " << c.shadowMode
            << " detail " << c.detail;
}
