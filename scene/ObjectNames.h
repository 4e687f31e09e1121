#pragma once
// The registry's keys that several parts of the program share: the scene assembly registers the
// objects under them, the script and the passes find them there. Names are matched exactly
// unless marked as a prefix (a number follows, or getObjectsByName matches in part); types are
// the objects' `type`.
namespace objectNames {

inline constexpr const char* kStatue = "ThreeBitches";
inline constexpr const char* kStatueTexture = "ThreeBitchesTexture";  // prefix: 0 to 3, more scorched
inline constexpr const char* kHorizon = "BillBoardHorizon";
inline constexpr const char* kLightBoard = "BillBoardLight";                // prefix: one per burning bird
inline constexpr const char* kFireBoard = "BillBoardFire";                  // prefix: every fire
inline constexpr const char* kStatueFire = "BillBoardFireThreeBitches";     // prefix: 0 to 2
inline constexpr const char* kNestFire = "BillBoardFireBirdsNest";          // prefix: 0 to 3

// The flocks, in the order the film shows them; every flock's name begins with kFlockType.
inline constexpr const char* kNestFlock = "BirdParticle_BirdsNestOut";
inline constexpr const char* kFireFlocks[3] = {"BirdParticle_BirdsGotFire0", "BirdParticle_BirdsGotFire1",
                                               "BirdParticle_BirdsGotFire2"};
inline constexpr const char* kLakeFlock = "BirdParticle_BirdsIntoLake";
inline constexpr const char* kDawnFlock = "BirdParticle_BirdsOutOfLake";
inline constexpr const char* kMatrixFlock = "BirdParticle_WhatIsTheMatrix";
inline constexpr const char* kReloadedFlock = "BirdParticle_MatrixReloaded";

// The splines of the burning flocks, whose first points the script turns with the statue; prefix:
// 0 to 2.
inline constexpr const char* kFireSpline = "Spline_Bird_BirdsGotFire";

inline constexpr const char* kFlockType = "BirdParticle";
inline constexpr const char* kBillBoardType = "BillBoard";
inline constexpr const char* kSplineType = "Spline";
// The type of the texture that carries a curve's sampled points to the flocks.
inline constexpr const char* kSplineTextureType = "Spline";
inline constexpr const char* kControlPointType = "ControlPoint";
inline constexpr const char* kGrassType = "Grass";

} // namespace objectNames
