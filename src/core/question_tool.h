#pragma once
// The check of a question file as the test will read it, which dpu-questions
// (tools/questions/question_cli.h) and the teacher's window both run: it
// returns its problems by record and field rather than as printed lines.
//
// Pictures are read through a function handed in (PictureLooker): reading one
// takes the picture decoders, which this library does without.

#include "core/question_picture_room.h"
#include "core/question_record.h"

#include <QByteArrayView>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace dpu {

// A question file or text larger than this is no file a teacher wrote; the
// tool and the editor refuse it unread.
constexpr qint64 QuestionInputLimit = 16 * 1024 * 1024;

// Reads a whole regular file of at most maxSize bytes. A FIFO, a device or a
// folder is refused before anything is read (it could block or never end);
// problem then says why in Ukrainian words.
bool readRegularFile(const QString& path, qint64 maxSize, QByteArray& bytes, QString& problem);

struct QuestionProblem {
    enum class Kind { Error, Note };  // a note does not make the file unfit
    int record{0};   // 1-based; 0 for the file as a whole
    int field{-1};   // 0 question, 1..3 answers, 4 picture; -1 the whole record
    Kind kind{Kind::Error};
    QString text;    // what is wrong, without the place
};

// The place and the text: "запис 3, відповідь 2: довжина 150 ...".
QString problemMessage(const QuestionProblem& problem);

// What reading one picture gave: empty problem when the program can show it.
struct PictureLook {
    QString problem;
    QSize size;
};
// name as the record holds it; folder where the pictures lie.
using PictureLooker = std::function<PictureLook(const QString& name, const QString& folder)>;

// Which of a question's texts the test window shows cut off (0 the question,
// 1..3 the answers, without the right answer's mark), measured in its fonts
// and boxes; the window layer gives it (toolkit/question_text_fit.h).
using TextFitter = std::function<std::vector<int>(const QString& question, const std::array<QString, 3>& answers)>;

// The problems of one record (number 1-based) from its raw bytes, pictures
// not looked at: a length beyond its field, not exactly one marked answer, no
// picture name or one outside the current folder.
QList<QuestionProblem> checkQuestionRecord(std::span<const char, QuestionRecordSize> bytes, int number);

// The same problems as messages (problemMessage), for a caller that only
// shows them.
QStringList recordProblems(std::span<const char, QuestionRecordSize> bytes, int number);

// Everything the test would trip over in a whole question file, in order:
// file-wide problems first, then each record's. Each picture is looked up in
// pictureFolder through lookPicture (skipped when lookPicture is empty); each
// text the test would show cut off is an error when fitText is given.
QList<QuestionProblem> checkQuestionFile(QByteArrayView bytes, const QString& pictureFolder,
                                         const PictureLooker& lookPicture, const TextFitter& fitText = {});

}  // namespace dpu
