#pragma once
// The journal page of the teacher's window: the records of the open results
// files in a table with a search box and filters, the summary per trainee, a
// trainee's history with a chart, and the files that could not be read. The
// view follows its files: a record a trainee appends shows up by itself. It
// only ever reads them.

#include "core/journal.h"
#include "teacher/journal_models.h"
#include "journal/journal_stats.h"

#include <QDateTime>
#include <QHash>
#include <QTimer>
#include <QWidget>

#include <functional>

class QComboBox;
class QFileSystemWatcher;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QStandardItemModel;
class QTextBrowser;

namespace dpu::teacher {

class DateField;

class ScoreChart;

class JournalView : public QWidget {
    Q_OBJECT
public:
    enum Page { RecordsPage, SummaryPage, HistoryPage, QuestionsPage, AttemptsPage };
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

    // The right answer to a question by its text, for the attempt review;
    // empty when unknown. Set by the window from the question file it has.
    std::function<QString(const QString& question)> rightAnswerOf;

    // The day records dated after it are flagged against; the clock's day
    // when not set. Tests with records of fixed dates set it before reading.
    QDate today;
    // That day: the one pages and printouts are made on.
    QDate day() const { return today.isValid() ? today : QDate::currentDate(); }

    // The attempts of the details logs beside the files that pass the filters.
    QList<journal::Attempt> visibleAttempts() const;
    // The page's statistics sections, as dpu-journal --html puts them.
    QString statisticsHtml() const;

    // The records shown now, and their summary.
    QList<journal::Entry> visibleEntries() const;
    QList<journal::SummaryRow> visibleSummary() const;
    // The pupils of the class lists with no attempt among the records shown
    // (the group, trainee and search filters apply to them too).
    const QList<NotYet>& visibleNotYet() const { return m_notYet; }

    // Where the class lists of the open journal live (core/places), empty
    // when nothing is open; the lists read from there.
    const QString& classListPlace() const { return m_listPlace; }
    const QList<ClassList>& classLists() const { return m_classLists; }
    // The groups of the records, each once, for choosing a list.
    QStringList groups() const;
    // Lets the teacher edit a group's list (the group filter's, if any)
    // and saves it; the summary follows.
    void editClassList();
    // Reads the lists again and updates the summary.
    void reloadClassLists();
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

    // After every change, the rows shown (cells joined by tabs) are written
    // to this file, for scripts that follow the window (dpu-teacher
    // --write-rows); empty for none.
    void setRowsFile(const QString& path);

Q_SIGNALS:
    void changed();  // records, filters or files

private:
    struct Stamp {
        qint64 size{-1};
        qint64 modified{0};  // nanoseconds since the epoch
        quint64 device{0};
        quint64 inode{0};
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& file);
    // The stamps of foldersOf(named); `unsettled` when one of them changed
    // so lately that a file coming in the same tick of a coarse clock
    // (a network folder's) would leave its time as it is.
    static QHash<QString, Stamp> folderStampsOf(const QStringList& named, bool& unsettled);

    QWidget* buildFilters();
    void applyFilters();
    void refreshSummary();
    void refreshProblems();
    void refreshTrainees();
    void refreshHistory();
    void refreshStatistics();
    // refilter: the whole table again (a new reading), else rows were only added.
    void refreshAfterReading(bool refilter = true);
    // Reads what was appended to file since it was size bytes long.
    void readGrowth(const QString& file, qint64 size);
    void watchFiles();
    void scheduleReload();
    void writeRowsFile() const;

    QStringList m_named;
    QStringList m_files;
    QHash<QString, Stamp> m_stamps;
    // The folders the files were found in: a file that comes or goes
    // changes its folder, so the folders are searched again only then.
    QHash<QString, Stamp> m_folderStamps;
    bool m_foldersUnsettled{false};  // search them again at the next look
    journal::Journal m_journal;
    journal::Attempts m_attempts;
    QString m_rowsFile;
    QString m_listPlace;
    QList<ClassList> m_classLists;
    QList<journal::Problem> m_listProblems;
    QList<NotYet> m_notYet;
    QHash<QString, QHash<qint64, RecordDetails>> m_details;

    RecordsModel* m_records;
    RecordsFilter* m_filter;
    SummaryModel* m_summary;
    RecordsModel* m_history;

    QLineEdit* m_search;
    QLineEdit* m_group;
    QLineEdit* m_trainee;
    QComboBox* m_kind;
    DateField* m_from;
    DateField* m_to;
    QTabWidget* m_tabs;
    QTableView* m_recordsView;
    QTableView* m_summaryView;
    QComboBox* m_historyWho;
    ScoreChart* m_chart;
    QTableView* m_historyView;
    QStandardItemModel* m_questionStats;
    QStandardItemModel* m_times;
    QTableView* m_questionsView;
    QTableView* m_timesView;
    QTextBrowser* m_review;
    QGroupBox* m_problemsBox;
    QListWidget* m_problemsList;
    QPushButton* m_editList;

    // The progress dialog lets timers run while reading: no second reading then.
    bool m_reading{false};
    QFileSystemWatcher* m_watcher;
    QTimer m_poll;
    QTimer m_reloadSoon;
};

}  // namespace dpu::teacher
