#include "content/BirdSplines.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <locale>
#include <sstream>

namespace {

// Landmarks of the scene the paths are drawn around.
const glm::vec3 NestAxis(14.4937f, 0.0f, -38.6797f);  // the pillar carrying the nest; y unused
const glm::vec3 StatueAxis(-45.0f, 0.0f, 26.0f);
const glm::vec3 StatueFires[3] = {{-48.6985f, 17.5f, 26.133f}, {-43.078f, 17.5f, 22.7379f}, {-43.054f, 17.5f, 29.2158f}};
const glm::vec3 FiresCentre = (StatueFires[0] + StatueFires[1] + StatueFires[2]) / 3.0f;
constexpr float WaterHeight = 1.0f;
// Out on the lake north-east of the island: the burning birds go down here at night and the
// dawn flock rises from the same water.
const glm::vec3 LakeLanding(122.0f, WaterHeight, -72.0f);

struct Stop {
    glm::vec3 position;
    float width;  // the corridor the flock spreads across
};

// A stop on a loop round a fire: `angle` degrees from the fire's outward direction (away from
// the statue), turning in the flock's sense, `radius` out from the flame, at world height `height`.
struct LoopStop {
    float angle;
    float radius;
    float height;
    float width;
};

BirdSplinePoint pointAt(glm::vec3 position, float width)
{
    BirdSplinePoint p;
    p.position = position;
    p.scale = glm::vec3(width);
    return p;
}

BirdSpline fromStops(const char* name, std::initializer_list<Stop> stops)
{
    BirdSpline spline{name, {}};
    for (const Stop& s : stops)
        spline.points.push_back(pointAt(s.position, s.width));
    return spline;
}

BirdSpline aroundFire(const char* name, int fire, float turn, std::initializer_list<LoopStop> stops)
{
    const glm::vec3 centre = StatueFires[fire];
    const glm::vec3 outward = glm::normalize(glm::vec3(centre.x - StatueAxis.x, 0.0f, centre.z - StatueAxis.z));
    const float start = std::atan2(outward.z, outward.x);
    BirdSpline spline{name, {}};
    for (const LoopStop& s : stops) {
        const float a = start + turn * glm::radians(s.angle);
        const glm::vec3 p(centre.x + s.radius * std::cos(a), s.height, centre.z + s.radius * std::sin(a));
        spline.points.push_back(pointAt(p, s.width));
    }
    return spline;
}

BirdSpline nestOut()
{
    const glm::vec3 n = NestAxis;
    return fromStops("Spline_Bird_BirdsNestOut", {
        {n + glm::vec3(0.3f, 24.0f, 0.3f), 1.0f},     // rise from the bowl at the top of the pillar
        {n + glm::vec3(2.5f, 28.0f, 4.0f), 1.5f},     // lift clear of the rim
        {n + glm::vec3(10.0f, 31.0f, 14.0f), 2.5f},   // stream out south over the field
        {n + glm::vec3(28.0f, 29.0f, 26.0f), 4.0f},   // a long arc out to the east
        {n + glm::vec3(46.0f, 26.0f, 16.0f), 5.5f},
        {n + glm::vec3(52.0f, 24.0f, -6.0f), 6.0f},   // bank north, wheeling round the pillar
        {n + glm::vec3(40.0f, 25.0f, -28.0f), 6.5f},  // behind the pillar, along the northern shore
        {n + glm::vec3(14.0f, 27.0f, -38.0f), 7.0f},
        {n + glm::vec3(-14.0f, 29.0f, -30.0f), 7.0f},
        {n + glm::vec3(-34.0f, 27.0f, -8.0f), 7.0f},  // round the west side
        {n + glm::vec3(-36.0f, 25.0f, 18.0f), 6.5f},
        {n + glm::vec3(-20.0f, 24.0f, 38.0f), 6.0f},  // back in over the middle of the field
        {n + glm::vec3(4.0f, 26.0f, 44.0f), 6.0f},
        {n + glm::vec3(26.0f, 29.0f, 36.0f), 5.5f},   // a second, wider lap, climbing
        {n + glm::vec3(48.0f, 33.0f, 8.0f), 5.0f},
        {n + glm::vec3(50.0f, 37.0f, -26.0f), 5.0f},
        {n + glm::vec3(30.0f, 42.0f, -52.0f), 4.5f},  // and away high over the lake
    });
}

// The three burning flocks start in their flame (the timeline carries the first two points
// round with the turning statue) and loop round it, each in its own rhythm.
BirdSpline gotFire0()
{
    return aroundFire("Spline_Bird_BirdsGotFire0", 0, 1.0f, {
        {0.0f, 0.8f, 18.6f, 1.0f},     // catch fire just above the flame
        {25.0f, 2.5f, 20.0f, 1.5f},    // lift off it
        {80.0f, 7.0f, 23.0f, 2.5f},    // swing out into a first loop
        {150.0f, 10.0f, 26.0f, 3.0f},  // a wide, high arc round the fire
        {220.0f, 12.0f, 27.0f, 3.0f},
        {290.0f, 11.0f, 24.0f, 3.0f},
        {360.0f, 12.0f, 19.0f, 3.5f},  // sink into a low pass outside the statue
        {430.0f, 14.0f, 14.0f, 3.5f},
        {500.0f, 14.0f, 13.0f, 3.5f},  // lowest and widest, round the plinth
        {570.0f, 11.0f, 18.0f, 3.0f},
        {640.0f, 8.0f, 24.0f, 2.5f},   // climb into a tight turn high above the flame
        {710.0f, 6.0f, 29.0f, 2.0f},
        {780.0f, 6.0f, 26.0f, 1.5f},
        {840.0f, 3.0f, 21.0f, 1.2f},   // settle back toward the flame
    });
}

BirdSpline gotFire1()
{
    return aroundFire("Spline_Bird_BirdsGotFire1", 1, -1.0f, {
        {0.0f, 0.8f, 18.6f, 1.0f},     // catch fire just above the flame
        {30.0f, 2.5f, 20.5f, 1.5f},    // lift off it, turning the other way
        {90.0f, 6.0f, 24.0f, 2.0f},    // climb steeply in a tight turn
        {160.0f, 9.0f, 28.0f, 2.5f},
        {230.0f, 10.0f, 30.0f, 3.0f},  // top of the climb
        {300.0f, 9.0f, 26.0f, 3.0f},
        {370.0f, 11.0f, 21.0f, 3.0f},  // fall away into a low sweep
        {440.0f, 13.0f, 16.0f, 3.5f},
        {510.0f, 12.0f, 15.0f, 3.0f},
        {580.0f, 9.0f, 20.0f, 3.0f},   // climb again
        {650.0f, 7.0f, 25.0f, 2.5f},
        {720.0f, 8.0f, 28.0f, 2.0f},
        {790.0f, 5.0f, 23.0f, 1.5f},   // spiral back down to the flame
        {840.0f, 2.5f, 20.0f, 1.2f},
    });
}

BirdSpline gotFire2()
{
    return aroundFire("Spline_Bird_BirdsGotFire2", 2, 1.0f, {
        {0.0f, 0.8f, 18.6f, 1.0f},     // catch fire just above the flame
        {30.0f, 2.5f, 19.5f, 1.5f},    // lift off it
        {90.0f, 6.0f, 21.0f, 2.0f},    // spiral outward
        {160.0f, 9.0f, 24.0f, 2.5f},
        {230.0f, 12.0f, 22.0f, 3.0f},
        {300.0f, 15.0f, 18.0f, 3.5f},  // the widest, lowest ring
        {370.0f, 15.0f, 15.0f, 3.5f},
        {440.0f, 13.0f, 17.0f, 3.0f},  // spiral back in, climbing
        {510.0f, 10.0f, 21.0f, 3.0f},
        {580.0f, 8.0f, 26.0f, 2.5f},
        {650.0f, 7.0f, 29.0f, 2.0f},   // high above the statue's hands
        {720.0f, 7.0f, 25.0f, 2.0f},
        {790.0f, 5.0f, 21.0f, 1.5f},   // down to the flame
        {840.0f, 2.5f, 19.5f, 1.2f},
    });
}

BirdSpline intoLake()
{
    return fromStops("Spline_Bird_BirdsIntoLake", {
        {FiresCentre + glm::vec3(0.0f, 12.0f, 0.0f), 2.0f},  // leave the statue's fires, high in the night
        {glm::vec3(-30.0f, 27.0f, 12.0f), 2.5f},             // bank away east
        {glm::vec3(-14.0f, 21.0f, 0.0f), 3.0f},              // glide down across the island
        {glm::vec3(2.0f, 15.0f, -10.0f), 3.5f},              // low over the grass, lights sweeping the field
        {glm::vec3(20.0f, 13.0f, -18.0f), 3.5f},
        {glm::vec3(40.0f, 12.0f, -28.0f), 3.5f},             // past the nest's pillar
        {glm::vec3(58.0f, 9.0f, -40.0f), 3.0f},              // reach the shore
        {glm::vec3(72.0f, 4.0f, -50.0f), 3.0f},              // dive toward the lake
        {glm::vec3(84.0f, WaterHeight + 0.6f, -58.0f), 3.0f},  // skim the water, lights mirrored in it
        {glm::vec3(98.0f, WaterHeight + 0.5f, -64.0f), 3.5f},
        {glm::vec3(110.0f, WaterHeight + 0.4f, -69.0f), 3.0f},
        {LakeLanding, 2.0f},                                 // and into the water
    });
}

BirdSpline outOfLake()
{
    return fromStops("Spline_Bird_BirdsOutOfLake", {
        {LakeLanding, 3.0f},                                 // break the surface where the fire went down
        {LakeLanding + glm::vec3(-8.0f, 4.0f, 5.0f), 5.0f},  // burst up out of the water
        {glm::vec3(96.0f, 12.0f, -58.0f), 7.0f},             // climb toward the island
        {glm::vec3(74.0f, 22.0f, -44.0f), 8.0f},             // over the shore
        {glm::vec3(50.0f, 31.0f, -28.0f), 8.0f},
        {glm::vec3(24.0f, 39.0f, -10.0f), 8.0f},             // over the island
        {glm::vec3(-2.0f, 45.0f, 4.0f), 8.0f},
        {glm::vec3(-26.0f, 50.0f, 12.0f), 8.0f},             // high over the field, where time stands still
        {glm::vec3(-50.0f, 54.0f, 16.0f), 8.0f},
        {glm::vec3(-74.0f, 58.0f, 14.0f), 7.0f},             // drift on toward the western shore
    });
}

BirdSpline whatIsTheMatrix()
{
    return fromStops("Spline_Bird_WhatIsTheMatrix", {
        {glm::vec3(-130.0f, 18.0f, 30.0f), 6.0f},   // come in low over the western lake
        {glm::vec3(-100.0f, 22.0f, 24.0f), 7.0f},
        {glm::vec3(-70.0f, 26.0f, 14.0f), 8.0f},    // cross the western shore
        {glm::vec3(-40.0f, 28.0f, 4.0f), 8.0f},     // north of the statue
        {glm::vec3(-10.0f, 30.0f, -4.0f), 8.0f},    // over the middle of the field
        {glm::vec3(20.0f, 30.0f, -8.0f), 8.0f},
        {glm::vec3(50.0f, 32.0f, -14.0f), 8.0f},
        {glm::vec3(80.0f, 34.0f, -24.0f), 8.0f},    // the eastern shore
        {glm::vec3(110.0f, 38.0f, -34.0f), 7.0f},
        {glm::vec3(135.0f, 42.0f, -42.0f), 6.0f},   // out over the eastern lake
    });
}

BirdSpline matrixReloaded()
{
    return fromStops("Spline_Bird_MatrixReloaded", {
        {glm::vec3(120.0f, 16.0f, 90.0f), 5.0f},    // enter low from the south-east, over the lake
        {glm::vec3(90.0f, 18.0f, 70.0f), 6.0f},
        {glm::vec3(60.0f, 20.0f, 58.0f), 7.0f},     // over the shore, past the tree
        {glm::vec3(30.0f, 23.0f, 28.0f), 8.0f},     // sweep in toward the middle
        {glm::vec3(0.0f, 25.0f, 14.0f), 8.0f},
        {glm::vec3(-24.0f, 27.0f, 2.0f), 8.0f},     // north of the statue
        {glm::vec3(-48.0f, 28.0f, -16.0f), 8.0f},
        {glm::vec3(-72.0f, 30.0f, -40.0f), 7.0f},   // curve out over the north-western shore
        {glm::vec3(-94.0f, 33.0f, -70.0f), 6.0f},
        {glm::vec3(-115.0f, 36.0f, -100.0f), 5.0f}, // and away over the lake
    });
}

} // namespace

std::vector<BirdSpline> birdSplines()
{
    return {nestOut(), gotFire0(), gotFire1(), gotFire2(), intoLake(), outOfLake(), whatIsTheMatrix(), matrixReloaded()};
}

std::string splineFileText(const std::vector<BirdSplinePoint>& points)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    for (const BirdSplinePoint& p : points) {
        for (const glm::vec3& v : {p.position, p.rotation, p.scale})
            out << v.x << ' ' << v.y << ' ' << v.z << ' ';
        out << p.count << '\n';
    }
    return out.str();
}

bool writeBirdSplines(const std::string& resourceDir)
{
    const std::string folder = resourceDir + "/splines/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    for (const BirdSpline& spline : birdSplines()) {
        const std::string path = folder + spline.name + ".spl";
        std::ofstream file(path, std::ios::binary);
        file << splineFileText(spline.points);
        if (!file) {
            std::cerr << "writeBirdSplines(): can't write " << path << std::endl;
            ok = false;
        }
    }
    return ok;
}
