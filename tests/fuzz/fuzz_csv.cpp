// Any text as the cells of a CSV line: the line reads back as the same
// number of cells, and no cell can start a formula in a spreadsheet.

#include "journal/csv_text.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Cells split at NUL bytes, so one input holds several.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList cells = text.split(QChar(0));
    const QString line = QString::fromUtf8(dpu::csv::line(cells));

    // Read back by RFC 4180: each cell's first character as the reader sees it.
    QStringList read;
    QString field;
    bool quoted = false;
    bool inQuotes = false;
    qsizetype i = 0;
    for (; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !quoted) {
            inQuotes = quoted = true;
        } else if (c == u',' || (c == u'\r' && i + 2 == line.size())) {
            read << field;
            field.clear();
            quoted = false;
            if (c == u'\r')
                break;
        } else {
            field += c;
        }
    }
    if (read.size() != cells.size())
        std::abort();
    for (qsizetype k = 0; k < read.size(); ++k) {
        if (dpu::csv::startsFormula(read[k]))
            std::abort();
        if (read[k] != cells[k] && read[k] != u'\'' + cells[k])
            std::abort();
    }
    return 0;
}
