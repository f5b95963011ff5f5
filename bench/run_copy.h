#pragma once
// The bench programs run where the program runs: in a folder holding
// everything it reads by bare name, here a scratch copy of the run folder so
// nothing they write is left behind. A box would wait for a click, so error
// boxes are counted and printed instead.

#include "toolkit/message_boxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

inline void enterRunCopy(const QTemporaryDir& copy)
{
    const QDir run(QStringLiteral(DPU_RUN_DIR));
    for (const QString& name : run.entryList(QDir::Files))
        QFile::copy(run.filePath(name), copy.filePath(name));
    QDir::setCurrent(copy.path());
}

inline void countErrorBoxes(int& boxes)
{
    tk::setErrorBoxRecorder([&boxes](const QString&, const QString& text) {
        ++boxes;
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
    });
}
