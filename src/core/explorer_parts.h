#pragma once
// The parts explorer's eleven part pictures: how many, where the window lays
// each out and at what size, and how each is stored. The window places them
// here, the picture tool draws each at exactly its size, the build counts the
// files from ExplorerPartCount, and the tests check the stored files by it.

#include <QRect>

#include <array>

namespace dpu {

// The parts of the explorer, numbered 1 .. ExplorerPartCount like their pictures.
inline constexpr int ExplorerPartCount = 11;

// Where each part's picture lies in the exploded view, in part order; the
// picture is drawn at the place's size.
inline constexpr std::array<QRect, ExplorerPartCount> ExplorerPartPlaces{{
    {8, 280, 190, 11},  {744, 232, 51, 12}, {104, 152, 634, 120}, {392, 272, 90, 100},
    {8, 304, 191, 28},  {584, 112, 63, 18}, {408, 56, 225, 36},   {216, 56, 192, 18},
    {200, 96, 135, 23}, {464, 8, 178, 30},  {216, 272, 141, 34},
}};

// part: 1 .. ExplorerPartCount
constexpr QRect explorerPartPlace(int part)
{
    return ExplorerPartPlaces[static_cast<std::size_t>(part - 1)];
}

// Parts 1..10 are stored with 256 colours, part 11 (the lower handguard) in
// true colour.
constexpr bool explorerPartInTrueColour(int part)
{
    return part == ExplorerPartCount;
}

}  // namespace dpu
