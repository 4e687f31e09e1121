#pragma once
// The five title cards that the grass spells out at the start (textures/grass/IntroTexture1
// to 5.png). Each is a map over the grass field, with the field's extent and orientation
// (column 0 at x = -80, the picture's bottom row at z = -80), whose red channel says where the
// card's blades stand. The words are laid out as the title camera is to show them and carried
// onto the ground through that camera, so each card reads upright and undistorted from it.
// That camera looks toward +z with its right toward -x: in the map the words come out
// mirrored, and stretched toward the far side of the field.
#include "base/ImageWriter.h"
#include "content/fonts/TrueTypeFont.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

// Where a world point appears from the title camera (target (0, 114, -85.15), yaw 0,
// pitch -1.033, 60 degrees vertical field of view): x to the right, y up, both in units of
// tan(30 degrees), so y is the normalised device y and x the device x times the aspect ratio.
// For points in front of the camera.
glm::vec2 titleViewOf(glm::vec3 world);
// Where a direction from the title camera's eye appears, in the same units; for directions
// that point into the half space in front of the camera.
glm::vec2 titleViewAlong(glm::vec3 direction);
// The title camera's line of sight (unit length): the centre of the view.
glm::vec3 titleViewDirection();
// The inverse on the ground: the point at height 0 seen at `view`.
glm::vec3 titleGroundAt(glm::vec2 view);

// The words of the five cards, one string per line; the first is the film's name.
const std::vector<std::vector<std::string>>& titleCardLines();

// One card's words, bold and wide, as the title camera shows them: centred in the view and
// as large as the field lets them be.
class TitleCardLayout {
public:
    TitleCardLayout(const TrueTypeFont& font, const std::vector<std::string>& lines);

    // Ink coverage in [0, 1] at a point of the view (titleViewOf's units).
    float coverage(glm::vec2 view) const;
    // The ink's bounding rectangle in the view.
    glm::vec2 inkMin() const;
    glm::vec2 inkMax() const;

private:
    GreyBitmap block;      // the lines, set one under the other, y down
    glm::vec2 inkCentre;   // of the block's ink, in its pixels
    glm::vec2 inkHalf;     // half the ink's size, in pixels
    float viewPerPixel = 1.0f;
};

// size x size greyscale (the grass reads the red channel, which is the grey): the card
// carried onto the ground.
Image makeTitleCard(const TitleCardLayout& layout, int size);

// IntroTexture1.png to IntroTexture5.png under resourceDir/textures/grass/, lettered in the
// TrueType font at fontPath; false, with a line on the error stream, when the font cannot be
// read or a file not written.
bool writeTitleCards(const std::string& resourceDir, const std::string& fontPath);
