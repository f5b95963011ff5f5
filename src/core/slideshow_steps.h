#pragma once
// The slideshow's way through the stages, without a window: forwards through
// the disassembly to the disassembled rifle, backwards through the assembly to
// the assembled one, and round again without end. Each step says what the
// window shows: the texts at once, the picture when its second is up.

#include <QString>

#include <cstdint>

namespace dpu {

struct SlideshowStep {
    int stage;
    bool assembly;    // the texts are the assembly's
    QString title;    // the heading over the picture
    QString hint;     // the line under the buttons
    QString caption;  // the action whose result the picture shows
    QString picture;  // the stage picture's file
};

class SlideshowSteps {
public:
    // The assembled rifle the show opens on. The hint is the one every step
    // shows in the disassembly; the window opens with a text of its own.
    SlideshowStep start();
    // One step on; at either end the way turns for the step after.
    SlideshowStep next();
    // What the last start() or next() returned.
    const SlideshowStep& shown() const { return Shown; }

    int stage() const { return Stage; }
    int direction() const { return Direction; }

private:
    SlideshowStep step() const;

    std::uint8_t Stage{1};
    std::int8_t Direction{1};
    SlideshowStep Shown{};
};

}  // namespace dpu
