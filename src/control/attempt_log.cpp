/*
 * Appends an attempt's details as one JSON line and turns a failed write into text for an error
 * box, at most once a run. Both writers go through appendAttemptDetails, which returns that text
 * instead of showing it, so a caller holding off termination can show the box afterwards.
 */
#include "control/attempt_log.h"

#include "control/registration_window.h"
#include "core/failure.h"
#include "toolkit/message_boxes.h"

#include <cstdio>

namespace forms {

namespace {

bool& failureShown()
{
    static bool shown = false;
    return shown;
}

}  // namespace

QString detailsFileName()
{
    return dpu::detailsPathFor(ResultsFileName);
}

void resetDetailsFailureShown()
{
    failureShown() = false;
}

void writeAttemptDetails(dpu::AttemptDetails details)
{
    showDetailsFailure(appendAttemptDetails(std::move(details)));
}

std::optional<QString> appendAttemptDetails(dpu::AttemptDetails details)
{
    // Overwrites whatever host and user the caller filled in.
    details.host = dpu::machineName();
    details.user = dpu::userName();
    try {
        dpu::appendDetailsLine(detailsFileName(), dpu::toJsonLine(details));
        return std::nullopt;
    } catch (const dpu::Failure& e) {
        const QString text =
            (details.recorded ? QStringLiteral("Результат записано, але подробиці спроби не вдалося записати у файл %1: %2")
                              : QStringLiteral("Подробиці спроби не вдалося записати у файл %1: %2"))
                .arg(detailsFileName(), QString::fromStdString(e.what()));
        std::fprintf(stderr, "dpu: %s\n", text.toUtf8().constData());
        // Once a run: every later trainee at this machine would meet the
        // same box, and the teacher has been told.
        if (failureShown())
            return std::nullopt;
        // Set when the text is handed over, not when shown: a caller that drops it silences the
        // run.
        failureShown() = true;
        return text;
    }
}

std::optional<QString> appendTraineeAttempt(bool& written, dpu::AttemptDetails details)
{
    if (written)
        return std::nullopt;
    // Set before the append, so a failed line is not tried again when the window closes after its
    // records.
    written = true;
    const dpu::TResultRecord& rec = FormReg->ResultRec;
    details.name = rec.traineeName();
    details.group = rec.traineeGroup();
    return appendAttemptDetails(std::move(details));
}

void showDetailsFailure(const std::optional<QString>& text)
{
    // Empty also when the line was already written or an earlier failure was reported.
    if (text)
        tk::showErrorBox(*text);
}

}  // namespace forms
