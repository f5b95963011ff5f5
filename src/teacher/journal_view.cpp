#include "teacher/journal_view.h"

#include "teacher/journal_sources.h"
#include "teacher/score_chart.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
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
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSaveFile>
#include <QSplitter>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace dpu::teacher {

namespace {

// A date edit at this date means "no limit" and shows a dash.
const QDate NoDate{2000, 1, 1};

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

QDateEdit* makeDateEdit(QWidget* parent, const QString& tip)
{
    auto* edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setMinimumDate(NoDate);
    edit->setSpecialValueText(QStringLiteral("—"));
    edit->setDate(NoDate);
    edit->setToolTip(tip);
    return edit;
}

QStringList headerOf(const QAbstractItemModel& model, const QTableView* view)
{
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c)
        if (!view || !view->isColumnHidden(c))
            header << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return header;
}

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

JournalView::JournalView(QWidget* parent)
    : QWidget(parent),
      m_records(new RecordsModel(this)),
      m_filter(new RecordsFilter(this)),
      m_summary(new SummaryModel(this)),
      m_history(new RecordsModel(this)),
      m_watcher(new QFileSystemWatcher(this))
{
    m_filter->setSourceModel(m_records);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFilters());

    m_tabs = new QTabWidget(this);
    m_recordsView = makeTable(m_tabs, m_filter);
    m_recordsView->setToolTip(QStringLiteral("Усі записи відкритих файлів. Клацніть заголовок, щоб упорядкувати; "
                                             "подвійне клацання показує історію учня"));
    m_recordsView->sortByColumn(-1, Qt::AscendingOrder);
    m_recordsView->setColumnHidden(RecordsModel::Machine, true);
    m_recordsView->setColumnHidden(RecordsModel::Time, true);
    m_tabs->addTab(m_recordsView, QStringLiteral("Записи"));

    auto* summarySorter = new UkrainianSorter(this);
    summarySorter->setSourceModel(m_summary);
    m_summaryView = makeTable(m_tabs, summarySorter);
    // Core's order (by group, then name) until a heading is clicked.
    m_summaryView->sortByColumn(-1, Qt::AscendingOrder);
    m_summaryView->setToolTip(QStringLiteral("Один рядок на учня й групу: останній бал кожного виду контролю"));
    m_tabs->addTab(m_summaryView, QStringLiteral("Підсумок"));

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
    historySplit->addWidget(m_chart);
    historySplit->addWidget(m_historyView);
    historyLayout->addWidget(historySplit, 1);
    m_tabs->addTab(history, QStringLiteral("Історія учня"));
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

    const auto openHistory = [this](const QModelIndex& index) {
        showHistoryOf(index.siblingAtColumn(0).data().toString());
    };
    connect(m_recordsView, &QTableView::doubleClicked, this, openHistory);
    connect(m_summaryView, &QTableView::doubleClicked, this, openHistory);
    connect(m_tabs, &QTabWidget::currentChanged, this, &JournalView::changed);

    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &JournalView::scheduleReload);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &JournalView::scheduleReload);
    // A change notice comes while a record is being written: wait for the rest.
    m_reloadSoon.setSingleShot(true);
    m_reloadSoon.setInterval(400);
    connect(&m_reloadSoon, &QTimer::timeout, this, [this] { pollFiles(); });
    m_poll.setInterval(PollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &JournalView::pollFiles);
}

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
    m_group->setCompleter(new QCompleter(new QStringListModel(m_group), m_group));
    m_group->completer()->setCaseSensitivity(Qt::CaseInsensitive);

    m_trainee = new QLineEdit(bar);
    m_trainee->setPlaceholderText(QStringLiteral("усі"));
    m_trainee->setClearButtonEnabled(true);
    m_trainee->setToolTip(QStringLiteral("Лише учні, в імені яких є цей текст"));
    m_trainee->setObjectName(QStringLiteral("trainee"));

    m_kind = new QComboBox(bar);
    m_kind->addItem(QStringLiteral("усі види"));
    for (int k = 0; k < journal::KindCount; ++k)
        m_kind->addItem(kindText(static_cast<journal::Kind>(k)));
    m_kind->setToolTip(QStringLiteral("Лише цей вид контролю"));

    m_from = makeDateEdit(bar, QStringLiteral("Від цієї дати (риска — без обмеження)"));
    m_to = makeDateEdit(bar, QStringLiteral("До цієї дати включно (риска — без обмеження)"));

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
    connect(m_from, &QDateEdit::dateChanged, this, &JournalView::applyFilters);
    connect(m_to, &QDateEdit::dateChanged, this, &JournalView::applyFilters);
    return bar;
}

void JournalView::applyFilters()
{
    journal::Filter f;
    if (!m_group->text().trimmed().isEmpty())
        f.groups << m_group->text();
    if (!m_trainee->text().trimmed().isEmpty())
        f.trainees << m_trainee->text().trimmed();
    if (m_kind->currentIndex() > 0)
        f.kinds << static_cast<journal::Kind>(m_kind->currentIndex() - 1);
    if (m_from->date() != NoDate)
        f.from = m_from->date();
    if (m_to->date() != NoDate)
        f.to = m_to->date();
    m_filter->setFilter(f);
    m_filter->setSearchText(m_search->text());
    refreshSummary();
    writeTestDump();
    Q_EMIT changed();
}

bool JournalView::open(const QStringList& named)
{
    m_named = named;
    return reload();
}

bool JournalView::reload()
{
    if (m_reading)
        return false;
    m_reading = true;
    const auto done = qScopeGuard([this] { m_reading = false; });
    const QStringList files = resultsFilesOf(m_named);
    journal::Journal read;
    read.problems = classProblemsOf(m_named);
    QHash<QString, Stamp> stamps;
    QHash<QString, QHash<qint64, RecordDetails>> details;
    bool cancelled = false;
    {
        QProgressDialog progress(QStringLiteral("Читання файлів результатів…"), QStringLiteral("Скасувати"), 0,
                                 static_cast<int>(files.size()), this);
        progress.setWindowTitle(QStringLiteral("Журнал"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(600);
        for (qsizetype i = 0; i < files.size(); ++i) {
            progress.setValue(static_cast<int>(i));
            if (progress.wasCanceled()) {
                read.problems << journal::Problem{QString(), -1,
                                                  QStringLiteral("читання перервано: прочитано файлів %1 з %2")
                                                      .arg(i)
                                                      .arg(files.size())};
                cancelled = true;
                break;
            }
            // The stamp before the reading: a record appended meanwhile is
            // seen as a change at the next look.
            stamps.insert(files[i], stampOf(files[i]));
            journal::readResultsFile(files[i], read);
            if (detailsReader) {
                QHash<qint64, RecordDetails> d = detailsReader(files[i]);
                if (!d.isEmpty())
                    details.insert(files[i], std::move(d));
            }
        }
        progress.setValue(static_cast<int>(files.size()));
    }
    // The teacher's place in the table survives a reload: the row chosen
    // and how far the table is scrolled.
    const int scrolled = m_recordsView->verticalScrollBar()->value();
    std::optional<std::pair<QString, qint64>> chosen;
    const QModelIndex current = m_recordsView->currentIndex();
    if (current.isValid()) {
        const journal::Entry& e = m_records->entry(m_filter->mapToSource(current).row());
        chosen = std::make_pair(e.file, e.offset);
    }

    const bool newFiles = files != m_files;
    m_files = files;
    m_stamps = stamps;
    m_journal = std::move(read);
    m_records->setEntries(m_journal.entries);
    m_records->setDetails(details);
    for (QTableView* view : {m_recordsView, m_historyView}) {
        view->setColumnHidden(RecordsModel::Machine, !m_records->hasDetails());
        view->setColumnHidden(RecordsModel::Time, !m_records->hasDetails());
        view->setColumnHidden(RecordsModel::File, m_files.size() < 2);
    }
    QStringList groups;
    for (const journal::Entry& e : m_journal.entries)
        groups << journal::printable(e.group).trimmed();
    groups.removeDuplicates();
    std::sort(groups.begin(), groups.end(), journal::lessUkrainian);
    static_cast<QStringListModel*>(m_group->completer()->model())->setStringList(groups);

    refreshProblems();
    refreshTrainees();
    watchFiles();
    applyFilters();
    if (chosen) {
        for (int r = 0; r < m_records->rowCount(); ++r) {
            const journal::Entry& e = m_records->entry(r);
            if (e.file == chosen->first && e.offset == chosen->second) {
                const QModelIndex shown = m_filter->mapFromSource(m_records->index(r, 0));
                if (shown.isValid())
                    m_recordsView->selectionModel()->setCurrentIndex(
                        shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                break;
            }
        }
    }
    m_recordsView->verticalScrollBar()->setValue(scrolled);
    // Widths fit the contents when other files open; a reload keeps the
    // widths the teacher set.
    if (newFiles) {
        m_recordsView->resizeColumnsToContents();
        m_summaryView->resizeColumnsToContents();
    }
    return !cancelled;
}

JournalView::Stamp JournalView::stampOf(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified()};
}

void JournalView::pollFiles()
{
    if (m_reading)
        return;
    bool same = resultsFilesOf(m_named) == m_files;
    for (auto it = m_stamps.cbegin(); same && it != m_stamps.cend(); ++it)
        same = stampOf(it.key()) == it.value();
    if (!same)
        reload();
}

void JournalView::scheduleReload()
{
    m_reloadSoon.start();
}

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
    m_poll.start();
}

void JournalView::refreshSummary()
{
    m_summary->setRows(journal::summarize(m_filter->visibleEntries()));
}

void JournalView::refreshProblems()
{
    m_problemsList->clear();
    for (const journal::Problem& p : m_journal.problems) {
        QString text = p.file.isEmpty() ? p.message
                       : p.offset < 0   ? QStringLiteral("%1: %2").arg(p.file, p.message)
                                        : QStringLiteral("%1, зсув %2: %3").arg(p.file).arg(p.offset).arg(p.message);
        m_problemsList->addItem(text);
    }
    m_problemsBox->setTitle(QStringLiteral("Не прочитано (%1) — ці місця пропущено, решту показано").arg(m_journal.problems.size()));
    m_problemsBox->setVisible(!m_journal.problems.isEmpty());
}

void JournalView::refreshTrainees()
{
    const QString current = m_historyWho->currentText();
    QStringList names;
    QSet<QString> seen;
    for (const journal::Entry& e : m_journal.entries) {
        const QString key = journal::personKey(e.name);
        if (!seen.contains(key)) {
            seen.insert(key);
            names << journal::printable(e.name).simplified();
        }
    }
    std::sort(names.begin(), names.end(), journal::lessUkrainian);
    const QSignalBlocker block(m_historyWho);
    m_historyWho->clear();
    m_historyWho->addItems(names);
    const int at = m_historyWho->findText(current);
    m_historyWho->setCurrentIndex(at >= 0 ? at : (names.isEmpty() ? -1 : 0));
    refreshHistory();
}

void JournalView::refreshHistory()
{
    m_history->setEntries(historyEntries());
    m_chart->setEntries(m_history->entries());
    m_historyView->resizeColumnsToContents();
}

QList<journal::Entry> JournalView::historyEntries() const
{
    QList<journal::Entry> mine;
    const QString key = journal::personKey(m_historyWho->currentText());
    if (key.isEmpty())
        return mine;
    for (const journal::Entry& e : m_journal.entries)
        if (journal::personKey(e.name) == key)
            mine << e;
    std::stable_sort(mine.begin(), mine.end(), [](const journal::Entry& a, const journal::Entry& b) {
        return a.day.value_or(QDate()) < b.day.value_or(QDate());
    });
    return mine;
}

void JournalView::showHistoryOf(const QString& name)
{
    const int at = m_historyWho->findText(name.simplified());
    if (at >= 0)
        m_historyWho->setCurrentIndex(at);
    m_tabs->setCurrentIndex(HistoryPage);
}

void JournalView::focusSearch()
{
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
    }
    return {};
}

QStringList JournalView::currentHeader() const
{
    switch (currentPage()) {
    case RecordsPage: return headerOf(*m_filter, m_recordsView);
    case SummaryPage: return headerOf(*m_summaryView->model(), m_summaryView);
    case HistoryPage: return headerOf(*m_history, m_historyView);
    }
    return {};
}

QStringList JournalView::currentRows() const
{
    switch (currentPage()) {
    case RecordsPage: return rowsOf(*m_filter, m_recordsView);
    case SummaryPage: return rowsOf(*m_summaryView->model(), m_summaryView);
    case HistoryPage: return rowsOf(*m_history, m_historyView);
    }
    return {};
}

// The rows shown, written where DPU_TEACHER_DUMP names after every change:
// the whole-program tests read the table through it.
void JournalView::writeTestDump() const
{
    const QString path = qEnvironmentVariable("DPU_TEACHER_DUMP");
    if (path.isEmpty())
        return;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(visibleRows(*m_filter).join(u'\n').toUtf8());
    f.write("\n");
    f.commit();
}

}  // namespace dpu::teacher
