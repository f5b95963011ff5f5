#include "toolkit/controls.h"

#include "core/failure.h"
#include "toolkit/picture_file.h"
#include "toolkit/fonts.h"
#include "toolkit/form.h"
#include "toolkit/guard.h"

#include <QIconEngine>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tk {
namespace {

void applyFont(QWidget* widget, const FontSpec& style)
{
    widget->setFont(windowFont(style.pixelSize, style.bold));
    if (style.colour.isValid()) {
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, style.colour);
        p.setColor(QPalette::ButtonText, style.colour);
        p.setColor(QPalette::Text, style.colour);
        widget->setPalette(p);
    }
}

// The 18 x 18 glyphs of the OK and Cancel kinds of button: a green tick and a
// red cross, drawn here rather than shipped as pictures. They are drawn for
// each size and density asked, so a screen of two device pixels to a window
// pixel gets them as sharp as the text beside them, not an 18 x 18 drawing
// scaled up.
void drawGlyph(QPainter& p, BitmapKind kind, QIcon::Mode mode)
{
    p.setRenderHint(QPainter::Antialiasing);
    const bool disabled = mode == QIcon::Disabled;
    if (kind == BitmapKind::Ok) {
        QPainterPath tick;
        tick.moveTo(2, 9);
        tick.lineTo(7, 14);
        tick.lineTo(16, 3);
        p.setPen(QPen(disabled ? QColor(0x80, 0x80, 0x80) : QColor(0x00, 0x80, 0x00), 3, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    } else {
        p.setPen(QPen(disabled ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0x00, 0x00), 3, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(4, 4, 14, 14);
        p.drawLine(14, 4, 4, 14);
    }
}

class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(BitmapKind kind) : m_kind{kind} {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 18.0, rect.height() / 18.0);
        drawGlyph(*painter, m_kind, mode);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon asks for the size in device pixels already (size * scale).
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            p.scale(pixmap.width() / 18.0, pixmap.height() / 18.0);
            drawGlyph(p, m_kind, mode);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new GlyphEngine(m_kind); }
    QString key() const override { return QStringLiteral("dpu-glyph"); }

private:
    BitmapKind m_kind;
};

QIcon glyph(BitmapKind kind)
{
    return QIcon(new GlyphEngine(kind));
}

}  // namespace

QPushButton* makeButton(QWidget* parent, const QRect& geometry, const QString& text,
                        const FontSpec& font, bool handCursor)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    applyFont(button, font);
    button->setAutoDefault(false);
    if (handCursor)
        button->setCursor(Qt::PointingHandCursor);
    return button;
}

void centreAcross(QWidget* control, const QWidget* window)
{
    control->move((window->frameGeometry().width() - control->width()) / 2, control->y());
}

QCheckBox* makeCheckBox(QWidget* parent, const QRect& geometry, bool checked)
{
    auto* box = new QCheckBox(parent);
    box->setGeometry(geometry);
    box->setChecked(checked);
    return box;
}

void onClick(QAbstractButton* button, std::function<void()> handler)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { guarded(handler); });
}

void onStateChange(QCheckBox* box, std::function<void()> handler)
{
    QObject::connect(box, &QAbstractButton::toggled, box,
                     [handler = std::move(handler)] { guarded(handler); });
}

QPushButton* makeBitmapButton(Form* form, QWidget* parent, const QRect& geometry,
                              const QString& text, BitmapKind kind, const FontSpec& font,
                              std::function<void()> handler)
{
    QPushButton* button = makeButton(parent, geometry, text, font, false);
    button->setIcon(glyph(kind));
    button->setIconSize(QSize(18, 18));
    const int result = kind == BitmapKind::Ok ? mrOk : mrCancel;
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [form, result, handler = std::move(handler)] {
                         form->setModalResult(result);
                         if (handler)
                             guarded(handler);
                     });
    return button;
}

Label::Label(QWidget* parent, const QRect& geometry, const QString& text, const FontSpec& font,
             bool autoSize, Anchor anchor)
    : QLabel(parent), m_autoSize(autoSize), m_anchor(anchor)
{
    setGeometry(geometry);
    applyFont(this, font);
    setAlignment(anchor == Anchor::Right ? (Qt::AlignRight | Qt::AlignTop)
                                         : (Qt::AlignLeft | Qt::AlignTop));
    setText(text);
}

void Label::setText(const QString& text)
{
    QLabel::setText(text);
    if (!m_autoSize)
        return;
    const int right = x() + width();
    resize(sizeHint().width(), height());
    if (m_anchor == Anchor::Right)
        move(right - width(), y());
}

Picture::Picture(QWidget* parent, const QRect& geometry) : QLabel(parent)
{
    setGeometry(geometry);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// On a screen of more than one device pixel to a window pixel, the picture
// drawn at double density is shown in place of the named one where it lies
// beside it; sizes and positions stay in window pixels.
void Picture::loadFromFile(const QString& fileName)
{
    dpu::PictureFile picture = dpu::readPictureFile(fileName);
    if (picture.fault != dpu::PictureFault::None)
        throw dpu::Failure(picture.message);
    QImage image = std::move(picture.image);
    if (devicePixelRatioF() > 1) {
        QImage sharper = dpu::readDoubleDensityPicture(fileName, image.size());
        if (!sharper.isNull())
            image = std::move(sharper);
    }
    show(QPixmap::fromImage(std::move(image)));
    m_loadedFile = fileName;
}

void Picture::loadStored(const QString& resource)
{
    QPixmap pixmap(resource);
    if (pixmap.isNull())
        throw dpu::Failure("Cannot open file " + resource.toStdString());
    if (devicePixelRatioF() > 1) {
        QPixmap sharper(dpu::doubleDensityName(resource));
        if (!sharper.isNull() && sharper.size() == pixmap.size() * 2) {
            sharper.setDevicePixelRatio(2);
            pixmap = sharper;
        }
    }
    show(pixmap);
    m_loadedFile = resource;
}

void Picture::show(const QPixmap& pixmap)
{
    setPixmap(pixmap);
    resize(pixmap.deviceIndependentSize().toSize());
}

void Picture::mousePressEvent(QMouseEvent* event)
{
    pressed(event);
}

// A real X server delivers the second press of a double click only as this
// event (press, release, double click, release): it is that press, once.
void Picture::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressed(event);
}

void Picture::pressed(QMouseEvent* event)
{
    if (onMouseDown) {
        const QPoint at = event->position().toPoint();
        const Qt::MouseButton button = event->button();
        guarded([&] { onMouseDown(button, at.x(), at.y()); });
    }
    event->accept();
}

Timer::Timer(QObject* parent, int intervalMs, bool enabled, std::function<void()> onTimer)
    : QObject(parent), m_onTimer(std::move(onTimer))
{
    m_timer.setInterval(intervalMs);
    // Qt's default coarse timer may move each tick by up to 5 % to share
    // wake-ups, and the shifts add up: the animation's 100 ms ticks were found
    // drifting up to 48 ms off their schedule. Below a second the rhythm is
    // what the trainee watches, so it is kept exactly; the one-second timers
    // stay coarse and wake together.
    if (intervalMs < 1000)
        m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    if (enabled)
        m_timer.start();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_timer.isActive())
        return;
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

void Timer::tick()
{
    guarded(m_onTimer);
}

}  // namespace tk
