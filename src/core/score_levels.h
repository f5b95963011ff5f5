#pragma once
// The four levels both controls grade by. The theory test counts right
// answers and the practical control scores each phase, both out of MaxScore,
// and the level is the band the score falls in. The closing messages of both
// controls, the journal, its statistics and the teacher's window read the
// bands here.

#include <array>
#include <cstddef>

namespace dpu {

inline constexpr int MaxScore = 12;

enum class ScoreLevel { Low, Medium, Sufficient, High };
inline constexpr int ScoreLevelCount = 4;

// The lowest score of each level, in level order: 0-3, 4-6, 7-9, 10-12.
inline constexpr std::array<int, ScoreLevelCount> LevelFloors{0, 4, 7, 10};

// Each level's name, in level order, as the closing messages, the journal and
// the teacher's window write it (UTF-8).
inline constexpr std::array<const char*, ScoreLevelCount> LevelNames{"Низький", "Середній", "Достатній", "Високий"};

constexpr const char* scoreLevelName(ScoreLevel level)
{
    return LevelNames[static_cast<std::size_t>(level)];
}

// The highest score of a level.
constexpr int levelCeiling(ScoreLevel level)
{
    const auto n = static_cast<std::size_t>(level);
    return n + 1 < LevelFloors.size() ? LevelFloors[n + 1] - 1 : MaxScore;
}

// A score the controls can give: 0 .. MaxScore.
constexpr bool isScoreInRange(int score)
{
    return score >= 0 && score <= MaxScore;
}

// The level of a score; a score below the bands counts as Low and one above
// them as High (the journal tells such scores apart by isScoreInRange).
constexpr ScoreLevel scoreLevel(int score)
{
    if (score >= LevelFloors[3])
        return ScoreLevel::High;
    if (score >= LevelFloors[2])
        return ScoreLevel::Sufficient;
    if (score >= LevelFloors[1])
        return ScoreLevel::Medium;
    return ScoreLevel::Low;
}

}  // namespace dpu
