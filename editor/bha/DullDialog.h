#pragma once
// "Dull Characteristics Selection Form" (Form2): the IADC dull characteristics as option
// buttons, red ones offered for every bit and the others only for bits that are neither PDC
// nor bi-center; a characteristic marked "*" asks for the cone numbers, which "&Done" hands
// back as the bit location "C" + numbers.

#include <QDialog>
#include <QString>
#include <QVector>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelvane::components {
class VText;
}

namespace kelvane::bha {

class DullDialog : public QDialog {
  Q_OBJECT

 public:
  // `currentCode`: the code the dull label shows (preselected); `bitType`: the BHA's bit type.
  DullDialog(const QString& currentCode, const QString& bitType, QWidget* parent = nullptr);

  // After "&Done": the chosen code (empty when none) and the location from the cone numbers
  // (empty when none were typed).
  QString code() const { return code_; }
  QString location() const { return location_; }

  QVector<QRadioButton*> codeOptions;
  QLabel* codeLabel = nullptr;  // the chosen code
  QFrame* conePanel = nullptr;  // the cone numbers
  components::VText* coneBox = nullptr;
  QPushButton* doneButton = nullptr;

  void choose(int index);
  void done();

 private:
  QString code_, location_;
};

}  // namespace kelvane::bha
