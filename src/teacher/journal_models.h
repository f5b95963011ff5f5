#pragma once
// The journal's records and summary as Qt item models over the core reader:
// the window shows them through RecordsFilter, which sorts and filters as the
// teacher types. Nothing here reads or judges a record itself; journal.h does.

#include "core/class_list.h"
#include "core/journal.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>

#include <functional>

namespace dpu::teacher {

// What a details file beside a results file may add to a record.
struct RecordDetails {
    QString machine;
    QTime start;  // when the attempt began: shown, and orders the records of one day
};

class RecordsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Group, Date, Kind, Score, Level, Machine, Time, File, ColumnCount };
    // The sort key of a cell: dates by the day they name, scores as numbers.
    static constexpr int SortRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(QList<journal::Entry> entries);
    // Records added at the end (a log that grew): the views keep their place.
    void appendEntries(const QList<journal::Entry>& entries);
    const QList<journal::Entry>& entries() const { return m_entries; }
    const journal::Entry& entry(int row) const { return m_entries.at(row); }

    // A record's texts folded as names are (core/name_key), once when it
    // comes in: a keystroke in a filter compares keys, it folds nothing.
    struct Keys {
        QString name;
        QString group;
        QString search;  // every searchable column but the details', 0x1f between
    };
    const Keys& keys(int row) const { return m_keys.at(row); }
    // The details' columns of a record, folded (empty without details).
    QString detailsSearchKey(const journal::Entry& e) const;
    // Where a record's text in a column (Name, Group, Kind) stands in
    // Ukrainian alphabetical order among the texts of that column: sorting
    // compares numbers. Worked out when first asked after a change.
    int textRank(int row, int column) const;

    // Keyed by the record's file and byte offset.
    void setDetails(QHash<QString, QHash<qint64, RecordDetails>> details);
    bool hasDetails() const { return !m_details.isEmpty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    RecordDetails detailsOf(const journal::Entry& e) const;
    void addKeys(const QList<journal::Entry>& entries);
    const QString& folded(const QString& text) const;

    QList<journal::Entry> m_entries;
    QList<Keys> m_keys;  // per record
    QHash<QString, QHash<qint64, RecordDetails>> m_details;
    // Names, groups, dates and kinds repeat: each text is folded once.
    mutable QHash<QString, QString> m_folded;
    mutable QHash<int, QList<int>> m_ranks;  // by column, per record
};

// Sorts by SortRole, texts in Ukrainian alphabetical order.
class UkrainianSorter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit UkrainianSorter(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

// The filters of the window (core's Filter) plus a search box that looks in
// every shown text of a record.
class RecordsFilter : public UkrainianSorter {
    Q_OBJECT
public:
    explicit RecordsFilter(QObject* parent = nullptr);

    void setFilter(const journal::Filter& filter);
    const journal::Filter& filter() const { return m_filter; }
    void setSearchText(const QString& text);
    const QString& searchText() const { return m_search; }

    // The records shown, in the order shown.
    QList<journal::Entry> visibleEntries() const;
    // Each record shown, in the order shown, without a copy of the list.
    void forEachVisible(const std::function<void(const journal::Entry&)>& take) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // The order of UkrainianSorter, read from the records themselves: a
    // sorted table is sorted again at every keystroke.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    journal::Filter m_filter;
    journal::Filter m_kindsAndDates;  // what is left after the keys' filters
    QStringList m_groupKeys;
    QStringList m_traineeKeys;
    QString m_search;
    QString m_searchKey;
};

// One row per trainee and group, from core's summarize().
class SummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Group, Theory, Disassembly, Assembly, LastDate, ColumnCount };
    static constexpr int SortRole = RecordsModel::SortRole;

    using QAbstractTableModel::QAbstractTableModel;

    // The rows, and the pupils of the class lists without an attempt among
    // them: each shown after its group's rows (a group without any row at
    // the end), with no score and "немає спроб".
    void setRows(QList<journal::SummaryRow> rows, const QList<NotYet>& notYet = {});
    // The trainees' rows only.
    QList<journal::SummaryRow> rows() const;
    bool hasNoAttempt(int row) const { return m_noAttempt.value(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<journal::SummaryRow> m_rows;
    QList<bool> m_noAttempt;  // per row: a list's pupil without an attempt
};

// How a pupil of the class list with no attempt is shown in the summary.
inline const QString NoAttemptText = QStringLiteral("немає спроб");

// Text of a kind for the window ("теорія" ...), from the kind the record names.
QString kindText(journal::Kind kind);

// The rows a view shows, cell texts joined by tabs, one row a line; the test
// hook and the print use it.
QStringList visibleRows(const QAbstractItemModel& model);

}  // namespace dpu::teacher
