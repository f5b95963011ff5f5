// On a screen of two device pixels to a window pixel (CTest runs these with
// QT_SCALE_FACTOR=2) the pictures drawn at double density are the ones
// painted, while every size, place and press stays in window pixels; a
// picture without a sound double-density file beside it is shown as before.

#include "tests/windows/fixture.h"

#include "control/practical_control_window.h"
#include "core/course_picture_files.h"
#include "shell/main_window.h"
#include "toolkit/controls.h"
#include "toolkit/guard.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QLineEdit>

using forms::ZBORKA;

namespace {

// On a 2x screen grab() renders at device density, so the image has twice the widget's width and
// height. Both this and fileImage() convert to RGB32, because QImage's == also compares formats
// and equal pixels in different formats would not match.
QImage painted(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// An unreadable path gives a null image, which never equals a painted picture, so a missing
// expected file fails the comparison.
QImage fileImage(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// ASSERT_TRUE needs a void function and returns only from this one: when the open fails the test
// is marked failed but the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The file is built in memory so that a test can cut it short before writing it.
QByteArray bitmap(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "bmp");
    return bytes;
}

}  // namespace

class HighDensityPictures : public WindowTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp here, so on a skipped run the base fixture is never set
        // up.
        if (qApp->devicePixelRatio() != 2.0)
            GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        ZBORKA = nullptr;
        // GoogleTest calls TearDown even after a skip in SetUp, and there is then no base set-up
        // to undo.
        if (!IsSkipped())
            WindowTest::TearDown();
    }

    // Built with the fixture object, before SetUp runs. It has no parent, and its corner at (24,
    // 32) lets a test see that loading a picture does not move it.
    tk::Picture m_picture{nullptr, QRect(24, 32, 738, 372)};
};

// One picture widget goes through all the cases in turn, so each load must also replace the size
// left by the one before.
TEST_F(HighDensityPictures, TheDoubleDensityFileIsPaintedAtTheNamedSize)
{
    struct Case {
        QString name;
        QString sharper;
        QSize size;
    };
    const Case cases[] = {
        {QStringLiteral("r1.bmp"), QStringLiteral("r1@2x.bmp"), {738, 372}},
        {QStringLiteral("q01_rifle.bmp"), QStringLiteral("q01_rifle@2x.bmp"), {}},
        {QStringLiteral("kalibr2.bmp"), QStringLiteral("kalibr2@2x.bmp"), {257, 253}},
        {QStringLiteral(":/stored/emblem.bmp"), QStringLiteral(":/stored/emblem@2x.bmp"), {340, 322}},
        {dpu::storedCoursePicture(dpu::RiflePicture), QStringLiteral(":/stored/course/rifle@2x.bmp"),
         dpu::RiflePicture.size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A leading colon marks a Qt resource path, which goes through loadStored(); the other
        // names are files in the current folder.
        if (c.name.startsWith(u':'))
            m_picture.loadStored(c.name);
        else
            m_picture.loadFromFile(c.name);
        // A case given {} has the invalid size (-1, -1), and its expected size is then read from
        // the named file itself.
        const QSize named = c.size.isValid() ? c.size : QImage(c.name).size();
        EXPECT_EQ(m_picture.size(), named);
        EXPECT_EQ(m_picture.pos(), QPoint(24, 32));
        EXPECT_EQ(m_picture.pixmap().devicePixelRatio(), 2.0);
        const QImage shown = painted(&m_picture);
        // For r1.bmp the widget stays 738 x 372 while the painted image is 1476 x 744.
        EXPECT_EQ(shown.size(), named * 2);
        EXPECT_TRUE(shown == fileImage(c.sharper)) << "the double-density file, pixel for pixel";
    }
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(HighDensityPictures, WithoutASoundDoubleDensityFileTheNamedOneIsScaledSilently)
{
    const QSize size(40, 30);
    // The named file is green and the double-density candidates are red, so one pixel tells which
    // file was painted.
    writeFile(QStringLiteral("own.bmp"), bitmap(size, Qt::darkGreen));
    struct Case {
        const char* what;
        QByteArray sharper;  // null: no file
    };
    const QByteArray good = bitmap(size * 2, Qt::red);
    const Case cases[] = {
        {"none", QByteArray()},
        {"cut short", good.left(good.size() - 100)},
        {"not twice the size", bitmap(size * 2 + QSize(1, 0), Qt::red)},
        {"not a picture", QByteArray("BM")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's candidate; otherwise a case without a file of its own would
        // meet an old one.
        QFile::remove(QStringLiteral("own@2x.bmp"));
        if (!c.sharper.isNull())
            writeFile(QStringLiteral("own@2x.bmp"), c.sharper);
        // An error raised inside the guard ends up in m_errors, as the lone.bmp step below shows,
        // so the empty list after the loop proves that the fallback is silent.
        tk::guarded([&] { m_picture.loadFromFile(QStringLiteral("own.bmp")); });
        EXPECT_EQ(m_picture.size(), size);
        EXPECT_EQ(m_picture.pixmap().devicePixelRatio(), 1.0);
        // (79, 59) is the last pixel of the 80 x 60 painted image. Green there shows that the 40 x
        // 30 file was scaled over the whole widget and not left in a corner.
        EXPECT_EQ(painted(&m_picture).pixel(79, 59), QColor(Qt::darkGreen).rgb());
    }
    EXPECT_TRUE(m_errors.empty());

    // The named file is what counts: its own faults are reported as ever.
    writeFile(QStringLiteral("lone@2x.bmp"), good);
    tk::guarded([&] { m_picture.loadFromFile(QStringLiteral("lone.bmp")); });
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors.back().text, QStringLiteral("Cannot open file lone.bmp."));
    EXPECT_EQ(m_picture.loadedFile(), QStringLiteral("own.bmp"));
}

TEST_F(HighDensityPictures, WindowsKeepTheirPlacesAndPressesInWindowPixels)
{
    startProgram();
    EXPECT_EQ(forms::dpu->Image1->size(), QSize(692, 519));
    EXPECT_EQ(forms::dpu->Image1->pixmap().devicePixelRatio(), 2.0);

    // The callback has to be in place before showModal(), which does not return until the
    // registration window is closed.
    whenShown(forms::FormReg, [] {
        forms::FormReg->Edit1->setText(QStringLiteral("Шевченко Тарас"));
        forms::FormReg->Edit2->setText(QStringLiteral("11-Б"));
        forms::FormReg->But_ok->click();
    });
    forms::FormReg->showModal();
    tk::Application::createForm(ZBORKA);
    ZBORKA->show();
    EXPECT_EQ(ZBORKA->Image1->geometry(), QRect(0, 0, 738, 372));
    EXPECT_EQ(ZBORKA->Image1->pixmap().devicePixelRatio(), 2.0);
    // The strict edge of the magazine at stage 1, in window pixels.
    QTest::mousePress(ZBORKA->Image1, Qt::LeftButton, {}, QPoint(377, 250));
    EXPECT_EQ(ZBORKA->stage(), 1);
    // One window pixel further right moves to stage 2. A position wrongly doubled or halved on the
    // way would not change its answer exactly between 377 and 378.
    QTest::mousePress(ZBORKA->Image1, Qt::LeftButton, {}, QPoint(378, 250));
    EXPECT_EQ(ZBORKA->stage(), 2);
    EXPECT_EQ(ZBORKA->Image1->loadedFile(), QStringLiteral("r2.bmp"));
    EXPECT_TRUE(painted(ZBORKA->Image1) == fileImage(QStringLiteral("r2@2x.bmp")));
}

// The tick of ТАК and the cross of ВИХІД (and of About's OK) are drawn at the
// density asked: at 2x they match a drawing made at 2x, not the 18 x 18 one
// scaled up.
TEST_F(HighDensityPictures, TheButtonGlyphsAreDrawnAtTheScreensDensity)
{
    startProgram();
    // Coordinates are those of an 18 x 18 drawing and the painter's scale enlarges them: at scale
    // 2 the image is 36 x 36 and the 3-wide pen covers 6 pixels.
    const auto drawn = [](bool tick, int scale) {
        QImage image(18 * scale, 18 * scale, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so without this the comparisons would depend on
        // chance.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        if (tick) {
            p.setPen(QPen(QColor(0x00, 0x80, 0x00), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath path;
            path.moveTo(2, 9);
            path.lineTo(7, 14);
            path.lineTo(16, 3);
            p.drawPath(path);
        } else {
            p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(4, 4, 14, 14);
            p.drawLine(14, 4, 4, 14);
        }
        return image;
    };
    const struct {
        QPushButton* button;
        bool tick;
    } buttons[] = {{forms::FormReg->But_ok, true}, {forms::FormReg->But_Cancel, false}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->text().toStdString());
        // The icon is asked for its normal size at density 2, which must give 36 x 36 real pixels
        // for an 18 x 18 glyph.
        const QImage sharp = b.button->icon().pixmap(b.button->iconSize(), 2.0).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(sharp.size(), QSize(36, 36));
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
        EXPECT_TRUE(sharp == drawn(b.tick, 2)) << "drawn at 2x";
        const QImage scaledUp = drawn(b.tick, 1).scaled(36, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Guards the check above: if the enlarged 1x drawing looked the same, a match would prove
        // nothing about the density.
        EXPECT_FALSE(sharp == scaledUp) << "not the 1x drawing scaled up";
        const QImage single = b.button->icon().pixmap(b.button->iconSize(), 1.0).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(single == drawn(b.tick, 1)) << "and at 1x as before";
    }
}
