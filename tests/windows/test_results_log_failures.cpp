// What the trainee sees when the results log cannot take the records of a
// control: the error box with the cause, the offer to try again, the window
// left open, and a log that holds whole records only, none of them twice and
// none lost.

#include "tests/windows/fixture.h"

#include "control/practical_control_window.h"
#include "control/theory_test_window.h"
#include "core/attempt_details.h"
#include "core/stages.h"
#include "toolkit/media_player.h"
#include "toolkit/message_boxes.h"
#include "tests/core/results_file_fixture.h"

#include <QFile>
#include <QLineEdit>

#include <csignal>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

using forms::ZBORKA;
using logtest::FaultyCalls;

namespace {

void pressCurrentPart()
{
    const dpu::PartRect& r = ZBORKA->direction() == 1 ? dpu::disassemblyRect(ZBORKA->stage())
                                                      : dpu::assemblyRect(ZBORKA->stage() - 1);
    QTest::mousePress(ZBORKA->Image1, Qt::LeftButton, {}, QPoint{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2});
}

}  // namespace

class ResultsLogFailureTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startProgram();
        QFile f{runFile(QStringLiteral("bonuses.bn"))};
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(95, 'e'));  // a record of someone before
    }
    void TearDown() override
    {
        ZBORKA = nullptr;
        forms::FormT = nullptr;
        WindowTest::TearDown();
    }

    // Registers, then takes the rifle apart and puts it together; the finish
    // appends the two records.
    void runControl(const std::function<void()>& beforeFinish)
    {
        whenShown(forms::FormReg, [] {
            forms::FormReg->Edit1->setText(QStringLiteral("Руденко"));
            forms::FormReg->But_ok->click();
        });
        forms::FormReg->showModal();
        tk::Application::createForm(ZBORKA);
        ZBORKA->show();
        for (int presses = 0; presses < 15; ++presses)
            pressCurrentPart();
        beforeFinish();
        pressCurrentPart();
    }
};

TEST_F(ResultsLogFailureTest, ErrorBoxesAndWhatStaysInTheLog)
{
    using namespace std::chrono_literals;
    const QString log = runFile(QStringLiteral("bonuses.bn"));
    int holder = -1;
    struct Case {
        const char* what;
        std::function<void(FaultyCalls&)> before;
        const char* box;  // empty: no error
        int records;  // in the log afterwards, the one before included
    };
    const Case cases[] = {
        {"a lock that another program keeps",
         [&](FaultyCalls&) {
             holder = ::open(QFile::encodeName(log).constData(), O_RDWR);
             struct flock lock {};
             lock.l_type = F_WRLCK;
             lock.l_whence = SEEK_SET;
             ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
         },
         "The results file is locked by another program.", 1},
        {"the log deleted meanwhile", [&](FaultyCalls&) { QFile::remove(log); }, "File not found.", 0},
        {"the log renamed and a new one made",
         [&](FaultyCalls&) {
             QFile::rename(log, log + QStringLiteral(".old"));
             QFile f{log};
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "", 2},
        {"the disk full at the second piece",
         [](FaultyCalls& calls) {
             calls.limitWrites(100);
             calls.failAt(FaultyCalls::Call::Pwrite, 2, ENOSPC);
         },
         "Disk full.", 1},
        {"a device error at the flush",
         [](FaultyCalls& calls) { calls.failAt(FaultyCalls::Call::Fdatasync, 1, EIO); }, "I/O error 5.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(log + QStringLiteral(".old"));
        {
            QFile f{log};
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(95, 'e'));
        }
        m_errors.clear();
        FaultyCalls calls;  // its sleep does not sleep: the lock wait takes no time
        forms::FormReg->ResultsFile.setFileCalls(calls);
        runControl([&] { c.before(calls); });
        forms::FormReg->ResultsFile.setFileCalls(dpu::FileCalls::system());
        if (holder >= 0) {
            EXPECT_EQ(calls.slept(), 5s);
            ::close(holder);
            holder = -1;
        }

        const QByteArray bytes = readRunFile(QStringLiteral("bonuses.bn"));
        EXPECT_EQ(bytes.size(), c.records * 95);
        if (c.records > 0 && c.box[0] != '\0') {
            EXPECT_EQ(bytes, QByteArray(95, 'e'));
        }
        if (c.box[0] == '\0') {
            EXPECT_TRUE(m_errors.empty());
            EXPECT_FALSE(ZBORKA->isVisible());
            const auto rs = logtest::recordsIn(bytes);
            ASSERT_EQ(rs.size(), 2u);
            EXPECT_EQ(rs[0].controlKind(), dpu::ControlKindDisassembly);
            EXPECT_EQ(rs[1].controlKind(), dpu::ControlKindAssembly);
            EXPECT_EQ(readRunFile(QStringLiteral("bonuses.bn.old")), QByteArray(95, 'e'));
        } else {
            ASSERT_EQ(m_errors.size(), 1u);
            EXPECT_EQ(m_errors[0].text, QString::fromUtf8(c.box));
            ASSERT_EQ(m_questions.size(), 1u) << "the trainee is offered another try (and declines)";
            EXPECT_EQ(m_questions[0].text, QStringLiteral("Спробувати записати ще раз?"));
            m_questions.clear();
            EXPECT_TRUE(ZBORKA->isVisible()) << "the window stays for the close box";
            // Nothing left to press: no second attempt writes anything.
            const dpu::PartRect& magazine = dpu::assemblyRect(1);
            QTest::mousePress(ZBORKA->Image1, Qt::LeftButton, {},
                              QPoint{(magazine.x1 + magazine.x2) / 2, (magazine.y1 + magazine.y2) / 2});
            EXPECT_EQ(readRunFile(QStringLiteral("bonuses.bn")), bytes);
            ZBORKA->close();
            // The pair is kept: once the cause is gone it goes in whole.
            ASSERT_EQ(forms::FormReg->ResultsFile.unwrittenCount(), 2u);
            if (!QFile::exists(log)) {
                QFile f{log};
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
            forms::FormReg->ResultsFile.retry();
            const auto rs = logtest::recordsIn(readRunFile(QStringLiteral("bonuses.bn")));
            ASSERT_EQ(rs.size(), static_cast<std::size_t>(c.records) + 2);
            EXPECT_EQ(rs[rs.size() - 2].controlKind(), dpu::ControlKindDisassembly);
            EXPECT_EQ(rs[rs.size() - 1].controlKind(), dpu::ControlKindAssembly);
        }
    }
}

// Another program keeps the lock past the wait, then lets go: the trainee
// answers Так and the records go in; the window then closes as after any
// write. Answered Ні, the pair goes in ahead of the next control's.
TEST_F(ResultsLogFailureTest, ALockKeptPastTheWaitIsBeatenByTryingAgain)
{
    const QString log = runFile(QStringLiteral("bonuses.bn"));
    FaultyCalls calls;  // its sleep does not sleep: the wait takes no time
    forms::FormReg->ResultsFile.setFileCalls(calls);

    auto holder = std::make_unique<logtest::LockHolder>(QFile::encodeName(log));
    ASSERT_TRUE(holder->held());
    int asked = 0;
    tk::setQuestionBoxRecorder([&](const QString&, const QString& text) {
        EXPECT_EQ(text, QStringLiteral("Спробувати записати ще раз?"));
        if (++asked == 2)
            holder->release();  // the other program lets go
        return true;
    });
    runControl([] {});
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(m_errors.size(), 2u) << "the first write and the first retry";
    EXPECT_EQ(m_errors[0].text, QStringLiteral("The results file is locked by another program."));
    EXPECT_EQ(m_errors[1].text, m_errors[0].text);
    EXPECT_FALSE(ZBORKA->isVisible()) << "closed once the records are in";
    EXPECT_FALSE(forms::FormReg->ResultsFile.isOpen());
    auto rs = logtest::recordsIn(readRunFile(QStringLiteral("bonuses.bn")));
    ASSERT_EQ(rs.size(), 3u);
    EXPECT_EQ(rs[1].controlKind(), dpu::ControlKindDisassembly);
    EXPECT_EQ(rs[2].controlKind(), dpu::ControlKindAssembly);
    EXPECT_EQ(rs[2].traineeName(), QStringLiteral("Руденко"));

    // Ні: the window stays; the next control writes the kept pair first.
    holder = std::make_unique<logtest::LockHolder>(QFile::encodeName(log));
    tk::setQuestionBoxRecorder([&](const QString&, const QString&) { return false; });
    m_errors.clear();
    runControl([] {});
    EXPECT_EQ(m_errors.size(), 1u);
    EXPECT_TRUE(ZBORKA->isVisible());
    ZBORKA->close();
    holder->release();
    EXPECT_EQ(readRunFile(QStringLiteral("bonuses.bn")).size(), 3 * 95);
    runControl([] {});
    rs = logtest::recordsIn(readRunFile(QStringLiteral("bonuses.bn")));
    ASSERT_EQ(rs.size(), 7u);
    EXPECT_EQ(rs[3].controlKind(), dpu::ControlKindDisassembly);
    EXPECT_EQ(rs[4].controlKind(), dpu::ControlKindAssembly);
    EXPECT_EQ(rs[5].controlKind(), dpu::ControlKindDisassembly);
    EXPECT_EQ(rs[6].controlKind(), dpu::ControlKindAssembly);
    EXPECT_FALSE(ZBORKA->isVisible());
    forms::FormReg->ResultsFile.setFileCalls(dpu::FileCalls::system());
}

// The theory test's record, when the log was missing at the registration: a
// retry finds the log the teacher has put back and the window closes.
TEST_F(ResultsLogFailureTest, TheTheoryRecordIsWrittenByARetryOnceTheLogIsBack)
{
    const QString log = runFile(QStringLiteral("bonuses.bn"));
    QFile::remove(log);
    whenShown(forms::FormReg, [] {
        forms::FormReg->Edit1->setText(QStringLiteral("Бойко"));
        forms::FormReg->But_ok->click();
    });
    forms::FormReg->showModal();
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(m_errors[0].text, QStringLiteral("File not found."));

    tk::setQuestionBoxRecorder([&](const QString&, const QString&) {
        QFile f{log};  // the teacher puts the log back
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return true;
    });
    tk::Application::createForm(forms::FormT);
    forms::FormT->show();
    for (int i = 0; i < 12; ++i)
        forms::FormT->but_ok->click();
    ASSERT_EQ(m_errors.size(), 2u);
    EXPECT_EQ(m_errors[1].text, QStringLiteral("File not found.")) << "still missing at the end";
    EXPECT_FALSE(forms::FormT->isVisible());
    const auto rs = logtest::recordsIn(readRunFile(QStringLiteral("bonuses.bn")));
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0].controlKind(), dpu::ControlKindTheory);
    EXPECT_EQ(rs[0].traineeName(), QStringLiteral("Бойко"));
}

// A logout's SIGTERM while the finish waits for a lock: when the lock comes
// within the wait, the records and the attempt's details line both go in
// before the signal ends the program.
TEST_F(ResultsLogFailureTest, ATerminationSignalDuringTheLockWaitKeepsTheDetailsLineWithTheRecords)
{
    using namespace std::chrono_literals;
    const QString log = runFile(QStringLiteral("bonuses.bn"));
    // The child goes on with the windows after fork(), which copies only this
    // thread: an audio thread holding the mixer's lock at that moment would
    // leave it locked in the child for good. The child opens its own.
    tk::MediaPlayer::shutdownAudio();
    const int status = logtest::inChild([&] {
        FaultyCalls calls;
        calls.realSleeps = true;
        calls.onSleep = [](int sleep) {
            if (sleep == 1)
                ::kill(::getpid(), SIGTERM);
        };
        forms::FormReg->ResultsFile.setFileCalls(calls);
        forms::FormReg->ResultsFile.setLockWait({2s, 20ms});
        // Another program holds the log from just before the last press,
        // and lets go within the wait.
        std::unique_ptr<logtest::LockHolder> holder;
        runControl([&] {
            holder = std::make_unique<logtest::LockHolder>(QFile::encodeName(log),
                                                           logtest::LockHolder::Kind::Record, 300);
        });
        return holder->held() ? 0 : 97;
    });
    EXPECT_EQ(status, 200 + SIGTERM) << "the signal still ends the program";
    const auto rs = logtest::recordsIn(readRunFile(QStringLiteral("bonuses.bn")));
    ASSERT_EQ(rs.size(), 3u);
    EXPECT_EQ(rs[2].controlKind(), dpu::ControlKindAssembly);
    const dpu::DetailsRead read = dpu::readDetailsFile(runFile(QStringLiteral("bonuses.details")));
    ASSERT_EQ(read.lines.size(), 1);
    EXPECT_TRUE(read.lines[0].details.recorded);
    EXPECT_EQ(read.lines[0].details.records.size(), 2);
}
