#pragma once
// The controls the windows are built of, with the settings their layouts give
// (place, text, font, colour) in one call, and handlers wired through the guard.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace tk {

class Form;

struct FontSpec {
    int pixelSize{11};
    QColor colour{};  // invalid: the window-text colour
    bool bold{false};
};

// A push button at a place, with the hand cursor the menus use.
QPushButton* makeButton(QWidget* parent, const QRect& geometry, const QString& text,
                        const FontSpec& font, bool handCursor = true);

// A check box with no text of its own.
// Moves the control to the middle of the window across, as the theory test
// has always centred its picture and question: on the window's outer width,
// frame included (a widget inside another window has none). A control wider
// than that gets a negative left and is cut at both sides.
void centreAcross(QWidget* control, const QWidget* window);

QCheckBox* makeCheckBox(QWidget* parent, const QRect& geometry, bool checked);

// Click of a button, through the guard.
void onClick(QAbstractButton* button, std::function<void()> handler);

// A check box's click event follows every real change of its state, made by
// the user or by code, as the handlers expect.
void onStateChange(QCheckBox* box, std::function<void()> handler);

// A button of the OK or Cancel kind: a click first sets the window's modal
// result, then runs the handler; the modal run ends when the handler returns.
enum class BitmapKind { Ok, Cancel };
QPushButton* makeBitmapButton(Form* form, QWidget* parent, const QRect& geometry,
                              const QString& text, BitmapKind kind, const FontSpec& font,
                              std::function<void()> handler = {});

// Text label. With autoSize it fits its text after every change; the anchor
// says which edge stays put.
class Label : public QLabel {
    Q_OBJECT

public:
    enum class Anchor { Left, Right };
    Label(QWidget* parent, const QRect& geometry, const QString& text, const FontSpec& font,
          bool autoSize, Anchor anchor = Anchor::Left);
    void setText(const QString& text);

private:
    bool m_autoSize;
    Anchor m_anchor;
};

// A picture control: loads a bitmap or JPEG by file name and sizes itself to it
// with the top-left corner fixed. Mouse presses of any button reach onMouseDown
// with the press position in picture coordinates; the second press of a double
// click counts as a press. On a high-density screen it shows NAME@2x.EXT in
// place of NAME.EXT when that lies beside it, is sound and exactly twice the
// size; size and coordinates stay those of NAME.EXT.
class Picture : public QLabel {
    Q_OBJECT

public:
    Picture(QWidget* parent, const QRect& geometry);

    // Throws dpu::Failure "Cannot open file NAME" for a missing file, and a
    // failure of its own for a file that is not a valid picture. The picture
    // shown before stays when loading fails.
    void loadFromFile(const QString& fileName);
    // A picture stored inside the program (a Qt resource).
    void loadStored(const QString& resource);

    QString loadedFile() const { return m_loadedFile; }
    bool hasPicture() const { return !pixmap().isNull(); }

    std::function<void(Qt::MouseButton button, int x, int y)> onMouseDown;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void pressed(QMouseEvent* event);
    void show(const QPixmap& pixmap);
    QString m_loadedFile;
};

// A timer whose tick handler tests can call directly.
class Timer : public QObject {
    Q_OBJECT

public:
    Timer(QObject* parent, int intervalMs, bool enabled, std::function<void()> onTimer);
    void setEnabled(bool enabled);
    bool enabled() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }
    // One tick, through the guard, as the running timer would deliver it.
    void tick();

private:
    QTimer m_timer;
    std::function<void()> m_onTimer;
};

}  // namespace tk
