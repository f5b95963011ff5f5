// The animation's step rule, tick by tick, against the timeline of moving
// ticks and top edges the window is designed for.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "core/gun_animation.h"

namespace {

using dpu::GunScene;
using dpu::GunTick;

// One moving tick: the bullet's left edge it started from, what it asked for,
// and the scene it left.
struct Moving {
    int left;
    GunTick tick;
    GunScene after;
};

// Runs a scene from the start, after the delay, until a tick no longer moves.
std::vector<Moving> runToTheEnd()
{
    GunScene scene = dpu::GunSceneStart;
    std::uint8_t delay = 0;
    std::vector<Moving> ticks;
    for (int guard = 0; guard < 1000; ++guard) {
        const int left = scene.bulletLeft;
        const GunTick tick = dpu::gunTick(scene, delay);
        if (!tick.moved)
            break;
        ticks.push_back({left, tick, scene});
    }
    return ticks;
}

// First and last moving tick (1-based) where the condition holds.
template <class Pred>
std::pair<int, int> span(const std::vector<Moving>& ticks, Pred pred)
{
    int first = 0;
    int last = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (pred(i)) {
            if (first == 0)
                first = static_cast<int>(i) + 1;
            last = static_cast<int>(i) + 1;
        }
    }
    return {first, last};
}

}  // namespace

TEST(GunAnimation, NothingMovesForTheFirstFiftyTicks)
{
    GunScene scene = dpu::GunSceneStart;
    std::uint8_t delay = dpu::GunStartDelay;
    for (int tick = 1; tick <= 50; ++tick) {
        const GunTick result = dpu::gunTick(scene, delay);
        EXPECT_FALSE(result.moved) << "tick " << tick;
        EXPECT_FALSE(result.trace.has_value());
        EXPECT_FALSE(result.flightPicture);
        EXPECT_EQ(delay, 50 - tick);
        EXPECT_EQ(scene, dpu::GunSceneStart);
    }
    EXPECT_TRUE(dpu::gunTick(scene, delay).moved);
    EXPECT_EQ(scene.bulletLeft, 31);
    EXPECT_EQ(delay, 0);
}

TEST(GunAnimation, MovingTicksFollowTheTimeline)
{
    const std::vector<Moving> ticks = runToTheEnd();
    ASSERT_EQ(ticks.size(), 135u);
    EXPECT_EQ(ticks.front().left, 26);
    EXPECT_EQ(ticks.back().left, 696);
    EXPECT_EQ(ticks.back().after, (GunScene{701, 509, -158, 340}));

    auto rodBefore = [&](std::size_t i) { return i == 0 ? -8 : ticks[i - 1].after.rodLeft; };
    auto chartBefore = [&](std::size_t i) { return i == 0 ? 25 : ticks[i - 1].after.chartWidth; };
    auto topBefore = [&](std::size_t i) { return i == 0 ? 464 : ticks[i - 1].after.bulletTop; };

    // The rod goes back 5 px a tick while the bullet's left edge is 151 .. 296.
    const auto rod = span(ticks, [&](std::size_t i) { return ticks[i].after.rodLeft != rodBefore(i); });
    EXPECT_EQ(rod, std::make_pair(26, 55));
    EXPECT_EQ(ticks[25].left, 151);
    EXPECT_EQ(ticks[54].left, 296);
    for (std::size_t i = 25; i < 55; ++i)
        EXPECT_EQ(ticks[i].after.rodLeft, rodBefore(i) - 5);
    EXPECT_EQ(ticks[54].after.rodLeft, -158);

    // The chart unrolls 15 px ahead of the bullet's left edge, up to 340 px.
    const auto chart = span(ticks, [&](std::size_t i) { return ticks[i].after.chartWidth != chartBefore(i); });
    EXPECT_EQ(chart, std::make_pair(1, 63));
    for (std::size_t i = 0; i < 63; ++i)
        EXPECT_EQ(dpu::ChartLeft + ticks[i].after.chartWidth, ticks[i].after.bulletLeft + 15) << "tick " << i + 1;
    EXPECT_EQ(ticks[62].after.chartWidth, 340);

    const auto flight = span(ticks, [&](std::size_t i) { return ticks[i].tick.flightPicture; });
    EXPECT_EQ(flight, std::make_pair(52, 135));
    EXPECT_EQ(ticks[51].left, 281);

    // The bullet falls from L 316 and never rises.
    const auto fall = span(ticks, [&](std::size_t i) { return ticks[i].after.bulletTop != topBefore(i); });
    EXPECT_EQ(fall.first, 59);
    EXPECT_EQ(ticks[58].left, 316);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i].after.bulletTop, topBefore(i));
        if (i < 58) {
            EXPECT_EQ(ticks[i].after.bulletTop, 464);
        }
    }

    const auto trace = span(ticks, [&](std::size_t i) { return ticks[i].tick.trace.has_value(); });
    EXPECT_EQ(trace, std::make_pair(60, 135));
    EXPECT_EQ(ticks[59].left, 321);
}

TEST(GunAnimation, TopEdgesOfTheFall)
{
    const std::map<int, int> expected{{316, 465}, {386, 466}, {456, 468}, {536, 473},
                                      {596, 480}, {636, 489}, {676, 501}, {696, 509}};
    std::map<int, int> seen;
    for (const Moving& m : runToTheEnd())
        if (expected.count(m.left))
            seen[m.left] = m.after.bulletTop;
    EXPECT_EQ(seen, expected);

    // No value that occurs is near enough a whole number for double rounding
    // to move it to the next row.
    for (int left = 316; left <= 696; left += 5) {
        const long double exact = std::exp((left - 314) / 100.0L) + 464;
        EXPECT_EQ(dpu::bulletTopAt(left), static_cast<int>(exact)) << "L " << left;
    }
}

TEST(GunAnimation, TraceIsFourPixelDashesBehindTheBullet)
{
    std::vector<dpu::TraceDash> dashes;
    for (const Moving& m : runToTheEnd()) {
        if (!m.tick.trace)
            continue;
        EXPECT_EQ(*m.tick.trace, (dpu::TraceDash{m.left - 5, m.after.bulletTop + 6, 4}));
        dashes.push_back(*m.tick.trace);
    }
    ASSERT_EQ(dashes.size(), 76u);
    EXPECT_EQ(dashes.front(), (dpu::TraceDash{316, 471, 4}));
    EXPECT_EQ(dashes.back(), (dpu::TraceDash{691, 515, 4}));
    // One-pixel gaps, all of it beyond the muzzle.
    for (std::size_t i = 1; i < dashes.size(); ++i)
        EXPECT_EQ(dashes[i].left, dashes[i - 1].left + dashes[i - 1].width + 1);
    EXPECT_GT(dashes.front().left, dpu::MuzzleX);
}

TEST(GunAnimation, FinishedSceneStaysPut)
{
    GunScene scene{701, 509, -158, 340};
    std::uint8_t delay = 0;
    for (int i = 0; i < 20; ++i) {
        const GunTick tick = dpu::gunTick(scene, delay);
        EXPECT_FALSE(tick.moved);
        EXPECT_FALSE(tick.trace.has_value());
        EXPECT_FALSE(tick.flightPicture);
    }
    EXPECT_EQ(scene, (GunScene{701, 509, -158, 340}));

    // A bullet put back at the start (a replay) moves again at once.
    scene = dpu::GunSceneStart;
    EXPECT_TRUE(dpu::gunTick(scene, delay).moved);
    EXPECT_EQ(scene.bulletLeft, 31);
}
