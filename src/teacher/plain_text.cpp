/*
 * Hands text to Qt so that markup in it appears as typed characters: tooltips by escaping it,
 * message boxes by fixing the text format.
 */
#include "teacher/plain_text.h"

#include <QTextDocument>

namespace dpu::teacher {

QString plainTip(const QString& text)
{
    // Escaping would turn an empty text into an empty paragraph, which is no longer an empty
    // tooltip.
    if (text.isEmpty())
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QMessageBox::StandardButton showPlain(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons buttons,
                                      QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace dpu::teacher
