#pragma once
// What every window test needs: a scratch copy of the run folder as the
// current directory, the two message boxes replaced by recorders, a clock the
// test moves, and the program's two lasting windows made as main() makes them.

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
    // window taking input (its loop is the innermost).
    template <class Reference>
    static void whenShown(Reference& reference, std::function<void()> action)
    {
        whenShownImpl([&reference]() -> QWidget* { return reference; }, std::move(action));
    }

    // A double click as a real X server delivers it to Qt: press, release,
    // double click, release. QTest::mouseDClick alone sends only the third.
    static void doubleClick(QWidget* widget, Qt::MouseButton button, QPoint at);

    QString runFile(const QString& name) const { return m_dir.filePath(name); }
    QByteArray readRunFile(const QString& name) const;

    std::vector<RecordedBox> m_errors;
    std::vector<RecordedBox> m_infos;
    std::vector<RecordedBox> m_questions;  // answered Ні unless a test answers
    std::int64_t m_now{0};  // the player's clock, in ms

private:
    static void whenShownImpl(std::function<QWidget*()> window, std::function<void()> action);

    QTemporaryDir m_dir;
    QString m_previousDir;
};
