/*
 * Joins the journal and the question editor as two tabs of one window and gives them common menus,
 * a toolbar, a status line, exports and printing. The choose functions ask for a path, remember
 * its folder and pass it on to the function that does the work, which other code can call without
 * a dialog. The page in front decides which actions are enabled, what the status line counts and
 * what is printed. Exports of the journal and PDF files all go through writeExport, while question
 * files are written by the editor itself. Unsaved questions are asked about before another file is
 * chosen or imported and before the window closes.
 */
#include "teacher/teacher_window.h"

#include "journal/journal_format.h"
#include "core/places.h"
#include "core/question_file.h"
#include "teacher/journal_sources.h"
#include "teacher/journal_view.h"
#include "teacher/output_files.h"
#include "teacher/plain_text.h"
#include "teacher/question_editor.h"
#include "teacher/score_chart.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

namespace dpu::teacher {

namespace {

const QString Title = QStringLiteral("Кабінет викладача");

// These are tab indexes, so they must follow the order of the addTab calls in the constructor.
enum PageIndex { JournalPage = 0, QuestionsPage = 1 };

}  // namespace

QString rightAnswerOf(const std::vector<TQuestionRecord>& records, const QString& question)
{
    // Each record is copied because taking the mark changes it. The text has to match exactly, and
    // the first match decides: with two questions of the same wording, the second is never looked
    // at.
    for (TQuestionRecord r : records) {
        if (r.Question.text() != question)
            continue;
        const int right = takeRightAnswerMark(r);
        // A number outside 1 to 3 names no answer, so the result is empty, the same as for a
        // question not found.
        return right >= 1 && right <= 3 ? r.answer(right).text() : QString();
    }
    return {};
}

QRect fittedToScreen(const QRect& client, const QRect& frame, const QRect& available)
{
    // The frame's own borders and title stay outside the client area.
    const QMargins borders(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    // What is left for the client area once the borders have taken their share of the screen. On a
    // 1024 x 768 screen with a title 30 high and no other borders, room is 1024 x 738 and starts
    // at y = 30.
    const QRect room = available.marginsRemoved(borders);
    // Shrunk first, then moved: once the size fits the room, pulling one edge inside cannot push
    // the opposite one out. In that room a 1280 x 720 client at (1300, 200) becomes 1024 x 720 and
    // moves to (0, 48).
    QRect fitted(client.topLeft(), client.size().boundedTo(room.size()));
    if (fitted.right() > room.right())
        fitted.moveRight(room.right());
    if (fitted.bottom() > room.bottom())
        fitted.moveBottom(room.bottom());
    if (fitted.left() < room.left())
        fitted.moveLeft(room.left());
    if (fitted.top() < room.top())
        fitted.moveTop(room.top());
    return fitted;
}

// The two pages and the status label are made without a parent; addTab and addWidget below give
// them one, and with it their owner.
TeacherWindow::TeacherWindow()
    : m_pages(new QTabWidget(this)), m_journal(new JournalView), m_questions(new QuestionEditor), m_status(new QLabel)
{
    setWindowTitle(Title);
    m_pages->addTab(m_journal, QStringLiteral("Журнал"));
    m_pages->addTab(m_questions, QStringLiteral("Питання"));
    m_pages->setDocumentMode(true);
    setCentralWidget(m_pages);
    m_status->setTextFormat(Qt::PlainText);
    // Status tips and timed messages cover this label for a while, and it comes back when they are
    // gone.
    statusBar()->addWidget(m_status, 1);
    // Has to come before the first refreshActions, which uses the action pointers set here.
    buildActions();

    // The attempt review names the right answers from the question file open.
    m_journal->rightAnswerOf = [this](const QString& question) { return rightAnswerOf(m_questions->records(), question); };
    connect(m_journal, &JournalView::changed, this, &TeacherWindow::refreshStatus);
    connect(m_questions, &QuestionEditor::changed, this, &TeacherWindow::refreshStatus);
    // Connected after the tabs are added: the first addTab already makes a page current, and the
    // actions this slot switches did not exist then.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        refreshActions();
        refreshStatus();
    });

    QSettings settings;
    // The fallback stands in when Qt reports no screen for the window.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // Fails on the first start, when nothing is stored yet, and on stored bytes Qt does not
    // accept; the window then gets a default size.
    if (!restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray())) {
        // A size that fits the smallest classroom screen (1024 x 768).
        resize(available.size().boundedTo(QSize(1280, 720)));
    } else if (!isMaximized() && !isFullScreen()) {
        // Saved on a larger screen: brought whole onto this one.
        setGeometry(fittedToScreen(geometry(), frameGeometry(), available));
    }
    // The signal has not fired for the page shown at the start, so the actions are brought in line
    // by hand once.
    refreshActions();
}

// Creates each action once and puts the same object into the menu and, for some, the toolbar, so
// that enabling or disabling it shows in both. The actions kept in members are those that other
// methods may need later; the rest are reached only through their slots.
void TeacherWindow::buildActions()
{
    // The window owns each action and is also the context of its connection. The slots take no
    // argument, so the checked flag that triggered sends is dropped.
    const auto action = [this](const QString& text, const QString& tip, auto slot) {
        auto* a = new QAction(text, this);
        a->setToolTip(tip);
        a->setStatusTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* openJournal = action(QStringLiteral("&Відкрити журнал…"),
                                  QStringLiteral("Відкрити один або кілька файлів результатів (bonuses.bn)"),
                                  [this] { chooseJournalFiles(); });
    openJournal->setShortcut(QKeySequence::Open);
    openJournal->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    QAction* openFolder = action(QStringLiteral("Відкрити &теку класу…"),
                                 QStringLiteral("Відкрити всі файли результатів у теці та її підтеках"),
                                 [this] { chooseJournalFolder(); });
    openFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    QAction* openQuestions = action(QStringLiteral("Відкрити &питання…"),
                                    QStringLiteral("Відкрити файл питань тесту (query.tst) або текст питань"),
                                    [this] { chooseQuestionFile(); });
    m_saveQuestions = action(QStringLiteral("&Зберегти питання"), QStringLiteral("Записати файл питань (попередній лишається як .bak)"),
                             [this] { m_questions->save(); });
    m_saveQuestions->setShortcut(QKeySequence::Save);
    m_saveQuestions->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_saveQuestionsAs = action(QStringLiteral("Зберегти питання &як…"),
                               QStringLiteral("Записати питання в інший файл .tst"), [this] { chooseQuestionsTarget(); });
    m_saveQuestionsAs->setShortcut(QKeySequence::SaveAs);
    m_exportCsv = action(QStringLiteral("Експорт у &CSV…"),
                         QStringLiteral("Зберегти показані записи як таблицю для LibreOffice чи Excel"),
                         [this] { chooseExport(false); });
    m_exportHtml = action(QStringLiteral("Сторінка для класного &журналу…"),
                          QStringLiteral("Зберегти підсумок показаних записів як сторінку HTML для друку"),
                          [this] { chooseExport(true); });
    QAction* printAction = action(QStringLiteral("&Друк…"), QStringLiteral("Надрукувати те, що зараз показано"),
                                  [this] { print(); });
    printAction->setShortcut(QKeySequence::Print);
    QAction* pdf = action(QStringLiteral("Зберегти як &PDF…"), QStringLiteral("Зберегти те, що зараз показано, у файл PDF"),
                          [this] { choosePdf(); });
    m_importText = action(QStringLiteral("&Імпорт тексту питань…"),
                          QStringLiteral("Прочитати питання з текстового файлу (питання:, відповідь:, малюнок:)"),
                          [this] { importQuestionText(); });
    m_exportText = action(QStringLiteral("&Експорт тексту питань…"), QStringLiteral("Зберегти питання як текстовий файл"),
                          [this] { exportQuestionText(); });
    // Goes through close() and so through closeEvent, where unsaved questions can still stop it.
    QAction* quit = action(QStringLiteral("Ви&йти"), QStringLiteral("Закрити кабінет викладача"), [this] { close(); });
    quit->setShortcut(QKeySequence::Quit);
    QAction* find = action(QStringLiteral("&Знайти"), QStringLiteral("Перейти до поля пошуку в журналі"), [this] {
        // The page comes first: a search field on a hidden tab could not take the keyboard.
        showPage(JournalPage);
        m_journal->focusSearch();
    });
    find->setShortcut(QKeySequence::Find);
    QAction* refresh = action(QStringLiteral("&Оновити"), QStringLiteral("Прочитати файли результатів знову"),
                              [this] { m_journal->reload(); });
    refresh->setShortcut(QKeySequence::Refresh);
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    QAction* aboutAction = action(QStringLiteral("&Про програму"), QStringLiteral("Що це за програма"), [this] { about(); });
    QAction* guide = action(QStringLiteral("&Посібник викладача"), QStringLiteral("Відкрити посібник викладача у переглядачі"),
                            [this] { openGuide(); });
    guide->setShortcut(QKeySequence::HelpContents);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->addAction(openJournal);
    file->addAction(openFolder);
    file->addAction(openQuestions);
    file->addAction(m_saveQuestions);
    file->addAction(m_saveQuestionsAs);
    file->addSeparator();
    file->addAction(m_exportCsv);
    file->addAction(m_exportHtml);
    file->addAction(printAction);
    file->addAction(pdf);
    file->addSeparator();
    file->addAction(quit);
    QMenu* journalMenu = menuBar()->addMenu(QStringLiteral("&Журнал"));
    journalMenu->addAction(find);
    journalMenu->addAction(refresh);
    QMenu* questions = menuBar()->addMenu(QStringLiteral("&Питання"));
    questions->addAction(m_importText);
    questions->addAction(m_exportText);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Довідка"));
    help->addAction(guide);
    help->addAction(aboutAction);

    QToolBar* bar = addToolBar(QStringLiteral("Головна"));
    bar->setObjectName(QStringLiteral("main"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(openJournal);
    bar->addAction(openFolder);
    bar->addAction(refresh);
    bar->addSeparator();
    bar->addAction(m_exportCsv);
    bar->addAction(printAction);
    bar->addSeparator();
    bar->addAction(m_saveQuestions);
}

// Disabling an action also turns off its shortcut, so the save keys do nothing while the journal
// is in front. Printing and PDF stay enabled on both pages because printout follows the page
// shown, and import stays enabled because it brings up the question page itself.
void TeacherWindow::refreshActions()
{
    const bool journal = m_pages->currentIndex() == JournalPage;
    m_exportCsv->setEnabled(journal);
    m_exportHtml->setEnabled(journal);
    m_saveQuestions->setEnabled(!journal);
    m_saveQuestionsAs->setEnabled(!journal);
    m_exportText->setEnabled(!journal);
}

// Rebuilds the status text and the title from the two pages, keeping no state of its own. It runs
// on the changed signal of either page, on a change of tab, and after the calls here that open or
// save a file.
void TeacherWindow::refreshStatus()
{
    if (m_pages->currentIndex() == JournalPage) {
        const int shown = m_journal->recordsFilter()->rowCount();
        const int files = static_cast<int>(m_journal->files().size());
        QString text = QStringLiteral("Показано записів: %1; файлів: %2").arg(shown).arg(files);
        // The number of unread sources is added only when there are some.
        if (!m_journal->problems().isEmpty())
            text += QStringLiteral("; не прочитано: %1").arg(m_journal->problems().size());
        m_status->setText(text);
    } else {
        const auto& records = m_questions->records();
        const int bad = m_questions->questionsWithProblems();
        m_status->setText(QStringLiteral("Питань: %1 (тест бере %2); з помилками: %3%4")
                              .arg(records.size())
                              .arg(QuestionCount)
                              .arg(bad)
                              .arg(m_questions->isModified() ? QStringLiteral("; не збережено") : QString()));
    }
    // The desktop adds " — Кабінет викладача" to any other title itself.
    const bool modified = m_questions->isModified();
    const QString name = QFileInfo(m_questions->path()).fileName();
    // Qt replaces [*] with an asterisk while the window counts as modified, so the title with the
    // placeholder is set before setWindowModified. Changed questions from query.tst give
    // "query.tst*", whichever page is in front.
    setWindowTitle(modified ? (name.isEmpty() ? QStringLiteral("Нові питання") : name) + QStringLiteral("[*]") : Title);
    setWindowModified(modified);
}

// Choosing the page already shown sends no signal, so code that changes what a page holds must not
// count on this call to refresh the status.
void TeacherWindow::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

QString TeacherWindow::lastFolder() const
{
    const QString folder = QSettings().value(QStringLiteral("lastFolder")).toString();
    // Falls back to the home folder when nothing was stored or the stored folder is gone, as with
    // a memory stick taken out.
    return folder.isEmpty() || !QFileInfo(folder).isDir() ? QDir::homePath() : folder;
}

void TeacherWindow::rememberFolder(const QString& path)
{
    const QFileInfo info(path);
    // A folder is stored as it is, a file as the folder it lies in. A file about to be created is
    // not a folder either, so its parent is stored.
    QSettings().setValue(QStringLiteral("lastFolder"), info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}

void TeacherWindow::openNamed(const QStringList& named)
{
    // An empty list means that nothing was named, and the default sources are opened instead.
    m_journal->open(named.isEmpty() ? defaultJournalSources() : named);
    refreshStatus();
}

void TeacherWindow::openQuestions(const QString& path)
{
    // A missing file is passed over silently and the editor keeps what it has. Unsaved changes are
    // not asked about here: a caller that may lose them asks maySwitchAway first, as
    // chooseQuestionFile does.
    if (QFileInfo::exists(path))
        m_questions->openFile(path);
    refreshStatus();
}

void TeacherWindow::chooseJournalFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Відкрити файли результатів"), lastFolder(),
                                                            QStringLiteral("Файли результатів (*.bn);;Усі файли (*)"));
    if (files.isEmpty())
        return;
    // The dialog returns files of one folder, so the first stands for all of them.
    rememberFolder(files.first());
    showPage(JournalPage);
    openNamed(files);
}

void TeacherWindow::chooseJournalFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Тека з файлами результатів"), lastFolder());
    if (folder.isEmpty())
        return;
    rememberFolder(folder);
    showPage(JournalPage);
    openNamed({folder});
}

void TeacherWindow::chooseQuestionFile()
{
    // Asked before the dialog opens, so a teacher who decides to stay has not picked a file in
    // vain.
    if (!m_questions->maySwitchAway())
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Відкрити питання"), lastFolder(),
                                                      QStringLiteral("Файл питань (*.tst);;Текст питань (*.txt);;Усі файли (*)"));
    if (file.isEmpty())
        return;
    rememberFolder(file);
    showPage(QuestionsPage);
    openQuestions(file);
}

// The common end of the CSV, HTML and PDF exports. A refused path is never written to: the refusal
// is asked for with the journal's own files and the suffixes allowed, and writing starts only when
// it is empty.
bool TeacherWindow::writeExport(const QString& path, const QByteArray& bytes, const QStringList& suffixes)
{
    QString why = outputRefusal(path, m_journal->files(), suffixes);
    if (why.isEmpty())
        why = writeOutput(path, bytes);
    if (!why.isEmpty()) {
        // The reasons come without a full stop, which is added here for the dialog.
        showPlain(this, QMessageBox::Warning, Title, why + u'.');
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Збережено: %1").arg(QDir::toNativeSeparators(path)), 5000);
    return true;
}

void TeacherWindow::exportCsv(const QString& path)
{
    // A class's records say whose file each came from, as dpu-journal's do.
    QList<journal::Entry> entries = m_journal->visibleEntries();
    for (journal::Entry& e : entries)
        e.source = classSourceOf(e.file);
    writeExport(path, journal::formatCsv(entries), {QStringLiteral("csv")});
}

void TeacherWindow::exportHtml(const QString& path)
{
    journal::PageInfo info;
    info.made = m_journal->day();
    info.files = m_journal->files();
    info.selection = m_journal->selectionText();
    info.statistics = m_journal->statisticsHtml();  // as dpu-journal --html
    info.notYet = m_journal->visibleNotYet();
    // Summarises the visible entries only, so the filter set in the journal decides what goes onto
    // the page.
    writeExport(path, journal::formatHtml(journal::summarize(m_journal->visibleEntries()), info),
                {QStringLiteral("html"), QStringLiteral("htm")});
}

void TeacherWindow::chooseExport(bool html)
{
    const QString suggested = QDir(lastFolder()).filePath(html ? QStringLiteral("журнал.html") : QStringLiteral("журнал.csv"));
    const QString path = QFileDialog::getSaveFileName(
        this, html ? QStringLiteral("Сторінка для класного журналу") : QStringLiteral("Експорт у CSV"), suggested,
        html ? QStringLiteral("Сторінка HTML (*.html)") : QStringLiteral("Таблиця CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // Remembered before writing, so the next dialog starts in this folder even if the export is
    // refused.
    rememberFolder(path);
    html ? exportHtml(path) : exportCsv(path);
}

namespace {

// Where the records come from, for the heading of a printout: the class
// folder's or the file's name, and how many files.
QString sourcesLine(const QStringList& files)
{
    if (files.isEmpty())
        return {};
    QStringList names;
    for (const QString& f : files) {
        // A folder is given by its name alone, a file by its whole path.
        const QFileInfo info(f);
        names << (info.isDir() ? info.fileName() : QDir::toNativeSeparators(f));
    }
    // Up to three names are listed in full. Five give the first three and "і ще 2".
    if (names.size() > 3)
        return QStringLiteral("Файли: %1 і ще %2").arg(names.mid(0, 3).join(QStringLiteral(", ")),
                                                     QString::number(names.size() - 3));
    return QStringLiteral("Файли: %1").arg(names.join(QStringLiteral(", ")));
}

}  // namespace

// Collects what the page in front shows into one value that the preview, the printer and the PDF
// share. The texts are copied, but the chart is drawn later through a pointer to the widget, so a
// Printout must not outlive the journal view.
Printout TeacherWindow::printout() const
{
    Printout p;
    p.made = m_journal->day();
    if (m_pages->currentIndex() == JournalPage) {
        p.title = m_journal->currentTitle();
        p.selection = m_journal->selectionText();
        p.lines << sourcesLine(m_journal->files());
        p.header = m_journal->currentHeader();
        p.rows = m_journal->currentRows();
        // Only the history page has a chart; elsewhere p.chart stays unset.
        if (m_journal->currentPage() == JournalView::HistoryPage) {
            ScoreChart* chart = m_journal->chart();
            p.chart = [chart](QPainter& painter, const QRect& area) { chart->paintChart(painter, area); };
        }
    } else {
        p.title = QStringLiteral("Питання тесту: %1").arg(QFileInfo(m_questions->path()).fileName());
        p.header = {QStringLiteral("№"), QStringLiteral("Питання"), QStringLiteral("Відповіді (правильна позначена «!»)"),
                    QStringLiteral("Малюнок")};
        int n = 0;
        // One string a row, its cells parted by tabs in the order of the header above. The answers
        // are taken with their mark still on, which is how the printed sheet shows the right one.
        for (const TQuestionRecord& r : m_questions->records())
            p.rows << QStringList{QString::number(++n), r.Question.text(),
                                  QStringList{r.Answer1.text(), r.Answer2.text(), r.Answer3.text()}.join(QStringLiteral(" / ")),
                                  r.PictureFile.text()}
                          .join(u'\t');
    }
    return p;
}

void TeacherWindow::print()
{
    // The pages as they will come out first; the preview's own button prints.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Друк: попередній перегляд"));
    // Taken once, so each repaint of the preview and the print itself show the same data.
    const Printout shown = printout();
    bool failed = false;
    // The dialog asks for painting again whenever its pages change, so failed tells how the latest
    // one went. The lambda refers to locals, which is sound because exec() returns only after the
    // dialog has closed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&shown, &failed](QPrinter* target) { failed = !printPrintout(shown, *target); });
    preview.exec();
    if (failed)
        showPlain(this, QMessageBox::Warning, Title, QStringLiteral("Не вдалося надрукувати: принтер недоступний."));
}

void TeacherWindow::savePdf(const QString& path)
{
    // Drawn in memory and written as every other export is, so the printer
    // never opens a name in the folder itself.
    const QByteArray pdf = printoutPdf(printout());
    // Empty bytes mean the drawing failed; stopping here keeps an empty file from replacing a good
    // one.
    if (pdf.isEmpty()) {
        showPlain(this, QMessageBox::Warning, Title, QStringLiteral("Не вдалося створити PDF."));
        return;
    }
    writeExport(path, pdf, {QStringLiteral("pdf")});
}

void TeacherWindow::choosePdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Зберегти як PDF"),
                                                      QDir(lastFolder()).filePath(QStringLiteral("журнал.pdf")),
                                                      QStringLiteral("Документ PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    rememberFolder(path);
    savePdf(path);
}

void TeacherWindow::chooseQuestionsTarget()
{
    // Starts from the open file, or from the usual question file name in the last folder when the
    // questions have no path yet.
    const QString start = m_questions->path().isEmpty() ? QDir(lastFolder()).filePath(QuestionFileName) : m_questions->path();
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Зберегти питання як"), start,
                                                      QStringLiteral("Файл питань (*.tst)"));
    if (path.isEmpty())
        return;
    rememberFolder(path);
    m_questions->saveAs(path);
    // Saving under another name can change both the title and the unsaved note.
    refreshStatus();
}

void TeacherWindow::importQuestionText()
{
    // The import takes the place of the questions in the editor, so unsaved ones are settled
    // before a file is chosen.
    if (!m_questions->maySwitchAway())
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Імпорт тексту питань"), lastFolder(),
                                                      QStringLiteral("Текст питань (*.txt);;Усі файли (*)"));
    if (file.isEmpty())
        return;
    rememberFolder(file);
    showPage(QuestionsPage);
    m_questions->importText(file);
}

void TeacherWindow::exportQuestionText()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Експорт тексту питань"),
                                                      QDir(lastFolder()).filePath(QStringLiteral("питання.txt")),
                                                      QStringLiteral("Текст питань (*.txt)"));
    if (path.isEmpty())
        return;
    rememberFolder(path);
    // The editor writes this file, so the checks in writeExport do not apply to it.
    m_questions->exportText(path);
}

QString guidePage()
{
    // Installed: bin/ beside share/doc/dpu/; built: run/ beside docs/.
    const QDir programs(QCoreApplication::applicationDirPath());
    // Tried in this order, so an installed guide wins over one in a build tree. From programs in
    // /usr/bin the first becomes /usr/share/doc/dpu/index.html once cleanPath has folded the "..".
    // With neither present the result is empty, and openGuide reports it.
    for (const char* page : {"../share/doc/dpu/index.html", "../docs/index.html"}) {
        const QString path = QDir::cleanPath(programs.filePath(QString::fromLatin1(page)));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void TeacherWindow::openGuide()
{
    const QString page = guidePage();
    if (page.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Довідка"),
                             QStringLiteral("Посібник викладача не знайдено: програму встановлено не повністю."));
        return;
    }
    // The path goes into the message so that the guide can still be opened by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        QMessageBox::warning(this, QStringLiteral("Довідка"),
                             QStringLiteral("Не вдалося відкрити переглядач. Посібник лежить тут: %1").arg(page));
}

void TeacherWindow::about()
{
    QMessageBox::about(this, QStringLiteral("Про програму"),
                       QStringLiteral("<h3>Кабінет викладача</h3>"
                                      "<p>Частина програми «Допризовна підготовка».</p>"
                                      "<p>Журнал результатів контролю учнів: таблиця, підсумок, історія учня, "
                                      "експорт у CSV і сторінку для класного журналу, друк.</p>"
                                      "<p>Редактор питань тесту з попереднім переглядом.</p>"
                                      "<p>Версія %1</p>")
                           .arg(QApplication::applicationVersion()));
}

void TeacherWindow::closeEvent(QCloseEvent* event)
{
    // Staying cancels the close, and the geometry is then not stored either.
    if (!m_questions->maySwitchAway()) {
        event->ignore();
        return;
    }
    // Read back by the constructor under the same key; the bytes also hold whether the window was
    // maximised.
    QSettings().setValue(QStringLiteral("window/geometry"), saveGeometry());
    event->accept();
}

}  // namespace dpu::teacher
