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

// The same in two steps, for a line written while the signals that end the
// program are held off (no box may wait for the trainee then): the append,
// which returns the text of a failure still to be shown, and the showing.
std::optional<QString> appendAttemptDetails(dpu::AttemptDetails details);
void showDetailsFailure(const std::optional<QString>& text);

// A control window's attempt has one line, written at its records or at the
// close, whichever comes first (`written` remembers which): appended as
// appendAttemptDetails does, with the registered trainee's name and group.
std::optional<QString> appendTraineeAttempt(bool& written, dpu::AttemptDetails details);

// For tests: the next failure is shown again.
void resetDetailsFailureShown();

}  // namespace forms
