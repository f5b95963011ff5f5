// The practical control: whole runs driven by presses on the parts, the
// scoring and the safety button, the finish with its message and records.

#include "tests/windows/fixture.h"

#include "control/practical_control_window.h"
#include "core/practical_rules.h"
#include "core/result_record.h"
#include "core/stages.h"
#include "toolkit/message_boxes.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>

using forms::ZBORKA;

namespace {

QPoint centre(const dpu::PartRect& r)
{
    return {(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
}

// The rectangle of the part due now.
const dpu::PartRect& currentRect()
{
    return ZBORKA->direction() == 1 ? dpu::disassemblyRect(ZBORKA->stage())
                                    : dpu::assemblyRect(ZBORKA->stage() - 1);
}

// A remaining part other than the current one, or none.
std::optional<QPoint> otherRemainingPart()
{
    const int s = ZBORKA->stage();
    if (ZBORKA->direction() == 1) {
        for (int part = s + 1; part <= dpu::PartCount; ++part) {
            const QPoint p = centre(dpu::disassemblyRect(part));
            if (!dpu::disassemblyRect(s).contains(p.x(), p.y()))
                return p;
        }
    } else {
        for (int part = s - 2; part >= 1; --part)
            return centre(dpu::assemblyRect(part));
    }
    return std::nullopt;
}

// A real mouse press on the picture, through the window layer's guard.
void press(QPoint p)
{
    QTest::mousePress(ZBORKA->Image1, Qt::LeftButton, {}, p);
}

}  // namespace

class PracticalControlTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startProgram();
    }
    void TearDown() override
    {
        ZBORKA = nullptr;
        WindowTest::TearDown();
    }

    // Registers a trainee the way the menu does, then makes the window
    // without its modal loop so the test can press on it directly.
    void openControl(const QString& name = QStringLiteral("Шевченко Тарас"), const QString& group = QStringLiteral("11-Б"))
    {
        whenShown(forms::FormReg, [=] {
            forms::FormReg->Edit1->setText(name);
            forms::FormReg->Edit2->setText(group);
            forms::FormReg->But_ok->click();
        });
        forms::FormReg->showModal();
        tk::Application::createForm(ZBORKA);
        ZBORKA->show();
    }

    // A run from where the window stands to the finish. safetyStage: where
    // each phase's safety button is pressed (0: never); wrong: a wrong press
    // before every right one where possible.
    void run(int disassemblySafetyStage, int assemblySafetyStage, bool wrong)
    {
        for (int presses = 0; presses < 16 && !finished(); ++presses) {
            const int safetyStage = ZBORKA->direction() == 1 ? disassemblySafetyStage : assemblySafetyStage;
            if (ZBORKA->stage() == safetyStage && ZBORKA->Button1->isVisible())
                ZBORKA->Button1->click();
            if (wrong)
                if (auto p = otherRemainingPart())
                    press(*p);
            press(centre(currentRect()));
        }
    }

    // The assembly is back at stage 1: no part is left to press.
    static bool finished() { return ZBORKA->direction() == dpu::AssemblyPhase && ZBORKA->stage() == 1; }

    std::vector<dpu::TResultRecord> records() const
    {
        const QByteArray bytes = readRunFile(QStringLiteral("bonuses.bn"));
        std::vector<dpu::TResultRecord> list;
        for (qsizetype at = 0; at + 95 <= bytes.size(); at += 95)
            list.push_back(dpu::TResultRecord::fromBytes(
                std::span<const char, 95>(bytes.constData() + at, 95)));
        return list;
    }
};

TEST_F(PracticalControlTest, WholeRunsAndTheirScores)
{
    struct Case {
        const char* name;
        int disassemblySafety, assemblySafety;
        bool wrong;
        int disassemblyScore, assemblyScore;
        const char* message;
    };
    const Case cases[] = {
        {"perfect", 2, 4, false, 12, 12,
         "Розбирання - Високий рівень (12 балів).  Збирання - Високий рівень (12 балів). "},
        {"no safety press", 0, 0, false, 11, 11,
         "Розбирання - Високий рівень (11 балів).  Збирання - Високий рівень (11 балів). "},
        // At the last stage of each phase only the part due remains, so seven
        // wrong stages and the missed safety action leave 4.
        {"wrong press everywhere, no safety", 0, 0, true, 4, 4,
         "Розбирання - Середній рівень (4 балів).  Збирання - Середній рівень (4 балів). "},
        {"safety at the wrong stage of the disassembly", 1, 4, false, 11, 12,
         "Розбирання - Високий рівень (11 балів).  Збирання - Високий рівень (12 балів). "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::resize(runFile(QStringLiteral("bonuses.bn")), 0);
        m_infos.clear();
        openControl();
        run(c.disassemblySafety, c.assemblySafety, c.wrong);

        EXPECT_EQ(ZBORKA->disassemblyScore(), c.disassemblyScore);
        EXPECT_EQ(ZBORKA->assemblyScore(), c.assemblyScore);
        ASSERT_EQ(m_infos.size(), 1u);
        EXPECT_EQ(m_infos[0].caption, QStringLiteral("Information"));
        EXPECT_EQ(m_infos[0].text, QString::fromUtf8(c.message));
        const auto written = records();
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[0].controlKind(), QStringLiteral("розбирання"));
        EXPECT_EQ(written[0].Score, c.disassemblyScore);
        EXPECT_EQ(written[1].controlKind(), QStringLiteral("збирання"));
        EXPECT_EQ(written[1].Score, c.assemblyScore);
        EXPECT_FALSE(ZBORKA->isVisible()) << "the window closes itself";
        EXPECT_FALSE(forms::FormReg->ResultsFile.isOpen());
        EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    }
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(PracticalControlTest, RecordsCarryTheRegisteredNameGroupAndToday)
{
    openControl(QStringLiteral("Бондаренко Олена"), QStringLiteral("10-А"));
    run(2, 4, false);
    const auto written = records();
    ASSERT_EQ(written.size(), 2u);
    for (const auto& r : written) {
        EXPECT_EQ(r.traineeName(), QStringLiteral("Бондаренко Олена"));
        EXPECT_EQ(r.traineeGroup(), QStringLiteral("10-А"));
        EXPECT_EQ(r.controlDate(), dpu::todayControlDateText());
    }
    // The kinds are stored over each other in one buffer: the shorter second
    // kind keeps the tail of the first.
    const auto bytes = written[1].toBytes();
    EXPECT_EQ(static_cast<unsigned char>(bytes[73]), 8);
    EXPECT_EQ(QByteArray(bytes.data() + 74, 10), dpu::toCp1251(u"збиранняня"));
}

TEST_F(PracticalControlTest, EdgesAndOverlapsOfTheRectangles)
{
    openControl();
    // The strict edge of the magazine at stage 1.
    press({377, 250});
    EXPECT_EQ(ZBORKA->stage(), 1);
    EXPECT_EQ(ZBORKA->disassemblyScore(), 12);
    press({378, 250});
    EXPECT_EQ(ZBORKA->stage(), 2);
    press(centre(dpu::disassemblyRect(2)));
    press(centre(dpu::disassemblyRect(3)));
    ASSERT_EQ(ZBORKA->stage(), 4);
    // (500, 175) lies on the cover and the return mechanism: the cover is due.
    press({500, 175});
    ASSERT_EQ(ZBORKA->stage(), 5);
    EXPECT_EQ(ZBORKA->disassemblyScore(), 12);
    // Stage 5: on the cover alone nothing; on cover and bolt carrier a wrong part.
    press({400, 185});
    EXPECT_EQ(ZBORKA->disassemblyScore(), 12);
    press({450, 175});
    EXPECT_EQ(ZBORKA->stage(), 5);
    EXPECT_EQ(ZBORKA->disassemblyScore(), 11);
    press({450, 175});
    EXPECT_EQ(ZBORKA->disassemblyScore(), 11) << "one point a stage";
    press({500, 175});
    EXPECT_EQ(ZBORKA->stage(), 6);
    press(centre(dpu::disassemblyRect(7)));  // part 7 is not on the picture yet
    EXPECT_EQ(ZBORKA->disassemblyScore(), 10) << "a new stage costs again";
    while (ZBORKA->direction() == 1)
        press(centre(currentRect()));
    ASSERT_EQ(ZBORKA->stage(), 9);
    // The gas tube goes back at stage 9; at stage 8 the same point is nothing.
    press({250, 130});
    ASSERT_EQ(ZBORKA->stage(), 8);
    press({250, 130});
    EXPECT_EQ(ZBORKA->stage(), 8);
    EXPECT_EQ(ZBORKA->assemblyScore(), 12);
}

TEST_F(PracticalControlTest, ADoubleClickIsTwoPresses)
{
    openControl();
    while (ZBORKA->stage() < 4)
        press(centre(currentRect()));
    // (500, 175) takes off the cover at stage 4 and the return mechanism at 5.
    doubleClick(ZBORKA->Image1, Qt::LeftButton, {500, 175});
    EXPECT_EQ(ZBORKA->stage(), 6);
    EXPECT_EQ(ZBORKA->disassemblyScore(), 12);
}

TEST_F(PracticalControlTest, SafetyButtonVisibilityThroughBothPhases)
{
    openControl();
    EXPECT_TRUE(ZBORKA->Button1->isVisible());
    // Disassembly: visible at stages 1-4, hidden from a press made at stage 5.
    for (int s = 1; s <= 4; ++s) {
        press(centre(currentRect()));
        EXPECT_TRUE(ZBORKA->Button1->isVisible()) << "after the press at stage " << s;
    }
    press({5, 5});  // a press on nothing at stage 5
    EXPECT_FALSE(ZBORKA->Button1->isVisible());
    while (ZBORKA->direction() == 1)
        press(centre(currentRect()));
    EXPECT_EQ(ZBORKA->Button1->text(), QStringLiteral("Натиснути спусковий гачок і поставити автомат на запобіжник"));
    EXPECT_EQ(ZBORKA->Label2->text(), QStringLiteral("РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"))
        << "the title changes only with the next press";
    // Assembly: hidden at 9, 8, 7; at 6 it stays hidden until a press.
    for (int s = 9; s >= 7; --s) {
        press(centre(currentRect()));
        EXPECT_FALSE(ZBORKA->Button1->isVisible()) << "after the press at stage " << s;
    }
    EXPECT_EQ(ZBORKA->Label2->text(), QStringLiteral("ЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"));
    ASSERT_EQ(ZBORKA->stage(), 6);
    EXPECT_FALSE(ZBORKA->Button1->isVisible());
    press({5, 5});
    EXPECT_TRUE(ZBORKA->Button1->isVisible());
    // One try a phase: a press at stage 6 is wrong and hides it for good.
    ZBORKA->Button1->click();
    EXPECT_FALSE(ZBORKA->Button1->isVisible());
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("glass.wav"));
    press(centre(currentRect()));
    EXPECT_FALSE(ZBORKA->Button1->isVisible());
}

TEST_F(PracticalControlTest, CuesForRightAndWrongPresses)
{
    openControl();
    press({5, 5});
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid")) << "a miss plays nothing";
    press(centre(dpu::disassemblyRect(3)));
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("glass.wav"));
    press(centre(currentRect()));
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("cashreg.wav"));
    EXPECT_EQ(ZBORKA->Image1->loadedFile(), QStringLiteral("r2.bmp"));
    ZBORKA->Button1->click();  // stage 2: the right stage
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("cashreg.wav"));
    run(0, 4, false);
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid")) << "the close put the music back";
}

TEST_F(PracticalControlTest, AFailedWriteStopsTheFinishAndNothingIsWrittenTwice)
{
    QFile::remove(runFile(QStringLiteral("bonuses.bn")));
    openControl();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, QStringLiteral("File not found."));
    run(2, 4, false);
    ASSERT_EQ(m_infos.size(), 1u) << "the scores are shown before the write";
    ASSERT_EQ(m_errors.size(), 2u);
    EXPECT_EQ(m_errors[1].text, QStringLiteral("File not found.")) << "the cause, not that the log is not open";
    EXPECT_TRUE(ZBORKA->isVisible()) << "the window stays for the close box";
    EXPECT_EQ(ZBORKA->stage(), 1);

    // Nothing is left to press: presses only touch the button and the title.
    for (const auto& p : {QPoint{5, 5}, centre(dpu::assemblyRect(1)), centre(dpu::disassemblyRect(1))})
        press(p);
    EXPECT_EQ(m_infos.size(), 1u);
    EXPECT_EQ(m_errors.size(), 2u);
    ZBORKA->close();
    EXPECT_FALSE(QFile::exists(runFile(QStringLiteral("bonuses.bn"))));
}

TEST_F(PracticalControlTest, ClosingEarlyWritesNothingAndRestoresTheMusic)
{
    openControl();
    press(centre(currentRect()));
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("cashreg.wav"));
    ZBORKA->close();
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    EXPECT_FALSE(forms::dpu->MediaPlayer1.isPlaying());
    EXPECT_TRUE(readRunFile(QStringLiteral("bonuses.bn")).isEmpty());
    EXPECT_TRUE(forms::FormReg->ResultsFile.isOpen()) << "left as the registration opened it";
}

TEST_F(PracticalControlTest, TheMenuRunsTheControlModallyAndResumesTheMusic)
{
    bool ran = false;
    whenShown(forms::FormReg, [] {
        forms::FormReg->Edit1->setText(QStringLiteral("Мельник"));
        forms::FormReg->But_ok->click();
    });
    whenShown(ZBORKA, [&] {
        ran = true;
        EXPECT_EQ(ZBORKA->windowTitle(), QStringLiteral("НЕПОВНЕ РОЗБИРАННЯ АВТОМАТА КАЛАШНИКОВА"));
        EXPECT_EQ(ZBORKA->Image1->loadedFile(), QStringLiteral("r1.bmp"));
        run(2, 4, false);
    });
    forms::dpu->zbor_razbor->click();
    ASSERT_TRUE(ran);
    EXPECT_FALSE(ZBORKA->isVisible());
    EXPECT_EQ(records().size(), 2u);
    EXPECT_TRUE(forms::dpu->MediaPlayer1.isPlaying());
    EXPECT_EQ(forms::dpu->MediaPlayer1.fileName(), QStringLiteral("Arrock2.mid"));
    EXPECT_EQ(forms::dpu->MediaPlayer1.position(), 0) << "after a control the music starts from its beginning";
}

// The scores box lays out its two phrases whole: its lines break only between
// them, on a screen of one or two device pixels to a window pixel (this test
// runs in both window test runs). The text looks as written.
TEST(HighDensityScoresBox, BreaksOnlyBetweenItsTwoPhrases)
{
    for (const auto& [taken, put] : {std::pair{12, 12}, std::pair{12, 1}, std::pair{3, 11}}) {
        const QString text = dpu::scoresMessage(taken, put);
        SCOPED_TRACE(text.toStdString());
        const QString shown = tk::keepPhrasesWhole(text);
        EXPECT_EQ(QString(shown).replace(QChar(0x00A0), u' '), text);
        QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), shown);
        box.show();
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        // The box can break the text only where ordinary spaces are left.
        EXPECT_EQ(label->text(), shown);
        EXPECT_EQ(shown.count(u' '), 3) << "the breakable spaces: after the first phrase, and the last";
        box.hide();
    }
    // A long error keeps its ordinary spaces and breaks where it must.
    const QString longText = QStringLiteral("Результат записано, але подробиці спроби не вдалося записати у файл "
                                            "/home/teacher/class/results/pc1-ivan/bonuses.details: Disk full");
    EXPECT_EQ(tk::keepPhrasesWhole(longText), longText);
}
