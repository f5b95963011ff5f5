#include "core/gun_animation.h"

#include <cmath>

namespace dpu {
namespace {

constexpr int FinishedLeft = 700;   // the end of the flight
constexpr int RodFrom = 150;        // the rod moves while the bullet is past the gas block ...
constexpr int RodTo = 300;          // ... and still in the barrel
constexpr int FallFrom = 315;
constexpr int TraceFrom = 320;
constexpr int FlightPictureFrom = 280;  // the bullet's nose is past the muzzle
constexpr int Step = 5;
constexpr int ChartMaxWidth = 340;

}  // namespace

int bulletTopAt(int bulletLeft)
{
    // e^x is just above 1 where the fall starts: the bullet drops a row at once.
    return static_cast<int>(std::trunc(std::exp((bulletLeft - 314) / 100.0) + 464));
}

GunTick gunTick(GunScene& scene, std::uint8_t& startDelay)
{
    GunTick tick;
    if (startDelay > 0) {
        --startDelay;
        return tick;
    }
    const int left = scene.bulletLeft;
    if (left >= FinishedLeft)
        return tick;
    tick.moved = true;
    if (left > RodFrom && left < RodTo)
        scene.rodLeft -= Step;
    if (left > FallFrom)
        scene.bulletTop = bulletTopAt(left);
    // A dash a little behind the bullet; the gaps between dashes come from the
    // line leaving out its end point.
    if (left > TraceFrom)
        tick.trace = TraceDash{left - 5, scene.bulletTop + 6, 4};
    tick.flightPicture = left > FlightPictureFrom;
    scene.bulletLeft = left + Step;
    if (scene.chartWidth < ChartMaxWidth)
        scene.chartWidth += Step;
    return tick;
}

}  // namespace dpu
