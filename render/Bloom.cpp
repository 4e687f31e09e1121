/*
 * Renders an input image plus its glow into `resultTexture`, through one framebuffer that carries
 * the bright image on colour attachment 0 and the result on attachment 1. `apply` selects the
 * attachment with glDrawBuffer before it draws, wraps the whole bright pass in a samples query,
 * and by the answer either blurs and adds or hands over to `passThrough`. Both routes fill
 * `resultTexture` and end with depth testing on and the default framebuffer bound. Construction
 * already needs the GL context and both registered shaders.
 */
#include "gl/FBO.h"
#include "render/Bloom.h"

#include "anim/Bird.h"
#include "base/Globals.h"
#include "gl/Model.h"
#include "gl/ShaderRegistry.h"
#include "scene/ObjectNames.h"
#include "scene/ObjectRegistry.h"

#include <epoxy/gl.h>

#include <vector>

bool bloomEnabled = true;

namespace {

// Points the sampler at the unit; a sampler the program lacks is passed over without a report.
void setSampler(const ShaderProgram& program, const char* sampler, GLint unit)
{
    // glUniform1i writes to the current program, so the caller must have called use() on this one;
    // the argument serves only the lookup.
    const GLint location = glGetUniformLocation(program.program, sampler);
    if (location >= 0)
        glUniform1i(location, unit);
}

} // namespace

// Members are built in the order the class declares them, so the programs must stay declared ahead
// of the quads that take them here.
Bloom::Bloom(uint32_t windowWidth, uint32_t windowHeight, Texture* depthTexture)
    : width(windowWidth), height(windowHeight), fbo(static_cast<int32_t>(windowWidth), static_cast<int32_t>(windowHeight)),
      thresholdProgram(shaderRegistry.get("ThresholdShader")),
      addProgram(*shaderRegistry.get("AddShader"), ShareGLObjects{}), thresholdQuad(*thresholdProgram),
      addQuad(addProgram), threshold(1.5f), addFactor(1.5f),
      copySource(static_cast<int32_t>(windowWidth), static_cast<int32_t>(windowHeight))
{
    brightTexture = std::make_unique<Texture>(width, height, 0, "bloom", "bloom", GL_RGB, GL_RGB, GL_CLAMP_TO_EDGE,
                                              GL_LINEAR, GL_LINEAR, false);
    resultTexture = std::make_unique<Texture>(width, height, 0, "bloom", "bloom", GL_RGB, GL_RGB, GL_REPEAT, GL_LINEAR,
                                              GL_LINEAR, false);
    // Two kernel steps on a third of the window size: a 1920 x 1080 window blurs at 640 x 360.
    blur = std::make_unique<Blur>(width, height, 2, "bloom", 0, GL_RGB, GL_RGB, GL_CLAMP_TO_EDGE);

    fbo.addDrawBuffer(GL_COLOR_ATTACHMENT0);
    fbo.addDrawBuffer(GL_COLOR_ATTACHMENT1);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glDrawBuffers(static_cast<GLsizei>(fbo.drawBuffers.size()), fbo.drawBuffers.data());
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    attachTexture(GL_COLOR_ATTACHMENT0, *brightTexture);
    attachTexture(GL_COLOR_ATTACHMENT1, *resultTexture);
    // Without a depth attachment GL lets every depth test pass, so a null texture means the
    // glowing objects are drawn unoccluded.
    if (depthTexture)
        attachTexture(GL_DEPTH_ATTACHMENT, *depthTexture);
    bindDefaultFramebuffer();
}

void Bloom::apply(const Texture& input, const Camera& camera)
{
    // Threshold into the bright image; the attached depth is the main view's and stays. The
    // threshold discards what it would leave black, so the query sees only what glows.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glViewport(0, 0, fbo.width, fbo.height);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    // Colour only: clearing depth too would wipe the main view's values that the glowing objects
    // are tested against.
    glClear(GL_COLOR_BUFFER_BIT);
    thresholdProgram->use();
    // Switching the test off also stops depth writes, so the full-screen quad cannot overwrite the
    // shared depth.
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input.id);
    setSampler(*thresholdProgram, "inputTexture", 0);
    thresholdProgram->setUniform("threshold", threshold);
    brightQuery.begin();
    thresholdQuad.draw(GL_TRIANGLES);

    // The glowing objects on top, hidden where the scene stands in front of them.
    glEnable(GL_BLEND);
    // Plain addition: a bright texel of 0.25 under a flame of 0.5 becomes 0.75.
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    // A fragment at exactly the stored depth must pass, or an object already present in that depth
    // would be rejected by its own surface.
    glDepthFunc(GL_LEQUAL);
    if (!matrixMode)
        drawGlowingObjects(camera);
    // Ended only after the objects, so a fire over an otherwise dim image still counts as glow.
    brightQuery.end();
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
    bindDefaultFramebuffer();

    // The blur needs the bright image finished anyway, so waiting for the answer costs nothing.
    const bool glowing = brightQuery.anyPassed();
    if (glowing)
        blur->apply(*brightTexture);

    // The blur leaves its own smaller viewport behind, so the window's is set again before
    // anything else relies on it.
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glClear(GL_COLOR_BUFFER_BIT);
    if (!glowing) {
        passThrough(input);
        return;
    }

    // The blurred glow added onto the input, into the result.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
    glViewport(0, 0, fbo.width, fbo.height);
    glDrawBuffer(GL_COLOR_ATTACHMENT1);
    addProgram.use();
    glDisable(GL_DEPTH_TEST);
    addProgram.setUniform("fac", addFactor);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input.id);
    setSampler(addProgram, "inputTexture1", 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, blur->result->id);
    // The blur's sampler overrides the texture's own filtering and wrapping on unit 1 until it is
    // unbound after the draw; left there, it would govern the next texture on that unit.
    blur->sampler.bind(1);
    setSampler(addProgram, "inputTexture2", 1);
    addQuad.draw(GL_TRIANGLES);
    Sampler::unbind(1);

    glEnable(GL_DEPTH_TEST);
    bindDefaultFramebuffer();
}

void Bloom::passThrough(const Texture& input)
{
    // Attachment 1 of the blur's framebuffer is `blur->result`; clearing it keeps the glow of an
    // earlier call from lingering there.
    glBindFramebuffer(GL_FRAMEBUFFER, blur->fbo.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT1);
    glClear(GL_COLOR_BUFFER_BIT);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, copySource.framebuffer);
    // Attached anew on each call, because the caller may pass a different input texture.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, input.id, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo.framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT1);
    const auto w = static_cast<GLint>(input.width), h = static_cast<GLint>(input.height);
    // Source and target rectangles are equal, so texels are copied one to one without scaling.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glEnable(GL_DEPTH_TEST);
    bindDefaultFramebuffer();
}

void Bloom::drawGlowingObjects(const Camera& camera)
{
    const std::vector<SceneObject*> flocks = objectRegistry.getObjectsByName(objectNames::kFlockType, true);
    if (!flocks.empty()) {
        flocks.front()->shader->use();
        for (SceneObject* o : flocks) {
            // Only burning flocks glow.
            auto* flock = dynamic_cast<Bird*>(o);
            if (o->visible && o->active && flock && flock->birdMode == 1) {
                // Raised only around this draw, so that the flock's later draws do not run as glow
                // passes.
                flock->glowPass = true;
                o->draw(&camera, false, false, false);
                flock->glowPass = false;
            }
        }
        glUseProgram(0);
    }

    const std::vector<SceneObject*> fires = objectRegistry.getObjectsByName(objectNames::kFireBoard, true);
    if (!fires.empty()) {
        fires.front()->shader->use();
        // Program and vertex array are bound once from the first fire, which presumes that the
        // listed fires share them.
        glBindVertexArray(fires.front()->model->vao.vao);
        for (SceneObject* o : fires)
            if (o->visible && o->active)
                o->draw(&camera, false, false, false);
        glUseProgram(0);
        glBindVertexArray(0);
    }
}
