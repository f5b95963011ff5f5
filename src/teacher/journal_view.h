#pragma once
// The journal page of the teacher's window: the records of the open results
// files in a table with a search box and filters, the summary per trainee, a
// trainee's history with a chart, and the files that could not be read. The
// view follows its files: a record a trainee appends shows up by itself. It
// only ever reads them.

#include "core/journal.h"
#include "teacher/journal_models.h"

#include <QDateTime>
#include <QHash>
#include <QTimer>
#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QFileSystemWatcher;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTableView;

namespace dpu::teacher {

class ScoreChart;

class JournalView : public QWidget {
    Q_OBJECT
public:
    enum Page { RecordsPage, SummaryPage, HistoryPage };
    // How often the files are looked at when no change notice comes (network folders).
    static constexpr int PollMilliseconds = 3000;

    explicit JournalView(QWidget* parent = nullptr);

    // Files and folders, as named on the command line or chosen. Returns false
    // when the teacher cancelled the reading (what was read is shown).
    bool open(const QStringList& named);
    const QStringList& files() const { return m_files; }
    const QStringList& named() const { return m_named; }

    // Reads the files again, keeping the filters and the sort.
    bool reload();
    // Looks at the files' sizes and times; reloads when one has changed.
    void pollFiles();

    // What a details file beside a results file says of its records; empty
    // when there is none. Set by whoever knows that format.
    std::function<QHash<qint64, RecordDetails>(const QString& resultsFile)> detailsReader;

    // The records shown now, and their summary.
    QList<journal::Entry> visibleEntries() const;
    QList<journal::SummaryRow> visibleSummary() const;
    const QList<journal::Problem>& problems() const { return m_journal.problems; }
    QString selectionText() const;

    Page currentPage() const;
    void showPage(Page page);
    // The heading and the rows of the page shown, for printing.
    QString currentTitle() const;
    QStringList currentHeader() const;
    QStringList currentRows() const;
    // The trainee whose history is shown, with their records (for printing the chart).
    QList<journal::Entry> historyEntries() const;
    ScoreChart* chart() const { return m_chart; }

    void focusSearch();
    void showHistoryOf(const QString& name);

    RecordsFilter* recordsFilter() const { return m_filter; }

Q_SIGNALS:
    void changed();  // records, filters or files

private:
    struct Stamp {
        qint64 size{-1};
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& file);

    QWidget* buildFilters();
    void applyFilters();
    void refreshSummary();
    void refreshProblems();
    void refreshTrainees();
    void refreshHistory();
    void watchFiles();
    void scheduleReload();
    void writeTestDump() const;

    QStringList m_named;
    QStringList m_files;
    QHash<QString, Stamp> m_stamps;
    journal::Journal m_journal;

    RecordsModel* m_records;
    RecordsFilter* m_filter;
    SummaryModel* m_summary;
    RecordsModel* m_history;

    QLineEdit* m_search;
    QLineEdit* m_group;
    QLineEdit* m_trainee;
    QComboBox* m_kind;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QTabWidget* m_tabs;
    QTableView* m_recordsView;
    QTableView* m_summaryView;
    QComboBox* m_historyWho;
    ScoreChart* m_chart;
    QTableView* m_historyView;
    QGroupBox* m_problemsBox;
    QListWidget* m_problemsList;

    // The progress dialog lets timers run while reading: no second reading then.
    bool m_reading{false};
    QFileSystemWatcher* m_watcher;
    QTimer m_poll;
    QTimer m_reloadSoon;
};

}  // namespace dpu::teacher
