#pragma once
// Splines for tests. The spline root is a fixed relative path, so a SplineWorkspace makes a
// temporary folder with resources/splines/ the working folder for as long as it lives. Markers
// look up their model, program and textures in the global registries; the helpers below put
// them there, as stand-ins without a context or as the shipped assets with one.
#include "anim/Spline.h"
#include "app/Manifest.h"
#include "gl/ModelRegistry.h"
#include "gl/ShaderRegistry.h"
#include "gl/TextureRegistry.h"
#include "scene/ObjectRegistry.h"
#include "tests/support/MatrixTextureSet.h"
#include "tests/support/TempDir.h"

#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Without a context nothing can be built: the marker model and program names map to null (the
// markers are never drawn) and the textures only carry their names.
inline void registerMarkerStandIns()
{
    registerMatrixTextureNames();
    for (const char* name : {"cameracube", "cameracube_selected"})
        if (textureRegistry.textures.count(name) == 0) {
            auto texture = std::make_unique<Texture>();
            texture->name = name;
            textureRegistry.insert(name, std::move(texture));
        }
    modelRegistry.models.try_emplace("cameracube");
    shaderRegistry.programs.try_emplace("ObjectShader");
}

// With a context, from the build folder (the working folder of the test binaries): the manifest's
// rows for the marker assets.
inline void registerMarkerAssets()
{
    registerMatrixTextures();
    for (const TextureRow& r : textureManifest())
        if ((r.name == "cameracube" || r.name == "cameracube_selected") && textureRegistry.textures.count(r.name) == 0)
            textureRegistry.add(r.path, r.name, r.type, r.target, r.unit, r.wrap, r.magFilter, r.minFilter, r.mipmaps,
                                r.srgb);
    for (const ShaderRow& r : shaderManifest())
        if (r.name == "ObjectShader" && shaderRegistry.programs.count(r.name) == 0)
            shaderRegistry.add(r.basePath, r.name, r.hasGeometry, r.hasTessControl, r.hasTessEvaluation,
                               r.transformFeedback);
    for (const ModelRow& r : modelManifest())
        if (r.name == "cameracube" && modelRegistry.models.count(r.name) == 0)
            modelRegistry.add(r.path, r.name, shaderRegistry.get(r.program), r.pointModel);
}

class SplineWorkspace {
public:
    SplineWorkspace() : home(std::filesystem::current_path())
    {
        std::filesystem::create_directories(dir.file("resources/splines"));
        std::filesystem::current_path(dir.path());
    }
    // Goes back to the old working folder and takes the markers of its splines out of the registry.
    ~SplineWorkspace()
    {
        std::filesystem::current_path(home);
        for (const std::string& splineName : splineNames) {
            std::set<std::string> markerNames;
            for (SceneObject* object : objectRegistry.getObjectsByName(splineName + "_", true))
                markerNames.insert(object->name);
            for (const std::string& markerName : markerNames)
                objectRegistry.removeObjects(markerName);
        }
    }
    SplineWorkspace(const SplineWorkspace&) = delete;
    SplineWorkspace& operator=(const SplineWorkspace&) = delete;

    // Full path of a file below resources/splines/.
    std::string splineFile(const std::string& fileName) const { return dir.file("resources/splines/" + fileName); }
    std::string splineFolder() const { return dir.file("resources/splines"); }
    void writeSplineFile(const std::string& splineName, const std::string& text) const
    {
        dir.write("resources/splines/" + splineName + ".spl", text);
    }

    // A spline built as the scene builds one, after its file has been given this text.
    std::unique_ptr<Spline> spline(const std::string& splineName, const std::string& fileText,
                                   bool withTexture = false)
    {
        writeSplineFile(splineName, fileText);
        return build(splineName, withTexture);
    }
    // A spline built from whatever its file is (or is not).
    std::unique_ptr<Spline> build(const std::string& splineName, bool withTexture = false)
    {
        splineNames.push_back(splineName);
        return std::make_unique<Spline>(splineName, "Spline", nullptr, withTexture, 0.1f, 0.8f, 0.8f, 3.0f);
    }
    // A spline whose control points are these, each once, with its curve computed.
    std::unique_ptr<Spline> splineThrough(const std::string& splineName, const std::vector<SplinePoint>& points,
                                          bool withTexture = false)
    {
        auto s = spline(splineName, "", false);
        for (const SplinePoint& p : points)
            s->addControlPoint(p, 1);
        s->computeCurve(false);
        if (withTexture)
            s->writeTexture(false);
        return s;
    }

private:
    std::filesystem::path home;
    TempDir dir;
    std::vector<std::string> splineNames;
};

// A point whose nine components all differ, derived from one number.
inline SplinePoint pointAt(float x)
{
    SplinePoint p;
    p.position = vec3(x, 2.0f * x + 1.0f, -x);
    p.rotation = vec3(90.0f + x, 180.0f - x, 3.0f * x);
    p.scale = vec3(1.0f + x, 0.5f * x, 2.0f);
    return p;
}

inline std::array<float, 9> components(const SplinePoint& p)
{
    return {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
            p.rotation.z, p.scale.x,    p.scale.y,    p.scale.z};
}

// "Some points" for curve tests: not on a line, so that a wrong weight shows.
inline std::vector<SplinePoint> zigzag(int count)
{
    std::vector<SplinePoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back(pointAt(static_cast<float>(i * 3 + (i % 2 ? 5 : 0))));
    return points;
}

// The text of a spline file with these points, each counted once, written to float precision.
inline std::string fileText(const std::vector<SplinePoint>& points)
{
    std::ostringstream text;
    text.precision(9);
    for (const SplinePoint& p : points) {
        for (float value : components(p))
            text << value << " ";
        text << 1 << "\n";
    }
    return text.str();
}
