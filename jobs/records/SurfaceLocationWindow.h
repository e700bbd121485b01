#pragma once
// "Surface Location" (frmSurfacelocation), a small window of the job window for what the
// reports need beyond the daily log: the Canadian surface location of the job with its UWI.

#include <QDialog>

#include "core/data/DataSource.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvane::grid {
class FieldBinder;
}  // namespace kelvane::grid

namespace kelvane::jobs {

class SurfaceLocationWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SurfaceLocationWindow(QWidget* parent = nullptr);
  ~SurfaceLocationWindow() override;

  // 0 or 1 DLS, 2 NTS: the UWI text of the boxes as they stand.
  QString buildUWI(int system) const;
  // The system options: 0 DLS, 1 NTS; stored in the record, its boxes shown.
  void chooseSystem(int index);
  // "OK": the window closes, the record saved (a save that fails keeps it open).
  void saveAndClose();

  QRadioButton* systemOptions[2] = {};
  QComboBox* fieldLists[14] = {};
  QLineEdit* rangeBox = nullptr;
  QGroupBox* dlsGroup = nullptr;
  QGroupBox* ntsGroup = nullptr;
  QLabel* uwiLabel = nullptr;
  QPushButton* OKButton = nullptr;
  data::DataSource* Data1() { return &record_; }

 protected:
  void showEvent(QShowEvent* event) override;

 public slots:
  void done(int result) override;

 private:
  int system() const;
  void rebuildUWI();
  bool saveRecord();
  data::DataSource record_;
  grid::FieldBinder* binder_ = nullptr;
};

}  // namespace kelvane::jobs
