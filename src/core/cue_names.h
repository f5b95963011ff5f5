#pragma once
// The names of the short sounds the activities play, as files in the run
// folder. The synthesiser writes one file for each name here and the build
// reads this list for its outputs.

namespace dpu::cue {

inline constexpr char RightPart[] = "cashreg.wav";       // a part taken or set in its place, a safety step done
inline constexpr char Wrong[] = "glass.wav";             // a wrong part, a wrong answer, a safety step out of turn
inline constexpr char ControlDone[] = "Applause.wav";    // the practical control finished
inline constexpr char RightAnswer[] = "clap.wav";        // the theory test: a right answer
inline constexpr char PutOff[] = "driveby.wav";          // the theory test: a question put off
inline constexpr char TestDone[] = "Drumroll.wav";       // the theory test finished
inline constexpr char TestStart[] = "Звук Microsoft.wav";  // the theory test begins

}  // namespace dpu::cue
