#include "shell/main_window.h"

#include "control/practical_control_window.h"
#include "control/registration_window.h"
#include "control/theory_test_window.h"
#include "course/title_pages_window.h"
#include "shell/about_window.h"
#include "slideshow/slideshow_window.h"
#include "toolkit/application.h"
#include "toolkit/colours.h"
#include "toolkit/fonts.h"
#include "toolkit/message_boxes.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

namespace forms {
namespace {

const QString MusicFile = QStringLiteral("Arrock2.mid");

}  // namespace

Tdpu::Tdpu() : MainTimer(this, 1000, true, [this] { MainTimerTimer(); })
{
    setWindowTitle(QStringLiteral("ДОПРИЗОВНА ПІДГОТОВКА ЮНАКІВ"));
    setClientSize(693, 519);
    setBorderIcons(true);
    placeAt(61, 6);
    setColour(tk::clWhite);
    setWindowFont(11);

    Image1 = new tk::Picture(this, QRect(0, 0, 692, 519));
    Image1->loadStored(QStringLiteral(":/stored/background.jpg"));
    Image1->onMouseDown = [this](Qt::MouseButton button, int x, int y) { Image1MouseDown(button, x, y); };

    const tk::FontSpec menuFont{16, {}, false};
    test = tk::makeButton(this, QRect(80, 391, 521, 25), QStringLiteral("КОНТРОЛЬ ТЕОРЕТИЧНИХ ЗНАНЬ"),
                          tk::FontSpec{16, tk::clNavy, false});
    teor = tk::makeButton(this, QRect(80, 331, 521, 25), QStringLiteral("НАВЧАННЯ"), menuFont);
    zbor_razbor = tk::makeButton(this, QRect(80, 421, 521, 25),
                                 QStringLiteral("КОНТРОЛЬ НЕПОВНОГО РОЗБИРАННЯ-ЗБИРАННЯ АК"), menuFont);
    AboutBut = tk::makeButton(this, QRect(80, 452, 521, 25), QStringLiteral("ПРО ПРОГРАМУ"), menuFont);
    Playenable = tk::makeCheckBox(this, QRect(275, 486, 13, 15), true);
    tren = tk::makeButton(this, QRect(80, 361, 521, 25),
                          QStringLiteral("ПОРЯДОК НЕПОВНОГО РОЗБИРАННЯ-ЗБИРАННЯ АК"), menuFont);

    QWidget::setTabOrder(test, teor);
    QWidget::setTabOrder(teor, zbor_razbor);
    QWidget::setTabOrder(zbor_razbor, AboutBut);
    QWidget::setTabOrder(AboutBut, Playenable);
    QWidget::setTabOrder(Playenable, tren);
    test->setFocus();

    tk::onClick(test, [this] { testClick(); });
    tk::onClick(teor, [this] { teorClick(); });
    tk::onClick(zbor_razbor, [this] { zbor_razborClick(); });
    tk::onClick(AboutBut, [this] { AboutButClick(); });
    tk::onClick(tren, [this] { trenClick(); });
    tk::onStateChange(Playenable, [this] { playenableClick(); });

    MediaPlayer1.setFileName(MusicFile);
}

void Tdpu::FormCreate()
{
    MusicAvailable = true;
    // A missing or unreadable music file is told before the window shows,
    // even when the music itself starts later.
    try {
        tk::MediaPlayer::checkFile(MediaPlayer1.fileName());
    } catch (const std::exception& e) {
        MusicAvailable = false;
        Playenable->setChecked(false);  // its click handler finds the music gone
        tk::showErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    if (!StartMusicAfterFirstPaint) {
        startMusic();
        return;
    }
    // The device is quick to open, the music slow to load: a machine without
    // sound is told before the window shows, the music starts after its
    // first paint.
    try {
        tk::MediaPlayer::openAudioDevice();
    } catch (const std::exception& e) {
        MusicAvailable = false;
        Playenable->setChecked(false);
        tk::showErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    MusicPending = true;
}

void Tdpu::startMusic()
{
    MusicPending = false;
    QString openError;
    bool openFailed = false;
    try {
        MediaPlayer1.open();
    } catch (const std::exception& e) {
        openFailed = true;
        openError = QString::fromUtf8(e.what());
        if (openError.isEmpty())
            openError = QStringLiteral("Unknown error code");
    }
    MediaPlayer1.play();
    if (openFailed || MediaPlayer1.error() != 0) {
        MusicAvailable = false;
        Playenable->setChecked(false);  // its click handler finds the music gone
    }
    // Only a failed open is reported; a refused play just leaves us silent.
    if (openFailed)
        tk::showErrorBox(openError);
}

void Tdpu::startPendingMusic()
{
    if (MusicPending)
        startMusic();
}

void Tdpu::paintEvent(QPaintEvent* event)
{
    tk::Form::paintEvent(event);
    // Queued, so the whole first frame is painted and shown before the wait.
    if (MusicPending && !MusicStartQueued) {
        MusicStartQueued = true;
        QTimer::singleShot(0, this, [this] { startPendingMusic(); });
    }
}

void Tdpu::FormClose()
{
    MainTimer.setEnabled(false);
}

void Tdpu::launchActivity(bool withRegistration, const std::function<tk::Form*()>& createActivity)
{
    startPendingMusic();
    MainTimer.setEnabled(false);
    if (MusicAvailable)
        MediaPlayer1.stop();
    bool start = true;
    if (withRegistration) {
        FormReg->showModal();
        start = FormReg->Registered;
    }
    if (start && createActivity) {
        tk::Form* activity = createActivity();
        activity->showModal();
        // Never shown again: freed, with every window it opened, once this
        // handler has returned.
        tk::Application::release(activity);
    }
    MainTimer.setEnabled(true);
    refresh();
}

void Tdpu::teorClick()
{
    launchActivity(false, [] { return tk::Application::createForm(FIRST_NAV); });
}

void Tdpu::trenClick()
{
    launchActivity(false, [] { return tk::Application::createForm(Formtren); });
}

void Tdpu::testClick()
{
    launchActivity(true, [] { return tk::Application::createForm(FormT); });
}

void Tdpu::zbor_razborClick()
{
    launchActivity(true, [] { return tk::Application::createForm(ZBORKA); });
}

void Tdpu::AboutButClick()
{
    TAbout* about = tk::Application::createForm(About);
    about->showModal();
    tk::Application::release(about);
}

void Tdpu::playenableClick()
{
    startPendingMusic();
    if (!MusicAvailable) {
        Playenable->setChecked(false);
        return;
    }
    followTheBox();
}

void Tdpu::refresh()
{
    startPendingMusic();
    if (MusicAvailable)
        followTheBox();
}

void Tdpu::followTheBox()
{
    if (Playenable->isChecked())
        MediaPlayer1.play();
    else
        MediaPlayer1.stop();
}

void Tdpu::MainTimerTimer()
{
    startPendingMusic();
    if (!MusicAvailable)
        return;
    const auto position = MediaPlayer1.position();
    const auto length = MediaPlayer1.length();
    // At its end the music plays again; the player rewinds first.
    if (position >= length)
        MediaPlayer1.play();
}

void Tdpu::Image1MouseDown(Qt::MouseButton, int x, int y)
{
    if (!MusicAvailable)
        return;
    // The word МУЗИКА is painted right of the box: the band toggles the music.
    const int left = Playenable->x();
    const int top = Playenable->y();
    if (left < x && x < left + 150 && top < y && y < top + 40)
        Playenable->setChecked(!Playenable->isChecked());
}

void Tdpu::PlayCue(const QString& name)
{
    startPendingMusic();
    MediaPlayer1.setFileName(name);
    try {
        MediaPlayer1.open();
        MediaPlayer1.play();
    } catch (const std::exception& e) {
        // A missing cue must not stop the control that asked for it.
        qWarning().noquote() << "Cannot play" << name << ":" << e.what();
    }
}

void Tdpu::RestoreMusic()
{
    startPendingMusic();
    MediaPlayer1.setFileName(MusicFile);
    try {
        MediaPlayer1.open();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Cannot reopen" << MusicFile << ":" << e.what();
    }
}

}  // namespace forms
