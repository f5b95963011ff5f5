/*
 * Walks a stage number up and down between 1 and StageCount, building the texts and picture for
 * each stop and keeping the last result for shown().
 */
#include "core/slideshow_steps.h"

#include "core/stage_captions.h"
#include "core/stages.h"

namespace dpu {

SlideshowStep SlideshowSteps::start()
{
    Stage = 1;
    Direction = 1;
    Shown = step();
    return Shown;
}

SlideshowStep SlideshowSteps::next()
{
    // The turn below keeps this in range without a bounds check: going down from 2 gives 1,
    // Direction becomes 1, and the next call gives 2 again.
    Stage = static_cast<std::uint8_t>(Stage + Direction);
    Shown = step();
    // The turn comes after the texts: the step that reaches an end still
    // shows the texts of the way it came.
    if (Stage == StageCount || Stage == 1)
        Direction = static_cast<std::int8_t>(-Direction);
    return Shown;
}

// Goes by the current Direction, so calling it again after a turn would give the other way's texts
// for the same stage; shown() therefore returns the stored copy.
SlideshowStep SlideshowSteps::step() const
{
    const bool assembly = Direction == -1;
    return SlideshowStep{
        Stage,
        assembly,
        assembly ? QStringLiteral("ПОСЛІДОВНІСТЬ ЗБИРАННЯ АВТОМАТА ПІСЛЯ НЕПОВНОГО РОЗБИРАННЯ")
                 : QStringLiteral("ПОСЛІДОВНІСТЬ НЕПОВНОГО РОЗБИРАННЯ АВТОМАТА"),
        assembly ? QStringLiteral("Для складання автомата натисніть кнопку \"ДАЛІ\", для виходу натисніть "
                                  "кнопку \"ВИХІД\"")
                 : QStringLiteral("Для розбирання автомата натисніть кнопку \"ДАЛІ\", для виходу натисніть "
                                  "кнопку \"ВИХІД\""),
        assembly ? AssemblyCaptions(Stage) : DisassemblyCaptions(Stage),
        QString::fromUtf8(stagePicture(Stage)),
    };
}

}  // namespace dpu
