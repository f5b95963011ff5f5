// dpu-journal: the teacher's reader of the results logs. Everything it does
// is in core/journal_cli.h, where the tests reach it.

#include "core/journal_cli.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const dpu::journal::Outcome run = dpu::journal::runJournal(app.arguments().mid(1), QDate::currentDate());
    std::fwrite(run.out.constData(), 1, static_cast<std::size_t>(run.out.size()), stdout);
    std::fwrite(run.err.constData(), 1, static_cast<std::size_t>(run.err.size()), stderr);
    if (std::fflush(stdout) != 0)
        return 1;
    return run.exitCode;
}
