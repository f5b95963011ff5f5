#pragma once
// dpu-journal's whole behaviour, without the process around it: the program
// passes its arguments in and writes out what comes back.

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <functional>

namespace dpu::journal {

struct Outcome {
    // 0 all read; 1 something skipped or not written; 2 bad arguments or an
    // output file refused
    int exitCode{0};
    QByteArray out;   // for standard output
    QByteArray err;   // for standard error
};

// Where standard output's bytes go as they are made; false when they could
// not be written (the reading then stops and the exit is non-zero).
using OutputSink = std::function<bool(const QByteArray&)>;

// arguments: without the program name. today: the date the HTML page shows.
// Without a sink, standard output's bytes are collected in Outcome::out.
Outcome runJournal(const QStringList& arguments, QDate today, const OutputSink& sink = {});

QString helpText();
QString versionText();  // "dpu-journal 1.0"

}  // namespace dpu::journal
