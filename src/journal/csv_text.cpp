#include "journal/csv_text.h"

namespace dpu::csv {

bool startsFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

QString cell(const QString& text)
{
    QString out = startsFormula(text) ? u'\'' + text : text;
    if (out.contains(u',') || out.contains(u'"') || out.contains(u'\n') || out.contains(u'\r')) {
        out.replace(u'"', QStringLiteral("\"\""));
        out = u'"' + out + u'"';
    }
    return out;
}

QByteArray line(const QStringList& cells)
{
    QString text;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += u',';
        text += cell(cells[i]);
    }
    text += QStringLiteral("\r\n");
    return text.toUtf8();
}

}  // namespace dpu::csv
