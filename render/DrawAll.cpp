// The registry's draw loop: the pass rules of the geometry and shadow passes.
#include "base/math/Camera.h"
#include "gl/GBuffer.h"
#include "gl/Model.h"
#include "gl/ShaderProgram.h"
#include "scene/ObjectRegistry.h"
#include "scene/SceneObject.h"

#include <epoxy/gl.h>

void ObjectRegistry::drawAll(Camera& camera, bool matrixMode, bool reflectionMode, GBuffer* reflectionGBuffer,
                             bool shadowMode)
{
    currentProgram = nullptr;
    currentModel = nullptr;
    for (const auto& owned : objects) {
        SceneObject* o = owned.get();
        // Flocks and billboards belong to the transparent pass (flocks still cast shadows).
        if (!shadowMode && o->name.find("BirdParticle_") != std::string::npos)
            continue;
        const std::string& program = o->shader ? o->shader->name : std::string();
        if (program == "BillBoardShader")
            continue;
        if (o->model != currentModel) {
            if (currentModel)
                glBindVertexArray(0);
            currentModel = o->model;
            if (currentModel)
                glBindVertexArray(currentModel->vao.vao);
        }
        // The water does not appear in its own reflection.
        if (reflectionMode && program == "WaterShader")
            continue;
        if (o->shader != currentProgram && program != "GrassShader") {
            if (currentProgram)
                glUseProgram(0);
            currentProgram = o->shader;
            if (currentProgram) {
                currentProgram->use();
                // The lake shows the mirrored view's lit image.
                if (program == "WaterShader" && reflectionGBuffer)
                    reflectionGBuffer->setReadUniform(GBuffer::Total, *currentProgram);
            }
        }
        if (!o->visible || !o->active)
            continue;
        if (shadowMode && program == "WaterShader")
            continue;
        o->draw(&camera, matrixMode, reflectionMode, shadowMode);
    }
}
