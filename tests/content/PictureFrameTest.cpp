// The picture frame model: where it stands round the canvas, and the COLLADA file the engine
// reads it from.
#include "content/models/MeshCollada.h"
#include "content/models/PictureFrame.h"

#include "tests/content/MeshChecks.h"
#include "tests/support/Files.h"
#include "tests/support/TempDir.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

// The bounds start inverted, so the first point added sets both of them. With no points added, low
// stays above high.
struct Extent {
    glm::vec3 low{1e30f};
    glm::vec3 high{-1e30f};
    void add(glm::vec3 p)
    {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
};

// Built on the first call and then shared by reference for the rest of the run, so the tests
// compare against one and the same mesh and must not change it.
const Mesh& worldFrame()
{
    static const Mesh mesh = makePictureFrameWorld();
    return mesh;
}

// The margin shrinks the rectangle on all four sides, and the comparisons are strict, so with a
// positive margin a point lying on the outline counts as outside.
bool insideCanvas(glm::vec2 p, float margin)
{
    return p.x > CanvasLeft + margin && p.x < CanvasRight - margin && p.y > CanvasBottom + margin &&
           p.y < CanvasTop - margin;
}

} // namespace

TEST(PictureFrame, HangsOnTheWallRoundTheCanvas)
{
    Extent e;
    for (const glm::vec3& p : worldFrame().positions)
        e.add(p);
    EXPECT_NEAR(e.low.x, CanvasLeft - MouldingWidth, 1e-4f);
    EXPECT_NEAR(e.high.x, CanvasRight + MouldingWidth, 1e-4f);
    EXPECT_NEAR(e.low.y, CanvasBottom - MouldingWidth, 1e-4f);
    EXPECT_NEAR(e.high.y, CanvasTop + MouldingWidth, 1e-4f);
    EXPECT_NEAR(e.low.z, 0.0f, 1e-5f) << "its back lies on the wall";
    EXPECT_GT(e.high.z, 0.95f) << "the carving stands out well in front of the canvas";
    EXPECT_LT(e.high.z, 1.2f);
}

TEST(PictureFrame, OpeningIsExactlyTheCanvasAndNothingCoversIt)
{
    const Mesh& mesh = worldFrame();
    // No part of the frame comes in front of the canvas inside its outline.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        // Each run of three indices is one triangle, so t / 3 in the failure message is the
        // triangle's number.
        const glm::vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                        c = mesh.positions[mesh.indices[t + 2]];
        // The centroid decides whether a triangle lies over the canvas, but the depth check takes
        // the foremost of its corners, since a tilted triangle can reach further forward than its
        // centre. Faces running along the outline have their centroid on it, and the margin keeps
        // rounding from pulling them in.
        const glm::vec3 centre = (a + b + c) / 3.0f;
        if (insideCanvas(glm::vec2(centre), 1e-4f)) {
            ASSERT_LE(std::max({a.z, b.z, c.z}), CanvasDepth) << "triangle " << t / 3 << " covers the canvas";
        }
    }
    // The sight edge rises from behind the canvas to in front of it at all four corners of the
    // outline, so its faces run exactly along the canvas's edges.
    const glm::vec2 corners[4] = {{CanvasLeft, CanvasBottom}, {CanvasRight, CanvasBottom},
                                  {CanvasRight, CanvasTop}, {CanvasLeft, CanvasTop}};
    for (const glm::vec2& corner : corners) {
        // Several vertices can share one corner in x and y at different depths, so the whole mesh
        // is searched. A vertex exactly at CanvasDepth sets neither flag.
        bool behind = false, inFront = false;
        for (const glm::vec3& p : mesh.positions)
            if (glm::distance(glm::vec2(p), corner) < 1e-5f) {
                behind |= p.z < CanvasDepth;
                inFront |= p.z > CanvasDepth;
            }
        EXPECT_TRUE(behind && inFront) << corner.x << ", " << corner.y;
    }
}

TEST(PictureFrame, FacesOutwardWithAGoldTextureCoordinateEverywhere)
{
    const Mesh& mesh = worldFrame();
    EXPECT_GT(meshchecks::windingAgreement(mesh), 0.99);
    EXPECT_LT(mesh.triangleCount(), 40000u) << "a small file";
    // Only v is bounded; u may run past one.
    for (const glm::vec2& uv : mesh.uvs)
        ASSERT_TRUE(uv.y >= 0.0f && uv.y <= 1.0f) << "v is how sheltered a spot is, within the picture";
}

TEST(PictureFrame, ModelSpaceGoesBackToTheWallThroughTheRoomsPlacement)
{
    // The room turns the model 90 degrees about z and scales it by (0.005, 0.00675, 0.005).
    const glm::mat4 expected = glm::scale(glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)),
                                          glm::vec3(0.005f, 0.00675f, 0.005f));
    // The comparison is exact. The scale acts first, then the turn: model point (200, 0, 0)
    // shrinks to (1, 0, 0) and lands at (0, 1, 0), so the model's x runs up the wall and its y
    // runs toward negative x.
    EXPECT_EQ(pictureFramePlacement(), expected);
    const Mesh model = makePictureFrameModel();
    const Mesh& world = worldFrame();
    // Vertices are compared by index, so both builders must produce them in the same order and
    // number. The loop samples one vertex in 97.
    ASSERT_EQ(model.vertexCount(), world.vertexCount());
    for (size_t i = 0; i < model.vertexCount(); i += 97) {
        const glm::vec3 placed = glm::vec3(expected * glm::vec4(model.positions[i], 1.0f));
        ASSERT_LT(glm::distance(placed, world.positions[i]), 1e-4f) << i;
        // Normals as the room program turns them: by the inverse transpose.
        const glm::vec3 n = glm::normalize(glm::transpose(glm::inverse(glm::mat3(expected))) * model.normals[i]);
        // The y scale differs from the other two, so turning normals with the plain matrix would
        // tilt them. A dot product of 0.999 allows about 2.6 degrees.
        ASSERT_GT(glm::dot(n, world.normals[i]), 0.999f) << i;
    }
}

TEST(PictureFrame, ColladaFileImportsAsConsecutiveTrianglesWithNormalsAndUvs)
{
    TempDir dir;
    ASSERT_TRUE(writePictureFrame(dir.path()));
    // The importer owns the scene it returns, so it has to outlive each use of the scene and mesh
    // pointers below.
    Assimp::Importer importer;
    // Joining identical vertices is not among the flags; it would let faces share vertices and
    // break the three-per-face layout checked below.
    const aiScene* scene =
        importer.ReadFile(dir.file("models/Frame.dae"), aiProcess_CalcTangentSpace | aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh* mesh = scene->mMeshes[0];
    const Mesh expected = makePictureFrameModel();
    ASSERT_EQ(mesh->mNumFaces, expected.triangleCount());
    // The engine draws the vertices three by three, in order, with no index buffer.
    ASSERT_EQ(mesh->mNumVertices, 3 * mesh->mNumFaces);
    // Face 2, for example, must use vertices 6, 7 and 8.
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        ASSERT_EQ(mesh->mFaces[f].mNumIndices, 3u);
        for (unsigned k = 0; k < 3; ++k)
            ASSERT_EQ(mesh->mFaces[f].mIndices[k], 3 * f + k);
    }
    ASSERT_TRUE(mesh->HasNormals());
    ASSERT_TRUE(mesh->HasTextureCoords(0));
    // The raw vertices are the model's own, corner by corner.
    for (unsigned f = 0; f < mesh->mNumFaces; f += 101)
        for (unsigned k = 0; k < 3; ++k) {
            // The model is indexed while the imported mesh is flat, so the index list leads from
            // an imported corner back to its source vertex.
            const uint32_t source = expected.indices[3 * f + k];
            const aiVector3D& p = mesh->mVertices[3 * f + k];
            const aiVector3D& uv = mesh->mTextureCoords[0][3 * f + k];
            // Model units are much smaller than world units: 1e-3 here is less than 1e-5 on the
            // wall.
            ASSERT_LT(glm::distance(glm::vec3(p.x, p.y, p.z), expected.positions[source]), 1e-3f);
            ASSERT_LT(glm::distance(glm::vec2(uv.x, uv.y), expected.uvs[source]), 1e-5f);
        }
}

TEST(PictureFrame, WritesTheSameBytesOnEveryRunWithAFixedDate)
{
    TempDir first, second;
    ASSERT_TRUE(writePictureFrame(first.path()));
    ASSERT_TRUE(writePictureFrame(second.path()));
    // The sets must be equal, so a stray extra file fails too.
    EXPECT_EQ(filesUnder(first.path()), (std::set<std::string>{"models/Frame.dae"}));
    const std::string text = readBytes(first.file("models/Frame.dae"));
    EXPECT_EQ(text, readBytes(second.file("models/Frame.dae")));
    // Two files written within the same second could match even with a clock time in them, so the
    // dates are also checked against the constant.
    const std::string stamp = MeshColladaTimestamp;
    EXPECT_NE(text.find("<created>" + stamp + "</created>"), std::string::npos);
    EXPECT_NE(text.find("<modified>" + stamp + "</modified>"), std::string::npos);
    EXPECT_LT(text.size(), 3u * 1024u * 1024u);
}
