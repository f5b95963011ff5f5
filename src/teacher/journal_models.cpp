#include "teacher/journal_models.h"

#include "core/class_folder.h"
#include "core/name_key.h"
#include "journal/journal_format.h"
#include "teacher/plain_text.h"

#include <QBrush>
#include <QColor>
#include <QSet>

#include <algorithm>

namespace dpu::teacher {

using journal::Entry;

namespace {

// Scores below "Достатній" are shown on this background.
const QColor AttentionColour{0xFF, 0xE4, 0xE1};
// A pupil of the class list who has not made an attempt yet.
const QColor NoAttemptColour{0xFF, 0xF3, 0xC4};
// A record that cannot be real (a score the program never gives, a date
// ahead): it is shown, never ranked, and stands out from the marks.
const QColor DoubtColour{0xE6, 0xE0, 0xF0};

// An attempt's start as the table shows it; nothing when not known.
QString timeText(const QTime& start)
{
    return start.isValid() ? start.toString(QStringLiteral("HH:mm")) : QString();
}

// A record's text as the table shows it (journal::printable), the same
// string without a copy when it has no control character, as nearly always.
QString shown(const QString& text)
{
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f);
    });
    return plain ? text : journal::printable(text);
}

QVariant dayKey(const std::optional<QDate>& day)
{
    // Unreadable dates sort before every date.
    return day ? QVariant(day->toJulianDay()) : QVariant(qint64(-1));
}

}  // namespace

QString kindText(journal::Kind kind)
{
    switch (kind) {
    case journal::Kind::Theory: return ControlKindTheory;
    case journal::Kind::Disassembly: return ControlKindDisassembly;
    case journal::Kind::Assembly: return ControlKindAssembly;
    case journal::Kind::Other: break;
    }
    return {};
}

void RecordsModel::setEntries(QList<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_keys.clear();
    m_ranks.clear();
    // A new reading: texts no longer shown need not stay folded.
    m_folded.clear();
    addKeys(m_entries);
    endResetModel();
}

void RecordsModel::appendEntries(const QList<Entry>& entries)
{
    if (entries.isEmpty())
        return;
    const int first = static_cast<int>(m_entries.size());
    beginInsertRows({}, first, first + static_cast<int>(entries.size()) - 1);
    m_entries << entries;
    m_ranks.clear();
    addKeys(entries);
    endInsertRows();
}

const QString& RecordsModel::folded(const QString& text) const
{
    auto it = m_folded.find(text);
    if (it == m_folded.end())
        it = m_folded.insert(text, nameKey(text));
    return *it;
}

void RecordsModel::addKeys(const QList<Entry>& entries)
{
    m_keys.reserve(m_keys.size() + entries.size());
    const QChar gap(0x1f);
    for (const Entry& e : entries) {
        Keys k;
        // The texts as the table shows them (printable), folded.
        k.name = folded(e.name);
        k.group = folded(e.group);
        const QString& shownName = folded(shown(e.name));
        const QString& shownGroup = folded(shown(e.group));
        const QString& date = folded(shown(e.date));
        const QString& kind = folded(shown(e.kind));
        const QString& level = folded(journal::levelName(journal::levelOf(e.score)));
        k.search.reserve(shownName.size() + shownGroup.size() + date.size() + kind.size() + level.size() + 9);
        k.search.append(shownName).append(gap).append(shownGroup).append(gap).append(date).append(gap)
            .append(kind).append(gap).append(QString::number(e.score)).append(gap).append(level);
        m_keys << std::move(k);
    }
}

int RecordsModel::textRank(int row, int column) const
{
    auto ranks = m_ranks.find(column);
    if (ranks == m_ranks.end()) {
        const auto textOf = [column](const Entry& e) -> const QString& {
            return column == Name ? e.name : column == Group ? e.group : e.kind;
        };
        QHash<QString, int> distinct;
        for (const Entry& e : m_entries)
            distinct.insert(textOf(e), 0);
        QStringList texts = distinct.keys();
        std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
            return journal::lessUkrainian(shown(a), shown(b));
        });
        for (int i = 0; i < texts.size(); ++i)
            distinct[texts[i]] = i;
        QList<int> rank;
        rank.reserve(m_entries.size());
        for (const Entry& e : m_entries)
            rank << distinct.value(textOf(e));
        ranks = m_ranks.insert(column, rank);
    }
    return ranks->at(row);
}

QString RecordsModel::detailsSearchKey(const Entry& e) const
{
    if (m_details.isEmpty())
        return {};
    const RecordDetails d = detailsOf(e);
    return folded(d.machine) + QChar(0x1f) + folded(timeText(d.start));
}

void RecordsModel::setDetails(QHash<QString, QHash<qint64, RecordDetails>> details)
{
    // Two columns change, the rows stay: the views keep their place.
    m_details = std::move(details);
    // The summary orders the records of one day by when their attempts began.
    for (Entry& e : m_entries)
        e.start = detailsOf(e).start;
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0, Machine), index(static_cast<int>(m_entries.size()) - 1, Time));
}

RecordDetails RecordsModel::detailsOf(const Entry& e) const
{
    const auto file = m_details.constFind(e.file);
    if (file == m_details.cend())
        return {};
    return file->value(e.offset);
}

int RecordsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int RecordsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RecordsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry& e = m_entries.at(index.row());
    const journal::Level level = journal::levelOf(e.score);
    // A cell's tooltip is its text as written: a name is never markup.
    if (role == Qt::ToolTipRole) {
        if (index.column() == Date && !e.day)
            return plainTip(QStringLiteral("Дату «%1» не вдалося прочитати").arg(journal::printable(e.date)));
        if (index.column() == File)
            return plainTip(QStringLiteral("%1, зсув %2").arg(e.file, QString::number(e.offset)));
        return plainTip(data(index, Qt::DisplayRole).toString());
    }
    if (role == Qt::DisplayRole || role == SortRole) {
        switch (index.column()) {
        case Name: return journal::printable(e.name);
        case Group: return journal::printable(e.group);
        case Date:
            if (role == SortRole)
                return dayKey(e.day);
            return journal::printable(e.date);
        case Kind: return journal::printable(e.kind);
        case Score: return role == SortRole ? QVariant(e.score) : QVariant(QString::number(e.score));
        // A flagged record says why in place of its level, as dpu-journal's table does.
        case Level: return e.doubts != 0 ? journal::entryLevel(e) : journal::levelName(level);
        case Machine: return detailsOf(e).machine;
        case Time: return timeText(detailsOf(e).start);
        case File: {
            // In a class folder the account says more than the path.
            const QString account = classSourceOf(e.file);
            return account.isEmpty() ? e.file : account;
        }
        default: break;
        }
    }
    if (role == Qt::BackgroundRole && e.doubts != 0)
        return QBrush(DoubtColour);
    if (role == Qt::BackgroundRole && journal::isBelowSufficient(level))
        return QBrush(AttentionColour);
    if (role == Qt::TextAlignmentRole && index.column() == Score)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant RecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name: return QStringLiteral("Прізвище, ім'я");
    case Group: return QStringLiteral("Група");
    case Date: return QStringLiteral("Дата");
    case Kind: return QStringLiteral("Вид контролю");
    case Score: return QStringLiteral("Бал");
    case Level: return QStringLiteral("Рівень");
    case Machine: return QStringLiteral("Комп'ютер");
    case Time: return QStringLiteral("Час");
    case File: return QStringLiteral("Файл");
    default: return {};
    }
}

UkrainianSorter::UkrainianSorter(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(RecordsModel::SortRole);
}

RecordsFilter::RecordsFilter(QObject* parent) : UkrainianSorter(parent) {}

void RecordsFilter::setFilter(const journal::Filter& filter)
{
    m_filter = filter;
    // Groups and names are matched by the records' keys folded at reading.
    m_kindsAndDates = filter;
    m_kindsAndDates.groups.clear();
    m_kindsAndDates.trainees.clear();
    m_groupKeys.clear();
    m_traineeKeys.clear();
    for (const QString& g : filter.groups)
        m_groupKeys << journal::personKey(g);
    for (const QString& t : filter.trainees)
        m_traineeKeys << journal::personKey(t);
    invalidateFilter();
}

void RecordsFilter::setSearchText(const QString& text)
{
    m_search = text.simplified();
    m_searchKey = nameKey(m_search);
    invalidateFilter();
}

bool RecordsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto* records = qobject_cast<const RecordsModel*>(sourceModel());
    if (!records)
        return true;
    const Entry& e = records->entry(sourceRow);
    const RecordsModel::Keys& keys = records->keys(sourceRow);
    // As core's Filter::matches, over the keys folded once.
    if (!m_groupKeys.isEmpty() && !m_groupKeys.contains(keys.group))
        return false;
    if (!m_traineeKeys.isEmpty()
        && std::none_of(m_traineeKeys.begin(), m_traineeKeys.end(), [&](const QString& t) { return keys.name.contains(t); }))
        return false;
    if (!m_kindsAndDates.matches(e))
        return false;
    if (m_search.isEmpty())
        return true;
    // Folded as names are: "демʼян" finds "Дем'ян". Not the file's column.
    return keys.search.contains(m_searchKey)
        || (records->hasDetails() && records->detailsSearchKey(e).contains(m_searchKey));
}

bool UkrainianSorter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return journal::lessUkrainian(a.toString(), b.toString());
    return QSortFilterProxyModel::lessThan(left, right);
}

bool RecordsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* records = qobject_cast<const RecordsModel*>(sourceModel());
    if (!records || left.column() != right.column())
        return UkrainianSorter::lessThan(left, right);
    const Entry& a = records->entry(left.row());
    const Entry& b = records->entry(right.row());
    switch (left.column()) {
    case RecordsModel::Name:
    case RecordsModel::Group:
    case RecordsModel::Kind: return records->textRank(left.row(), left.column()) < records->textRank(right.row(), right.column());
    case RecordsModel::Score: return a.score < b.score;
    case RecordsModel::Date: {
        const qint64 da = a.day ? a.day->toJulianDay() : -1;
        const qint64 db = b.day ? b.day->toJulianDay() : -1;
        return da < db;
    }
    default: return UkrainianSorter::lessThan(left, right);
    }
}

QList<Entry> RecordsFilter::visibleEntries() const
{
    QList<Entry> out;
    out.reserve(rowCount());
    forEachVisible([&](const Entry& e) { out << e; });
    return out;
}

void RecordsFilter::forEachVisible(const std::function<void(const Entry&)>& take) const
{
    const auto* records = qobject_cast<const RecordsModel*>(sourceModel());
    if (!records)
        return;
    for (int r = 0; r < rowCount(); ++r)
        take(records->entry(mapToSource(index(r, 0)).row()));
}

void SummaryModel::setRows(QList<journal::SummaryRow> rows, const QList<NotYet>& notYet)
{
    beginResetModel();
    m_rows.clear();
    m_noAttempt.clear();
    const auto missingRow = [](const QString& group, const QString& name) {
        journal::SummaryRow r;
        r.group = group;
        r.name = name;
        return r;
    };
    QSet<int> placed;  // the lists already shown after their group's rows
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_rows << std::move(rows[i]);
        m_noAttempt << false;
        const QString key = nameKey(m_rows.last().group);
        if (i + 1 < rows.size() && nameKey(rows[i + 1].group) == key)
            continue;
        for (int l = 0; l < notYet.size(); ++l)
            if (!placed.contains(l) && nameKey(notYet[l].group) == key) {
                placed.insert(l);
                for (const QString& name : notYet[l].names) {
                    m_rows << missingRow(m_rows.last().group, name);
                    m_noAttempt << true;
                }
            }
    }
    for (int l = 0; l < notYet.size(); ++l)
        if (!placed.contains(l))
            for (const QString& name : notYet[l].names) {
                m_rows << missingRow(notYet[l].group, name);
                m_noAttempt << true;
            }
    endResetModel();
}

QList<journal::SummaryRow> SummaryModel::rows() const
{
    QList<journal::SummaryRow> out;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (!m_noAttempt[i])
            out << m_rows[i];
    return out;
}

int SummaryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SummaryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SummaryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const journal::SummaryRow& row = m_rows.at(index.row());
    const int column = index.column();
    const bool isKind = column >= Theory && column <= Assembly;
    const std::optional<journal::Latest>* latest = isKind ? &row.latest[static_cast<std::size_t>(column - Theory)] : nullptr;
    switch (role) {
    case Qt::DisplayRole:
        if (column == Name) {
            const QString name = row.name.trimmed().isEmpty() ? QStringLiteral("(без імені)") : journal::printable(row.name);
            // Records left out of the latest and the best are said, as in dpu-journal's summary.
            const QString doubt = journal::rowDoubt(row);
            return doubt.isEmpty() ? name : name + u' ' + doubt;
        }
        if (column == Group)
            return journal::printable(row.group);
        if (column == LastDate)
            return m_noAttempt[index.row()] ? NoAttemptText : journal::printable(row.lastDate);
        // The latest by date, with the best score and the attempts, worded
        // as dpu-journal's summary words them.
        if (latest && *latest)
            return journal::summaryCellText(*latest);
        return QString();
    case SortRole:
        if (latest)
            return *latest ? (*latest)->score : -1;
        if (column == LastDate) {
            const std::optional<QDate> d = journal::parseStoredDate(row.lastDate);
            return d ? QVariant(d->toJulianDay()) : QVariant(qint64(-1));
        }
        return data(index, Qt::DisplayRole);
    case Qt::ToolTipRole:
        if (m_noAttempt[index.row()])
            return QStringLiteral("У списку групи, але серед показаних записів немає жодної спроби");
        // The doubt after a name is the first thing a narrow column cuts.
        if (column == Name && !journal::rowDoubt(row).isEmpty())
            return plainTip(data(index, Qt::DisplayRole).toString());
        if (latest && *latest)
            return plainTip(QStringLiteral("Останній бал %1 від %2").arg(QString::number((*latest)->score), journal::printable((*latest)->date)));
        return {};
    case Qt::BackgroundRole:
        if (m_noAttempt[index.row()])
            return QBrush(NoAttemptColour);
        if (latest && *latest && journal::isBelowSufficient(journal::levelOf((*latest)->score)))
            return QBrush(QColor(0xFF, 0xE4, 0xE1));
        return {};
    default: return {};
    }
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name: return QStringLiteral("Прізвище, ім'я");
    case Group: return QStringLiteral("Група");
    case Theory: return QStringLiteral("Теорія");
    case Disassembly: return QStringLiteral("Розбирання");
    case Assembly: return QStringLiteral("Збирання");
    case LastDate: return QStringLiteral("Остання спроба");
    default: return {};
    }
}

QStringList visibleRows(const QAbstractItemModel& model)
{
    QStringList lines;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data(Qt::DisplayRole).toString();
        lines << cells.join(u'\t');
    }
    return lines;
}

}  // namespace dpu::teacher
