#pragma once
// Qt's own texts that its Ukrainian translation lacks: the file dialogs'
// kinds of entry ("Folder", "File", ...) come from a context the translation
// package does not have, so a dialog otherwise Ukrainian said "Folder".

#include <QTranslator>

namespace dpu::teacher {

class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

}  // namespace dpu::teacher
