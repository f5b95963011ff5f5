// The registration window: who takes the control, and the opening of the
// results log at every showing.

#include "tests/windows/fixture.h"

#include "core/result_record.h"
#include "toolkit/message_boxes.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>

using forms::FormReg;

// Drives the modal registration form and checks what each way of leaving it does to the Registered
// flag, the record buffer, the results log and the window's position. registerAs queues the typing
// and the leaving, then shows the form, so the checks after it run once the window has been left.
// The form outlives a showing: texts, buffer, flag and position carry over from one call to the
// next within a test. Error boxes collect in m_errors, so its size counts the failures of the
// whole test so far.
class RegistrationTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startProgram();
    }

    // Shows the window modally and leaves it the given way.
    enum class Leave { Ok, Cancel, CloseBox, Enter, Escape };
    // A null string leaves the field as the last showing left it, while an empty but non-null one
    // clears it; hence {} and QLatin1String("") mean different things to the callers.
    void registerAs(const QString& name, const QString& group, Leave leave)
    {
        // Must be queued before showModal(), which does not return until the window is left.
        whenShown(FormReg, [=] {
            if (!name.isNull())
                FormReg->Edit1->setText(name);
            if (!group.isNull())
                FormReg->Edit2->setText(group);
            switch (leave) {
            case Leave::Ok: FormReg->But_ok->click(); break;
            case Leave::Cancel: FormReg->But_Cancel->click(); break;
            case Leave::CloseBox: FormReg->QWidget::close(); break;
            // The keys go to the edit fields, not to the buttons, so the form itself has to turn
            // them into the same outcome as a click.
            case Leave::Enter: QTest::keyClick(FormReg->Edit1, Qt::Key_Return); break;
            case Leave::Escape: QTest::keyClick(FormReg->Edit2, Qt::Key_Escape); break;
            }
        });
        FormReg->showModal();
    }
};

TEST_F(RegistrationTest, RegisteredFollowsTheWayTheWindowIsLeft)
{
    struct Case {
        const char* name;
        bool before;
        Leave leave;
        bool after;
    };
    // Enter starts from false and Esc from true, so a key that did nothing would fail its case.
    // The close box must keep the flag, which takes both starting values to show.
    const Case cases[] = {
        {"ТАК from false", false, Leave::Ok, true},       {"ТАК from true", true, Leave::Ok, true},
        {"Enter", false, Leave::Enter, true},             {"ВИХІД from true", true, Leave::Cancel, false},
        {"ВИХІД from false", false, Leave::Cancel, false}, {"Esc", true, Leave::Escape, false},
        {"close box keeps false", false, Leave::CloseBox, false},
        {"close box keeps true", true, Leave::CloseBox, true},
    };
    for (const Case& c : cases) {
        // Bring Registered to the state before, the way a trainee would.
        registerAs({}, {}, c.before ? Leave::Ok : Leave::Cancel);
        // Without the right starting state the check after the second showing would prove nothing,
        // so the test stops here.
        ASSERT_EQ(forms::FormReg->Registered, c.before) << c.name;
        registerAs({}, {}, c.leave);
        EXPECT_EQ(forms::FormReg->Registered, c.after) << c.name;
        EXPECT_FALSE(FormReg->isVisible()) << c.name;
    }
    // Eight cases with two showings each: none of the sixteen may raise an error box.
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(RegistrationTest, OkStoresNameAndGroupCutToTheirFields)
{
    const QString name60 = QString(60, QChar(u'Ж'));
    registerAs(name60, QStringLiteral("10-Б клас 2026"), Leave::Ok);
    EXPECT_EQ(FormReg->ResultRec.traineeName(), QString(50, QChar(u'Ж')));
    // The group has 14 characters and the field takes 10, so "2026" is dropped and the space
    // before it stays.
    EXPECT_EQ(FormReg->ResultRec.traineeGroup(), QStringLiteral("10-Б клас "));

    // The texts stay for the next showing; ВИХІД leaves the buffer alone.
    registerAs(QStringLiteral("Коваленко"), {}, Leave::Cancel);
    EXPECT_EQ(FormReg->Edit2->text(), QStringLiteral("10-Б клас 2026"));
    EXPECT_EQ(FormReg->ResultRec.traineeName(), QString(50, QChar(u'Ж')));

    // Non-null empty texts overwrite the longer ones, and the stored lengths must drop to 0.
    registerAs(QLatin1String(""), QLatin1String(""), Leave::Ok);
    EXPECT_EQ(FormReg->ResultRec.TraineeName.length, 0);
    EXPECT_EQ(FormReg->ResultRec.TraineeGroup.length, 0);
}

TEST_F(RegistrationTest, EveryShowingOpensTheResultsLog)
{
    // Left by Cancel, so the open log cannot be the work of the OK button.
    registerAs(QStringLiteral("Іван"), QStringLiteral("11-А"), Leave::Cancel);
    EXPECT_TRUE(FormReg->ResultsFile.isOpen());
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(RegistrationTest, WithoutTheLogTheWindowStillWorksAndTheFirstWriteFails)
{
    QFile::remove(runFile(QStringLiteral("bonuses.bn")));
    registerAs(QStringLiteral("Іван"), QStringLiteral("11-А"), Leave::Ok);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, QStringLiteral("File not found."));
    EXPECT_TRUE(forms::FormReg->Registered);
    EXPECT_FALSE(FormReg->ResultsFile.isOpen());
    EXPECT_FALSE(QFile::exists(runFile(QStringLiteral("bonuses.bn")))) << "the log is never created";
}

// A link in place of the log is refused, not followed: the file it points to
// keeps its bytes, its "torn tail" included, through the whole control.
TEST_F(RegistrationTest, ALinkInPlaceOfTheLogIsRefusedAndItsTargetLeftAlone)
{
    const QString log = runFile(QStringLiteral("bonuses.bn"));
    {
        // The inner scope closes the file, so its bytes are written out before the link is made.
        QFile notes{runFile(QStringLiteral("notes.txt"))};
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("hello");
    }
    QFile::remove(log);
    // The old log has to be gone first, as a link cannot be made over an existing name. The
    // relative target resolves from the link's own folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("notes.txt"), log));
    // Texts that look like QString::arg() markers would come out changed if they passed through
    // formatting.
    registerAs(QStringLiteral("%1 %2"), QStringLiteral("%2%1"), Leave::Ok);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, QStringLiteral("Invalid filename."));
    EXPECT_FALSE(FormReg->ResultsFile.isOpen());
    EXPECT_EQ(FormReg->ResultRec.traineeName(), QStringLiteral("%1 %2")) << "stored as typed";
    EXPECT_EQ(FormReg->ResultRec.traineeGroup(), QStringLiteral("%2%1"));

    int tries = 0;
    // Answers yes twice and no the third time: one error from the registration, one from the
    // append and two from the retries make the four below.
    tk::setQuestionBoxRecorder([&](const QString&, const QString&) { return ++tries < 3; });
    const dpu::ResultEntry entries[] = {{dpu::ControlKindTheory, 9}};
    EXPECT_FALSE(forms::AppendControlResults(entries));
    EXPECT_EQ(tries, 3);
    ASSERT_EQ(m_errors.size(), 4u);
    EXPECT_EQ(m_errors[1].text, QStringLiteral("Invalid filename.")) << "the append looks at the name again";
    EXPECT_EQ(m_errors[2].text, QStringLiteral("Invalid filename.")) << "a retry refuses the link too";
    EXPECT_EQ(m_errors[3].text, QStringLiteral("Invalid filename."));
    EXPECT_EQ(readRunFile(QStringLiteral("notes.txt")), QByteArray("hello"));
    EXPECT_EQ(FormReg->ResultsFile.unwrittenCount(), 1u) << "still kept";
}

TEST_F(RegistrationTest, CentredWhenFirstShownThenStaysWhereItWasMoved)
{
    QPoint first, second;
    whenShown(FormReg, [&] {
        first = FormReg->pos();
        // Moved before leaving, so the second showing reveals whether the form is centred again.
        FormReg->move(first - QPoint(100, 80));  // the trainee drags it away
        FormReg->But_Cancel->click();
    });
    FormReg->showModal();
    whenShown(FormReg, [&] {
        second = FormReg->pos();
        FormReg->But_Cancel->click();
    });
    FormReg->showModal();

    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    // On a 1920 by 1040 area at 0,0 the 380 by 150 window lands at 770,445; desk.x() and desk.y()
    // shift it when the usable area starts elsewhere.
    EXPECT_EQ(first, QPoint(desk.x() + (desk.width() - 380) / 2, desk.y() + (desk.height() - 150) / 2));
    EXPECT_EQ(second, first - QPoint(100, 80));
}
