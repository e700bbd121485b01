#pragma once
// The "BASIC JOB DATA" page of the job window's "JOB INFO" tab: the job record's fields,
// bound to the job's row.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/data/DataSource.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kelvane::grid {
class FieldBinder;
}  // namespace kelvane::grid

namespace kelvane::jobinfo {

class JobRecordPage : public QWidget {
  Q_OBJECT

 public:
  explicit JobRecordPage(QWidget* parent = nullptr);
  ~JobRecordPage() override;

  // The job's row (the window's shared source of the job record); without one the page
  // keeps its own over the session's current job.
  void setJobSource(data::DataSource* source);
  data::DataSource* jobSource() const { return job_; }
  // Shows the current row; a row without a job number asks for one first.
  void load();
  // Saves the pending edits of the row (the window's "&Update JOB INFO" runs it first).
  bool save();

  QLineEdit* field(int index) const;  // vtext1(index)
  QPlainTextEdit* comment() const { return comment_; }
  QString jobNumberText() const;

  std::function<void()> spellCheck;  // the job comment's spell check
  std::function<void()> openCasing;
  std::function<void()> openSurfaceLocation;

 private:
  std::unique_ptr<data::DataSource> own_;
  data::DataSource* job_ = nullptr;
  std::unique_ptr<data::DataSource> statuses_, types_;
  grid::FieldBinder* binder_ = nullptr;
  QLabel* jobNumber_ = nullptr;
  QLineEdit* fields_[20] = {};
  QComboBox* status_ = nullptr;
  QComboBox* type_ = nullptr;
  QPlainTextEdit* comment_ = nullptr;
};

}  // namespace kelvane::jobinfo
