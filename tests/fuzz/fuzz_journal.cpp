// Any bytes as a results log read by dpu-journal: damaged bytes are reported
// and skipped, the records around them kept; nothing may crash.

#include "core/journal.h"
#include "journal/journal_format.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    dpu::journal::Journal journal;
    dpu::journal::readResultsBytes(bytes, QStringLiteral("bonuses.bn"), journal);

    // Everything the tool prints goes through these.
    volatile qsizetype seen = 0;
    const QList<dpu::journal::SummaryRow> rows = dpu::journal::summarize(journal.entries);
    seen = seen + dpu::journal::formatTable(journal.entries).size();
    seen = seen + dpu::journal::formatCsv(journal.entries).size();
    seen = seen + dpu::journal::formatJson(journal.entries, journal.problems).size();
    seen = seen + dpu::journal::formatSummaryTable(rows).size();
    seen = seen + dpu::journal::formatSummaryJson(rows, journal.problems).size();
    dpu::journal::Filter filter;
    filter.kinds = {dpu::journal::Kind::Theory};
    filter.from = QDate(2020, 1, 1);
    seen = seen + dpu::journal::filtered(journal.entries, filter).size();
    for (const dpu::journal::Entry& entry : journal.entries)
        seen = seen + static_cast<qsizetype>(dpu::journal::levelOf(entry.score))
               + dpu::journal::printable(entry.name).size();
    return 0;
}
