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

// The text as a box lays it out: a box may break its lines only between
// phrases (after ". ", "! ", "? ") when each phrase is short enough to stand
// on a line of its own, so the practical control's two scores never break
// mid-phrase. The spaces inside a phrase become no-break spaces; the text
// looks the same. Longer phrases are left to break where they must.
QString keepPhrasesWhole(const QString& text);

// An empty recorder puts the real box back.
void setErrorBoxRecorder(BoxRecorder recorder);
void setInformationBoxRecorder(BoxRecorder recorder);
void setQuestionBoxRecorder(QuestionRecorder recorder);

}  // namespace tk
