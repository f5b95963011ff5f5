// dpu-journal: the teacher's reader of the results logs. Everything it does
// is in journal_cli.h (library dpu_journal_tool), where the tests reach it.

#include "journal_cli.h"

#include "core/output_file.h"
#include "core/platform.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    dpu::os::useUtf8Console();
    // Every write to standard output is checked, and so is its close: with
    // "> /dev/full" or a lost pipe the export must not pass for done.
    dpu::output::StreamOutput out;
    dpu::journal::Outcome run = dpu::journal::runJournal(
        app.arguments().mid(1), QDate::currentDate(), [&out](const QByteArray& bytes) { return out.write(bytes); });
    if (!out.finish()) {
        run.err += QStringLiteral("dpu-journal: %1\n").arg(out.error()).toUtf8();
        if (run.exitCode == 0)
            run.exitCode = 1;
    }
    std::fwrite(run.err.constData(), 1, static_cast<std::size_t>(run.err.size()), stderr);
    return run.exitCode;
}
