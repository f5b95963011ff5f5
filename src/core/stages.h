#pragma once
// The nine stage pictures of the rifle and the eight parts that change between
// them. The picture generator and the practical control both read the part
// rectangles from here, so the drawings and the hit areas cannot drift apart.

#include <array>
#include <string_view>

namespace dpu {

inline constexpr int StageCount = 9;  // stage 1: assembled, stage 9: disassembled
inline constexpr int PartCount = 8;   // part k comes off between stage k and k+1

// Every stage picture is laid out on this canvas.
inline constexpr int StagePictureWidth = 738;
inline constexpr int StagePictureHeight = 372;

// A rectangle in picture coordinates. A point lies on it only strictly inside:
// a press exactly on an edge misses.
struct PartRect {
    int x1;
    int y1;
    int x2;
    int y2;

    constexpr bool contains(int x, int y) const { return x1 < x && x < x2 && y1 < y && y < y2; }
    constexpr int width() const { return x2 - x1; }
    constexpr int height() const { return y2 - y1; }
};

enum class Part {
    Magazine = 1,
    CleaningKitCase,
    CleaningRod,
    ReceiverCover,
    ReturnMechanism,
    BoltCarrier,  // bolt carrier with the bolt still in it
    Bolt,
    GasTube,  // gas tube with the handguard
};

// Each accessor throws std::out_of_range for a number outside its range.

// File name of the picture of a stage, 1..9.
std::string_view stagePicture(int stage);

// Where part k (1..8) sits on the rifle in the picture of stage k.
const PartRect& disassemblyRect(int part);

// Where part k (1..8) lies loose in the picture of stage k+1.
const PartRect& assemblyRect(int part);

// Ukrainian name of part k (1..8), for messages and checks.
std::string_view partName(int part);

}  // namespace dpu
