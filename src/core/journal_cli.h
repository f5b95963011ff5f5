#pragma once
// dpu-journal's whole behaviour, without the process around it: the program
// passes its arguments in and writes out what comes back.

#include <QByteArray>
#include <QDate>
#include <QStringList>

namespace dpu::journal {

struct Outcome {
    int exitCode{0};  // 0 all read; 1 something skipped or not written; 2 bad arguments
    QByteArray out;   // for standard output
    QByteArray err;   // for standard error
};

// arguments: without the program name. today: the date the HTML page shows.
Outcome runJournal(const QStringList& arguments, QDate today);

QString helpText();

}  // namespace dpu::journal
