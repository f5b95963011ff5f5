#pragma once
// A date limit of the journal's filters: typed as a teacher writes a date
// ("10.12.2026", "10.12" for this year, "10.12.26"), or picked in a calendar
// that opens at today; empty means no limit. Tab passes through it like any
// text field; Esc and the clear button take the limit away.

#include <QDate>
#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

namespace dpu::teacher {

// What a date field's text says: no limit (empty), a date, or neither.
struct TypedDate {
    bool valid{true};
    std::optional<QDate> date;
};
TypedDate parseTypedDate(const QString& text, const QDate& today);

class DateField : public QWidget {
    Q_OBJECT
public:
    DateField(const QString& tip, QWidget* parent = nullptr);

    // The limit; none while the text is empty or no date.
    std::optional<QDate> date() const { return m_date; }
    void setDate(const std::optional<QDate>& date);
    QLineEdit* edit() const { return m_edit; }
    // Opens the calendar (at the limit, else at today); returns it for tests.
    QWidget* openCalendar();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited();

    QLineEdit* m_edit;
    QToolButton* m_button;
    std::optional<QDate> m_date;
};

}  // namespace dpu::teacher
