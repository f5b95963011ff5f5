#pragma once
// What each stage of the slideshow is captioned with: the action whose result
// the stage's picture shows, in disassembly order and in assembly order.

#include <QString>

namespace dpu {

// Stage 1..9.
QString DisassemblyCaptions(int stage);
QString AssemblyCaptions(int stage);

}  // namespace dpu
