/*
 * Edits a file of fixed-size question records through a list, a form for the selected record and a
 * preview. m_records holds the data, m_current the selected index, and m_storedProblems the faults
 * found in the bytes as read, one list per record. Opening or importing replaces all three and
 * calls buildList, which reloads the form. Typing goes the other way: fieldsEdited writes the form
 * into the record, then refreshes the row, preview, counters and problems. Adding, removing and
 * moving change both vectors alike before buildList runs. Saving checks all records first, but the
 * teacher may save despite errors.
 */
#include "teacher/question_editor.h"

#include "core/class_folder.h"
#include "core/question_file.h"
#include "core/question_store.h"
#include "core/question_text.h"
#include "core/theory_test_layout.h"
#include "core/theory_rules.h"
#include "teacher/output_files.h"
#include "teacher/plain_text.h"
#include "teacher/question_preview.h"
#include "core/question_tool.h"
#include "toolkit/question_picture_look.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace dpu::teacher {

namespace {

// Fields are numbered as in the record: 0 is the question, 1 to 3 the answers, and the picture
// follows. m_counters uses the same numbers.
constexpr int capacityOf(int field)
{
    return static_cast<int>(QuestionRecordFields[static_cast<std::size_t>(field)].capacity);
}
constexpr int QuestionCapacity = capacityOf(0);
// Taken from the first answer and used as the input limit of all three.
constexpr int AnswerCapacity = capacityOf(1);
constexpr int PictureCapacity = capacityOf(PictureFieldNumber);

bool isQuestionFileName(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("tst"), Qt::CaseInsensitive) == 0;
}


}  // namespace

// Counts the bytes after conversion to Windows-1251, not the characters typed. bytesLeft goes
// below zero for a text that is too long: 35 bytes against a capacity of 30 give -5. choosePicture
// relies on that sign.
FieldCheck checkField(const QString& text, int capacity)
{
    FieldCheck check;
    check.bytesLeft = capacity - static_cast<int>(toCp1251(text).size());
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one step of two units, so a character beyond the basic
        // plane is tested whole and not as two meaningless halves.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // A character that does not come back the same from Windows-1251 has no code there. Each
        // such character is listed once, however often it occurs.
        const QString one = text.mid(i, n);
        if (fromCp1251(toCp1251(one)) != one && !check.missing.contains(one))
            check.missing += one;
        i += n;
    }
    return check;
}

// Writes the record out as bytes and hands them to the whole-file checker as a file of one
// question, so an edited question meets the same rules as a file on saving. Errors are returned;
// the other kinds go to notes, or are dropped when notes is null. Without a look function the
// picture is looked up directly, with no cache.
QStringList questionProblems(const TQuestionRecord& record, int number, const QString& folder, QStringList* notes,
                             const PictureLooker& look)
{
    // dpu-questions check on this one record, renumbered to its place.
    const QuestionRecordBytes bytes = record.toBytes();
    QStringList problems;
    for (QuestionProblem p : checkQuestionFile(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), folder,
                                               look ? look : PictureLooker(lookQuestionPicture))) {
        if (p.record == 0)
            continue;  // the file as a whole: the count of questions is told on saving
        // The checker saw one record and counted from there; the message must name the question's
        // place in the real file.
        p.record = number;
        if (p.kind == QuestionProblem::Kind::Error)
            problems << problemMessage(p);
        else if (notes)
            *notes << problemMessage(p);
    }
    return problems;
}

// Checks all records joined together, so faults of the file as a whole are reported too, which
// questionProblems skips. Pictures are looked up anew, past the editor's cache, in the folder
// given by the caller. Only errors are returned.
QStringList fileProblems(const std::vector<TQuestionRecord>& records, const QString& folder)
{
    QStringList problems;
    for (const QuestionProblem& p : checkQuestionFile(joinQuestionRecords(records), folder, lookQuestionPicture))
        if (p.kind == QuestionProblem::Kind::Error)
            problems << problemMessage(p);
    return problems;
}

// The bytes after the last whole record are not an error: they are told in the note, and the next
// save leaves them out because only whole records are written.
std::vector<TQuestionRecord> recordsOf(const QByteArray& bytes, QString* note)
{
    qsizetype rest = 0;
    std::vector<TQuestionRecord> records = splitQuestionRecords(bytes, &rest);
    if (note && rest != 0)
        *note = QStringLiteral("останні %1 байтів не складають цілого запису й будуть відкинуті при збереженні").arg(rest);
    return records;
}

// Checks the bytes as they were read, not the parsed records, and gives one list per whole record,
// so that index i here belongs to m_records[i]. A record without faults has an empty list.
std::vector<QStringList> storedProblems(const QByteArray& bytes)
{
    // The integer division leaves out an incomplete tail, so the spans below do not run past the
    // end of the bytes.
    const qsizetype whole = bytes.size() / static_cast<qsizetype>(QuestionRecordSize);
    std::vector<QStringList> problems(static_cast<std::size_t>(whole));
    for (qsizetype i = 0; i < whole; ++i)
        for (const QuestionProblem& p : checkQuestionRecord(
                 std::span<const char, QuestionRecordSize>(bytes.constData() + i * QuestionRecordSize, QuestionRecordSize),
                 static_cast<int>(i + 1)))
            if (p.kind == QuestionProblem::Kind::Error)
                problems[static_cast<std::size_t>(i)] << problemMessage(p);
    return problems;
}

// Returns an empty string on success. The message has no full stop, since the callers add it. The
// read is bounded by QuestionInputLimit.
QString readQuestionInput(const QString& path, QByteArray& bytes)
{
    QString problem;
    if (!readRegularFile(path, QuestionInputLimit, bytes, problem))
        return QStringLiteral("Не вдається прочитати «%1»: %2").arg(path, problem);
    return {};
}

QString saveQuestionFile(const QString& path, const std::vector<TQuestionRecord>& records)
{
    return saveQuestionRecords(path, records);
}

QuestionEditor::QuestionEditor(QWidget* parent) : QWidget(parent)
{
    // Remembers picture lookups by folder and name, because each edit checks the question twice,
    // once for its row and once for the problems below the form. openFile and importText empty the
    // cache.
    m_look = [this](const QString& name, const QString& where) {
        const QString key = where + u'/' + name;
        const auto found = m_pictures.constFind(key);
        if (found != m_pictures.constEnd())
            return *found;
        return *m_pictures.insert(key, lookQuestionPicture(name, where));
    };
    auto* layout = new QVBoxLayout(this);
    m_fileLabel = new QLabel(this);
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fileLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_fileLabel);

    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split, 1);

    auto* listSide = new QWidget(split);
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(listSide);
    m_list->setToolTip(QStringLiteral("Питання файлу. Знак попередження — питання, яке тест не зможе використати"));
    listLayout->addWidget(m_list, 1);
    auto* listButtons = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& tip, auto slot) {
        auto* b = new QPushButton(text, listSide);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, slot);
        listButtons->addWidget(b);
        return b;
    };
    button(QStringLiteral("Додати"), QStringLiteral("Додати нове питання після вибраного"), [this] { addQuestion(); });
    button(QStringLiteral("Видалити"), QStringLiteral("Видалити вибране питання"), [this] { removeQuestion(); });
    button(QStringLiteral("▲"), QStringLiteral("Перемістити вище (тест бере перші дванадцять)"), [this] { moveQuestion(-1); });
    button(QStringLiteral("▼"), QStringLiteral("Перемістити нижче"), [this] { moveQuestion(1); });
    listLayout->addLayout(listButtons);
    split->addWidget(listSide);

    auto* formSide = new QWidget(split);
    auto* form = new QGridLayout(formSide);
    const auto counter = [formSide] {
        auto* l = new QLabel(formSide);
        l->setToolTip(QStringLiteral("Скільки ще знаків уміститься в поле (у кодуванні Windows-1251)"));
        return l;
    };
    int row = 0;
    form->addWidget(new QLabel(QStringLiteral("Питання:"), formSide), row, 0, 1, 2);
    // The counters are numbered like the record's fields: 0 for the question, 1 to 3 for the
    // answers, 4 for the picture. refreshCounters depends on it.
    m_counters[0] = counter();
    form->addWidget(m_counters[0], row++, 2, Qt::AlignRight);
    m_question = new QLineEdit(formSide);
    m_question->setObjectName(QStringLiteral("question"));
    // The limit counts UTF-16 units. Windows-1251 takes one byte per character, so for text it can
    // hold this equals the field's size in bytes.
    m_question->setMaxLength(QuestionCapacity);
    m_question->setToolTip(QStringLiteral("Текст питання: один рядок, до %1 знаків").arg(QuestionCapacity));
    form->addWidget(m_question, row++, 0, 1, 3);
    // Keeps at most one answer marked as right. loadFields has to lift this rule for a moment to
    // show a question with no mark.
    auto* rightGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_right[i] = new QRadioButton(formSide);
        m_right[i]->setToolTip(QStringLiteral("Ця відповідь правильна"));
        m_right[i]->setObjectName(QStringLiteral("right%1").arg(i + 1));
        rightGroup->addButton(m_right[i], i);
        m_answers[i] = new QLineEdit(formSide);
        m_answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        // One byte stays free for the mark of the right answer.
        m_answers[i]->setMaxLength(AnswerCapacity - 1);
        m_answers[i]->setToolTip(QStringLiteral("Відповідь %1; кружечок ліворуч позначає правильну").arg(i + 1));
        m_counters[i + 1] = counter();
        form->addWidget(m_right[i], row, 0);
        form->addWidget(m_answers[i], row, 1);
        form->addWidget(m_counters[i + 1], row++, 2, Qt::AlignRight);
        connect(m_answers[i], &QLineEdit::textEdited, this, [this] { fieldsEdited(); });
        // Moving the choice toggles two buttons, one off and one on. Reacting only to the one
        // going on stores the change once.
        connect(m_right[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                fieldsEdited();
        });
    }
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(new QLabel(QStringLiteral("Малюнок:"), formSide));
    m_picture = new QLineEdit(formSide);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setMaxLength(PictureCapacity);
    m_picture->setToolTip(QStringLiteral("Файл малюнка (.bmp або .jpg) у теці файлу питань"));
    // Room for a whole picture name even on a 1024-pixel screen.
    m_picture->setMinimumWidth(m_picture->fontMetrics().horizontalAdvance(QStringLiteral("q00_picture_name.bmp")) + 12);
    // A paste longer than the field is cut by the field: the teacher is told.
    for (QLineEdit* edit : {m_question, m_answers[0], m_answers[1], m_answers[2], m_picture})
        connect(edit, &QLineEdit::inputRejected, this, [this, edit] {
            // Kept in a member so that the refresh after each further edit still shows it.
            // loadFields clears it when the form is filled again.
            m_cutNote = QStringLiteral("Вставлений текст задовгий: поле вміщує до %1 знаків, решту відкинуто. "
                                       "Перевірте кінець тексту.")
                            .arg(edit->maxLength());
            refreshCounters();
        });
    auto* choose = new QPushButton(QStringLiteral("Вибрати…"), formSide);
    choose->setToolTip(QStringLiteral("Вибрати малюнок серед файлів теки, де лежить файл питань"));
    connect(choose, &QPushButton::clicked, this, [this] { choosePicture(); });
    pictureRow->addWidget(m_picture, 1);
    pictureRow->addWidget(choose);
    form->addLayout(pictureRow, row, 0, 1, 2);
    m_counters[4] = counter();
    form->addWidget(m_counters[4], row++, 2, Qt::AlignRight);
    m_warning = new QLabel(formSide);
    m_warning->setObjectName(QStringLiteral("warning"));
    m_warning->setWordWrap(true);
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setStyleSheet(QStringLiteral("color: #a05000"));
    form->addWidget(m_warning, row++, 0, 1, 3);
    m_problems = new QLabel(formSide);
    m_problems->setWordWrap(true);
    m_problems->setTextFormat(Qt::PlainText);
    m_problems->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problems->setObjectName(QStringLiteral("problems"));
    form->addWidget(m_problems, row++, 0, 1, 3);
    // The empty row below the last label takes the spare height and keeps the fields together at
    // the top.
    form->setRowStretch(row, 1);
    form->setColumnStretch(1, 1);
    split->addWidget(formSide);

    // Made without a parent: setWidget below passes it to the scroll area, which then owns and
    // deletes it.
    m_preview = new QuestionPreview;
    m_previewArea = new QScrollArea(split);
    m_previewArea->setWidget(m_preview);
    m_previewArea->setAlignment(Qt::AlignCenter);
    split->addWidget(m_previewArea);
    // The list stays narrow; the form and the preview share what is left
    // (on a small screen the preview scrolls).
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 1);
    split->setSizes({200, 420, theory_layout::ClientSize.width()});

    // textEdited comes from the user's input and not from setText, so filling the form in
    // loadFields does not count as an edit.
    connect(m_question, &QLineEdit::textEdited, this, [this] { fieldsEdited(); });
    connect(m_picture, &QLineEdit::textEdited, this, [this] { fieldsEdited(); });
    // Enter on a question starts its editing.
    connect(m_list, &QListWidget::activated, this, [this] {
        m_question->setFocus();
        m_question->selectAll();
    });
    // The path of a selection made by the user or by select. m_current must be set before
    // loadFields, which reads it; r is -1 when no row is current.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int r) {
        m_current = r;
        loadFields();
    });
    setEnabled(true);
    // Comes last because loadFields works on every input widget, the preview and the labels made
    // above. With no records yet it disables the fields and shows the hint to add questions.
    buildList();
}

// The folder where the pictures are looked up. Before the first file has a path it is the working
// directory.
QString QuestionEditor::folder() const
{
    return m_path.isEmpty() ? QDir::currentPath() : QFileInfo(m_path).absolutePath();
}

// Also writes the file label anew from m_path, so a caller that changes the path must assign it
// before calling this.
void QuestionEditor::setModified(bool modified)
{
    m_modified = modified;
    m_fileLabel->setText(m_path.isEmpty() ? QStringLiteral("Файл питань ще не збережено")
                                          : QStringLiteral("Файл питань: %1%2").arg(QDir::toNativeSeparators(m_path),
                                                                                    modified ? QStringLiteral(" (змінено)") : QString()));
    Q_EMIT changed();
}

// A name that does not end in .tst is taken as question text and goes to importText. The editor's
// state changes only after the file was read, so a failed open keeps the present questions.
// Unsaved changes are not asked about here; maySwitchAway does that.
bool QuestionEditor::openFile(const QString& path)
{
    if (!isQuestionFileName(path))
        return importText(path);
    QByteArray bytes;
    const QString why = readQuestionInput(path, bytes);
    if (!why.isEmpty()) {
        showPlain(this, QMessageBox::Warning, QStringLiteral("Питання"), why + u'.');
        return false;
    }
    QString note;
    std::vector<TQuestionRecord> records = recordsOf(bytes, &note);
    m_path = QFileInfo(path).absoluteFilePath();
    m_records = std::move(records);
    // Taken from the same bytes as the records, so the two vectors have matching indexes.
    m_storedProblems = storedProblems(bytes);
    // Emptied before buildList, whose checks fill it again; the opened file's pictures are thus
    // looked up anew.
    m_pictures.clear();
    m_current = m_records.empty() ? -1 : 0;
    buildList();
    setModified(false);
    if (!note.isEmpty())
        showPlain(this, QMessageBox::Information, QStringLiteral("Питання"), QStringLiteral("«%1»: %2.").arg(path, note));
    return true;
}

// All or nothing: a single parse error leaves the editor as it was, and the whole list of errors
// goes into the box's details. If the file already open lies in the text's folder, its path is
// kept and saving writes back to it.
bool QuestionEditor::importText(const QString& path)
{
    QByteArray bytes;
    const QString why = readQuestionInput(path, bytes);
    if (!why.isEmpty()) {
        showPlain(this, QMessageBox::Warning, QStringLiteral("Питання"), why + u'.');
        return false;
    }
    ParsedQuestions parsed = parseQuestionText(bytes, QFileInfo(path).fileName());
    if (!parsed.errors.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Питання"),
                        QStringLiteral("Текст питань «%1» не прочитано: помилок %2.").arg(path, QString::number(parsed.errors.size())),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.setDetailedText(parsed.errors.join(u'\n'));
        box.exec();
        return false;
    }
    m_records = std::move(parsed.records);
    // Imported text has no stored record bytes that could be wrong, so each question starts with
    // an empty list.
    m_storedProblems.assign(m_records.size(), {});
    m_pictures.clear();
    // The text becomes a question file beside it when saved.
    if (m_path.isEmpty() || QFileInfo(m_path).absolutePath() != QFileInfo(path).absolutePath())
        m_path = QFileInfo(path).absoluteDir().filePath(QuestionFileName);
    m_current = m_records.empty() ? -1 : 0;
    buildList();
    // The questions are not in a question file until they are saved, so leaving them must raise
    // the question about unsaved changes.
    setModified(true);
    return true;
}

// Nothing is written when even one record cannot be turned into text: the errors are shown and the
// function ends before the output file is touched.
bool QuestionEditor::exportText(const QString& path)
{
    QStringList errors;
    const QString text = questionText(m_records, &errors);
    if (!errors.isEmpty()) {
        showPlain(this, QMessageBox::Warning, QStringLiteral("Питання"), errors.join(u'\n'));
        return false;
    }
    // Both calls answer with an empty string when all went well, so the file is written only
    // without a refusal, and one test below serves both.
    QString why = outputRefusal(path, {m_path}, {QStringLiteral("txt")});
    if (why.isEmpty())
        why = writeOutput(path, text.toUtf8());
    if (!why.isEmpty()) {
        showPlain(this, QMessageBox::Warning, QStringLiteral("Питання"), why + u'.');
        return false;
    }
    return true;
}

// Asks for a name only while the file has none. Closing that dialog without a choice returns
// false, which maySwitchAway takes as a reason to stay.
bool QuestionEditor::save()
{
    if (m_path.isEmpty()) {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Зберегти питання"),
                                                          QDir(folder()).filePath(QuestionFileName),
                                                          QStringLiteral("Файл питань (*.tst)"));
        return !path.isEmpty() && saveAs(path);
    }
    return saveAs(m_path);
}

// On a wrong extension, a cancelled warning or a failed write it returns false, and both m_path
// and the modified flag stay as they were.
bool QuestionEditor::saveAs(const QString& path)
{
    if (!isQuestionFileName(path)) {
        showPlain(this, QMessageBox::Warning, QStringLiteral("Питання"),
                             QStringLiteral("Файл питань має закінчуватися на .tst: «%1».").arg(path));
        return false;
    }
    // The pictures are checked against the folder being saved to, which can differ from the one
    // the questions came from.
    const QString where = QFileInfo(path).absolutePath();
    const QStringList problems = fileProblems(m_records, where);
    if (!problems.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Питання"),
                        QStringLiteral("Тест не зможе використати цей файл (помилок: %1). Усе одно зберегти?")
                            .arg(problems.size()),
                        QMessageBox::Save | QMessageBox::Cancel, this);
        // Pressing Enter in a hurry must not save a file that the test cannot use.
        box.setDefaultButton(QMessageBox::Cancel);
        box.setTextFormat(Qt::PlainText);
        box.setDetailedText(problems.join(u'\n'));
        if (box.exec() != QMessageBox::Save)
            return false;
    }
    const QString why = saveQuestionFile(path, m_records);
    if (!why.isEmpty()) {
        showPlain(this, QMessageBox::Warning, QStringLiteral("Питання"), why + u'.');
        return false;
    }
    // The new path is taken over only after the write succeeded; setModified then shows it in the
    // label.
    m_path = QFileInfo(path).absoluteFilePath();
    setModified(false);
    // Saved into a class folder: the trainees' launchers must read the file
    // and its pictures, whatever this account's umask.
    QStringList shared{QFileInfo(path).fileName()};
    for (const TQuestionRecord& r : m_records)
        shared << r.PictureFile.text();
    // Several questions may name the same picture, and each file needs handling once.
    shared.removeDuplicates();
    // The questions are already on disk by now, so a failure here is only a warning and the save
    // still counts as done.
    const QString unreadable = letTraineesRead(where, shared);
    if (!unreadable.isEmpty())
        showPlain(this, QMessageBox::Warning, QStringLiteral("Питання"),
                  QStringLiteral("Питання збережено, але %1.").arg(unreadable));
    return true;
}

// True when the present questions may be replaced or closed: they are unchanged, were given up, or
// have just been saved.
bool QuestionEditor::maySwitchAway()
{
    if (!m_modified)
        return true;
    const auto answer = showPlain(
        this, QMessageBox::Question, QStringLiteral("Питання"), QStringLiteral("Зміни в питаннях не збережено. Зберегти їх?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    // A save that fails or is cancelled gives false, so the edits stay in the editor.
    return answer == QMessageBox::Discard || save();
}

// Rebuilds all rows from m_records and selects m_current, which the caller sets beforehand. The
// list's signals are blocked, because clear and setCurrentRow would otherwise change m_current
// through the currentRowChanged handler. For the same reason loadFields is called by hand at the
// end.
void QuestionEditor::buildList()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        // The row must exist before refreshListItem can fill it.
        m_list->addItem(QString());
        refreshListItem(static_cast<int>(i));
    }
    // After the last of five questions is removed, m_current is still 4 with four records left, so
    // it steps back to 3. With no records it becomes -1, which means no selection.
    if (m_current >= static_cast<int>(m_records.size()))
        m_current = static_cast<int>(m_records.size()) - 1;
    m_list->setCurrentRow(m_current);
    loadFields();
}

void QuestionEditor::refreshListItem(int index)
{
    QListWidgetItem* item = m_list->item(index);
    if (!item)
        return;
    const TQuestionRecord& r = m_records[static_cast<std::size_t>(index)];
    // Faults of the bytes as read and faults of the record as it stands now are shown together;
    // the former go away once the question is edited.
    const QStringList problems = storedProblemsOf(index) + questionProblems(r, index + 1, folder(), nullptr, m_look);
    QString text = QStringLiteral("%1. %2").arg(QString::number(index + 1), r.Question.text());
    if (index >= QuestionCount)
        text += QStringLiteral("  (тест не бере)");
    item->setText(text);
    item->setIcon(problems.isEmpty() ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning));
    item->setToolTip(problems.isEmpty() ? QStringLiteral("Гаразд") : plainTip(problems.join(u'\n')));
    // The flag lets questionsWithProblems count the bad questions without checking them again.
    item->setData(Qt::UserRole, !problems.isEmpty());
}

QStringList QuestionEditor::storedProblemsOf(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_storedProblems.size()
               ? m_storedProblems[static_cast<std::size_t>(index)]
               : QStringList();
}

int QuestionEditor::questionsWithProblems() const
{
    int count = 0;
    for (int i = 0; i < m_list->count(); ++i)
        count += m_list->item(i)->data(Qt::UserRole).toBool() ? 1 : 0;
    return count;
}

// Goes through the list, whose currentRowChanged handler sets m_current and loads the fields.
// Choosing the row that is already current does nothing.
void QuestionEditor::select(int index)
{
    m_list->setCurrentRow(index);
}

// Copies the current record into the form, or empties and disables it when there is none.
// m_loading is on meanwhile, because setChecked emits toggled, and fieldsEdited would then write a
// half-filled form back and mark the file as changed.
void QuestionEditor::loadFields()
{
    m_loading = true;
    m_cutNote.clear();
    const bool any = m_current >= 0 && m_current < static_cast<int>(m_records.size());
    for (QWidget* w : std::initializer_list<QWidget*>{m_question, m_answers[0], m_answers[1], m_answers[2], m_right[0],
                                                      m_right[1], m_right[2], m_picture})
        w->setEnabled(any);
    if (any) {
        // A copy, because the mark of the right answer is taken off the text for display while the
        // record itself must keep it. The result counts answers from 1.
        TQuestionRecord shown = m_records[static_cast<std::size_t>(m_current)];
        const int right = takeRightAnswerMark(shown);
        m_question->setText(shown.Question.text());
        for (int i = 0; i < 3; ++i)
            m_answers[i]->setText(shown.answer(i + 1).text());
        // No right answer marked yet: none of the buttons is on.
        m_right[0]->group()->setExclusive(false);
        // While the group is exclusive, Qt does not let its checked button be switched off, and
        // the previous question's choice would stay.
        for (int i = 0; i < 3; ++i)
            m_right[i]->setChecked(right == i + 1);
        m_right[0]->group()->setExclusive(true);
        m_picture->setText(shown.PictureFile.text());
        // Long texts show from their beginning.
        for (QLineEdit* edit : {m_question, m_answers[0], m_answers[1], m_answers[2], m_picture})
            edit->setCursorPosition(0);
        m_preview->showQuestion(m_records[static_cast<std::size_t>(m_current)], folder());
    } else {
        m_question->clear();
        for (int i = 0; i < 3; ++i)
            m_answers[i]->clear();
        m_picture->clear();
    }
    m_preview->setVisible(any);
    m_loading = false;
    // Both refreshes ask the preview, for cut texts and for the picture's problem, so they come
    // after showQuestion.
    refreshCounters();
    refreshProblems();
}

// Writes the whole form into the current record on each edit, so saving reads m_records and needs
// nothing from the widgets.
void QuestionEditor::fieldsEdited()
{
    if (m_loading || m_current < 0 || m_current >= static_cast<int>(m_records.size()))
        return;
    TQuestionRecord& r = m_records[static_cast<std::size_t>(m_current)];
    // Written anew from the fields: what was wrong in the file is gone.
    if (static_cast<std::size_t>(m_current) < m_storedProblems.size())
        m_storedProblems[static_cast<std::size_t>(m_current)].clear();
    r.Question.set(m_question->text());
    for (int i = 0; i < 3; ++i) {
        // The right answer is marked by a character in front of its text. With the second button
        // on, answer 2 is stored as mark plus text and answers 1 and 3 as plain text.
        const QString mark = m_right[i]->isChecked() ? QString(QChar(RightAnswerMark)) : QString();
        r.answer(i + 1).set(mark + m_answers[i]->text());
    }
    r.PictureFile.set(m_picture->text());
    refreshListItem(m_current);
    m_preview->showQuestion(r, folder(), true);
    refreshCounters();
    refreshProblems();
    setModified(true);
}

void QuestionEditor::refreshCounters()
{
    // The order must follow the record's field numbers, because f picks the capacity and the
    // counter as well. For the answers, f - 1 is the index of the radio button.
    QLineEdit* fields[QuestionFieldCount] = {m_question, m_answers[0], m_answers[1], m_answers[2], m_picture};
    QString missing;
    for (int f = 0; f < QuestionFieldCount; ++f) {
        // The right answer's mark takes a byte of its field.
        const int capacity = capacityOf(f) - (f >= 1 && f <= 3 && m_right[f - 1]->isChecked() ? 1 : 0);
        const FieldCheck check = checkField(fields[f]->text(), capacity);
        // With a capacity of 100 the counter turns red at 10 bytes left, since 10 * 10 <= 100.
        // Multiplying avoids the rounding that a division by ten would bring.
        m_counters[f]->setText(QStringLiteral("залишилось %1").arg(check.bytesLeft));
        // Red near the end: the last tenth of the field.
        m_counters[f]->setStyleSheet(check.bytesLeft * 10 <= capacity ? QStringLiteral("color: #b00000") : QString());
        for (const QChar& c : check.missing)
            if (!missing.contains(c))
                missing += c;
    }
    QStringList warnings;
    if (!m_cutNote.isEmpty())
        warnings << m_cutNote;
    for (const QString& cut : m_preview->cutTexts())
        warnings << QStringLiteral("«%1» не вміщується у вікні тесту: учень побачить його обрізаним. Скоротіть текст.")
                        .arg(cut);
    if (!missing.isEmpty())
        warnings << QStringLiteral("Знаків «%1» немає в кодуванні Windows-1251, яким записано файл питань: "
                                            "тест покаже замість них інші. Замініть їх.")
                        .arg(missing);
    m_warning->setText(warnings.join(u'\n'));
}

void QuestionEditor::refreshProblems()
{
    // With nothing selected there is no question to check. The hint appears only when the file has
    // no questions at all.
    if (m_current < 0 || m_current >= static_cast<int>(m_records.size())) {
        m_problems->setText(m_records.empty() ? QStringLiteral("Питань немає: додайте їх кнопкою «Додати».") : QString());
        return;
    }
    // Notes are shown here with a word of warning but do not mark the row in the list, where
    // refreshListItem passes null for them.
    QStringList notes;
    QStringList problems = storedProblemsOf(m_current)
                           + questionProblems(m_records[static_cast<std::size_t>(m_current)], m_current + 1, folder(),
                                              &notes, m_look);
    for (const QString& n : notes)
        problems << QStringLiteral("увага: %1").arg(n);
    // Said only when nothing else is listed, so that a question without a picture does not get two
    // messages about it.
    if (!m_preview->pictureProblem().isEmpty() && problems.isEmpty() && m_picture->text().isEmpty())
        problems << QStringLiteral("малюнка не вибрано");
    m_problems->setText(problems.join(u'\n'));
}

void QuestionEditor::choosePicture()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Малюнок до питання"), folder(),
                                                        QStringLiteral("Малюнки (*.bmp *.jpg *.jpeg)"));
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // Canonical paths resolve links and dots, so the same folder reached by another route is still
    // accepted. The record stores just the file name, so a picture from elsewhere could not be
    // found again.
    if (QDir(info.absolutePath()).canonicalPath() != QDir(folder()).canonicalPath()) {
        showPlain(this, QMessageBox::Warning, QStringLiteral("Питання"),
                             QStringLiteral("Тест читає малюнки лише з теки файлу питань (%1). Скопіюйте малюнок туди "
                                            "і виберіть його знову.")
                                 .arg(QDir::toNativeSeparators(folder())));
        return;
    }
    // setText would cut the name at the field's maximum length and leave the name of some other
    // file, so a name that is too long is refused.
    if (checkField(info.fileName(), PictureCapacity).bytesLeft < 0) {
        showPlain(this, QMessageBox::Warning, QStringLiteral("Питання"),
                             QStringLiteral("Назва «%1» задовга: вміщується до %2 знаків.").arg(info.fileName(), QString::number(PictureCapacity)));
        return;
    }
    m_picture->setText(info.fileName());
    // setText does not emit textEdited, so the change has to be stored by hand.
    fieldsEdited();
}

void QuestionEditor::addQuestion()
{
    // With question 3 selected, index 2, the new one goes to index 3 and becomes question 4. With
    // no selection it goes to the end.
    const std::size_t at = m_current < 0 ? m_records.size() : static_cast<std::size_t>(m_current) + 1;
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(at), TQuestionRecord{});
    // The records have just grown by one, so size() - 1 is their former count. At that length the
    // insertion at the same index is within range, and the new question gets an empty list.
    m_storedProblems.resize(m_records.size() - 1);
    m_storedProblems.insert(m_storedProblems.begin() + static_cast<std::ptrdiff_t>(at), QStringList());
    m_current = static_cast<int>(at);
    buildList();
    setModified(true);
    m_question->setFocus();
}

void QuestionEditor::removeQuestion()
{
    if (m_current < 0 || m_current >= static_cast<int>(m_records.size()))
        return;
    const auto answer = showPlain(
        this, QMessageBox::Question, QStringLiteral("Питання"),
        QStringLiteral("Видалити питання %1 «%2»?")
            .arg(QString::number(m_current + 1), m_records[static_cast<std::size_t>(m_current)].Question.text()),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // m_current stays: the next question moves into its place, and buildList steps back if the
    // last one was removed.
    m_records.erase(m_records.begin() + m_current);
    if (static_cast<std::size_t>(m_current) < m_storedProblems.size())
        m_storedProblems.erase(m_storedProblems.begin() + m_current);
    buildList();
    setModified(true);
}

// Swaps the question with its neighbour, -1 for up and 1 for down. At either end of the list, or
// with no selection, nothing happens and the file is not marked as changed.
void QuestionEditor::moveQuestion(int by)
{
    const int to = m_current + by;
    if (m_current < 0 || to < 0 || to >= static_cast<int>(m_records.size()))
        return;
    std::swap(m_records[static_cast<std::size_t>(m_current)], m_records[static_cast<std::size_t>(to)]);
    // Brought to the length of the records so that both indexes exist for the swap. The stored
    // faults must travel with their question.
    m_storedProblems.resize(m_records.size());
    std::swap(m_storedProblems[static_cast<std::size_t>(m_current)], m_storedProblems[static_cast<std::size_t>(to)]);
    // The selection follows the moved question, so repeated clicks carry it further.
    m_current = to;
    buildList();
    setModified(true);
}

}  // namespace dpu::teacher
