/*
 * Gives the shared scene values their starting defaults and passes six of them through a snapshot
 * archive.
 */
#include "base/Globals.h"

#include "base/StateArchive.h"

uint32_t screenWidth = 0;
uint32_t screenHeight = 0;
float waterHeight = 1.0f;
bool matrixMode = false;

bool grassPatternMode = false;
int grassPatternIndex = 0;
float grassHeightFactor = 1.0f;
bool roomMode = false;
bool cameraFollowsTimeline = true;
float sunsetValue = 0.0f;
float filmBrightness = 1.0f;

DrawCounts drawCounts;

void keepScriptSwitches(StateArchive& archive)
{
    // Records hold bare bytes without field names, so changing this order or a type misreads older
    // ones.
    archive.io(matrixMode, grassPatternMode, grassPatternIndex, grassHeightFactor, roomMode, filmBrightness);
}
