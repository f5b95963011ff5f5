/*
 * Turns journal data that is already parsed into what the teacher's window displays: table cells,
 * the machine and time behind each record, and an HTML review of attempts. The questions view
 * takes its header and cells from the journal code and adds one column, and fillTable puts such
 * cells into a model. recordDetailsOf pairs attempts with records by a common key, while
 * attemptReviewHtml writes its document directly from the attempts. No state is kept between
 * calls.
 */
#include "teacher/attempt_views.h"

#include "core/attempt_details.h"
#include "core/name_key.h"
#include "teacher/journal_models.h"
#include "teacher/plain_text.h"

#include <QStandardItemModel>

#include <algorithm>

namespace dpu::teacher {

namespace {

// Escaping comes after printable, so markup characters in its result are shown as text and open no
// tag.
QString escaped(const QString& text)
{
    return journal::printable(text).toHtmlEscaped();
}

// Both sides of the match must build their key here. The separator keeps neighbouring fields
// apart: without it, name "ab" with group "c" would equal name "a" with group "bc".
QString recordKey(const QString& name, const QString& group, const QString& date, const QString& kind, int score)
{
    return QStringList{nameKey(name), nameKey(group), date.trimmed(), kind, QString::number(score)}.join(u'\x1f');
}

}  // namespace

// Replaces the whole content of the model, header included. A row shorter than the header leaves
// its last cells without an item, and cells beyond the header are dropped.
void fillTable(QStandardItemModel& model, const QStringList& header, const QList<QStringList>& cells)
{
    model.clear();
    model.setColumnCount(static_cast<int>(header.size()));
    model.setHorizontalHeaderLabels(header);
    model.setRowCount(static_cast<int>(cells.size()));
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells[r].size() && c < header.size(); ++c) {
            auto* item = new QStandardItem(cells[r][c]);
            item->setEditable(false);
            item->setToolTip(plainTip(cells[r][c]));
            // The model takes ownership of the item.
            model.setItem(r, c, item);
        }
}

// The added column is the last one, and questionsViewCells must append its value in the same
// place.
QStringList questionsViewHeader()
{
    return journal::questionsHeader() << QStringLiteral("Найчастіша хибна відповідь");
}

QList<QStringList> questionsViewCells(const QList<journal::QuestionRow>& rows)
{
    QList<QStringList> cells = journal::questionsCells(rows);
    // Relies on questionsCells giving one line of cells for each row, in the same order.
    for (qsizetype i = 0; i < cells.size(); ++i)
        cells[i] << journal::printable(rows[i].commonWrong);
    return cells;
}

// Identical results share a key, so order decides between them: with equal records at offsets 0
// and 80, the first matching reference takes 0 and the next takes 80. Entries and attempts must
// therefore both come in the order they were written. Records that no attempt names are absent
// from the result.
QHash<qint64, RecordDetails> recordDetailsOf(const QString& resultsFile, const QList<journal::Entry>& entries,
                                             const QList<journal::Attempt>& attempts)
{
    const QString details = detailsPathFor(resultsFile);
    // No attempt of this log names a record: nothing to match, and a log of
    // 100,000 records is not gone through for nothing.
    if (std::none_of(attempts.begin(), attempts.end(),
                     [&](const journal::Attempt& a) { return a.hasRecord && a.file == details; }))
        return {};
    QHash<QString, QList<qint64>> waiting;  // offsets of the file's records by key, in file order
    for (const journal::Entry& e : entries)
        if (e.file == resultsFile)
            waiting[recordKey(e.name, e.group, e.date, e.kind, e.score)] << e.offset;
    QHash<qint64, RecordDetails> found;
    for (const journal::Attempt& a : attempts) {
        if (a.file != details || !a.hasRecord)
            continue;
        const AttemptDetails& d = a.details;
        for (const RecordRef& r : d.records) {
            // An unknown key yields a new empty list here, so a reference without a waiting record
            // is skipped below.
            QList<qint64>& offsets = waiting[recordKey(d.name, d.group, r.date, r.kind, r.score)];
            if (offsets.isEmpty())
                continue;
            // Taking the offset out uses the record up, so no later reference can claim it. The
            // label is host "PC1" and user "ivan" as "PC1-ivan", or just "PC1" without a user.
            found.insert(offsets.takeFirst(),
                         RecordDetails{journal::printable(d.user.isEmpty() ? d.host : d.host + u'-' + d.user),
                                       d.start.time()});
        }
    }
    return found;
}

QString attemptReviewHtml(const QList<journal::Attempt>& attempts,
                          const std::function<QString(const QString& question)>& rightAnswerOf)
{
    // Sorts pointers, so the attempts are neither copied nor reordered for the caller.
    QList<const journal::Attempt*> order;
    for (const journal::Attempt& a : attempts)
        order << &a;
    // Stable, so attempts with the same start keep their order from the list.
    std::stable_sort(order.begin(), order.end(), [](const journal::Attempt* a, const journal::Attempt* b) {
        return a->details.start > b->details.start;
    });
    if (order.isEmpty())
        return QStringLiteral("<p>Подробиць спроб цього учня немає (файлу .details біля файлу результатів немає "
                              "або в ньому немає його спроб).</p>");
    QString html;
    for (const journal::Attempt* a : order) {
        const AttemptDetails& d = a->details;
        // One arg call with all the values fills the places in a single pass; in a chain of calls,
        // a "%2" inside a text from the log would be taken for a place to fill.
        html += QStringLiteral("<h4>%1 — %2 — %3, %4</h4>")
                    .arg(escaped(d.start.isValid() ? d.start.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : d.date),
                         escaped(d.kind), journal::clockText(d.seconds()), escaped(journal::endedText(*a)));
        // A practical control is reviewed by its phases alone, and the continue skips the question
        // part.
        if (d.kind == PracticalKind) {
            html += QStringLiteral("<ul>");
            for (const PhaseDetails& p : d.phases) {
                QStringList misses;
                for (const auto& [stage, count] : p.stageMisses)
                    if (count > 0)
                        misses << QStringLiteral("етап %1: %2").arg(QString::number(stage), QString::number(count));
                html += QStringLiteral("<li>%1: %2; помилкових натискань %3</li>")
                            .arg(escaped(p.phase), journal::clockText(p.seconds),
                                 misses.isEmpty() ? QStringLiteral("немає") : misses.join(QStringLiteral(", ")));
            }
            html += QStringLiteral("</ul>");
            continue;
        }
        QString wrong;
        int right = 0, asked = 0;
        for (const AskedQuestion& q : d.questions) {
            // A question that was never put to the trainee counts neither as right nor in the
            // total.
            if (!q.asked)
                continue;
            ++asked;
            if (q.right == true) {
                ++right;
                continue;
            }
            // Calling an empty std::function throws, so without a lookup the right answer is
            // simply left out.
            const QString correct = rightAnswerOf ? rightAnswerOf(q.text) : QString();
            wrong += QStringLiteral("<li><b>%1</b><br/>").arg(escaped(q.text));
            // Three outcomes: a judged answer with text is quoted, a judged one without text is
            // shown as nothing chosen, and an unjudged question as left without an answer. The
            // last two still count as asked.
            wrong += q.judged ? QStringLiteral("відповідь учня: %1").arg(escaped(q.answerText.isEmpty()
                                                                                      ? QStringLiteral("(нічого не вибрано)")
                                                                                      : q.answerText))
                              : QStringLiteral("без відповіді");
            if (!correct.isEmpty())
                wrong += QStringLiteral("; правильна: %1").arg(escaped(correct));
            wrong += QStringLiteral("</li>");
        }
        // With 24 questions of which 20 were asked and 15 answered right, this says 15 of 20, and
        // the list below holds the other five.
        html += QStringLiteral("<p>Правильно %1 з %2.</p>").arg(QString::number(right), QString::number(asked));
        if (!wrong.isEmpty())
            html += QStringLiteral("<ul>%1</ul>").arg(wrong);
    }
    return html;
}

}  // namespace dpu::teacher
