#pragma once
// Which rows of the mirrored view's image the lake of the main view reads: the frame draws the
// mirrored view only there (a scissor), since every other pixel of it reaches no pixel of the
// picture. The lake's reading lives in shaders/WaterShader.frag; the bounds below follow it.
class Camera;

struct RowSpan {
    int first = 0;  // lowest row, 0 at the bottom of the image
    int count = 0;  // 0 when the main view sees no water
};

// The rows of an image `height` rows high that the main camera's view of the water plane at
// `waterHeight` reads from the mirrored view, with a margin of two rows on either side.
RowSpan mirroredRowsRead(const Camera& mainCamera, float waterHeight, int height);
