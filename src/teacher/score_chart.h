#pragma once
// A trainee's scores over time, one line a kind of control, drawn with
// QPainter: 0..12 upwards, the dates in order of the calendar across.

#include "core/journal.h"

#include <QWidget>

namespace dpu::teacher {

class ScoreChart : public QWidget {
    Q_OBJECT
public:
    explicit ScoreChart(QWidget* parent = nullptr);

    // Records whose date cannot be read have no place on the chart.
    void setEntries(const QList<journal::Entry>& entries);
    QSize sizeHint() const override { return {480, 220}; }
    QSize minimumSizeHint() const override { return {240, 140}; }

    // Draws into any painter (the window and the printout).
    void paintChart(QPainter& painter, const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<journal::Entry> m_entries;
};

}  // namespace dpu::teacher
