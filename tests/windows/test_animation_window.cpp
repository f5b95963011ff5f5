// The principle-of-operation window: the animation through its controls, the
// replay on Enter in each state, the trace on the window's surface, the
// pictures lined up with what moves on them, and the hand-over on space.

#include "tests/windows/fixture.h"

#include "course/animation_window.h"
#include "course/characteristics_window.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QScreen>

using forms::Formg;
using forms::Formgun;

namespace {

const QColor BoreBlue{0xC0, 0xC0, 0xFF};

// Where the moving pictures stand on the window.
dpu::GunScene shownScene()
{
    return {Formgun->Image3->x(), Formgun->Image3->y(), Formgun->Image2->x(), Formgun->Image4->width()};
}

void ticks(int count)
{
    for (int i = 0; i < count; ++i)
        Formgun->Timer1.tick();
}

// The window as it is on screen, without a repaint of its own (a repaint
// would wipe the trace it is meant to show).
QImage onScreen()
{
    return Formgun->screen()->grabWindow(Formgun->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The dashes of the trace after the given number of moving ticks.
QRegion expectedTrace(int movingTicks)
{
    dpu::GunScene scene = dpu::GunSceneStart;
    std::uint8_t delay = 0;
    QRegion region;
    for (int i = 0; i < movingTicks; ++i)
        if (const dpu::GunTick t = dpu::gunTick(scene, delay); t.trace)
            region += QRect(t.trace->left, t.trace->y, t.trace->width, 1);
    return region;
}

int bitsPerPixel(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = f.read(30);
    return header.size() < 30 || !header.startsWith("BM") ? 0 : static_cast<unsigned char>(header[28]);
}

}  // namespace

class AnimationWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startProgram();
    }
    void TearDown() override
    {
        Formgun = nullptr;
        Formg = nullptr;
        WindowTest::TearDown();
    }

    static void open() { tk::Application::createForm(Formgun); }

    // On screen, with its own timer off: the test's ticks are the only ones.
    static void openOnScreen()
    {
        open();
        Formgun->Timer1.setEnabled(false);
        Formgun->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Formgun));
        QCoreApplication::processEvents();
    }

    static void enter() { QTest::keyClick(Formgun, Qt::Key_Return); }
};

TEST_F(AnimationWindowTest, OpensWaitingAtTheStart)
{
    open();
    EXPECT_TRUE(m_errors.empty());
    EXPECT_EQ(Formgun->windowTitle(), QStringLiteral("ПРИНЦИП ДІЇ АВТОМАТА КАЛАШНИКОВА"));
    EXPECT_EQ(Formgun->size(), QSize(792, 573));
    EXPECT_EQ(Formgun->Image1->geometry(), QRect(-16, 392, 324, 100));
    EXPECT_EQ(Formgun->Image2->geometry(), QRect(-8, 432, 162, 12));
    EXPECT_EQ(Formgun->Image3->geometry(), QRect(26, 464, 34, 13));
    EXPECT_EQ(Formgun->Image4->geometry(), QRect(16, 152, 25, 257));
    EXPECT_EQ(Formgun->Image4->pixmap().size(), QSize(287, 260));
    EXPECT_EQ(Formgun->Shape1->geometry(), QRect(312, 448, 481, 89));
    EXPECT_TRUE(Formgun->Shape1->isHidden());
    EXPECT_TRUE(Formgun->Timer1.enabled());
    EXPECT_EQ(Formgun->Timer1.interval(), 100);
    EXPECT_EQ(Formgun->Label1->text(), QStringLiteral("ПРИНЦИП ДІЇ АВТОМАТА"));
    EXPECT_EQ(Formgun->Label2->text(), QStringLiteral("Для повтору натисніть клавішу ENTER, а для продовження "
                                                      "натисніть клавішу \"ПРОБІЛ\""));
    EXPECT_EQ(Formgun->Memo1->toPlainText(),
              QStringLiteral("Автоматична дія Автомата Клашникова базується на використанні порохових \n"
                             "газів, що відводяться від каналу ствола до газового поршня затворної рами."));
    EXPECT_FALSE(Formgun->Memo1->isEnabled());
    // Later controls lie above earlier ones: rod over barrel, bullet over both.
    EXPECT_EQ(Formgun->childAt(40, 438), Formgun->Image2);
    EXPECT_EQ(Formgun->childAt(40, 470), Formgun->Image3);
    EXPECT_EQ(Formgun->childAt(200, 470), Formgun->Image1);
}

TEST_F(AnimationWindowTest, RunsTheAnimationAfterFiveSeconds)
{
    open();
    const QString storedBullet = Formgun->Image3->loadedFile();
    ticks(50);
    EXPECT_EQ(shownScene(), dpu::GunSceneStart) << "nothing moves for the first 5 seconds";

    struct Moment {
        int movingTick;
        dpu::GunScene scene;
        QString bulletPicture;
    };
    const std::vector<Moment> moments{
        {1, {31, 464, -8, 30}, storedBullet},
        {25, {151, 464, -8, 150}, storedBullet},
        {26, {156, 464, -13, 155}, storedBullet},
        {51, {281, 464, -138, 280}, storedBullet},
        {52, {286, 464, -143, 285}, QStringLiteral("pulya2.bmp")},
        {55, {301, 464, -158, 300}, QStringLiteral("pulya2.bmp")},
        {59, {321, 465, -158, 320}, QStringLiteral("pulya2.bmp")},
        {63, {341, 465, -158, 340}, QStringLiteral("pulya2.bmp")},
        {135, {701, 509, -158, 340}, QStringLiteral("pulya2.bmp")},
        {200, {701, 509, -158, 340}, QStringLiteral("pulya2.bmp")},
    };
    int done = 0;
    for (const Moment& m : moments) {
        ticks(m.movingTick - done);
        done = m.movingTick;
        EXPECT_EQ(shownScene(), m.scene) << "moving tick " << m.movingTick;
        EXPECT_EQ(Formgun->Image3->loadedFile(), m.bulletPicture) << "moving tick " << m.movingTick;
    }
    EXPECT_EQ(Formgun->Image3->size(), QSize(34, 13));
    EXPECT_EQ(Formgun->Image4->height(), 257);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(AnimationWindowTest, EnterReplaysInEveryState)
{
    struct Case {
        const char* name;
        int ticksBefore;
        int stillTicksAfter;  // ticks after Enter before the bullet moves
    };
    const Case cases[] = {
        {"waiting", 10, 40},  // the delay runs on, it does not start again
        {"moving", 50 + 70, 0},
        {"finished", 50 + 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        ticks(c.ticksBefore);
        enter();
        EXPECT_EQ(shownScene(), dpu::GunSceneStart);
        EXPECT_EQ(Formgun->Image3->loadedFile(), QStringLiteral("pulya.bmp"));
        EXPECT_EQ(Formgun->Image3->size(), QSize(34, 13));
        EXPECT_TRUE(Formgun->Shape1->isHidden());
        EXPECT_TRUE(Formgun->Timer1.enabled());
        ticks(c.stillTicksAfter);
        EXPECT_EQ(shownScene(), dpu::GunSceneStart);
        ticks(1);
        EXPECT_EQ(shownScene().bulletLeft, 31);
        // The replay runs to the same end.
        ticks(200);
        EXPECT_EQ(shownScene(), (dpu::GunScene{701, 509, -158, 340}));
    }
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(AnimationWindowTest, TraceFollowsTheBulletAndEnterWipesIt)
{
    openOnScreen();
    for (int i = 0; i < 50 + 100; ++i) {
        Formgun->Timer1.tick();
        QCoreApplication::processEvents();
    }
    // Moving the bullet, rod and chart repaints nothing of the trace.
    const QRegion trace = expectedTrace(100);
    ASSERT_EQ(trace.rectCount(), 41);
    EXPECT_EQ(Formgun->trace(), trace);

    QImage screen = onScreen();
    for (const QRect& dash : trace) {
        for (int x = dash.left(); x <= dash.right(); ++x)
            EXPECT_EQ(screen.pixelColor(x, dash.y()), QColor(Qt::black)) << x << "," << dash.y();
        EXPECT_EQ(screen.pixelColor(dash.right() + 1, dash.y()), QColor(Qt::white)) << "gap after " << dash.x();
    }

    enter();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Formgun->trace().isEmpty());
    screen = onScreen();
    for (const QRect& dash : trace)
        EXPECT_EQ(screen.pixelColor(dash.topLeft()), QColor(Qt::white)) << dash.x();
    // The shape's outline is not left behind either.
    EXPECT_EQ(screen.pixelColor(312, 500), QColor(Qt::white));
    EXPECT_EQ(screen.pixelColor(500, 448), QColor(Qt::white));
}

TEST_F(AnimationWindowTest, AnyRepaintWipesTheTraceButNothingElse)
{
    openOnScreen();
    for (int i = 0; i < 50 + 90; ++i) {
        Formgun->Timer1.tick();
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(Formgun->trace().isEmpty());
    const dpu::GunScene scene = shownScene();
    // A repaint of part of the window wipes the trace there only.
    Formgun->repaint(QRect(0, 0, 400, 573));
    EXPECT_EQ(Formgun->trace(), expectedTrace(90) - QRegion(0, 0, 400, 573));
    Formgun->repaint();
    EXPECT_TRUE(Formgun->trace().isEmpty());
    EXPECT_EQ(shownScene(), scene);
    // The trace starts again behind the bullet at the next tick.
    Formgun->Timer1.tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(Formgun->trace().rectCount(), 1);
}

TEST_F(AnimationWindowTest, SpaceStopsTheAnimationBeforeHandingOver)
{
    open();
    bool timerWhenNextOpened = true;
    dpu::GunScene sceneWhenNextOpened;
    dpu::GunScene sceneBeforeSpace;
    whenShown(Formgun, [&] {
        ticks(50 + 30);
        // Keys other than Enter and space do nothing.
        for (Qt::Key key : {Qt::Key_A, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_F1})
            QTest::keyClick(Formgun, key);
        EXPECT_EQ(Formg, nullptr);
        sceneBeforeSpace = shownScene();
        whenShown(Formg, [&] {
            timerWhenNextOpened = Formgun->Timer1.enabled();
            sceneWhenNextOpened = shownScene();
            Formg->close();
        });
        QTest::keyClick(Formgun, Qt::Key_Space);
    });
    Formgun->showModal();
    ASSERT_NE(Formg, nullptr);
    EXPECT_EQ(Formg->windowTitle(), QStringLiteral("ОСНОВНІ ХАРАКТЕРИСТИКИ АВТОМАТА КАЛАШНИКОВА"));
    EXPECT_FALSE(timerWhenNextOpened);
    EXPECT_EQ(sceneBeforeSpace, (dpu::GunScene{176, 464, -33, 175}));
    EXPECT_EQ(sceneWhenNextOpened, sceneBeforeSpace);
    EXPECT_FALSE(Formgun->isVisible()) << "the course unwound through the window";
    EXPECT_FALSE(Formgun->Timer1.enabled());
}

TEST_F(AnimationWindowTest, CloseBoxStopsTheTimer)
{
    open();
    whenShown(Formgun, [] { Formgun->QWidget::close(); });
    Formgun->showModal();
    EXPECT_FALSE(Formgun->isVisible());
    EXPECT_FALSE(Formgun->Timer1.enabled());
}

// A bullet picture that cannot be loaded is reported once for the window, not
// at every tick, and the animation goes on with the picture it has.
TEST_F(AnimationWindowTest, BadBulletPictureIsReportedOnce)
{
    struct Case {
        const char* file;
        QByteArray content;  // empty: the file is missing
        QString error;
    };
    const Case cases[] = {
        {"pulya2.bmp", {}, QStringLiteral("Cannot open file pulya2.bmp.")},
        {"pulya2.bmp", "BM not a bitmap", QStringLiteral("Bitmap image is not valid.")},
        {"pulya.bmp", {}, QStringLiteral("Cannot open file pulya.bmp.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = runFile(QString::fromLatin1(c.file));
        const QByteArray good = readRunFile(QString::fromLatin1(c.file));
        QFile::remove(path);
        if (!c.content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        m_errors.clear();
        open();
        ticks(50 + 200);
        enter();
        ticks(200);
        enter();
        ASSERT_EQ(m_errors.size(), 1u);
        EXPECT_EQ(m_errors[0].text, c.error);
        EXPECT_EQ(m_errors[0].caption, QCoreApplication::applicationName());
        // The replays happened in full all the same.
        EXPECT_EQ(shownScene(), dpu::GunSceneStart);
        ticks(200);
        EXPECT_EQ(shownScene(), (dpu::GunScene{701, 509, -158, 340}));
        EXPECT_EQ(m_errors.size(), 1u);

        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(good);
    }
}

// The tick that raises the box for the flying bullet has moved the scene
// first, so the tick the box lets through goes on from there: none is lost.
TEST_F(AnimationWindowTest, TheTickInsideTheBulletBoxGoesOnFromTheMovedScene)
{
    open();
    std::vector<dpu::GunScene> good;  // [i]: the scene after i + 1 ticks
    for (int t = 0; t < 120; ++t) {
        Formgun->Timer1.tick();
        good.push_back(shownScene());
    }
    Formgun->Timer1.setEnabled(false);  // only the window under test ticks in the box
    QFile::remove(runFile(QStringLiteral("pulya2.bmp")));
    open();
    for (int t = 0; t + 1 < 120 && m_errors.empty(); ++t) {
        Formgun->Timer1.tick();
        if (!m_errors.empty()) {
            EXPECT_EQ(shownScene(), good[static_cast<std::size_t>(t + 1)]) << "tick " << t + 1;
        }
    }
    ASSERT_EQ(m_errors.size(), 1u);
}

// The pictures are drawn to the rows the bullet and the rod move on: the
// bullet's ground continues the bore, the rod's the gas tube, wherever they go.
TEST_F(AnimationWindowTest, PicturesLineUpWithWhatMovesOnThem)
{
    const QString stored = QStringLiteral(":/stored/course/");
    struct File {
        QString path;
        QSize size;
    };
    const File files[] = {
        {stored + "barrel.bmp", {324, 100}}, {stored + "pistonrod.bmp", {162, 12}},
        {stored + "bullet.bmp", {34, 13}},   {stored + "chart.bmp", {287, 260}},
        {runFile("pulya.bmp"), {34, 13}},    {runFile("pulya2.bmp"), {34, 13}},
    };
    for (const File& f : files) {
        EXPECT_EQ(QImage(f.path).size(), f.size) << qPrintable(f.path);
        EXPECT_EQ(bitsPerPixel(f.path), 24) << qPrintable(f.path);
    }

    const QImage barrel(stored + "barrel.bmp");
    auto barrelAt = [&](int windowX, int windowY) { return barrel.pixelColor(windowX + 16, windowY - 392); };
    // The bore, along the bullet's whole way to the muzzle, and its walls.
    for (int x = 26; x < 308; ++x) {
        for (int y = 464; y <= 476; ++y)
            ASSERT_EQ(barrelAt(x, y), BoreBlue) << x << "," << y;
        EXPECT_NE(barrelAt(x, 463), BoreBlue);
        EXPECT_NE(barrelAt(x, 477), BoreBlue);
    }
    // The gas tube, wherever the rod's picture goes: from -158 to 153.
    for (int x = -16; x <= 160; ++x) {
        for (int y = 432; y <= 443; ++y)
            ASSERT_EQ(barrelAt(x, y), BoreBlue) << x << "," << y;
        EXPECT_NE(barrelAt(x, 431), BoreBlue);
    }
    // Nothing of the barrel under the bottom rows of the chart.
    for (int x = 16; x < 308; ++x)
        for (int y = 392; y < 409; ++y)
            ASSERT_EQ(barrelAt(x, y), QColor(Qt::white)) << x << "," << y;

    const QImage rod(stored + "pistonrod.bmp");
    EXPECT_EQ(rod.pixelColor(0, 0), BoreBlue);
    EXPECT_EQ(rod.pixelColor(80, 0), BoreBlue);
    EXPECT_EQ(rod.pixelColor(80, 11), BoreBlue);
    EXPECT_EQ(rod.pixelColor(80, 5), QColor(Qt::black));
    EXPECT_EQ(rod.pixelColor(155, 1), QColor(Qt::black)) << "the piston head fills the tube";

    for (const QString& path : {stored + "bullet.bmp", runFile("pulya.bmp")}) {
        const QImage bullet(path);
        EXPECT_EQ(bullet.pixelColor(0, 0), BoreBlue) << qPrintable(path);
        EXPECT_EQ(bullet.pixelColor(33, 12), BoreBlue) << qPrintable(path);
        EXPECT_NE(bullet.pixelColor(10, 6), BoreBlue) << qPrintable(path);
    }
    const QImage flying(runFile("pulya2.bmp"));
    EXPECT_EQ(flying.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(flying.pixelColor(33, 0), QColor(Qt::white));

    // The chart's two curves and the red bore strip, inside the rows shown.
    const QImage chart = QImage(stored + "chart.bmp").copy(0, 0, 287, 257);
    int green = 0, blue = 0, red = 0;
    for (int y = 0; y < chart.height(); ++y) {
        for (int x = 0; x < chart.width(); ++x) {
            const QColor c = chart.pixelColor(x, y);
            green += c.green() > 120 && c.red() < 60 && c.blue() < 60;
            blue += c.blue() > 180 && c.red() < 60 && c.green() < 60;
            red += c.red() > 180 && c.green() < 40 && c.blue() < 40;
        }
    }
    // The window opens on the chart's first 25 columns: a blank strip, not
    // pieces of its labels.
    for (int x = 0; x < 25; ++x)
        for (int y = 0; y < chart.height(); ++y)
            ASSERT_EQ(chart.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    EXPECT_GT(green, 200);
    EXPECT_GT(blue, 200);
    EXPECT_GT(red, 1000);
}
