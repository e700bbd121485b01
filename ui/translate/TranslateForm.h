#pragma once
// Translation of windows: the captions of a window's controls looked up in the chosen
// language's rows (see core/translate/Translation.h).

#include <QHash>
#include <QStringList>

class QWidget;

namespace kelvane {

// Translates the captions of a window's controls (labels, buttons, check and option boxes,
// group boxes, menu actions, tab texts and the window title), hides the data controls (names
// beginning "Data"), lets a row's show flag hide or show its control (on the job window, for
// the job-option and location keywords, the frame holding that field instead) and gives
// every control the language's font.
void TranslateForm(QWidget* window);

// On the job window (object name "Form1") these keywords show or hide the frame Frame1(n)
// holding their field of the job information tab instead of the caption alone.
const QHash<QString, int>& JobWindowFrames();

// The captions TranslateForm would look up in a window, as they stand (Wortlan's rows are
// made from them).
QStringList FormCaptions(QWidget* window);

}  // namespace kelvane
