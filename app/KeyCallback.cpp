/*
 * Turns key presses into changes of the shared switches that the renderer reads, and reads the
 * held keys the frame loop asks about. A GLFW event enters at keyCallback, which tries the sign
 * keys first and then translates the key to its letter on the layout in use before it chooses a
 * switch. The held keys go through keyHeld instead, so they work with whatever input source is
 * installed.
 */
#include "app/KeyCallback.h"

#include "app/FrameComposition.h"
#include "app/StatisticsOverlay.h"
#include "base/Globals.h"
#include "base/KeyInput.h"
#include "render/Bloom.h"
#include "scene/Grass.h"
#include "scene/Light.h"
#include "scene/PointLight.h"
#include "scene/Tree.h"

#include <GLFW/glfw3.h>

#include <iostream>

namespace {

// Points into an object owned elsewhere, so it must be set to null or moved on before that object
// goes away.
bool* ssaoKeyTarget = nullptr;

constexpr float kWindStep = 0.1f;

void cycleDetailLevel()
{
    // The remainder keeps the level within 0 to 2, the valid indices of names: 0, 1, 2, then 0
    // again.
    detailLevel = (detailLevel + 1) % 3;
    const char* const names[3] = {"Detail: All\n", "Detail: High\n", "Detail: Low\n"};
    std::cout << names[detailLevel];
}

} // namespace

void setSsaoKeyTarget(bool* mainGBufferSsaoEnabled) { ssaoKeyTarget = mainGBufferSsaoEnabled; }

void keyCallback(GLFWwindow*, int key, int, int action, int mods)
{
    if (action != GLFW_PRESS)
        return;

    // GLFW's own Shift state at the moment of the event.
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;
    const SignKeys& signs = signKeys();
    // Tested before the letters, because signKeys holds untranslated GLFW key codes.
    if (key == signs.plus || key == signs.minus) {
        // Without Shift the press still ends here and changes nothing.
        if (shift)
            changeWindInfluence(key == signs.plus ? kWindStep : -kWindStep);
        return;
    }

    // GLFW names the key by its US place; the letters act as the layout in use labels them.
    switch (letterKeys().letterOf(key)) {
    case GLFW_KEY_M:
        matrixMode = !matrixMode;
        break;
    case GLFW_KEY_O:
        if (ssaoKeyTarget != nullptr) {
            *ssaoKeyTarget = !*ssaoKeyTarget;
            std::cout << "SSAO state: " << *ssaoKeyTarget << "\n";
        }
        break;
    case GLFW_KEY_Q:
        cycleDetailLevel();
        break;
    case GLFW_KEY_U:
        shadowMappingEnabled = !shadowMappingEnabled;
        break;
    case GLFW_KEY_V:
        bloomEnabled = !bloomEnabled;
        break;
    case GLFW_KEY_F1:
        cameraFollowsTimeline = !cameraFollowsTimeline;
        break;
    case GLFW_KEY_F2:
        hudEnabled = !hudEnabled;
        break;
    case GLFW_KEY_F3:
        displayMode = display::Picture;
        break;
    case GLFW_KEY_F4:
        displayMode = display::Positions;
        break;
    case GLFW_KEY_F5:
        displayMode = display::Diffuse;
        break;
    case GLFW_KEY_F6:
        displayMode = display::Specular;
        break;
    case GLFW_KEY_F7:
        // The shadow map exists only while shadows are on.
        if (shadowMappingEnabled)
            displayMode = display::ShadowMap;
        break;
    case GLFW_KEY_F8:
        displayMode = display::Normals;
        break;
    case GLFW_KEY_F9:
        displayMode = display::AmbientOcclusion;
        break;
    default:
        break;
    }
}

void readLightKeys()
{
    // Assigned on every call, not toggled, so releasing K restores the falloff.
    pointLightAttenuationOff = keyHeld(GLFW_KEY_K);
}

void writeTimingSeparator()
{
    // The digit key codes are consecutive. Returning at the first held one gives a single
    // separator even when several are down.
    for (int key = GLFW_KEY_0; key <= GLFW_KEY_9; ++key)
        if (keyHeld(key)) {
            std::cout << "\n\n";
            return;
        }
}
