/*
 * Turns changes on disk into rebuilt shader programs and re-read splines, and tells the caller
 * what must be redrawn or stepped again. Each poll goes through the changed shader files, then the
 * changed spline files, and gathers both into one Result. Within a poll the change flags are
 * raised and not lowered, while error is set anew with each message and so describes the newest
 * one.
 */
#include "app/edit/LiveReload.h"

#include "anim/Spline.h"
#include "gl/ShaderRegistry.h"
#include "scene/ObjectRegistry.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// The program the flocks step with, and the splines they fly along.
const char* const kFlockProgram = "BirdUpdateShader";
const char* const kFlockSplinePrefix = "Spline_Bird";
} // namespace

LiveReload::LiveReload(const std::string& shaderFolder, const std::string& splineFolder)
    : shaders(shaderFolder, {".vert", ".geom", ".tcs", ".tes", ".frag"}), splines(splineFolder, {".spl"})
{
}

LiveReload::Result LiveReload::poll()
{
    Result result;
    for (const std::string& path : shaders.changed()) {
        const std::string file = std::filesystem::path(path).filename().string();
        // Several programs may read the same stage file; each is rebuilt and adds its own message.
        for (ShaderProgram* program : shaderRegistry.programsReading(path)) {
            const RebuildResult rebuilt = program->rebuild();
            if (rebuilt.outcome == RebuildResult::Outcome::Rebuilt) {
                result.messages.push_back("Reloaded " + program->name + " from " + file);
                result.error = false;
                result.changed = true;
                result.flocksChanged = result.flocksChanged || program->name == kFlockProgram;
            } else {
                result.messages.push_back(file + ": " + rebuilt.message);
                result.error = true;
            }
        }
    }
    for (const std::string& path : splines.changed()) {
        const std::string name = std::filesystem::path(path).stem().string();
        auto* spline = dynamic_cast<Spline*>(objectRegistry.getObject(name));
        if (!spline)
            continue;
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        // Text equal to what the spline holds, as after the editor's own save, needs no reload and
        // no message.
        if (text.str() == spline->splineFileText())
            continue;
        spline->reloadSplineFile();
        result.messages.push_back("Reloaded spline " + name);
        result.error = false;
        result.changed = true;
        result.splinesChanged = true;
        // rfind with position 0 matches at the start alone: Spline_Bird2 counts, OldSpline_Bird
        // does not.
        result.flocksChanged = result.flocksChanged || name.rfind(kFlockSplinePrefix, 0) == 0;
    }
    return result;
}
