// The edit build's reading of spline files changed on disk, without a window.
#include "anim/Spline.h"
#include "app/edit/LiveReload.h"
#include "scene/ObjectRegistry.h"
#include "tests/anim/SplineFixtures.h"
#include "tests/support/Capture.h"
#include "tests/support/DemoState.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

// A change the watch cannot miss, whatever the file system's clock resolution.
void touchLater(const std::string& path, int seconds)
{
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
}

} // namespace

TEST(LiveReload, ASplineChangedOnDiskIsReadAgainButNotTheEditorsOwnWrite)
{
    resetDemoState();
    registerMarkerStandIns();
    TempDir shaders;
    SplineWorkspace workspace;
    for (const char* name : {"Spline_Camera_Shot", "Spline_Bird_Path"})
        objectRegistry.add(workspace.spline(name, fileText(zigzag(4))).release());
    auto* camera = dynamic_cast<Spline*>(objectRegistry.getObject("Spline_Camera_Shot"));
    auto* bird = dynamic_cast<Spline*>(objectRegistry.getObject("Spline_Bird_Path"));
    ASSERT_NE(camera, nullptr);
    LiveReload reload(shaders.path(), workspace.splineFolder());

    // The editor's P with S writes the points as they are: nothing to read.
    {
        Capture quiet;
        ASSERT_TRUE(camera->writeSplineFile("Spline_Camera_Shot.spl"));
    }
    touchLater(workspace.splineFile("Spline_Camera_Shot.spl"), 2);
    LiveReload::Result result = reload.poll();
    EXPECT_TRUE(result.messages.empty());
    EXPECT_FALSE(result.changed);

    // A person's change: the spline takes the file's points, with a marker for each.
    workspace.writeSplineFile("Spline_Camera_Shot", fileText(zigzag(6)));
    touchLater(workspace.splineFile("Spline_Camera_Shot.spl"), 4);
    result = reload.poll();
    EXPECT_EQ(result.messages, std::vector<std::string>{"Reloaded spline Spline_Camera_Shot"});
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(result.splinesChanged);
    EXPECT_FALSE(result.flocksChanged) << "a camera's path leaves the flocks as they were";
    EXPECT_EQ(camera->multiplicities.size(), 6u);
    EXPECT_EQ(camera->controlPoints.size(), 6u);
    EXPECT_EQ(objectRegistry.getObjectsByName("Spline_Camera_Shot_controlpoint", true).size(), 6u);
    const std::vector<SplinePoint> six = zigzag(6);
    EXPECT_EQ(camera->controlPoints.back().position, six.back().position);

    // A bird's path changes what the flocks do from the moment they fly.
    workspace.writeSplineFile("Spline_Bird_Path", fileText(zigzag(5)));
    touchLater(workspace.splineFile("Spline_Bird_Path.spl"), 6);
    result = reload.poll();
    EXPECT_TRUE(result.flocksChanged);
    EXPECT_EQ(bird->multiplicities.size(), 5u);
    resetDemoState();
}
