#include "course/animation_window.h"

#include "course/characteristics_window.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"
#include "toolkit/message_boxes.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>

#include <exception>

namespace forms {
namespace {

// The toolkit's plain shape: a rectangle with a white fill and a black
// outline one pixel wide.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, const QRect& geometry) : QWidget(parent) { setGeometry(geometry); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QPlainTextEdit* makeMemo(QWidget* parent, const QRect& geometry, const QStringList& lines)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setGeometry(geometry);
    memo->setFont(tk::windowFont(19));
    memo->setFrameShape(QFrame::NoFrame);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setPlainText(lines.join(u'\n'));
    // Disabled, so it never takes the focus, but its text keeps its colour.
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    palette.setColor(QPalette::Disabled, QPalette::Base, tk::clWhite);
    memo->setPalette(palette);
    memo->setEnabled(false);
    return memo;
}

}  // namespace

TFormgun::TFormgun()
    : CourseWindow(QStringLiteral("ПРИНЦИП ДІЇ АВТОМАТА КАЛАШНИКОВА")), Timer1(this, 100, false, [this] { Timer1Timer(); })
{
    // Later controls lie above earlier ones: the rod over the barrel, the
    // bullet over both, the shape over all of them, the memo on top.
    Image1 = new tk::Picture(this, QRect(dpu::BarrelLeft, dpu::BarrelTop, dpu::BarrelWidth, dpu::BarrelHeight));
    Image1->loadStored(QStringLiteral(":/stored/course/barrel.bmp"));
    Image2 = new tk::Picture(this, QRect(dpu::GunSceneStart.rodLeft, dpu::GasTubeTop, dpu::RodWidth, dpu::GasTubeHeight));
    Image2->loadStored(QStringLiteral(":/stored/course/pistonrod.bmp"));
    Image3 = new tk::Picture(this, QRect(dpu::GunSceneStart.bulletLeft, dpu::BoreTop, dpu::BulletWidth, dpu::BulletHeight));
    Image3->loadStored(QStringLiteral(":/stored/course/bullet.bmp"));
    Label1 = new tk::Label(this, QRect(240, 8, 313, 29), QStringLiteral("ПРИНЦИП ДІЇ АВТОМАТА"),
                           tk::FontSpec{24, {}, true}, true);
    Image4 = new tk::Picture(this, QRect(dpu::ChartLeft, dpu::ChartTop, dpu::GunSceneStart.chartWidth, dpu::ChartShownHeight));
    Image4->loadStored(QStringLiteral(":/stored/course/chart.bmp"));
    // The chart does not size itself: it shows the top-left part that fits.
    Image4->resize(dpu::GunSceneStart.chartWidth, dpu::ChartShownHeight);
    Label2 = new tk::Label(this, QRect(32, 552, 672, 20),
                           QStringLiteral("Для повтору натисніть клавішу ENTER, а для продовження натисніть "
                                          "клавішу \"ПРОБІЛ\""),
                           tk::FontSpec{16, tk::clBlue, false}, true);
    Shape1 = new Shape(this, QRect(312, 448, 481, 89));
    Memo1 = makeMemo(this, QRect(16, 48, 761, 89),
                     {QStringLiteral("Автоматична дія Автомата Клашникова базується на використанні порохових "),
                      QStringLiteral("газів, що відводяться від каналу ствола до газового поршня затворної рами.")});
}

void TFormgun::FormCreate()
{
    Shape1->hide();
    StartDelay = dpu::GunStartDelay;
    Timer1.setEnabled(true);
}

void TFormgun::FormClose()
{
    Timer1.setEnabled(false);
}

dpu::GunScene TFormgun::scene() const
{
    return {Image3->x(), Image3->y(), Image2->x(), Image4->width()};
}

void TFormgun::place(const dpu::GunScene& scene)
{
    Image3->move(scene.bulletLeft, scene.bulletTop);
    Image2->move(scene.rodLeft, Image2->y());
    Image4->resize(scene.chartWidth, Image4->height());
}

void TFormgun::Timer1Timer()
{
    dpu::GunScene next = scene();
    const dpu::GunTick tick = dpu::gunTick(next, StartDelay);
    if (!tick.moved)
        return;
    if (tick.trace)
        drawTrace(*tick.trace);
    place(next);
    // The picture comes last: an error box for it runs a loop in which
    // further ticks arrive, and they must find the scene already moved.
    if (tick.flightPicture)
        loadBullet(QStringLiteral("pulya2.bmp"));
}

void TFormgun::FormKeyDown(int key)
{
    if (key == KeyEnter) {
        place(dpu::GunSceneStart);
        // Showing and hiding the shape repaints its rectangle, which holds the
        // whole flight beyond the muzzle, and so wipes the trace.
        Shape1->show();
        Shape1->hide();
        loadBullet(QStringLiteral("pulya.bmp"));
    }
    if (key == KeySpace) {
        // Stopped before the next window opens: the animation is not left
        // running under the windows above it.
        Timer1.setEnabled(false);
        handOver(Formg);
    }
}

// A missing or broken bullet picture is reported once for this window: the
// timer would otherwise raise a box at every tick. The animation goes on with
// the picture it has.
void TFormgun::loadBullet(const QString& fileName)
{
    try {
        Image3->loadFromFile(fileName);
    } catch (const std::exception& e) {
        if (m_failedPictures.contains(fileName))
            return;
        m_failedPictures.insert(fileName);
        tk::showErrorBox(QString::fromUtf8(e.what()));
    }
}

void TFormgun::drawTrace(const dpu::TraceDash& dash)
{
    const QRect pixels(dash.left, dash.y, dash.width, 1);
    m_trace += pixels;
    m_fresh += pixels;
    update(pixels);
}

void TFormgun::paintEvent(QPaintEvent* event)
{
    // The background has just been painted over the event's region: the
    // trace there is gone, except what was drawn since the last paint.
    m_trace -= event->region() - m_fresh;
    m_fresh = QRegion();
    const QRegion shown = m_trace & event->region();
    if (shown.isEmpty())
        return;
    QPainter p(this);
    for (const QRect& r : shown)
        p.fillRect(r, Qt::black);
}

}  // namespace forms
