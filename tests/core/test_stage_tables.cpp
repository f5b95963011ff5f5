// The stage and part tables are read only within their ranges, in every
// build: a number outside them is refused, not read past the table.

#include "core/practical_rules.h"
#include "core/stages.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(StageTables, RefuseNumbersOutsideTheirRanges)
{
    for (const int stage : {0, dpu::StageCount + 1, -1})
        EXPECT_THROW(dpu::stagePicture(stage), std::out_of_range) << stage;
    for (const int part : {0, dpu::PartCount + 1}) {
        EXPECT_THROW(dpu::disassemblyRect(part), std::out_of_range) << part;
        EXPECT_THROW(dpu::assemblyRect(part), std::out_of_range) << part;
        EXPECT_THROW(dpu::partName(part), std::out_of_range) << part;
    }
    EXPECT_EQ(dpu::stagePicture(dpu::StageCount), "r9.bmp");
    EXPECT_EQ(dpu::assemblyRect(dpu::PartCount).x1, 189);
}

TEST(StageTables, EveryStageOfBothPhasesIsJudgedWithinTheTables)
{
    // Assembly stage 1, where the finish leaves the window when its records
    // cannot be written, has no part left: nothing is hit, nothing is read.
    for (const int direction : {dpu::DisassemblyPhase, dpu::AssemblyPhase}) {
        for (int stage = 1; stage <= dpu::StageCount; ++stage) {
            EXPECT_NO_THROW(dpu::ClickOnRemainingPart(direction, stage, 400, 200)) << direction << " " << stage;
            EXPECT_NO_THROW(dpu::ClickOnCurrentPart(direction, stage, 400, 200)) << direction << " " << stage;
        }
    }
    EXPECT_FALSE(dpu::ClickOnRemainingPart(dpu::AssemblyPhase, 1, 392, 310));
}
