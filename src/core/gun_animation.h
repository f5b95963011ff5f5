#pragma once
// The principle-of-operation animation of the study course: a bullet runs along
// the bore of a sectioned barrel, the piston rod goes back while the bullet is
// between the gas block and the muzzle, a chart of pressure and velocity
// unrolls with the bullet, and past the muzzle the bullet falls along a curve
// and leaves a dashed trace. The positions of the moving pictures are the
// whole state; one timer tick moves them one step.
//
// The picture generator draws the barrel, rod and bullet to the window rows
// given here, so the pictures and the moving controls cannot drift apart.

#include <cstdint>
#include <optional>

namespace dpu {

// Window places of the barrel section and of the bore and gas tube inside it.
inline constexpr int BarrelLeft = -16;
inline constexpr int BarrelTop = 392;
inline constexpr int BarrelWidth = 324;
inline constexpr int BarrelHeight = 100;
inline constexpr int MuzzleX = BarrelLeft + BarrelWidth;  // 308: the barrel's right end
inline constexpr int BoreTop = 464;                      // the bullet's rows, 13 of them
inline constexpr int BoreHeight = 13;
inline constexpr int GasTubeTop = 432;  // the rod's rows, 12 of them
inline constexpr int GasTubeHeight = 12;

inline constexpr int RodWidth = 162;
inline constexpr int BulletWidth = 34;
inline constexpr int BulletHeight = 13;
inline constexpr int ChartWidth = 287;
inline constexpr int ChartHeight = 260;
inline constexpr int ChartLeft = 16;
inline constexpr int ChartTop = 152;
inline constexpr int ChartShownHeight = 257;  // the chart control shows its top rows only

// Ticks (of 100 ms) before anything moves when the window opens.
inline constexpr std::uint8_t GunStartDelay = 50;

// Where the moving pictures stand: the bullet's left and top edges, the rod's
// left edge and the width of the chart control.
struct GunScene {
    int bulletLeft{26};
    int bulletTop{464};
    int rodLeft{-8};
    int chartWidth{25};

    friend bool operator==(const GunScene&, const GunScene&) = default;
};

// The scene as the window is designed, and as Enter puts it back.
inline constexpr GunScene GunSceneStart{};

// One dash of the trace: the pixels left .. left + width - 1 of row y.
struct TraceDash {
    int left;
    int y;
    int width;

    friend bool operator==(const TraceDash&, const TraceDash&) = default;
};

// What a tick asks of the window beyond placing the pictures of the scene.
struct GunTick {
    bool moved{false};                 // the scene took a step
    std::optional<TraceDash> trace;    // a dash to draw on the window's surface
    bool flightPicture{false};         // show the bullet as it flies ("pulya2.bmp")
};

// The bullet's top edge once its left edge is past the muzzle area (above 315):
// a slowly falling curve.
int bulletTopAt(int bulletLeft);

// One tick of the timer: while startDelay is above 0 it counts down and
// nothing moves; from a bullet left edge of 700 on the animation has finished.
GunTick gunTick(GunScene& scene, std::uint8_t& startDelay);

}  // namespace dpu
