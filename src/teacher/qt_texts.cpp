/*
 * Gives Ukrainian names to the kinds of entry in Qt's file dialogs by looking up the source text
 * in a small fixed table.
 */
#include "teacher/qt_texts.h"

#include <cstring>

namespace dpu::teacher {

namespace {

struct Text {
    const char* source;
    const char16_t* ukrainian;
};

// The kinds a file dialog's list names (QAbstractFileIconProvider::type).
constexpr Text FileKinds[] = {
    {"Folder", u"Тека"}, {"File", u"Файл"}, {"%1 File", u"Файл %1"},
    {"Drive", u"Диск"},  {"Shortcut", u"Ярлик"}, {"Alias", u"Псевдонім"},
};

}  // namespace

QString MissingQtTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    // An empty result makes Qt ask the next installed translator, so texts of other contexts pass
    // through untouched.
    if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
        return {};
    for (const Text& t : FileKinds)
        if (std::strcmp(sourceText, t.source) == 0)
            return QString::fromUtf16(t.ukrainian);
    return {};
}

}  // namespace dpu::teacher
