#include "core/name_key.h"

namespace dpu {

namespace {

// After case folding: the Latin letter and the Cyrillic one it looks like.
constexpr char16_t LookAlikes[][2] = {
    {u'a', u'а'}, {u'c', u'с'}, {u'e', u'е'}, {u'i', u'і'}, {u'o', u'о'}, {u'p', u'р'}, {u'x', u'х'},
};

}  // namespace

QString nameKey(const QString& text)
{
    QString key = text.simplified().toCaseFolded();
    for (QChar& c : key) {
        switch (c.unicode()) {
        case 0x2019:  // right single quotation mark
        case 0x02BC:  // modifier letter apostrophe
        case 0x2018:
        case 0x0060:
        case 0x00B4:
            c = u'\'';
            continue;
        default: break;
        }
        for (const auto& pair : LookAlikes)
            if (c.unicode() == pair[0])
                c = QChar(pair[1]);
    }
    return key;
}

}  // namespace dpu
