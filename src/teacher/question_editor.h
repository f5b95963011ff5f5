#pragma once
// The question page of the teacher's window: the questions of a question
// file in a list, one edited at a time (the question, three answers, which is
// right, the picture), with what is wrong with each as the test will read it
// and a preview as the test window shows it. Saving writes the whole file
// through a temporary file and keeps the previous one as a backup.

#include "core/question_record.h"
#include "core/question_tool.h"

#include <QHash>

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QScrollArea;

namespace dpu::teacher {

class QuestionPreview;

// The fields of the editor: Windows-1251 bytes each, so the room left is
// counted in them; a character the code page lacks is named.
struct FieldCheck {
    int bytesLeft{0};
    QString missing;  // the characters Windows-1251 cannot hold, each once
};
FieldCheck checkField(const QString& text, int capacity);

// What dpu-questions check finds wrong with one question (number: its place,
// 1-based); the picture is looked for in folder. Notes (a picture too large
// to fit above the question) go to *notes: the test can still use it.
// look finds the pictures (lookQuestionPicture when empty).
QStringList questionProblems(const TQuestionRecord& record, int number, const QString& folder,
                             QStringList* notes = nullptr, const PictureLooker& look = {});

// What dpu-questions check finds wrong with the whole file these records make.
QStringList fileProblems(const std::vector<TQuestionRecord>& records, const QString& folder);

// A question file's records from its bytes; a partial record at the end goes
// into *note.
std::vector<TQuestionRecord> recordsOf(const QByteArray& bytes, QString* note);

// What dpu-questions check finds in each record's bytes as they stand in the
// file (a length byte beyond its field, ...), one list per whole record:
// reading a record mends such faults, so the editor tells them apart.
std::vector<QStringList> storedProblems(const QByteArray& bytes);

// Reads a question file or text with dpu-questions' own checks: a regular
// file (never a FIFO or a device) of at most QuestionInputLimit bytes.
// Empty on success, else a sentence saying why not.
QString readQuestionInput(const QString& path, QByteArray& bytes);

// Writes records to path through a temporary file and a rename; an existing
// file is kept as path + ".bak" first. Empty on success, else why not.
QString saveQuestionFile(const QString& path, const std::vector<TQuestionRecord>& records);

class QuestionEditor : public QWidget {
    Q_OBJECT
public:
    explicit QuestionEditor(QWidget* parent = nullptr);

    // A question file (query.tst) or a question text (anything else).
    bool openFile(const QString& path);
    bool save();
    bool saveAs(const QString& path);
    bool importText(const QString& path);
    bool exportText(const QString& path);

    const QString& path() const { return m_path; }
    bool isModified() const { return m_modified; }
    // How many questions the test could not use, as the list marks them.
    int questionsWithProblems() const;
    const std::vector<TQuestionRecord>& records() const { return m_records; }
    int current() const { return m_current; }
    void select(int index);

    // Asks about unsaved changes; false when the teacher chose to stay.
    bool maySwitchAway();

Q_SIGNALS:
    void changed();

private:
    void buildList();
    void refreshListItem(int index);
    void loadFields();
    void fieldsEdited();
    void refreshCounters();
    void refreshProblems();
    void choosePicture();
    void addQuestion();
    void removeQuestion();
    void moveQuestion(int by);
    QString folder() const;
    QStringList storedProblemsOf(int index) const;
    void setModified(bool modified);

    QString m_path;
    std::vector<TQuestionRecord> m_records;
    int m_current{-1};
    bool m_modified{false};
    bool m_loading{false};
    // Per record: what was wrong with it in the file, until it is edited.
    std::vector<QStringList> m_storedProblems;
    QString m_cutNote;  // a paste the field cut
    // Pictures looked at once per name: a long file names the same few.
    mutable QHash<QString, PictureLook> m_pictures;
    PictureLooker m_look;

    QListWidget* m_list;
    QLineEdit* m_question;
    QLineEdit* m_answers[3];
    QRadioButton* m_right[3];
    QLineEdit* m_picture;
    QLabel* m_counters[5];
    QLabel* m_warning;
    QLabel* m_problems;
    QuestionPreview* m_preview;
    QScrollArea* m_previewArea;
    QLabel* m_fileLabel;
};

}  // namespace dpu::teacher
