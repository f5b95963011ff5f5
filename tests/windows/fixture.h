#pragma once
// What every window test needs: a scratch copy of the run folder as the
// current directory, the message boxes replaced by recorders, a clock the
// test moves, and the program's two lasting windows made as main() makes them.
//
// A real box runs an event loop until it is closed, and every running timer
// ticks in it. So each recorder, before it returns, ticks once every timer
// that is running: a handler that shows a box with its timer on, or with its
// state half updated, meets that tick here as it would on screen.

#include "control/registration_window.h"
#include "shell/main_window.h"
#include "toolkit/application.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <source_location>

struct RecordedBox {
    QString caption;
    QString text;
};

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the main and registration windows; the player runs on the test's clock.
    void startProgram();

    // Runs action once the window in reference is up and is the one modal
    // window taking input (its loop is the innermost). A window that does not
    // come within ShowDeadlineMs fails the test, named by the line that
    // waited for it, and every modal window is hidden so the test's loops end
    // instead of hanging until CTest's timeout. One still awaited when the
    // test ends fails it too.
    template <class Reference>
    static void whenShown(Reference& reference, std::function<void()> action,
                          std::source_location where = std::source_location::current())
    {
        whenShownImpl([&reference]() -> QWidget* { return reference; }, std::move(action), where);
    }
    static constexpr int ShowDeadlineMs = 30000;

    // A double click as a real X server delivers it to Qt: press, release,
    // double click, release. QTest::mouseDClick alone sends only the third.
    static void doubleClick(QWidget* widget, Qt::MouseButton button, QPoint at);

    QString runFile(const QString& name) const { return m_dir.filePath(name); }
    QByteArray readRunFile(const QString& name) const;

    std::vector<RecordedBox> m_errors;
    std::vector<RecordedBox> m_infos;
    std::vector<RecordedBox> m_questions;  // answered Ні unless a test answers
    std::int64_t m_now{0};  // the player's clock, in ms
    // Runs inside each box, before the running timers tick.
    std::function<void()> m_insideBox;

private:
    // What the loop of a box would do: one tick of every running timer. A box
    // raised by one of those ticks ticks nothing more.
    void insideBox();

    static void whenShownImpl(std::function<QWidget*()> window, std::function<void()> action,
                              std::source_location where);

    QTemporaryDir m_dir;
    QString m_previousDir;
};
