/*
 * Reads results logs and the details logs beside them, and shows them as tabbed tables: records,
 * summary, one trainee's history, questions and attempts. open() keeps the named sources and
 * reload() reads them whole on a worker thread, then hands the result to the members on the
 * window's thread. Afterwards watcher notices and a timer both lead to pollFiles(), which compares
 * file stamps and either reads the new tail of a log through readGrowth() or falls back to
 * reload(). Both ways end in refreshAfterReading(). The records live in m_records alone, and
 * m_filter over it is what the summary, the statistics and the selection text are drawn from.
 */
#include "teacher/journal_view.h"
#include "core/platform.h"

#include "core/attempt_details.h"
#include "core/class_list.h"
#include "core/name_key.h"
#include "core/output_file.h"
#include "core/places.h"
#include "core/result_record.h"
#include "teacher/attempt_views.h"
#include "teacher/class_list_dialog.h"
#include "teacher/plain_text.h"
#include "teacher/date_field.h"
#include "teacher/journal_sources.h"
#include "teacher/score_chart.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressDialog>
#include <QEventLoop>
#include <QThread>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTextBrowser>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <utility>

namespace dpu::teacher {

namespace {

// Makes a read-only table that selects whole rows. Switching sorting on sorts at once by the
// header's current column, so a caller that wants the model's own order must follow with
// sortByColumn(-1) or switch sorting off again.
QTableView* makeTable(QWidget* parent, QAbstractItemModel* model)
{
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->setWordWrap(false);
    return view;
}

// How a record without a name is listed.
const QString NoName = QStringLiteral("(без імені)");

// Esc empties a non-empty line edit (and is left to the window otherwise).
class EscapeClears : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the key, so the window never sees an Esc that emptied a field; a
    // second Esc finds the field empty and goes through. clear() emits textChanged, which runs
    // applyFilters(), so the rows come back without further work here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && !edit->text().isEmpty()) {
            edit->clear();
            return true;
        }
        return false;
    }
};

// Headings of the columns the view shows, or of the whole model when view is null. rowsOf()
// applies the same hidden-column test, and the two must stay alike or the headings slip against
// the cells.
QStringList headerOf(const QAbstractItemModel& model, const QTableView* view)
{
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c)
        if (!view || !view->isColumnHidden(c))
            header << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return header;
}

// One tab-separated line per row, in the order the model gives them. Passing a proxy model
// therefore yields the rows as filtered and sorted on screen, while passing its source would yield
// the unfiltered ones.
QStringList rowsOf(const QAbstractItemModel& model, const QTableView* view)
{
    QStringList lines;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            if (!view || !view->isColumnHidden(c))
                cells << model.index(r, c).data(Qt::DisplayRole).toString();
        lines << cells.join(u'\t');
    }
    return lines;
}

}  // namespace

// Builds the widgets and connects them, but reads nothing: that waits for open(). The tabs must be
// added in the order of the Page values, because currentPage() and showPage() turn the tab index
// into a Page and back by a plain conversion.
JournalView::JournalView(QWidget* parent)
    : QWidget(parent),
      m_records(new RecordsModel(this)),
      m_filter(new RecordsFilter(this)),
      m_summary(new SummaryModel(this)),
      m_history(new RecordsModel(this)),
      m_questionStats(new QStandardItemModel(this)),
      m_times(new QStandardItemModel(this)),
      m_watcher(new QFileSystemWatcher(this))
{
    m_filter->setSourceModel(m_records);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFilters());

    m_tabs = new QTabWidget(this);
    m_recordsView = makeTable(m_tabs, m_filter);
    m_recordsView->setToolTip(QStringLiteral("Усі записи відкритих файлів. Клацніть заголовок, щоб упорядкувати; "
                                             "подвійне клацання показує історію учня"));
    // Undoes the sort that makeTable() caused: column -1 shows the records in the model's order
    // until a heading is clicked.
    m_recordsView->sortByColumn(-1, Qt::AscendingOrder);
    // Machine and time come from the details logs, so both columns start hidden; reload() shows
    // them once a reading has brought details.
    m_recordsView->setColumnHidden(RecordsModel::Machine, true);
    m_recordsView->setColumnHidden(RecordsModel::Time, true);
    m_tabs->addTab(m_recordsView, QStringLiteral("Записи"));

    // The view sorts through this proxy, so the order on screen exists only in
    // m_summaryView->model(). currentHeader() and currentRows() read that model and not m_summary
    // for this reason.
    auto* summarySorter = new UkrainianSorter(this);
    summarySorter->setSourceModel(m_summary);
    m_summaryView = makeTable(m_tabs, summarySorter);
    // Core's order (by group, then name) until a heading is clicked.
    m_summaryView->sortByColumn(-1, Qt::AscendingOrder);
    m_summaryView->setToolTip(QStringLiteral("Один рядок на учня й групу: останній бал кожного виду контролю"));
    auto* summaryPage = new QWidget(m_tabs);
    auto* summaryLayout = new QVBoxLayout(summaryPage);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    m_summaryView->setParent(summaryPage);
    summaryLayout->addWidget(m_summaryView, 1);
    auto* listRow = new QHBoxLayout;
    auto* listHint = new QLabel(QStringLiteral("Учні зі списку групи, які ще не мають жодної спроби: «%1».").arg(NoAttemptText),
                                summaryPage);
    listHint->setWordWrap(true);
    listRow->addWidget(listHint, 1);
    m_editList = new QPushButton(QStringLiteral("&Список групи…"), summaryPage);
    m_editList->setObjectName(QStringLiteral("classList"));
    m_editList->setToolTip(QStringLiteral("Учні групи, одне ім'я в рядку; можна вставити стовпчик з таблиці"));
    connect(m_editList, &QPushButton::clicked, this, &JournalView::editClassList);
    listRow->addWidget(m_editList);
    summaryLayout->addLayout(listRow);
    m_tabs->addTab(summaryPage, QStringLiteral("Підсумок"));

    auto* history = new QWidget(m_tabs);
    auto* historyLayout = new QVBoxLayout(history);
    auto* whoRow = new QHBoxLayout;
    whoRow->addWidget(new QLabel(QStringLiteral("Учень:"), history));
    m_historyWho = new QComboBox(history);
    m_historyWho->setMinimumContentsLength(24);
    m_historyWho->setToolTip(QStringLiteral("Чию історію показати"));
    whoRow->addWidget(m_historyWho, 1);
    historyLayout->addLayout(whoRow);
    auto* historySplit = new QSplitter(Qt::Vertical, history);
    m_chart = new ScoreChart(historySplit);
    m_historyView = makeTable(historySplit, m_history);
    m_historyView->setSortingEnabled(false);  // by date, as the chart
    m_historyView->setColumnHidden(RecordsModel::Machine, true);
    m_historyView->setColumnHidden(RecordsModel::Time, true);
    m_review = new QTextBrowser(historySplit);
    m_review->setObjectName(QStringLiteral("review"));
    // A click on a link must not make the browser leave the text that refreshHistory() put there.
    m_review->setOpenLinks(false);
    m_review->setToolTip(QStringLiteral("Спроби учня з файлів подробиць: хибні відповіді, правильні, тривалість"));
    historySplit->addWidget(m_chart);
    historySplit->addWidget(m_historyView);
    historySplit->addWidget(m_review);
    historyLayout->addWidget(historySplit, 1);
    m_tabs->addTab(history, QStringLiteral("Історія учня"));

    // What the details logs say: per question, and per attempt.
    m_questionsView = makeTable(m_tabs, m_questionStats);
    m_questionsView->setSortingEnabled(false);  // hardest first, as dpu-journal
    m_questionsView->setToolTip(QStringLiteral("Як відповідали на кожне питання тесту: найважчі вгорі"));
    m_tabs->addTab(m_questionsView, QStringLiteral("Питання"));
    m_timesView = makeTable(m_tabs, m_times);
    m_timesView->setSortingEnabled(false);
    m_timesView->setToolTip(QStringLiteral("Кожна спроба: скільки тривала і як завершилася (перервані теж)"));
    m_tabs->addTab(m_timesView, QStringLiteral("Спроби"));
    // Connected for the teacher's own choice. refreshTrainees() blocks this signal while it
    // refills the box and then calls refreshHistory() itself.
    connect(m_historyWho, &QComboBox::currentIndexChanged, this, [this] { refreshHistory(); });

    m_problemsBox = new QGroupBox(this);
    auto* problemsLayout = new QVBoxLayout(m_problemsBox);
    m_problemsList = new QListWidget(m_problemsBox);
    m_problemsList->setToolTip(QStringLiteral("Файли та місця у файлах, які не вдалося прочитати, і чому"));
    problemsLayout->addWidget(m_problemsList);
    m_problemsBox->hide();

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_tabs);
    split->addWidget(m_problemsBox);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    // The name is taken from column 0 of the clicked row, whichever cell was hit.
    // siblingAtColumn() stays in the clicked view's own model, so one handler serves both tables,
    // sorted or filtered.
    const auto openHistory = [this](const QModelIndex& index) {
        showHistoryOf(index.siblingAtColumn(0).data().toString());
    };
    connect(m_recordsView, &QTableView::doubleClicked, this, openHistory);
    connect(m_summaryView, &QTableView::doubleClicked, this, openHistory);
    // The title, header and rows offered to the outside depend on the open tab, so turning a page
    // counts as a change.
    connect(m_tabs, &QTabWidget::currentChanged, this, &JournalView::changed);

    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &JournalView::scheduleReload);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &JournalView::scheduleReload);
    // A change notice comes while a record is being written: wait for the rest.
    m_reloadSoon.setSingleShot(true);
    // scheduleReload() restarts this interval at each notice, so a burst of writes leads to one
    // look, 400 ms after the last of them.
    m_reloadSoon.setInterval(400);
    connect(&m_reloadSoon, &QTimer::timeout, this, [this] { pollFiles(); });
    // The timer looks without waiting for a notice, for changes the watcher does not report. It is
    // started in watchFiles(), so no look happens before the first reading.
    m_poll.setInterval(PollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &JournalView::pollFiles);
}

// Builds the filter bar and returns it for the constructor to place. The signals are connected
// last, after the kinds are filled in, so that filling the box does not run applyFilters() while
// the pages do not exist yet.
QWidget* JournalView::buildFilters()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);

    m_search = new QLineEdit(bar);
    m_search->setPlaceholderText(QStringLiteral("Пошук…"));
    m_search->setClearButtonEnabled(true);
    m_search->setToolTip(QStringLiteral("Показати записи, у яких є цей текст (ім'я, група, дата, вид, рівень)"));
    m_search->setObjectName(QStringLiteral("search"));

    m_group = new QLineEdit(bar);
    m_group->setPlaceholderText(QStringLiteral("усі"));
    m_group->setClearButtonEnabled(true);
    m_group->setToolTip(QStringLiteral("Лише ця група (назва повністю; великі й малі літери не розрізняються)"));
    m_group->setObjectName(QStringLiteral("group"));
    // groups() and refreshAfterReading() cast the completer's model to QStringListModel without a
    // check, so another kind of model here must change them too.
    m_group->setCompleter(new QCompleter(new QStringListModel(m_group), m_group));
    m_group->completer()->setCaseSensitivity(Qt::CaseInsensitive);

    m_trainee = new QLineEdit(bar);
    m_trainee->setPlaceholderText(QStringLiteral("усі"));
    m_trainee->setClearButtonEnabled(true);
    m_trainee->setToolTip(QStringLiteral("Лише учні, в імені яких є цей текст"));
    m_trainee->setObjectName(QStringLiteral("trainee"));

    m_kind = new QComboBox(bar);
    m_kind->addItem(QStringLiteral("усі види"));
    // Entry 0 stands for no filter, so kind k sits at index k + 1; applyFilters() takes the 1 off
    // again.
    for (int k = 0; k < journal::KindCount; ++k)
        m_kind->addItem(kindText(static_cast<journal::Kind>(k)));
    m_kind->setToolTip(QStringLiteral("Лише цей вид контролю"));
    m_kind->setObjectName(QStringLiteral("kind"));

    m_from = new DateField(QStringLiteral("Від цієї дати"), bar);
    m_from->edit()->setObjectName(QStringLiteral("from"));
    m_to = new DateField(QStringLiteral("До цієї дати включно"), bar);
    m_to->edit()->setObjectName(QStringLiteral("to"));

    // The buddy is what makes the letter after & in the label move the focus to its field.
    const auto label = [bar](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, bar);
        l->setBuddy(buddy);
        return l;
    };
    row->addWidget(m_search, 3);
    row->addWidget(label(QStringLiteral("&Група:"), m_group));
    row->addWidget(m_group, 1);
    row->addWidget(label(QStringLiteral("&Учень:"), m_trainee));
    row->addWidget(m_trainee, 2);
    row->addWidget(m_kind);
    row->addWidget(label(QStringLiteral("&з"), m_from));
    row->addWidget(m_from);
    row->addWidget(label(QStringLiteral("&по"), m_to));
    row->addWidget(m_to);

    connect(m_search, &QLineEdit::textChanged, this, &JournalView::applyFilters);
    connect(m_group, &QLineEdit::textChanged, this, &JournalView::applyFilters);
    connect(m_trainee, &QLineEdit::textChanged, this, &JournalView::applyFilters);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &JournalView::applyFilters);
    connect(m_from, &DateField::changed, this, &JournalView::applyFilters);
    connect(m_to, &DateField::changed, this, &JournalView::applyFilters);
    // Esc in a text filter empties it, as in a browser's search field.
    auto* escape = new EscapeClears(bar);
    for (QLineEdit* edit : {m_search, m_group, m_trainee})
        edit->installEventFilter(escape);
    return bar;
}

// Turns the fields into a journal filter, hands it to m_filter, and only then refreshes what reads
// it back: the summary, the statistics and the rows file. changed() goes out last, when the pages
// agree with each other. The search text is kept apart from the journal filter: it narrows the
// records and the summary, while visibleAttempts() goes by the journal filter alone.
void JournalView::applyFilters()
{
    journal::Filter f;
    if (!m_group->text().trimmed().isEmpty())
        f.groups << m_group->text();
    if (!m_trainee->text().trimmed().isEmpty())
        f.trainees << m_trainee->text().trimmed();
    // Index 0 means all kinds and adds nothing to the filter; index 3, for example, gives the kind
    // with value 2.
    if (m_kind->currentIndex() > 0)
        f.kinds << static_cast<journal::Kind>(m_kind->currentIndex() - 1);
    f.from = m_from->date();
    f.to = m_to->date();
    m_filter->setFilter(f);
    m_filter->setSearchText(m_search->text());
    refreshSummary();
    refreshStatistics();
    writeRowsFile();
    Q_EMIT changed();
}

// Replaces the named sources and reads them. The result is that of reload(): false when the
// reading was cancelled or another one was still running.
bool JournalView::open(const QStringList& named)
{
    m_named = named;
    return reload();
}

// Reads everything again and replaces what the window holds, keeping the chosen record and the
// scroll position. It returns only when the reading has ended, but runs an event loop meanwhile,
// so other slots of this object can be called in between. After a cancel the part already read is
// still shown, and the result is false.
bool JournalView::reload()
{
    // What a reading gives the window: made off the window's thread, handed
    // over whole when it ends.
    struct Reading {
        QStringList files;
        journal::Journal read;
        // Taken before each file is read, and compared by pollFiles() later; a stamp taken
        // afterwards would hide a record appended during the reading.
        QHash<QString, Stamp> stamps;
        QHash<QString, Stamp> folderStamps;
        // True when a folder changed so recently that its stamp cannot be relied on; the next
        // pollFiles() then searches the folders whatever their stamps say.
        bool foldersUnsettled{false};
        QHash<QString, QHash<qint64, RecordDetails>> details;
        journal::Attempts attempts;
        bool cancelled{false};
    };

    // The event loop below lets timers and clicks through, so a second call can arrive while the
    // first is still waiting. It is turned away here, since two readings would both replace the
    // same members.
    if (m_reading)
        return false;
    m_reading = true;
    const auto done = qScopeGuard([this] { m_reading = false; });
    m_listPlace = dpu::teacher::classListPlace(m_named);
    // Problems of the class lists are kept apart from those of the logs, so reloadClassLists() can
    // renew them without reading the logs again.
    m_listProblems.clear();
    m_classLists = readClassLists(m_listPlace, m_listProblems);
    m_editList->setEnabled(!m_listPlace.isEmpty());

    // The files are read on a thread of their own, so the window repaints
    // and the teacher can cancel while a large journal comes in.
    Reading r;
    // A listed pupil's name in another account's file of the class is flagged.
    r.read.accounts = pupilAccounts(m_classLists);
    // These three are the only data both threads use while the worker runs. Everything else goes
    // into r, which this thread leaves alone until worker->wait() returns. The worker holds
    // references to locals of this function, so it must end before the function does.
    std::atomic<qint64> bytesDone{0};
    std::atomic<qint64> bytesTotal{0};
    std::atomic<bool> cancel{false};
    // The worker gets copies of the names and the date and does not capture this, so it cannot
    // touch a member while the window goes on working.
    const QStringList named = m_named;
    const QDate readOn = today;
    QThread* worker = QThread::create([&r, &bytesDone, &bytesTotal, &cancel, named, readOn] {
        // The folders' stamps first: a file that comes during the search
        // changes its folder after the stamp, and is found at the next look.
        r.folderStamps = folderStampsOf(named, r.foldersUnsettled);
        r.files = resultsFilesOf(named);
        r.read.today = readOn;
        r.read.problems = classProblemsOf(named);
        qint64 total = 0;
        for (const QString& f : r.files) {
            // The stamp before the reading: a record appended meanwhile is
            // seen as a change at the next look.
            const Stamp st = stampOf(f);
            r.stamps.insert(f, st);
            total += std::max<qint64>(0, st.size);
        }
        bytesTotal = total;
        // A guess from the total size, one entry per record, which spares the list from growing
        // again and again. Nothing depends on its being exact.
        r.read.entries.reserve(total / static_cast<qint64>(ResultRecordSize));
        // Bytes of the files already finished. Progress is this plus the offset within the current
        // file: with 3000 bytes behind it, a record at offset 500 reports 3500.
        qint64 before = 0;
        for (qsizetype i = 0; i < r.files.size(); ++i) {
            if (cancel) {
                // An empty file name and offset -1 make refreshProblems() show the message alone,
                // without a place.
                r.read.problems << journal::Problem{QString(), -1,
                                                    QStringLiteral("читання перервано: прочитано файлів %1 з %2")
                                                        .arg(QString::number(i), QString::number(r.files.size()))};
                r.cancelled = true;
                break;
            }
            // Whose file of a class each record came from: one trainee's
            // records from several accounts are marked in the summary.
            const QString source = classSourceOf(r.files[i]);
            journal::readResultsFile(
                r.files[i], r.read, journal::SlashOrder::Auto,
                [&](const journal::Entry& e) {
                    r.read.entries.append(e);
                    if (!source.isEmpty())
                        r.read.entries.last().source = source;
                    bytesDone.store(before + e.offset, std::memory_order_relaxed);
                },
                [&] { return cancel.load(std::memory_order_relaxed); });
            // Adds the size from the stamp, not the bytes really read, because bytesTotal was
            // summed from the same stamps. A negative size counts as nothing in both sums.
            before += std::max<qint64>(0, r.stamps.value(r.files[i]).size);
            bytesDone = before;
        }
        // The details log beside each results log: the attempts, and the
        // machine and time of each record they wrote.
        for (const QString& file : r.files) {
            // This pass comes after the results files are read, because the attempts are matched
            // against the entries collected from them.
            journal::readDetailsBeside(file, r.read.entries, r.attempts, r.read.problems);
            QHash<qint64, RecordDetails> d = recordDetailsOf(file, r.read.entries, r.attempts.list);
            if (!d.isEmpty())
                r.details.insert(file, std::move(d));
        }
    });
    {
        QProgressDialog progress(QStringLiteral("Читання файлів результатів…"), QStringLiteral("Скасувати"), 0, 1000, this);
        progress.setWindowTitle(QStringLiteral("Журнал"));
        progress.setWindowModality(Qt::WindowModal);
        // A reading shorter than this ends without the dialog flashing up.
        progress.setMinimumDuration(600);
        progress.setValue(0);
        QEventLoop wait;
        QTimer tick;
        tick.setInterval(100);
        connect(&tick, &QTimer::timeout, &progress, [&] {
            const qint64 total = bytesTotal.load();
            // The total stays 0 until the worker has stamped the files, and dividing by it must
            // wait until then. The scale is thousandths: 3 of 4 million bytes give 750. The cap of
            // 999 keeps the dialog open while the details logs are read, since reaching the
            // maximum of 1000 would reset and hide it.
            if (total > 0)
                progress.setValue(static_cast<int>(std::min<qint64>(999, bytesDone.load() * 1000 / total)));
        });
        connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel = true; });
        // The signal comes from the worker's thread, so quit() is queued for this one. A reading
        // that ends before exec() begins is therefore still noticed inside it.
        connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
        worker->start();
        tick.start();
        // Timers and clicks are handled, which keeps the progress and the cancel button alive;
        // socket notifiers are held back until the loop ends.
        wait.exec(QEventLoop::ExcludeSocketNotifiers);
        // finished() is emitted shortly before the thread has really ended, and destroying a
        // QThread that still runs aborts the program. From here on r belongs to this thread alone.
        worker->wait();
        delete worker;
    }
    const QStringList files = r.files;
    journal::Journal read = std::move(r.read);
    const QHash<QString, Stamp> stamps = r.stamps;
    QHash<QString, QHash<qint64, RecordDetails>> details = std::move(r.details);
    const bool cancelled = r.cancelled;
    // The teacher's place in the table survives a reload: the row chosen
    // and how far the table is scrolled.
    const int scrolled = m_recordsView->verticalScrollBar()->value();
    std::optional<std::pair<QString, qint64>> chosen;
    // Must be asked before the model gets its new entries, which make the old index meaningless.
    // The record is remembered by file and offset, because its row number may differ after the
    // reading. The view's index belongs to m_filter and has to be mapped to a row of m_records.
    const QModelIndex current = m_recordsView->currentIndex();
    if (current.isValid()) {
        const journal::Entry& e = m_records->entry(m_filter->mapToSource(current).row());
        chosen = std::make_pair(e.file, e.offset);
    }

    m_attempts = std::move(r.attempts);

    // Compared before m_files is replaced; the answer decides at the end whether the column widths
    // are fitted anew.
    const bool newFiles = files != m_files;
    m_files = files;
    m_stamps = stamps;
    m_folderStamps = std::move(r.folderStamps);
    m_foldersUnsettled = r.foldersUnsettled;
    m_journal = std::move(read);
    // The records live in the model alone: a second list would be copied
    // whole at the first record appended.
    m_records->setEntries(std::move(m_journal.entries));
    // A list that was moved from has no promised content, so it is emptied outright. m_journal
    // goes on holding the problems and the accounts, which readGrowth() needs.
    m_journal.entries = {};
    m_details = details;
    m_records->setDetails(details);
    // The file column tells the teacher something only when there are two files or more.
    for (QTableView* view : {m_recordsView, m_historyView}) {
        view->setColumnHidden(RecordsModel::Machine, !m_records->hasDetails());
        view->setColumnHidden(RecordsModel::Time, !m_records->hasDetails());
        view->setColumnHidden(RecordsModel::File, m_files.size() < 2);
    }
    refreshAfterReading();
    watchFiles();
    if (chosen) {
        for (int r = 0; r < m_records->rowCount(); ++r) {
            const journal::Entry& e = m_records->entry(r);
            if (e.file == chosen->first && e.offset == chosen->second) {
                // The index is invalid when the filter hides the record; then nothing is chosen.
                const QModelIndex shown = m_filter->mapFromSource(m_records->index(r, 0));
                if (shown.isValid())
                    m_recordsView->selectionModel()->setCurrentIndex(
                        shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                break;
            }
        }
    }
    // Done after the row is chosen, because making a row current scrolls the table to it.
    m_recordsView->verticalScrollBar()->setValue(scrolled);
    // Widths fit the contents when other files open; a reload keeps the
    // widths the teacher set.
    if (newFiles) {
        m_recordsView->resizeColumnsToContents();
        m_summaryView->resizeColumnsToContents();
    }
    return !cancelled;
}

// Rebuilds what is derived from the records. With refilter the filter is set again through
// applyFilters(), which does the summary, the statistics, the rows file and changed() itself,
// hence the early return. pollFiles() passes false after rows were only appended.
void JournalView::refreshAfterReading(bool refilter)
{
    // One offer per group however it was typed ("10-Б", "10-б").
    QStringList groups;
    QSet<QString> groupKeys;
    for (int r = 0; r < m_records->rowCount(); ++r) {
        const QString& key = m_records->keys(r).group;
        if (!groupKeys.contains(key)) {
            groupKeys.insert(key);
            groups << journal::printable(m_records->entry(r).group).simplified();
        }
    }
    std::sort(groups.begin(), groups.end(), journal::lessUkrainian);
    static_cast<QStringListModel*>(m_group->completer()->model())->setStringList(groups);

    refreshProblems();
    refreshTrainees();
    if (refilter) {
        applyFilters();
        return;
    }
    // Rows only added: the filter placed them itself, the rest stays.
    refreshSummary();
    refreshStatistics();
    writeRowsFile();
    Q_EMIT changed();
}

// What tells one state of a file or folder from another: size, time of change in nanoseconds,
// device and inode. A time of 5 s and 250 ns becomes 5000000250. Device and inode show that a path
// now leads to another file, even one of the same size. A failed stat gives a default Stamp.
JournalView::Stamp JournalView::stampOf(const QString& file)
{
    FileStat st {};
    if (os::stat(os::encodeName(file).constData(), &st) != 0)
        return {};
    return {static_cast<qint64>(st.st_size), static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

// Stamps each folder that foldersOf() finds. A folder changed less than 2 s ago sets unsettled,
// because another change soon after might leave the same time on it: one changed 1.5 s ago is
// unsettled, one changed 3 s ago is not. A time ahead of the clock gives a negative age and counts
// as unsettled too.
QHash<QString, JournalView::Stamp> JournalView::folderStampsOf(const QStringList& named, bool& unsettled)
{
    constexpr qint64 SettleNs = 2'000'000'000;
    // Milliseconds brought to nanoseconds, the unit of Stamp::modified.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    QHash<QString, Stamp> stamps;
    unsettled = false;
    for (const QString& folder : foldersOf(named)) {
        const Stamp st = stampOf(folder);
        stamps.insert(folder, st);
        if (now - st.modified < SettleNs)
            unsettled = true;
    }
    return stamps;
}

// Looks for changes, first in the folders and then in the files. A changed set of files, or a log
// that did more than grow, ends in reload(), which takes new stamps of everything, so the function
// returns straight after it.
void JournalView::pollFiles()
{
    // The timers keep firing inside the event loop of reload(); its own stamps will cover whatever
    // happens now.
    if (m_reading)
        return;
    // Nothing came or went while no folder changed: the folders are searched
    // again only when one did, so an idle look is one stat per file.
    bool foldersChanged = m_foldersUnsettled;
    for (auto it = m_folderStamps.begin(); it != m_folderStamps.end(); ++it) {
        const Stamp now = stampOf(it.key());
        if (now != it.value()) {
            foldersChanged = true;
            break;
        }
    }
    if (foldersChanged) {
        // Stamped before the search, as in reload(): a file arriving between the two steps changes
        // its folder after the stamp and is found at the next look.
        m_folderStamps = folderStampsOf(m_named, m_foldersUnsettled);
        if (resultsFilesOf(m_named) != m_files) {
            reload();
            return;
        }
    }
    // A log only grows while a class works: its new records are read from
    // where it ended. A log replaced or cut short is read again whole.
    QList<std::pair<QString, qint64>> grown;
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it) {
        const Stamp now = stampOf(it.key());
        if (now == it.value())
            continue;
        const Stamp& was = it.value();
        // Growth can be read from the old end only if it is the same file, it had a known size,
        // and it is not shorter now. A log going from 1000 bytes to 800 has lost records that are
        // still shown, so it is read whole.
        if (was.size < 0 || now.size < was.size || now.device != was.device || now.inode != was.inode) {
            reload();
            return;
        }
        // Collected first and read after the loop, because readGrowth() writes to m_stamps, which
        // would upset the iterator.
        grown.append({it.key(), was.size});
    }
    for (const auto& [file, from] : grown)
        readGrowth(file, from);
    if (!grown.isEmpty())
        refreshAfterReading(false);
}

// Adds the records written to a log since it was size bytes long, leaving the others in place.
// Were a record 100 bytes, a log seen at 250 would be read from 200; at 400 now, it gives two
// records, whose offsets 0 and 100 in the piece become 200 and 300 in the file. The caller
// refreshes the pages once, after the last grown log.
void JournalView::readGrowth(const QString& file, qint64 size)
{
    // Up to the size seen now: what comes after is read at the next look.
    const Stamp now = stampOf(file);
    m_stamps.insert(file, now);
    // From the last whole record: a record half written at the last look is
    // whole now.
    const qint64 start = size - size % static_cast<qint64>(ResultRecordSize);
    // Problems found from start onwards concern bytes that are judged again below; kept, a
    // half-written record would stay on the list after it was completed.
    m_journal.problems.removeIf([&](const journal::Problem& p) { return p.file == file && p.offset >= start; });
    QByteArray bytes;
    {
        // This runs on the window's thread, so O_NONBLOCK keeps open() from hanging on a pipe that
        // has taken the log's place. Only a regular file is read further down.
        const int fd = os::open(os::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        FileStat st {};
        if (os::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && os::seek(fd, start) == start) {
            char buffer[65536];
            for (;;) {
                // An interrupted read is tried again; the end of the file or any other error ends
                // the loop with the bytes gathered so far.
                const ssize_t n = os::read(fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                bytes.append(buffer, n);
                if (bytes.size() >= now.size - start)
                    break;
            }
            // A chunk may run past the size in the stamp. If 200 bytes were expected and the log
            // has since reached 300, the last 100 are dropped here and come at the next look;
            // kept, they would be added twice.
            bytes.truncate(std::max<qint64>(0, now.size - start));
        }
        os::close(fd);
    }
    journal::Journal part;
    part.today = today;
    // The same accounts as in the full reading, so that an appended record is judged by the same
    // names.
    part.accounts = m_journal.accounts;
    journal::readResultsBytes(bytes, file, part);
    QList<journal::Entry> added = part.entries;
    const QString source = classSourceOf(file);
    for (journal::Entry& e : added) {
        // The piece was parsed as if it were a whole file, with offsets counted from 0. reload()
        // finds the chosen record by file and offset, so they must be places in the real log.
        e.offset += start;
        e.source = source;
    }
    for (journal::Problem p : part.problems) {
        if (p.offset < 0)
            continue;  // "no records" says nothing of a piece of a log
        p.offset += start;
        m_journal.problems << p;
    }
    m_records->appendEntries(added);
    // The details log grows with it: its attempts are read again (it is small).
    const QString detailsFile = detailsPathFor(file);
    // The details log is read whole again, so its earlier attempts go first or they would be
    // counted twice. This comes after appendEntries(), because the attempts are matched against
    // entries that must include the new ones.
    m_attempts.list.removeIf([&](const journal::Attempt& a) { return a.file == detailsFile; });
    journal::readDetailsBeside(file, m_records->entries(), m_attempts, m_journal.problems);
    // Without a details log nothing changes: the rows stay as they are.
    QHash<qint64, RecordDetails> details = recordDetailsOf(file, m_records->entries(), m_attempts.list);
    // A file that had details and now has none still goes on, so that the old ones are replaced.
    if (details.isEmpty() && !m_details.contains(file))
        return;
    m_details.insert(file, std::move(details));
    m_records->setDetails(m_details);
}

// Starts the wait or, when it is already running, starts it anew. What follows is pollFiles(), so
// a full reading happens only if the stamps call for one.
void JournalView::scheduleReload()
{
    m_reloadSoon.start();
}

// Sets the watched paths anew after each full reading, since the set of files may have changed.
// Empty lists are kept away from the watcher, as Qt warns about them.
void JournalView::watchFiles()
{
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    QStringList paths;
    for (const QString& f : m_files)
        if (QFileInfo::exists(f))
            paths << f;
    // The folders too: a log that appears, or one replaced by a rename.
    for (const QString& n : m_named)
        paths << (QFileInfo(n).isDir() ? n : QFileInfo(n).absolutePath());
    paths.removeDuplicates();
    paths.removeIf([](const QString& p) { return !QFileInfo::exists(p); });
    if (!paths.isEmpty())
        m_watcher->addPaths(paths);
    // Of the folders only the named ones are watched, not those below them; a log that appears
    // deeper is found by this timer through the folder stamps.
    m_poll.start();
}

// Fills the summary from the visible records, then adds the listed pupils who have no row among
// them. It depends on m_filter being up to date, so applyFilters() sets the filter before calling
// it.
void JournalView::refreshSummary()
{
    // core's summary (journal::summarize), fed the rows shown without copying them.
    journal::Summarizer summary;
    m_filter->forEachVisible([&](const journal::Entry& e) { summary.add(e); });
    const QList<journal::SummaryRow> rows = summary.rows();
    // A list's pupils pass the filters that can speak of them: group, name
    // and the search; kind and dates only decide whose attempts count.
    journal::Filter who;
    who.groups = m_filter->filter().groups;
    who.trainees = m_filter->filter().trainees;
    const QString search = nameKey(m_filter->searchText());
    m_notYet = pupilsWithoutAttempt(m_classLists, rows);
    for (NotYet& n : m_notYet)
        n.names.removeIf([&](const QString& name) {
            // An entry with just a name and a group lets the journal filter judge a pupil who has
            // no record. It works because who carries no kinds or dates, which such an entry could
            // not meet.
            journal::Entry e;
            e.name = name;
            e.group = n.group;
            return !who.matches(e) || !nameKey(name + u' ' + n.group).contains(search);
        });
    // A group whose pupils were all filtered out is dropped whole.
    m_notYet.removeIf([](const NotYet& n) { return n.names.isEmpty(); });
    m_summary->setRows(rows, m_notYet);
}

// The spellings offered by the group field's completer, one per group; they are renewed in
// refreshAfterReading(), so there are none before the first reading.
QStringList JournalView::groups() const
{
    return static_cast<QStringListModel*>(m_group->completer()->model())->stringList();
}

// Reads the class lists again and, in the usual case, renews only what depends on them. When the
// accounts differ, reload() takes over and reads the lists once more itself.
void JournalView::reloadClassLists()
{
    m_listProblems.clear();
    m_classLists = readClassLists(m_listPlace, m_listProblems);
    // Accounts named or changed: the records are judged again.
    if (pupilAccounts(m_classLists) != m_journal.accounts) {
        reload();
        return;
    }
    refreshProblems();
    refreshSummary();
    Q_EMIT changed();
}

void JournalView::editClassList()
{
    if (m_listPlace.isEmpty())
        return;
    // value(0) gives an empty string when no group is filtered, so the dialog is then handed no
    // group to start with.
    const QStringList groupsFiltered = m_filter->filter().groups;
    ClassListDialog dialog(groups(), m_classLists, groupsFiltered.value(0), classListsFolder(m_listPlace), this);
    while (dialog.exec() == QDialog::Accepted) {
        // A group typed another way is the list already there, not a second one.
        QString group = dialog.group();
        for (const ClassList& l : m_classLists)
            if (nameKey(l.group) == nameKey(group))
                group = l.group;
        // The answer is the reason for a failure, empty on success. After a failure the same
        // dialog object is run again, so what the teacher typed is still in it; leaving the dialog
        // ends the loop without writing.
        const QString why = writeClassList(m_listPlace, group, dialog.names(), dialog.accounts());
        if (why.isEmpty())
            break;
        showPlain(this, QMessageBox::Warning, QStringLiteral("Список групи"), why + u'.');
    }
    reloadClassLists();
}

// Lists the problems of the logs and of the class lists together. A problem without a file shows
// its message alone, one with a negative offset adds the file, and one with an offset adds the
// place too. The box disappears when there are none.
void JournalView::refreshProblems()
{
    m_problemsList->clear();
    const QList<journal::Problem> problems = m_journal.problems + m_listProblems;
    for (const journal::Problem& p : problems) {
        QString text = p.file.isEmpty() ? p.message
                       : p.offset < 0   ? QStringLiteral("%1: %2").arg(p.file, p.message)
                                        : QStringLiteral("%1, зсув %2: %3").arg(p.file, QString::number(p.offset), p.message);
        m_problemsList->addItem(text);
    }
    m_problemsBox->setTitle(QStringLiteral("Не прочитано (%1) — ці місця пропущено, решту показано").arg(problems.size()));
    m_problemsBox->setVisible(!problems.isEmpty());
}

void JournalView::refreshTrainees()
{
    const QString current = m_historyWho->currentText();
    // One entry per person (name key), named as first typed; records
    // without a name are a person of their own, "(без імені)".
    QList<std::pair<QString, QString>> names;  // shown, key
    QSet<QString> seen;
    for (int r = 0; r < m_records->rowCount(); ++r) {
        const QString& key = m_records->keys(r).name;
        if (!seen.contains(key)) {
            seen.insert(key);
            names.append({key.isEmpty() ? NoName : journal::printable(m_records->entry(r).name).simplified(), key});
        }
    }
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return journal::lessUkrainian(a.first, b.first); });
    // clear() and the first addItem() each change the current index, and each would redraw the
    // history. With the signals blocked it is drawn once, by the call at the end.
    const QSignalBlocker block(m_historyWho);
    m_historyWho->clear();
    for (const auto& [shown, key] : names)
        m_historyWho->addItem(shown, key);
    // The earlier choice is found again by its shown text; if it is gone the first trainee is
    // chosen, or none when the box is empty.
    const int at = m_historyWho->findText(current);
    m_historyWho->setCurrentIndex(at >= 0 ? at : (names.isEmpty() ? -1 : 0));
    refreshHistory();
}

// Redraws the table, the chart and the attempt review for the chosen trainee. The records come
// from m_records and the attempts from m_attempts, both unfiltered, so the filter bar does not
// shorten a history. The chart takes its entries from m_history and so keeps to the table's order.
void JournalView::refreshHistory()
{
    // The pupil's rows show the machine and time of their attempt, as the records page does.
    m_history->setDetails(m_details);
    m_history->setEntries(historyEntries());
    m_chart->setEntries(m_history->entries());
    m_historyView->resizeColumnsToContents();
    const QString key = m_historyWho->currentData().toString();
    // With nobody chosen the key is empty, which is also the key of records without a name; the
    // test of the index keeps those attempts from being shown then.
    QList<journal::Attempt> mine;
    for (const journal::Attempt& a : m_attempts.list)
        if (m_historyWho->currentIndex() >= 0 && journal::personKey(a.details.name) == key)
            mine << a;
    m_review->setHtml(attemptReviewHtml(mine, rightAnswerOf));
}

QList<journal::Attempt> JournalView::visibleAttempts() const
{
    return journal::filteredAttempts(m_attempts.list, m_filter->filter());
}

QString JournalView::statisticsHtml() const
{
    return journal::statisticsHtml(visibleAttempts());
}

// Fills the questions and attempts pages from one filtered list, so both speak of the same
// attempts.
void JournalView::refreshStatistics()
{
    const QList<journal::Attempt> shown = visibleAttempts();
    fillTable(*m_questionStats, questionsViewHeader(), questionsViewCells(journal::questionStats(shown)));
    fillTable(*m_times, journal::timesHeader(), journal::timesCells(shown));
    // Fitted to the contents first, then the question column is cut to half the page but not below
    // 200: a width of 1000 allows up to 500, a width of 300 still allows 200.
    m_questionsView->resizeColumnsToContents();
    m_timesView->resizeColumnsToContents();
    // A long question takes at most half the page; the tooltip has it whole.
    m_questionsView->setColumnWidth(0, std::min(m_questionsView->columnWidth(0), std::max(200, width() / 2)));
}

// The chosen trainee's records by date. The sort is stable, so records of one day keep the order
// in which they were read. A record without a day counts as an invalid QDate, which sorts before
// real dates, so it comes first.
QList<journal::Entry> JournalView::historyEntries() const
{
    QList<journal::Entry> mine;
    if (m_historyWho->currentIndex() < 0)
        return mine;
    const QString key = m_historyWho->currentData().toString();
    for (int r = 0; r < m_records->rowCount(); ++r)
        if (m_records->keys(r).name == key)
            mine << m_records->entry(r);
    std::stable_sort(mine.begin(), mine.end(), [](const journal::Entry& a, const journal::Entry& b) {
        return a.day.value_or(QDate()) < b.day.value_or(QDate());
    });
    return mine;
}

// Looks for the person by key and not by the text shown. The label for a missing name becomes the
// empty key, under which refreshTrainees() files such records; without that the label would be
// searched for as if it were a name.
void JournalView::showHistoryOf(const QString& name)
{
    // However the name was typed in this record: the person's entry.
    const QString key = name == NoName ? QString() : journal::personKey(name);
    for (int at = 0; at < m_historyWho->count(); ++at)
        if (m_historyWho->itemData(at).toString() == key) {
            m_historyWho->setCurrentIndex(at);
            break;
        }
    refreshHistory();  // the same trainee again: the review may know more now
    m_tabs->setCurrentIndex(HistoryPage);
}

void JournalView::focusSearch()
{
    // The old text is selected so that typing replaces it.
    m_search->setFocus();
    m_search->selectAll();
}

QList<journal::Entry> JournalView::visibleEntries() const
{
    return m_filter->visibleEntries();
}

QList<journal::SummaryRow> JournalView::visibleSummary() const
{
    return m_summary->rows();
}

// Describes the selection in words, for instance "група 10-Б; з 01.03.2024", and gives an empty
// text when nothing is filtered. It reads the filter in force, not the input fields, so it speaks
// of the rows actually shown.
QString JournalView::selectionText() const
{
    QStringList parts;
    const journal::Filter& f = m_filter->filter();
    if (!f.groups.isEmpty())
        parts << QStringLiteral("група %1").arg(f.groups.join(QStringLiteral(", ")));
    if (!f.trainees.isEmpty())
        parts << QStringLiteral("учень «%1»").arg(f.trainees.join(QStringLiteral("», «")));
    for (journal::Kind k : f.kinds)
        parts << QStringLiteral("вид %1").arg(kindText(k));
    if (f.from)
        parts << QStringLiteral("з %1").arg(f.from->toString(QStringLiteral("dd.MM.yyyy")));
    if (f.to)
        parts << QStringLiteral("по %1").arg(f.to->toString(QStringLiteral("dd.MM.yyyy")));
    if (!m_filter->searchText().isEmpty())
        parts << QStringLiteral("пошук «%1»").arg(m_filter->searchText());
    return parts.join(QStringLiteral("; "));
}

JournalView::Page JournalView::currentPage() const
{
    return static_cast<Page>(m_tabs->currentIndex());
}

void JournalView::showPage(Page page)
{
    m_tabs->setCurrentIndex(page);
}

QString JournalView::currentTitle() const
{
    switch (currentPage()) {
    case RecordsPage: return QStringLiteral("Результати контролю");
    case SummaryPage: return QStringLiteral("Підсумок по учнях");
    case HistoryPage: return QStringLiteral("Історія учня: %1").arg(m_historyWho->currentText());
    case QuestionsPage: return QStringLiteral("Відповіді на питання тесту");
    case AttemptsPage: return QStringLiteral("Спроби: тривалість і завершення");
    }
    // Reached when the tab index matches no Page, as with -1 for no tab. The switch has no
    // default, so a compiler can point out a new Page left without a case.
    return {};
}

// Header of the open page. It must use the same model and view as currentRows() does for that
// page, or the headings would not fit the cells.
QStringList JournalView::currentHeader() const
{
    switch (currentPage()) {
    case RecordsPage: return headerOf(*m_filter, m_recordsView);
    case SummaryPage: return headerOf(*m_summaryView->model(), m_summaryView);
    case HistoryPage: return headerOf(*m_history, m_historyView);
    case QuestionsPage: return headerOf(*m_questionStats, m_questionsView);
    case AttemptsPage: return headerOf(*m_times, m_timesView);
    }
    return {};
}

QStringList JournalView::currentRows() const
{
    switch (currentPage()) {
    case RecordsPage: return rowsOf(*m_filter, m_recordsView);
    case SummaryPage: return rowsOf(*m_summaryView->model(), m_summaryView);
    case HistoryPage: return rowsOf(*m_history, m_historyView);
    case QuestionsPage: return rowsOf(*m_questionStats, m_questionsView);
    case AttemptsPage: return rowsOf(*m_times, m_timesView);
    }
    return {};
}

// Names the file that mirrors the records shown and writes it at once; later refreshes rewrite it.
// An empty path stops the writing.
void JournalView::setRowsFile(const QString& path)
{
    m_rowsFile = path;
    writeRowsFile();
}

// Writes the filtered records whichever page is open, one per line with a newline at the end.
// commit() is reached only if opening and writing both succeeded.
void JournalView::writeRowsFile() const
{
    if (m_rowsFile.isEmpty())
        return;
    output::OutputFile f(m_rowsFile);
    if (f.open() && f.write(visibleRows(*m_filter).join(u'\n').toUtf8() + '\n'))
        f.commit();
}

}  // namespace dpu::teacher
