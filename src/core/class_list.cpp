/*
 * Turns a class register kept as text into pupils' names with their accounts, writes such lists
 * back, and finds which pupils have no row in a summary. readClassLists() goes through the lists
 * folder and takes a file's bytes through classListText() to parseClassList(), which works line by
 * line with nameOfLine() and wordsOf(). In a ClassList the names and accounts run in step: entry i
 * of one belongs to entry i of the other. Pupils are matched by nameKey() and not by spelling,
 * both when parsing and in pupilsWithoutAttempt().
 */
#include "core/class_list.h"

#include "core/name_key.h"
#include "core/output_file.h"
#include "core/places.h"
#include "core/question_tool.h"
#include "core/result_record.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace dpu {

namespace {

bool isRowNumber(QStringView cell)
{
    // "1", "12.", "3)" before the name in a numbered register.
    while (!cell.isEmpty() && (cell.back() == u'.' || cell.back() == u')'))
        cell.chop(1);
    // all_of is true of an empty range, so without the first test a cell of "." alone, chopped to
    // nothing, would pass for a number.
    return !cell.isEmpty() && std::all_of(cell.begin(), cell.end(), [](QChar c) { return c.isDigit(); });
}

// Punctuation alone is no name: "-" fails for want of a letter, "Анна-Марія К." passes, and one
// digit or "@" anywhere fails the whole cell.
bool isNameCell(QStringView cell)
{
    bool letter = false;
    for (QChar c : cell) {
        if (c.isLetter())
            letter = true;
        else if (!(c.isSpace() || c == u'-' || c == u'.' || c == u'\'' || c == u'\u2019' || c == u'\u02BC'
                   || c == u'`'))
            return false;
    }
    return letter;
}

bool isPrintable(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// An account word: "@" and what follows up to a blank, at least one
// printable character and no quote (a quote left open is a slip, not a name
// no account could match).
bool isAccountWord(QStringView word)
{
    return word.size() > 1 && word.front() == u'@' && isPrintable(word) && !word.contains(u'"');
}

// A cell's words, split at blanks; an account with blanks of its own (a
// Windows account such as "Учень 1") is one word when quoted: @"Учень 1".
// No account name holds a quote, so none is cut short by one.
QStringList wordsOf(const QString& cell)
{
    QStringList words;
    qsizetype at = 0;
    // `at` may equal the size: an empty cell gives one empty word and a trailing blank a last
    // empty one, so joining plain words with blanks gives the cell back unchanged.
    while (at <= cell.size()) {
        if (QStringView{cell}.sliced(at).startsWith(u"@\"")) {
            const qsizetype close = cell.indexOf(u'"', at + 2);
            // An empty @"" or a closing quote with text stuck to it is not taken as quoted. It
            // falls to the plain split, where the quote left in the word makes isAccountWord()
            // refuse it.
            if (close > at + 2 && (close + 1 == cell.size() || cell[close + 1] == u' ')) {
                words << u'@' + cell.mid(at + 2, close - at - 2);
                // In `Анна @"Учень 1"` the "@" is at 5 and the closing quote at 14: the word is
                // "@" plus the 7 characters from 7, and `at` becomes 16, past the size of 15,
                // which ends the loop.
                at = close + 2;
                continue;
            }
        }
        qsizetype end = cell.indexOf(u' ', at);
        if (end < 0)
            end = cell.size();
        words << cell.mid(at, end - at);
        at = end + 1;
    }
    return words;
}

// A line's name, with its "@account" words taken out into `accounts`.
QString nameOfLine(const QString& line, QStringList& accounts)
{
    QStringList cells;
    for (const QString& cell : line.split(u'\t')) {
        QStringList kept;
        bool hadAccount = false;
        for (const QString& word : wordsOf(cell)) {
            if (isAccountWord(word)) {
                accounts << word.mid(1);
                hadAccount = true;
            } else {
                kept << word;
            }
        }
        const QString rest = kept.join(u' ');
        // A cell of accounts alone is no cell of the register.
        if (!hadAccount || !rest.trimmed().isEmpty())
            cells << rest;
    }
    qsizetype at = 0;
    while (at < cells.size() && (cells[at].trimmed().isEmpty() || isRowNumber(cells[at].trimmed())))
        ++at;
    QStringList name;
    // The name is the unbroken run of name cells from here: "3)", "Анна", "Марія", "12.05" gives
    // "Анна Марія". A blank cell ends the run too, which is why a cell of accounts alone had to be
    // dropped above.
    for (; at < cells.size(); ++at) {
        const QString cell = cells[at].simplified();
        if (cell.isEmpty() || !isNameCell(cell))
            break;
        name << cell;
    }
    return name.join(u' ');
}

// Adds to a pupil's accounts those not yet among them, in order.
void addAccounts(QStringList& to, const QStringList& more)
{
    for (const QString& a : more)
        if (!to.contains(a))
            to << a;
}

}  // namespace

// Rebuilds names and accounts only; the list's path and group stay as the caller set them.
void parseClassList(const QString& text, ClassList& list)
{
    list.names.clear();
    list.accounts.clear();
    QHash<QString, qsizetype> keys;
    for (const QString& line : text.split(u'\n')) {
        QString clean = line;
        // A '\r' left by Windows line ends would make a last "@account" word unprintable, so it
        // would stay in the cell and spoil the name.
        clean.remove(u'\r');
        QStringList accounts;
        const QString name = journal::printable(nameOfLine(clean, accounts)).simplified();
        if (name.isEmpty())
            continue;
        const QString key = nameKey(name);
        // A pupil met again keeps the first spelling and place; only accounts not yet known are
        // added.
        if (const auto known = keys.constFind(key); known != keys.cend()) {
            addAccounts(list.accounts[*known], accounts);
            continue;
        }
        keys.insert(key, list.names.size());
        list.names << name;
        // An entry is added even for a pupil without accounts, or the later indexes would no
        // longer match the names.
        addAccounts(list.accounts.emplace_back(), accounts);
    }
}

QStringList classListNames(const QString& text)
{
    ClassList list;
    parseClassList(text, list);
    return list.names;
}

QString classListLines(const QStringList& names, const QList<QStringList>& accounts)
{
    QString text;
    for (qsizetype i = 0; i < names.size(); ++i) {
        text += names[i];
        // value() gives an empty list past the end, so `accounts` may be shorter than `names`.
        // Accounts with a blank are quoted the way wordsOf() reads them.
        for (const QString& a : accounts.value(i))
            text += a.contains(u' ') ? QStringLiteral(" @\"%1\"").arg(a) : QStringLiteral(" @") + a;
        text += u'\n';
    }
    return text;
}

journal::PupilAccounts pupilAccounts(const QList<ClassList>& lists)
{
    journal::PupilAccounts accounts;
    for (const ClassList& list : lists) {
        for (qsizetype i = 0; i < list.names.size() && i < list.accounts.size(); ++i) {
            if (list.accounts[i].isEmpty())
                continue;
            // Two lists of one group (typed two ways) add up.
            addAccounts(accounts[journal::accountKey(list.group, list.names[i])], list.accounts[i]);
        }
    }
    return accounts;
}

QString classListText(const QByteArray& bytes)
{
    QByteArrayView view{bytes};
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call. One bad sequence sends the whole text to CP1251: "Ко" saved there is CA EE, which
    // is not valid UTF-8.
    QStringDecoder utf8{QStringDecoder::Utf8, QStringConverter::Flag::Stateless};
    // The decoder runs when its result becomes a QString, so hasError() means something only after
    // this line.
    const QString text = utf8(view);
    if (!utf8.hasError())
        return text;
    return fromCp1251(view);
}

// On failure `list` is left untouched, since it is filled only once the bytes have been read.
bool readClassList(const QString& path, ClassList& list, QString& problem)
{
    QByteArray bytes;
    if (!readRegularFile(path, ClassListLimit, bytes, problem))
        return false;
    list.path = path;
    list.group = QFileInfo(path).completeBaseName();
    parseClassList(classListText(bytes), list);
    return true;
}

QList<ClassList> readClassLists(const QString& place, QList<journal::Problem>& problems)
{
    QList<ClassList> lists;
    if (place.isEmpty())
        return lists;
    const QDir folder{classListsFolder(place)};
    if (!folder.exists())
        return lists;
    // QDir::System keeps FIFOs, sockets and broken links in the listing, so they go to
    // readClassList() rather than vanish silently.
    const QStringList files = folder.entryList({u'*' + QLatin1String(ClassListSuffix)},
                                               QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& file : files) {
        ClassList list;
        QString problem;
        if (file.startsWith(u'.'))
            continue;  // an editor's temporary or backup file
        if (readClassList(folder.filePath(file), list, problem))
            lists << list;
        else
            problems.append({folder.filePath(file), -1, problem});
    }
    return lists;
}

QString writeClassList(const QString& place, const QString& group, const QStringList& names,
                       const QList<QStringList>& accounts)
{
    const QString folder = classListsFolder(place);
    if (!QDir().mkpath(folder))
        return QStringLiteral("Не вдалося створити теку «%1»").arg(folder);
    const QString path = classListFile(place, group);
    // A list is written over a list only: the folder holds nothing else.
    const QString refused = output::checkTarget(
        path, {}, [](const QString& p) { return p.endsWith(QLatin1String(ClassListSuffix)); },
        QStringLiteral("список класу"));
    if (!refused.isEmpty())
        return refused;
    const QByteArray bytes = classListLines(names, accounts).toUtf8();
    output::OutputFile out{path};
    // The chain stops at the first failure, so commit() is reached only after a full write.
    if (!out.open() || !out.write(bytes) || !out.commit())
        return out.error();
    return {};
}

QList<NotYet> pupilsWithoutAttempt(const QList<ClassList>& lists, const QList<journal::SummaryRow>& rows)
{
    QSet<QString> present;  // group key 0x1f name key
    // The separator keeps the two keys apart: without it "7а" with "нна" and "7" with "анна" would
    // both read "7анна".
    for (const journal::SummaryRow& r : rows)
        present.insert(nameKey(r.group) + QChar(0x1f) + nameKey(r.name));
    QList<NotYet> out;
    for (const ClassList& list : lists) {
        const QString groupKey = nameKey(list.group) + QChar(0x1f);
        NotYet missing{list.group, {}};
        for (const QString& name : list.names)
            if (!present.contains(groupKey + nameKey(name)))
                missing.names << name;
        if (!missing.names.isEmpty())
            out << missing;
    }
    return out;
}

}  // namespace dpu
