#pragma once
// "Кабінет викладача": the teacher's main window, a journal page and a
// question page, with the menus, tool bar and status bar of a desktop program.

#include "core/question_record.h"
#include "teacher/printout.h"

#include <QMainWindow>

#include <vector>

class QAction;
class QLabel;
class QTabWidget;

namespace dpu::teacher {

class JournalView;
class QuestionEditor;

// The teacher's guide's first page (index.html), installed or built beside
// this program; empty when there is none.
QString guidePage();

// The right answer's text of the question with this text; empty when none.
QString rightAnswerOf(const std::vector<TQuestionRecord>& records, const QString& question);

// A window's client rectangle moved and shrunk so that it and its frame lie
// within the screen's available area (a size saved on a larger screen).
QRect fittedToScreen(const QRect& client, const QRect& frame, const QRect& available);

class TeacherWindow : public QMainWindow {
    Q_OBJECT
public:
    TeacherWindow();

    JournalView* journal() const { return m_journal; }
    QuestionEditor* questions() const { return m_questions; }

    // What the command line named; nothing: the default places.
    void openNamed(const QStringList& named);
    void openQuestions(const QString& path);

    void exportCsv(const QString& path);
    void exportHtml(const QString& path);
    void savePdf(const QString& path);

    // Which page is shown: 0 journal, 1 questions.
    void showPage(int page);

protected:
    void closeEvent(QCloseEvent* event) override;

public:
    // Довідка (F1): the teacher's guide, its HTML pages, in the browser.
    void openGuide();

private:
    void buildActions();
    void refreshStatus();
    void refreshActions();
    QString lastFolder() const;
    void rememberFolder(const QString& path);
    void chooseJournalFiles();
    void chooseJournalFolder();
    void chooseQuestionFile();
    void chooseExport(bool html);
    void print();
    void choosePdf();
    void chooseQuestionsTarget();
    void importQuestionText();
    void exportQuestionText();
    void about();
    bool writeExport(const QString& path, const QByteArray& bytes, const QStringList& suffixes);
    Printout printout() const;

    QTabWidget* m_pages;
    JournalView* m_journal;
    QuestionEditor* m_questions;
    QLabel* m_status;
    QAction* m_saveQuestions{nullptr};
    QAction* m_saveQuestionsAs{nullptr};
    QAction* m_exportCsv{nullptr};
    QAction* m_exportHtml{nullptr};
    QAction* m_importText{nullptr};
    QAction* m_exportText{nullptr};
};

}  // namespace dpu::teacher
