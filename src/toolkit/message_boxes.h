#pragma once
// The two standard boxes every window uses: the application's error box and
// the information box. Tests swap the real boxes for recorders.

#include <QString>
#include <functional>

namespace tk {

// caption, text as they would be shown
using BoxRecorder = std::function<void(const QString& caption, const QString& text)>;

// The error's text with a full stop added unless it already ends with one.
QString withFullStop(const QString& text);

// Error icon, the program's name as caption, one OK button; waits until closed.
void showErrorBox(const QString& text);

// Information icon, caption "Information", one "OK" button; waits until closed.
void showInformationBox(const QString& text);

// Question icon, the program's name as caption, buttons "Так" (Enter) and
// "Ні" (Esc, the close box); true for Так. Waits until answered.
bool askYesNo(const QString& text);

// caption, text as they would be shown; returns the answer (true: Так)
using QuestionRecorder = std::function<bool(const QString& caption, const QString& text)>;

// An empty recorder puts the real box back.
void setErrorBoxRecorder(BoxRecorder recorder);
void setInformationBoxRecorder(BoxRecorder recorder);
void setQuestionBoxRecorder(QuestionRecorder recorder);

}  // namespace tk
