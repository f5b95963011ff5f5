#include "toolkit/controls.h"

#include "core/failure.h"
#include "toolkit/fonts.h"
#include "toolkit/form.h"
#include "toolkit/guard.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <algorithm>
#include <climits>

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
// red cross, drawn here rather than shipped as pictures.
QIcon glyph(BitmapKind kind)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == BitmapKind::Ok) {
        QPainterPath tick;
        tick.moveTo(2, 9);
        tick.lineTo(7, 14);
        tick.lineTo(16, 3);
        p.setPen(QPen(QColor(0x00, 0x80, 0x00), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    } else {
        p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(4, 4, 14, 14);
        p.drawLine(14, 4, 4, 14);
    }
    return QIcon(pixmap);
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

void Picture::loadFromFile(const QString& fileName)
{
    // The format is chosen by the extension before the file is looked for, so
    // a name the loader cannot read (an empty one too) is told as such.
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    QByteArray format;
    if (suffix == u"bmp")
        format = "bmp";
    else if (suffix == u"jpg" || suffix == u"jpeg")
        format = "jpeg";
    else
        throw dpu::Failure("Unknown picture file extension (." + suffix.toStdString() + ")");
    if (!info.isFile())
        throw dpu::Failure("Cannot open file " + fileName.toStdString());
    QImageReader reader(fileName, format);
    reader.setDecideFormatFromContent(false);
    // A damaged or hostile header may claim any size: the size is read first
    // and a picture far larger than any the program shows (none is wider
    // than 800 pixels) is refused before a pixel is allocated; the decoder's
    // own limit on what it allocates backs this up.
    constexpr int MaxPictureSide = 8192;
    constexpr qint64 MaxPicturePixels = 4096 * 4096;
    constexpr int MaxPictureMegabytes = 96;
    reader.setAllocationLimit(MaxPictureMegabytes);
    QSize claimed = reader.size();
    if (!claimed.isValid() && format == "bmp") {
        // Qt refuses some huge bitmap headers without telling their size;
        // the size is read here so that the error says what is wrong.
        QFile file(fileName);
        const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(26) : QByteArray();
        if (header.size() == 26 && header.startsWith("BM")
            && qFromLittleEndian<quint32>(header.constData() + 14) >= 40)
            // A negative height is a top-down bitmap; -2^31 has no positive int.
            claimed = QSize(qFromLittleEndian<qint32>(header.constData() + 18),
                            static_cast<int>(std::min<qint64>(
                                qAbs(qint64{qFromLittleEndian<qint32>(header.constData() + 22)}), INT_MAX)));
    }
    if (claimed.isValid()
        && (claimed.width() > MaxPictureSide || claimed.height() > MaxPictureSide
            || qint64{claimed.width()} * claimed.height() > MaxPicturePixels))
        throw dpu::Failure("Picture " + fileName.toStdString() + " is too large: "
                           + std::to_string(claimed.width()) + " x " + std::to_string(claimed.height())
                           + " pixels");
    const QImage image = reader.read();
    if (image.isNull())
        throw dpu::Failure(format == "bmp" ? "Bitmap image is not valid" : "JPEG image is not valid");
    show(QPixmap::fromImage(image));
    m_loadedFile = fileName;
}

void Picture::loadStored(const QString& resource)
{
    QPixmap pixmap(resource);
    if (pixmap.isNull())
        throw dpu::Failure("Cannot open file " + resource.toStdString());
    show(pixmap);
    m_loadedFile = resource;
}

void Picture::show(const QPixmap& pixmap)
{
    setPixmap(pixmap);
    resize(pixmap.size());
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
