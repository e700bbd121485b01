#pragma once
// The slide sheet note (frmSlideHelp): the text Slidehelp.htm of the program folder, shown
// modally over its owner. The report tab and the survey interpolation window both offer it.

class QWidget;

namespace kelvane {

void ShowSlideHelp(QWidget* owner);

}  // namespace kelvane
