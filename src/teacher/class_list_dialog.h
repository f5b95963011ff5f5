#pragma once
// Editing a group's class list: the group chosen (or typed), its names one a
// line, a column pasted from a spreadsheet taken as it comes. What is saved
// is what core's class list reads back (classListNames).

#include "core/class_list.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace dpu::teacher {

class ClassListDialog : public QDialog {
    Q_OBJECT
public:
    // groups: the journal's groups; lists: those already saved (their
    // groups are offered too); group: the one to show first, else the first.
    ClassListDialog(const QStringList& groups, const QList<ClassList>& lists, const QString& group,
                    const QString& folder, QWidget* parent = nullptr);

    QString group() const;
    // The names as they will be saved.
    QStringList names() const;
    // Each name's accounts ("@account" on its line), in the order of names().
    QList<QStringList> accounts() const;

private:
    void showListOf(const QString& group);
    void countNames();

    QList<ClassList> m_lists;
    QComboBox* m_group;
    QPlainTextEdit* m_text;
    QLabel* m_count;
};

}  // namespace dpu::teacher
