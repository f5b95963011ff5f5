#pragma once
// Texts that come from files (trainees' names, groups, file names, question
// texts) are shown as written. Qt takes any text that looks like markup for
// markup in tooltips and message boxes, so a name "<h1>…</h1>" would be drawn
// as a heading; these helpers keep such text plain.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace dpu::teacher {

// A tooltip that shows text exactly as written (escaped, line breaks kept).
QString plainTip(const QString& text);

// A message box with its text as plain text; returns the button pressed.
QMessageBox::StandardButton showPlain(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                      const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

}  // namespace dpu::teacher
