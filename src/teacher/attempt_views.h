#pragma once
// What the details logs say, as the teacher's window shows it: the tables of
// dpu-journal --questions and --times (the same cells, from the same code),
// the machine and time of each record, and one trainee's attempts reviewed.

#include "journal/journal_stats.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QStandardItemModel;

namespace dpu::teacher {

struct RecordDetails;

// A table model of plain cells; tooltips show each cell as written.
void fillTable(QStandardItemModel& model, const QStringList& header, const QList<QStringList>& cells);

// The questions table: dpu-journal's columns and the wrong answer chosen most.
QStringList questionsViewHeader();
QList<QStringList> questionsViewCells(const QList<journal::QuestionRow>& rows);

// Machine and start time of each record that a finished attempt wrote, keyed
// by the record's file and offset: the records of `entries` from file
// `resultsFile`, matched in order by who, when, kind and score.
QHash<qint64, RecordDetails> recordDetailsOf(const QString& resultsFile, const QList<journal::Entry>& entries,
                                             const QList<journal::Attempt>& attempts);

// One trainee's attempts, newest first, as a document: when, what, how long,
// how it ended, each question answered wrong (the answer given and the right
// one, which rightAnswerOf finds from the question text, empty when unknown)
// or left unanswered, and the phases of a practical control. Every text from
// a file is escaped.
QString attemptReviewHtml(const QList<journal::Attempt>& attempts,
                          const std::function<QString(const QString& question)>& rightAnswerOf);

}  // namespace dpu::teacher
