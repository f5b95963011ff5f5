// The study course: the six windows chained by the space bar, the page
// turning of the first one, the characteristics table with its alternating
// caliber picture, and the blinking parts explorer.

#include "tests/windows/fixture.h"

#include "core/course_texts.h"
#include "course/accessories_window.h"
#include "course/animation_window.h"
#include "course/characteristics_window.h"
#include "course/foreign_variants_window.h"
#include "course/parts_explorer_window.h"
#include "course/title_pages_window.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>

using namespace forms;

namespace {

// The same prompt is expected in several windows, though under different label names: Label2 on
// the title pages, Label3 in the table and accessories windows, Label4 in the parts window.
const QString Continue = QStringLiteral("Для продовження натисніть клавішу \"ПРОБІЛ\"");

// What one title page must show; expectPage() compares the window with it.
struct PageCase {
    QString caption;
    // The caption's x in pixels, which differs between pages because the captions differ in
    // length.
    int left;
    // One entry for each line of the memo's text, not for each line as wrapped: the fifth entry of
    // page 4 takes several rows on the screen and is still one entry.
    QStringList lines;
};

// In page order, page 1 at index 0. The texts are compared character by character, leading,
// doubled and trailing spaces included, so a change in spacing or spelling must be made in the
// window's text and here together.
const PageCase Pages[] = {
    {QStringLiteral("ВОГНЕВА ПІДГОТОВКА"), 216, {
        QStringLiteral("     Влучний  і  дієвий  вогонь під час бою у поєднанні"),
        QStringLiteral("з  майстерним  маневром   -   є  однією  з  основних "),
        QStringLiteral("умов   успішного  виконання  бойового  завдання."),
        QStringLiteral("     Дієвість  вогню   залежить   від   уміння    воїнів"),
        QStringLiteral("володітии зброєю  і  застосовувати  її  в  бою."),
        QStringLiteral("     А для цього необхідно знати матеріальну частину"),
        QStringLiteral("зброї,  тримати   її   в  постійні   бойовій  готовності  і "),
        QStringLiteral("вміти вести влучну стрільбу."),
    }},
    {QStringLiteral("АВТОМАТ КАЛАШНИКОВА"), 200, {
        QStringLiteral("    На озброєнні Збройних сил України автомат Калашникова  "),
        QStringLiteral("знаходиться і насьогодні. Він є основним видом автоматичної  "),
        QStringLiteral("стрілецької зброї солдатів і сержантів."),
        QStringLiteral("    Створив його М. Калашников у 1947 році. Автомат Калашникова"),
        QStringLiteral("надійний і простий за конструкцією, має високі бойлві якості."),
    }},
    {QStringLiteral("ПРИЗНАЧЕННЯ АВТОМАТА КАЛАШНИКОВА (АК)"), 20, {
        QStringLiteral("   Автомат Калашникова є індивідуальною зброєю і призначений для "),
        QStringLiteral("знищення живої сили й ураження вогневих засобів противника вогнем,"),
        QStringLiteral("багнетом та прикладом."),
        QStringLiteral("   Для ураження противника у рукопашному бою до автомата"),
        QStringLiteral("Калашникова прикріплюється багнет."),
        QStringLiteral("   Вогонь може бути автоматичний(3-10 пострілів) або одиничний."),
    }},
    {QStringLiteral("ДЕЯКІ РІЗНОВИДИ АВТОМАТА КАЛАШНИКОВА"), 20, {
        QStringLiteral("АКМ - Автомат Калашникова модернізований;"),
        QStringLiteral("АКМ-С - Автомат Калашникова модернізований з прикладом що складається;"),
        QStringLiteral("АК-74 - Автомат Калашникова 74 року випуску(калабр 5.45);"),
        QStringLiteral("АК-74Н - Автомат Калашникова 74 року випуску з нічним прицілом;"),
        QStringLiteral("АК-74МН - Автомат Калашникова модернізований, має планку для нічних і оптичних прицілів і підставку для гранатомету;"),
        QStringLiteral("АК-74У - Автомат Калашникова 74 року випуску з укороченим на 200 мм стволом;"),
    }},
};


// What a grid cell keeps free at each side of its text.
constexpr int CellMargin = 3;

// Part n is at index n - 1, as in PartTexts. The hints are a list of their own and can't be
// derived from the titles: part 11 has the hint "ЦІВКА" but the title "ЛОЖЕ", and part 8 differs
// as well.
const QString Hints[11] = {
    QStringLiteral("ШОМПОЛ"),
    QStringLiteral("ПЕНАЛ З ПРИЛАДДЯМ"),
    QStringLiteral("СТВОЛ ІЗ СТВОЛЬНОЮ КОРОБКОЮ"),
    QStringLiteral("МАГАЗІН"),
    QStringLiteral("БАГНЕТ"),
    QStringLiteral("ЗАТВОР"),
    QStringLiteral("ЗАТВОРНА РАМА ІЗ  ГАЗОВИМ ПОРШНЕМ"),
    QStringLiteral("ПОВОРОТНИЙ МЕХАНІЗМ"),
    QStringLiteral("ГАЗОВА ТРУБКА"),
    QStringLiteral("КРИШКА СТВОЛЬНОЇ КОРОБКИ"),
    QStringLiteral("ЦІВКА"),
};

// Title, purpose, second line.
const QString PartTexts[11][3] = {
    {QStringLiteral("ШОМПОЛ"), QStringLiteral("Для чищення автомата"), QString()},
    {QStringLiteral("ПЕНАЛ З ПРИЛАДДЯМ"), QStringLiteral("Для чищення, змащування та розбирання автомата"), QString()},
    {QStringLiteral("CТВОЛ ІЗ СТВОЛЬНОЮ КОРОБКОЮ, ПРИЦІЛЬНИМ ПРИСТРОЄМ ТА ПРИКЛАДОМ"), QStringLiteral("Ствол - для спямування польоту кулі. Ствольна коробка - для зєднання частин та механізмів. "), QStringLiteral("Прицільний пристрій - для влучної стрільби на різні відстані. Приклад - для зручності стрільби.")},
    {QStringLiteral("МАГАЗИН"), QStringLiteral("Для розміщення патронів і подачу їх у ствольну коробку"), QString()},
    {QStringLiteral("БАГНЕТ"), QStringLiteral("Для ураження в рукопашному бою і як ніж, пилка та ножиці"), QString()},
    {QStringLiteral("ЗАТВОР"), QStringLiteral("Для досилання патрона у патронник, закривання каналу ствола, розбивання капсулі і викидання стріляної гільзи"), QString()},
    {QStringLiteral("ЗАТВОРНА РАМА ІЗ ГАЗОВИМ ПОРШНЕМ"), QStringLiteral("Для приведення в дію затвора"), QString()},
    {QStringLiteral("ЗВОРОТНИЙ МЕХАНІЗМ"), QStringLiteral("Для повернення затворної рами у переднє положення"), QString()},
    {QStringLiteral("ГАЗОВА ТРУБКА З ДУЛОВОЮ НАКЛАДКОЮ"), QStringLiteral("Газова рубка для спрямування газового поршня."), QStringLiteral("Дулова накладка - для запобігання опіків рук.")},
    {QStringLiteral("КРИШКА СТВОЛЬНОЇ КОРОБКИ"), QStringLiteral("Для запобігання забруднення частин і механізмів автомата"), QString()},
    {QStringLiteral("ЛОЖЕ"), QStringLiteral("Для запобігання опіків рук"), QString()},
};

// The captions of the six windows, in course order.
const QStringList Captions = {
    QStringLiteral("АВТОМАТ КАЛАШНИКОВА"),
    QStringLiteral("ЗАРУБІЖНІ АНАЛОГИ АВТОМАТА КАЛАШНИКОВА"),
    QStringLiteral("ПРИНЦИП ДІЇ АВТОМАТА КАЛАШНИКОВА"),
    QStringLiteral("ОСНОВНІ ХАРАКТЕРИСТИКИ АВТОМАТА КАЛАШНИКОВА"),
    QStringLiteral("ОСНОВНІ ЧАСТИНИ І МЕХАНІЗМИ АВТОМАТА КАЛАШНИКОВА ТА ЇХ ПРИЗНАЧЕННЯ"),
    QStringLiteral("ДОДАТКОВІ ЧАСТИНИ"),
};

// Records the course windows in the order they are hidden, which is the order
// their modal runs end and their close handlers run.
class HideRecorder : public QObject {
public:
    // Titles, not pointers, because the windows may be freed before the order is compared.
    QStringList order;
    // A filter on the application object sees the events of its widgets, so windows that don't
    // exist yet are covered without being registered. The destructor takes it off again, or events
    // would reach a dead recorder.
    HideRecorder() { qApp->installEventFilter(this); }
    ~HideRecorder() override { qApp->removeEventFilter(this); }

protected:
    // Only notes what passes: returning false lets each event go on to its receiver, so the course
    // behaves as it would without the recorder. Windows that aren't course windows fail the cast
    // and are left out.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<CourseWindow*>(watched);
        if (window && event->type() == QEvent::Hide)
            order.append(window->windowTitle());
        return false;
    }
};

// Sends both the press and the release. When the press opens the next window modally, this call
// doesn't return until that window has closed.
void space(QWidget* window)
{
    QTest::keyClick(window, Qt::Key_Space);
}

// The close box: a close request from outside the window's handlers.
void closeBox(QWidget* window)
{
    // Qualified so that it goes past a close() of the window's own class and takes the route of a
    // click on the close box.
    window->QWidget::close();
}

}  // namespace

// The tests reach the windows through the shared references in forms. Some make one window with
// createForm() and drive its handlers directly; others start the course from the menu and let the
// windows open one another.
class CourseTest : public WindowTest {
protected:
    // The references outlive a test, so they are cleared; otherwise the next test's checks for
    // null, such as those on AVTOMATS and FormGD, could meet a window from this one.
    void TearDown() override
    {
        FIRST_NAV = nullptr;
        AVTOMATS = nullptr;
        Formgun = nullptr;
        Formg = nullptr;
        FormGD = nullptr;
        FormDodat = nullptr;
        WindowTest::TearDown();
    }

    // Takes a page number from 1 to 4 and needs FIRST_NAV to exist. The window doesn't have to be
    // shown.
    static void expectPage(int page)
    {
        const PageCase& expected = Pages[page - 1];
        EXPECT_EQ(FIRST_NAV->pageNumber(), page);
        EXPECT_EQ(FIRST_NAV->Label1->text(), expected.caption) << "page " << page;
        EXPECT_EQ(FIRST_NAV->Label1->x(), expected.left) << "page " << page;
        EXPECT_EQ(memoLines(FIRST_NAV->Memo1), expected.lines) << "page " << page;
    }
};

// On each page four other keys are tried between two full checks, so a key that changed the
// number, the caption or the text would be caught. Three presses of the space bar go from page 1
// to 4; the fourth opens the next window.
TEST_F(CourseTest, TheSpaceBarTurnsThreePagesThenHandsOverAndNoOtherKeyDoesAnything)
{
    tk::Application::createForm(FIRST_NAV);
    EXPECT_EQ(FIRST_NAV->windowTitle(), Captions[0]);
    EXPECT_EQ(FIRST_NAV->size(), QSize(792, 573));
    EXPECT_EQ(FIRST_NAV->Label2->text(), Continue);
    EXPECT_FALSE(FIRST_NAV->Memo1->isEnabled());
    EXPECT_TRUE(FIRST_NAV->Memo1->isReadOnly());
    for (int page = 1; page <= 4; ++page) {
        expectPage(page);
        QTest::keyClick(FIRST_NAV, Qt::Key_Return);
        QTest::keyClick(FIRST_NAV, Qt::Key_Escape);
        QTest::keyClick(FIRST_NAV, 'a');
        QTest::keyClick(FIRST_NAV, '7');
        expectPage(page);
        if (page < 4) {
            space(FIRST_NAV);
            EXPECT_EQ(AVTOMATS, nullptr);
        }
    }

    // The long lines of the last page wrap inside the box.
    FIRST_NAV->show();
    // Lets the shown window lay out its text. Lines are counted on the layout, which has none to
    // offer before that.
    QCoreApplication::processEvents();
    // Blocks count from 0, so this is the fifth line of page 4, the longest one.
    const QTextBlock longest = FIRST_NAV->Memo1->document()->findBlockByNumber(4);
    ASSERT_TRUE(longest.layout());
    EXPECT_GT(longest.layout()->lineCount(), 1);

    bool opened = false;
    // Must be set before the space bar is pressed: that press runs the next window modally and
    // wouldn't come back unless something closes it. The flag proves that the handler ran and its
    // checks weren't skipped.
    whenShown(AVTOMATS, [&] {
        opened = true;
        EXPECT_EQ(AVTOMATS->windowTitle(), Captions[1]);
        closeBox(AVTOMATS);
    });
    space(FIRST_NAV);
    EXPECT_TRUE(opened);
    EXPECT_EQ(FIRST_NAV->pageNumber(), 4) << "the hand-over leaves the page number";
    // Closing the second window has closed the first one too, without a request of its own.
    EXPECT_FALSE(FIRST_NAV->isVisible());
}

// A key-down that closes its window keeps that press's character from the
// key-press handler; other keys reach both handlers.
TEST_F(CourseTest, APressThatClosesItsWindowTypesNothing)
{
    // A minimal course window with one handler for each stage of a key press: FormKeyDown() closes
    // on key 32, the space bar, and FormKeyPress() collects the characters that get through.
    struct Probe : CourseWindow {
        Probe() : CourseWindow(QStringLiteral("probe")) {}
        QString typed;
        void FormKeyDown(int key) override
        {
            if (key == 32)
                close();
        }
        void FormKeyPress(QChar key) override { typed += key; }
    };
    Probe* probe = nullptr;
    tk::Application::createForm(probe);
    QString typedBeforeClose;
    whenShown(probe, [&] {
        // A key that doesn't close the window must reach both handlers, which puts "x" in the
        // string.
        QTest::keyClick(probe, 'x');
        space(probe);
        // A copy taken while the modal run is still unwinding. Together with the check after
        // showModal() it shows that the space is typed neither at once nor later.
        typedBeforeClose = probe->typed;
    });
    probe->showModal();
    EXPECT_EQ(typedBeforeClose, QStringLiteral("x"));
    EXPECT_EQ(probe->typed, QStringLiteral("x"));
}

// Each press that opens a window runs it inside the key handler of the window before, so at the
// deepest point six modal runs are nested. They can end only from the inside out, which is why the
// hiding order is the course order reversed.
TEST_F(CourseTest, TheWholeCourseRunsFromTheMenuAndUnwindsNewestFirst)
{
    startProgram();
    // Lets the music run for 2500 ms of the fixture's time before the course stops it, so that
    // resuming can be told from starting over at 0.
    m_now += 2500;
    HideRecorder hidden;
    QStringList shown;
    int caliberChanges = 0;
    int blinkChanges = 0;

    // The six handlers are all set before the click on teor; each fires when its window appears,
    // from within the handler before it.
    whenShown(FIRST_NAV, [&] {
        shown << FIRST_NAV->windowTitle();
        // The main window's timer and music must be at rest already when the first course window
        // shows.
        EXPECT_FALSE(forms::dpu->MainTimer.enabled());
        EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());
        // Three presses turn pages 1 to 4 and the fourth opens the next window, so the loop's last
        // call returns when the rest of the course is over.
        for (int press = 0; press < 4; ++press)
            space(FIRST_NAV);
    });
    whenShown(AVTOMATS, [&] {
        shown << AVTOMATS->windowTitle();
        // Must change nothing: if Return handed over too, the windows would appear out of step
        // with Captions.
        QTest::keyClick(AVTOMATS, Qt::Key_Return);
        space(AVTOMATS);
    });
    whenShown(Formgun, [&] {
        shown << Formgun->windowTitle();
        space(Formgun);
    });
    whenShown(Formg, [&] {
        shown << Formg->windowTitle();
        EXPECT_EQ(FormGD, nullptr) << "the press that opened the window went on to the next";
        space(Formg);
    });
    whenShown(FormGD, [&] {
        shown << FormGD->windowTitle();
        // The parts window's timer is off until a part is chosen, so without this click nothing
        // would blink and the wait below would run to its limit.
        FormGD->Image4Click();
        space(FormGD);
    });
    whenShown(FormDodat, [&] {
        shown << FormDodat->windowTitle();
        // The windows underneath are covered but their timers go on.
        EXPECT_TRUE(FIRST_NAV->isVisible());
        EXPECT_TRUE(Formg->Timer1.enabled());
        EXPECT_TRUE(FormGD->Timer1.enabled());
        // Their timers run for real here: the caliber picture and the blinking
        // part must each change twice, which takes them about two seconds.
        QString caliber = Formg->Image1->loadedFile();
        // isVisibleTo() asks whether the picture itself is hidden within its window, whatever the
        // state of the window.
        bool partShown = FormGD->Image4->isVisibleTo(FormGD);
        QElapsedTimer waited;
        waited.start();
        // Ends when both pictures have changed twice. The limit of 30 seconds makes a stopped
        // timer fail the counts after the course instead of hanging the test.
        while ((caliberChanges < 2 || blinkChanges < 2) && waited.elapsed() < 30000) {
            // Runs the event loop, so the timers can fire. Looking every 20 ms is much finer than
            // their 500 and 400 ms, so a change isn't missed between two looks.
            QTest::qWait(20);
            // The comparison adds 1 when the picture differs from the last look, which is then
            // stored for the next one.
            caliberChanges += Formg->Image1->loadedFile() != caliber;
            blinkChanges += FormGD->Image4->isVisibleTo(FormGD) != partShown;
            caliber = Formg->Image1->loadedFile();
            partShown = FormGD->Image4->isVisibleTo(FormGD);
        }
        QTest::keyClick(FormDodat, 'a');
        EXPECT_TRUE(FormDodat->isVisible());
        space(FormDodat);
    });
    // Returns only after the whole course has run and closed, so everything below sees the state
    // afterwards.
    forms::dpu->teor->click();

    EXPECT_EQ(shown, Captions);
    QStringList newestFirst = Captions;
    std::reverse(newestFirst.begin(), newestFirst.end());
    EXPECT_EQ(hidden.order, newestFirst);
    EXPECT_GE(caliberChanges, 2);
    EXPECT_GE(blinkChanges, 2);
    // A closed window must stop its timer, since the window itself lives on until its deferred
    // deletion.
    EXPECT_FALSE(Formg->Timer1.enabled());
    EXPECT_FALSE(FormGD->Timer1.enabled());
    EXPECT_TRUE(forms::dpu->MainTimer.enabled());
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), 2500) << "the music resumes where it stopped";
    EXPECT_TRUE(m_errors.empty());

    // Back in the event loop, the six windows are freed and their references
    // are null; only the two lasting windows remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(FIRST_NAV.isNull() && AVTOMATS.isNull() && Formgun.isNull() && Formg.isNull() &&
                FormGD.isNull() && FormDodat.isNull());
    // Qt may keep other top-level widgets of its own, so only toolkit forms are held to the rule.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<tk::Form*>(window)) {
            EXPECT_TRUE(window == forms::dpu || window == forms::FormReg) << window->windowTitle().toStdString();
        }
    }
}

// The close box on any window closes the whole course; the next start of the
// course begins again at page 1 with new windows.
TEST_F(CourseTest, TheCloseBoxOnAnyWindowEndsTheCourse)
{
    startProgram();
    // Three windows are passed with the space bar and the fourth gets the close box. Its closing
    // must carry back through the three that wait underneath.
    whenShown(FIRST_NAV, [] {
        for (int press = 0; press < 4; ++press)
            space(FIRST_NAV);
    });
    whenShown(AVTOMATS, [] { space(AVTOMATS); });
    whenShown(Formgun, [] { space(Formgun); });
    whenShown(Formg, [] { closeBox(Formg); });
    forms::dpu->teor->click();
    // The closed windows can still be asked because their deletion is deferred. Handling the
    // deferred deletions before this loop would leave null references here.
    for (QWidget* window : std::initializer_list<QWidget*>{FIRST_NAV, AVTOMATS, Formgun, Formg})
        EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
    EXPECT_FALSE(Formg->Timer1.enabled());
    // The fifth window was never made: the close box must not hand over as the space bar does.
    EXPECT_EQ(FormGD, nullptr);
    EXPECT_TRUE(forms::dpu->MainTimer.enabled());

    // The second start puts a new window into FIRST_NAV, so the first one is followed by a pointer
    // of its own, which turns null when the window is deleted.
    QPointer<TFIRST_NAV> first = FIRST_NAV.data();
    // Starts at 0, which is no page number, so a handler that never ran would fail the check for
    // page 1.
    int pageAtStart = 0;
    whenShown(FIRST_NAV, [&] {
        pageAtStart = FIRST_NAV->pageNumber();
        // Goes on to page 2 before the close box, so this run also ends in the middle of the title
        // pages.
        space(FIRST_NAV);
        closeBox(FIRST_NAV);
    });
    forms::dpu->teor->click();
    // Deferred deletions are normally carried out when control returns to the event loop. The test
    // has no outer loop, so they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the first course's window is freed";
    EXPECT_EQ(pageAtStart, 1);
    EXPECT_TRUE(FIRST_NAV.isNull()) << "and so is the second one";
    EXPECT_TRUE(forms::dpu->MainTimer.enabled());
}

TEST_F(CourseTest, TheCharacteristicsTableHoldsItsThirtyNineTextsAndOnlyShows)
{
    tk::Application::createForm(Formg);
    EXPECT_EQ(Formg->windowTitle(), Captions[3]);
    QTableWidget* grid = Formg->StringGrid1;
    ASSERT_EQ(grid->rowCount(), 13);
    ASSERT_EQ(grid->columnCount(), 3);
    // Each text whole on one line inside its cell, as the grid draws it.
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < 3; ++c) {
        // The cells are compared with the course's own text table, which catches swapped rows or
        // columns; the literal checks further down pin single texts.
        const auto& column = dpu::characteristicsColumn(c);
        for (int r = 0; r < 13; ++r) {
            EXPECT_EQ(grid->item(r, c)->text(), column[static_cast<std::size_t>(r)]) << "row " << r << " column " << c;
            // The text needs its own width plus 3 pixels at each side: the second column, 83 wide,
            // has room for 77. This guards against a change of font or wording that would cut a
            // text off.
            EXPECT_LE(metrics.horizontalAdvance(column[static_cast<std::size_t>(r)]) + 2 * CellMargin, grid->columnWidth(c))
                << "row " << r << " column " << c;
        }
    }
    // The weight is that of the rifle with a loaded magazine.
    EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("Маса зі спорядженим магазином, кг"));
    EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("3,6"));
    const int widths[] = {280, 83, 85};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid->columnWidth(c), widths[c]);
    // Rows 3 and 5 are one pixel lower than the others: 11 x 24 + 2 x 23 = 310 pixels for the
    // thirteen rows.
    for (int r = 0; r < 13; ++r)
        EXPECT_EQ(grid->rowHeight(r), r == 3 || r == 5 ? 23 : 24) << "row " << r;
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    // Cell (1, 1) is the current one and must be set off from an ordinary cell, here (2, 2),
    // although selection is switched off below.
    EXPECT_NE(grid->item(1, 1)->background(), grid->item(2, 2)->background()) << "7,62 stands out";
    // One cell of the top row and one of the first column: both belong to the fixed headers and
    // share a background.
    EXPECT_EQ(grid->item(0, 2)->background(), grid->item(5, 0)->background()) << "fixed header cells";
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(grid->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::NoSelection);
    // With no scroll bars and a disabled grid nothing can be brought into view later, so the sizes
    // checked above have to be enough.
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The note names the 5,45 mm rifle АК-74.
    EXPECT_EQ(memoLines(Formg->Memo1),
              QStringList({QStringLiteral("На озброєнні ЗСУ знаходяться автомати  Калашникова АКМ і АК-74."),
                           QStringLiteral("АКМ    - автомат Калашникова калібру 7,62 мм"),
                           QStringLiteral("АК-74  -  автомат Калашникова калібру 5,45 мм")}));
    EXPECT_EQ(Formg->Label2->text(), QStringLiteral("Калібр - це найменший діаметр ствола"));
    EXPECT_EQ(Formg->Label3->text(), Continue);

    // Keys other than the space bar do nothing.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_A, Qt::Key_1})
        QTest::keyClick(Formg, key);
    // The space bar would have made the parts window here, so a null reference shows that none of
    // the four keys was taken for it.
    EXPECT_EQ(FormGD, nullptr);
}

// The window loads the first picture when it is made and the first tick loads it again, so it
// stays for two intervals of 500 ms. From the second tick on the pictures alternate. tick() is
// called directly, so the test doesn't wait.
TEST_F(CourseTest, TheFirstCaliberPictureStaysASecondThenThePicturesAlternate)
{
    tk::Application::createForm(Formg);
    EXPECT_TRUE(Formg->Timer1.enabled());
    EXPECT_EQ(Formg->Timer1.interval(), 500);
    EXPECT_EQ(Formg->Image1->loadedFile(), QStringLiteral("kalibr1.bmp"));
    EXPECT_EQ(Formg->Image1->size(), QSize(257, 253));
    QStringList seen;
    for (int tick = 1; tick <= 5; ++tick) {
        Formg->Timer1.tick();
        seen << Formg->Image1->loadedFile();
    }
    EXPECT_EQ(seen, QStringList({"kalibr1.bmp", "kalibr2.bmp", "kalibr1.bmp", "kalibr2.bmp", "kalibr1.bmp"}));
    EXPECT_TRUE(m_errors.empty());
}

// A caliber picture that cannot be read is reported once per window; the
// table is filled all the same and the other picture keeps alternating.
TEST_F(CourseTest, AMissingCaliberPictureIsReportedOncePerWindow)
{
    QFile::remove(runFile(QStringLiteral("kalibr2.bmp")));
    tk::Application::createForm(Formg);
    // The second picture is due at ticks 2, 4 and 6, so it fails three times, yet one box is
    // expected.
    for (int tick = 1; tick <= 6; ++tick)
        Formg->Timer1.tick();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, QStringLiteral("Cannot open file kalibr2.bmp."));
    // The seventh tick is the first picture's turn, so it must load in spite of the failures in
    // between.
    Formg->Timer1.tick();
    EXPECT_EQ(Formg->Image1->loadedFile(), QStringLiteral("kalibr1.bmp"));

    QFile::remove(runFile(QStringLiteral("kalibr1.bmp")));
    m_errors.clear();
    // Kept to prove that createForm() below puts a new window into the reference; the memory of
    // having reported belongs to the window.
    TFormg* first = Formg;
    tk::Application::createForm(Formg);
    ASSERT_NE(Formg, first);
    ASSERT_EQ(m_errors.size(), 1u) << "a new window reports again";
    EXPECT_EQ(m_errors[0].text, QStringLiteral("Cannot open file kalibr1.bmp."));
    // The last cell of the table: filling it must not be cut off by the picture that failed to
    // load while the window was being made.
    EXPECT_EQ(Formg->StringGrid1->item(12, 2)->text(), QStringLiteral("7000-9000"));
    EXPECT_TRUE(Formg->Timer1.enabled());
    // Both pictures are missing by now, and still no second box comes: the limit is one per
    // window, not one per file.
    for (int tick = 1; tick <= 4; ++tick)
        Formg->Timer1.tick();
    EXPECT_EQ(m_errors.size(), 1u);
}

// The tick that finds a caliber picture unreadable has turned the phase before
// its box: the tick the box lets through shows the next picture, not the same
// one again (here the file is back by then).
TEST_F(CourseTest, TheTickInsideTheCaliberBoxGoesOnAlternating)
{
    tk::Application::createForm(Formg);
    Formg->Timer1.tick();  // the first picture again; the second is next
    const QString second = runFile(QStringLiteral("kalibr2.bmp"));
    // Read before the file is removed, so that the handler can put the same bytes back.
    const QByteArray content = readRunFile(QStringLiteral("kalibr2.bmp"));
    ASSERT_TRUE(QFile::remove(second));
    // Runs while the error box is open and restores the file. Without this, the tick inside the
    // box would find the picture missing whichever phase it was in, and the test could prove
    // nothing.
    m_insideBox = [&] {
        QFile f(second);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    Formg->Timer1.tick();
    ASSERT_EQ(m_errors.size(), 1u);
    // If the phase turned only after the box, the tick inside it would load the restored second
    // picture and this would read kalibr2.bmp.
    EXPECT_EQ(Formg->Image1->loadedFile(), QStringLiteral("kalibr1.bmp"));
}

TEST_F(CourseTest, PartsCarryTheirHintsAndAClickShowsTheirTexts)
{
    tk::Application::createForm(FormGD);
    EXPECT_EQ(FormGD->windowTitle(), Captions[4]);
    // Nothing blinks until a part has been chosen; the first click starts the timer.
    EXPECT_FALSE(FormGD->Timer1.enabled());
    EXPECT_EQ(FormGD->Timer1.interval(), 400);
    EXPECT_TRUE(FormGD->Label2->text().isEmpty());
    EXPECT_TRUE(FormGD->Label3->text().isEmpty());
    EXPECT_TRUE(FormGD->Label5->text().isEmpty());
    EXPECT_EQ(FormGD->Label1->text(),
              QStringLiteral("НАВЕДІТЬ МИШКУ НА ДЕТАЛЬ АВТОМАТА І НАТИСНІТЬ ЛІВУ КНОПКУ"));
    EXPECT_EQ(FormGD->Label4->text(), Continue);
    // Clicking every part in turn, 3 and 9 among them, leaves no second line
    // behind on the parts that have none.
    for (int n = 1; n <= 11; ++n) {
        // Parts are numbered from 1 to 11, the expected texts from 0.
        ClickablePicture* picture = FormGD->partPicture(n);
        EXPECT_EQ(picture->toolTip(), Hints[n - 1]) << "part " << n;
        EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);
        // Calls the click handler directly, so neither a shown window nor a mouse position is
        // needed.
        picture->onClick();
        EXPECT_EQ(FormGD->selectedPart(), n);
        EXPECT_EQ(FormGD->Label2->text(), PartTexts[n - 1][0]) << "part " << n;
        EXPECT_EQ(FormGD->Label3->text(), PartTexts[n - 1][1]) << "part " << n;
        EXPECT_EQ(FormGD->Label5->text(), PartTexts[n - 1][2]) << "part " << n;
    }
    EXPECT_TRUE(FormGD->Timer1.enabled());
    EXPECT_EQ(FormGD->partPicture(11)->toolTip(), QStringLiteral("ЦІВКА"));
    EXPECT_EQ(FormGD->Label2->text(), QStringLiteral("ЛОЖЕ"));
}

TEST_F(CourseTest, TheSelectedPartBlinksAndTheOneBeforeComesBack)
{
    tk::Application::createForm(FormGD);
    // Works although the window is never shown: isVisibleTo() looks at the picture's own state,
    // where isVisible() would be false for each part.
    auto shown = [](int n) { return FormGD->partPicture(n)->isVisibleTo(FormGD); };
    FormGD->Image4Click();
    // Even the first click has a part before it, number 3. That part was never hidden, and the
    // check after the ticks makes sure that it stays shown.
    EXPECT_EQ(FormGD->previousPart(), 3);
    EXPECT_TRUE(shown(4)) << "the picture first goes at the next tick";
    std::vector<bool> rhythm;
    for (int tick = 0; tick < 4; ++tick) {
        FormGD->Timer1.tick();
        rhythm.push_back(shown(4));
    }
    EXPECT_EQ(rhythm, std::vector<bool>({false, true, false, true}));
    EXPECT_TRUE(shown(3));

    // A click on the blinking part while it shows keeps the rhythm.
    FormGD->Image4Click();
    // The part was showing after the fourth tick, so the next one must hide it, click or no click.
    FormGD->Timer1.tick();
    EXPECT_FALSE(shown(4));

    // Moving the selection while the old part is hidden brings it back at the
    // next tick, for good.
    FormGD->Image7Click();
    // The click only moves the selection; the old part stays hidden until the timer handler puts
    // it back.
    EXPECT_EQ(FormGD->previousPart(), 4);
    EXPECT_FALSE(shown(4));
    rhythm.clear();
    for (int tick = 0; tick < 4; ++tick) {
        FormGD->Timer1.tick();
        // Checked at each tick, not just the first: a part that had come back but still blinked
        // would fail at the second.
        EXPECT_TRUE(shown(4)) << "tick " << tick;
        rhythm.push_back(shown(7));
    }
    EXPECT_EQ(rhythm, std::vector<bool>({false, true, false, true}));
    for (int n = 1; n <= 11; ++n)
        EXPECT_TRUE(n == 7 || shown(n)) << "part " << n;
}

// However the clicks fall between two ticks, every part the selection has
// left is back at the next tick and stays, and only the selected one blinks.
TEST_F(CourseTest, EveryPartTheSelectionLeavesComesBackAtTheNextTick)
{
    struct Case {
        const char* name;
        std::vector<int> clicks;  // after part 4 has blinked out; 0: a double click on part 6
        // The part that must be selected after the clicks, and so the one allowed to blink.
        int selected;
    };
    const Case cases[] = {
        {"two more parts within one tick", {6, 7}, 7},
        {"a double click on another part", {0}, 6},
        {"away and back within one tick", {6, 4}, 4},
    };
    for (const Case& c : cases) {
        tk::Application::createForm(FormGD);
        FormGD->show();
        // The double click goes through real mouse events, so the window has to be on the screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FormGD));
        auto shown = [](int n) { return FormGD->partPicture(n)->isVisibleTo(FormGD); };
        FormGD->Image4Click();
        FormGD->Timer1.tick();
        // Each case starts with part 4 hidden; otherwise its coming back would prove nothing.
        ASSERT_FALSE(shown(4)) << c.name;
        for (const int part : c.clicks) {
            if (part == 0) {
                doubleClick(FormGD->Image6, Qt::LeftButton, FormGD->Image6->rect().center());
                // Counted twice, the second click would find part 6 selected already and make it
                // the previous part too, and part 4 would be forgotten while hidden.
                EXPECT_EQ(FormGD->previousPart(), 4) << c.name << ": the double click counts once";
            } else {
                FormGD->partPicture(part)->onClick();
            }
        }
        EXPECT_EQ(FormGD->selectedPart(), c.selected) << c.name;
        for (int tick = 0; tick < 4; ++tick) {
            FormGD->Timer1.tick();
            for (int n = 1; n <= 11; ++n)
                EXPECT_TRUE(n == c.selected || shown(n)) << c.name << ": part " << n << " at tick " << tick;
            // Part 4 is hidden when the ticks begin, so when selected again it shows at ticks 0
            // and 2. Part 6 or 7 is still showing, goes at tick 0 and is back at 1 and 3.
            EXPECT_EQ(shown(c.selected), tick % 2 == (c.selected == 4 ? 0 : 1)) << c.name << " at tick " << tick;
        }
        FormGD->hide();
        // Deleted at once rather than deferred, so each case begins with a window that has no
        // selection or blinking left over.
        delete FormGD.data();
    }
}

// Real mouse clicks through the window: a shown part takes them, a part that
// has blinked out lets them fall through to the window.
TEST_F(CourseTest, AHiddenPartCannotBeClicked)
{
    tk::Application::createForm(FormGD);
    FormGD->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormGD));
    // Clicks are sent to the native window, so Qt itself finds the widget under the point. A click
    // sent straight to the picture would skip that search, which is what this test is about.
    QWindow* window = FormGD->windowHandle();
    // Both points are taken before anything blinks, and the parts' positions serve as positions in
    // the window.
    const QPoint magazine = FormGD->Image4->geometry().center();
    const QPoint bolt = FormGD->Image6->geometry().center();

    QTest::mouseClick(window, Qt::LeftButton, {}, magazine);
    EXPECT_EQ(FormGD->selectedPart(), 4);
    FormGD->Timer1.tick();
    ASSERT_FALSE(FormGD->Image4->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, bolt);
    EXPECT_EQ(FormGD->selectedPart(), 6);
    EXPECT_EQ(FormGD->Label2->text(), QStringLiteral("ЗАТВОР"));
    ASSERT_FALSE(FormGD->Image4->isVisible()) << "comes back only at the next tick";
    QTest::mouseClick(window, Qt::LeftButton, {}, magazine);
    EXPECT_EQ(FormGD->selectedPart(), 6);
    // Had the hidden part taken the click, 4 would be selected and 6 would be the previous part.
    EXPECT_EQ(FormGD->previousPart(), 4);
    EXPECT_EQ(FormGD->Label2->text(), QStringLiteral("ЗАТВОР"));
    QTest::mouseClick(window, Qt::RightButton, {}, bolt);
    EXPECT_EQ(FormGD->previousPart(), 4) << "only the left button clicks";
    FormGD->hide();
}

TEST_F(CourseTest, TheAccessoriesCloseOnlyOnTheSpaceBar)
{
    tk::Application::createForm(FormDodat);
    EXPECT_EQ(FormDodat->windowTitle(), Captions[5]);
    EXPECT_EQ(FormDodat->Label1->text(), QStringLiteral("До складу автомата Калашникова також входять :  "));
    EXPECT_EQ(FormDodat->Label3->text(), Continue);
    int result = -1;
    // Set before showModal(), which holds the test until the space bar ends the run.
    whenShown(FormDodat, [&] {
        QTest::keyClick(FormDodat, Qt::Key_Return);
        QTest::keyClick(FormDodat, Qt::Key_Escape);
        QTest::keyClick(FormDodat, 'q');
        // No result has been set so far, so the three keys before have not ended the modal run.
        EXPECT_EQ(FormDodat->modalResult(), tk::mrNone);
        space(FormDodat);
    });
    result = FormDodat->showModal();
    // The space bar ends the run as a plain close does, with the cancel result.
    EXPECT_EQ(result, tk::mrCancel);
    EXPECT_FALSE(FormDodat->isVisible());
}

// Until a stored picture is built into the program its control stays empty at
// its design size, and the window works without an error box.
TEST_F(CourseTest, AMissingStoredPictureLeavesTheControlAtItsDesignSize)
{
    tk::Picture picture(nullptr, QRect(56, 32, 685, 510));
    // Unlike a picture file missing from the folder, a stored picture that isn't there is passed
    // over in silence.
    loadStoredPicture(&picture, QStringLiteral(":/stored/course/no-such-picture.bmp"));
    EXPECT_FALSE(picture.hasPicture());
    // A picture that loads may bring its own size; with none the control must keep its place, so
    // the window's layout holds.
    EXPECT_EQ(picture.geometry(), QRect(56, 32, 685, 510));
    EXPECT_TRUE(m_errors.empty());
}
