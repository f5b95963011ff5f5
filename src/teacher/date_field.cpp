#include "teacher/date_field.h"

#include "core/journal.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

namespace dpu::teacher {

namespace {

const QString Format = QStringLiteral("dd.MM.yyyy");

}  // namespace

TypedDate parseTypedDate(const QString& text, const QDate& today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Day and month alone: this year, as a teacher means it in December.
    static const QRegularExpression dayMonth(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.?$"));
    const QRegularExpressionMatch m = dayMonth.match(t);
    if (m.hasMatch()) {
        const QDate d(today.year(), m.captured(2).toInt(), m.captured(1).toInt());
        return d.isValid() ? TypedDate{true, d} : TypedDate{false, {}};
    }
    const std::optional<QDate> d = journal::parseFilterDate(t);
    return d ? TypedDate{true, d} : TypedDate{false, {}};
}

DateField::DateField(const QString& tip, QWidget* parent) : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_edit->setPlaceholderText(QStringLiteral("—"));
    m_edit->setClearButtonEnabled(true);
    m_edit->setToolTip(tip + QStringLiteral(". Дата як 10.12.2026 або 10.12; порожньо — без обмеження; "
                                            "Alt+↓ — календар"));
    // Room for "10.12.2026" and the clear button, not more.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 28);
    m_edit->setMaximumWidth(m_edit->minimumWidth() + 24);
    m_edit->installEventFilter(this);
    m_button->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_button->setToolTip(QStringLiteral("Вибрати дату в календарі"));
    m_button->setFocusPolicy(Qt::NoFocus);  // Alt+↓ opens it from the field
    row->addWidget(m_edit);
    row->addWidget(m_button);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &DateField::textEdited);
    connect(m_button, &QToolButton::clicked, this, [this] { openCalendar(); });
}

void DateField::setDate(const std::optional<QDate>& date)
{
    m_edit->setText(date ? date->toString(Format) : QString());
}

void DateField::textEdited()
{
    const TypedDate typed = parseTypedDate(m_edit->text(), QDate::currentDate());
    // A text that is no date yet (typing goes on) is marked, and limits nothing.
    m_edit->setStyleSheet(typed.valid ? QString() : QStringLiteral("QLineEdit { background: #ffe4e1; }"));
    if (typed.date == m_date)
        return;
    m_date = typed.date;
    Q_EMIT changed();
}

QWidget* DateField::openCalendar()
{
    auto* calendar = new QCalendarWidget;
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setGridVisible(true);
    calendar->setSelectedDate(m_date.value_or(QDate::currentDate()));
    const auto take = [this, calendar](const QDate& d) {
        setDate(d);
        calendar->close();
        m_edit->setFocus();
    };
    connect(calendar, &QCalendarWidget::activated, this, take);
    connect(calendar, &QCalendarWidget::clicked, this, take);
    calendar->adjustSize();
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus();
    return calendar;
}

bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_F4) {
            openCalendar();
            return true;
        }
        if (key->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
            m_edit->clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace dpu::teacher
