#pragma once
// The details log of the controls: the models gather what one attempt did
// (dpu::TheoryTest, dpu::PracticalControl), and the window writes it as one
// line when it closes, with who made it: after the records, or in their
// place when the attempt was broken off. The results log never
// depends on it: a details line that cannot be written is reported once a
// run, and the records stand.

#include "core/attempt_details.h"

namespace forms {

// The details log of the current folder, beside the results log.
QString detailsFileName();

// Appends the line; a failure is shown in the error box the first time in
// a run, and only told on standard error after that.
void writeAttemptDetails(dpu::AttemptDetails details);

// For tests: the next failure is shown again.
void resetDetailsFailureShown();

}  // namespace forms
