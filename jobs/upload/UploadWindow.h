#pragma once
// The window "Send Job File to Internet" (FrmFTP): the current job's number, the command
// that sends it, a red progress bar with the byte count, Cancel while the transfer runs, and
// "OK" to close. "Extended Error Message" (FrmFTPError) shows a reply of the server that
// refused a command.

#include <QDialog>
#include <optional>

#include "jobs/upload/JobUpload.h"
#include "platform/WaitCursor.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvane::upload {

class UploadWindow : public QDialog {
  Q_OBJECT

 public:
  explicit UploadWindow(QWidget* parent = nullptr);

  QLabel* jobCaption = nullptr;  // "JOB NUMBER:"
  QLabel* jobLabel = nullptr;    // the job id
  QPushButton* sendButton = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* butClose = nullptr;
  QProgressBar* progressBar = nullptr;  // the red bar
  QLabel* bytesLabel = nullptr;         // bytes sent

  JobUpload& upload() { return upload_; }
  // The outcome of the last upload (Cancelled before any).
  UploadOutcome outcome() const { return outcome_; }

  // The upload command.
  void sendJob();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void showProgress(qint64 sent, qint64 total);
  JobUpload upload_;
  UploadOutcome outcome_ = UploadOutcome::Cancelled;
  bool closeRequested_ = false;
  // The hourglass while a send starts and ends; taken away while the transfer runs, when the
  // window stays responsive.
  std::optional<platform::WaitCursor> wait_;
};

// Shows a server's reply, read-only, with "Dismiss".
void ShowExtendedError(const QString& reply, QWidget* parent = nullptr);

// Opens the upload window modally over `parent` with the hourglass while it loads.
void ShowUploadWindow(QWidget* parent);

}  // namespace kelvane::upload
