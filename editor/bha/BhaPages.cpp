/*
 * Keeps the info page and the items page on one BHA and mirrors the result into the window's
 * status labels. A change on either page arrives as bhaChanged and is handed to the other through
 * setContext; following_ marks that such a hand-over is under way, so a signal raised during it is
 * dropped. The job path, job and BHA number come from the session, which must be up to date before
 * updateBha runs. Status text is written after the pages have settled, since it is read back from
 * them.
 */
#include "editor/bha/BhaPages.h"

#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/data/DataSource.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "editor/bha/BhaInfoPage.h"
#include "editor/bha/BhaItemsPage.h"

namespace kelvane::bha {

namespace {

void Place(QWidget* area, QWidget* page) {
  if (!area) return;
  if (!area->layout()) new QVBoxLayout(area);
  area->layout()->addWidget(page);
}

}  // namespace

BhaPages::BhaPages(const JobWindowAreas& areas) : QObject(areas.window), areas_(areas) {
  info_ = new BhaInfoPage(areas_.window);
  info_->useSources(areas_.source(editor::JobSource::BhaList), areas_.source(editor::JobSource::BhaDays),
                    areas_.bhaDaysGrid);
  info_->embed(
      areas_.container(QStringLiteral("BhaListArea")),
      {areas_.container(QStringLiteral("BhaSummaryPage")), areas_.container(QStringLiteral("BitDataPage")),
       areas_.container(QStringLiteral("MotorDataPage")), areas_.container(QStringLiteral("CommentsCasingPage"))});
  info_->endPageEdits = areas_.endPageEdits;
  items_ = new BhaItemsPage;
  items_->useSource(areas_.source(editor::JobSource::BhaItems));
  items_->endPageEdits = areas_.endPageEdits;
  Place(areas_.container(QStringLiteral("BhaItemsPage")), items_);

  // The BHA chosen on either tab becomes the other's.
  connect(info_, &BhaInfoPage::bhaChanged, this, [this](int bha) {
    if (following_) return;
    following_ = true;
    // A page already on this BHA is left alone, which spares a reload of its grid and picture.
    if (items_ && items_->bha() != bha)
      items_->setContext(session().context.JobDatabasePath, session().context.CurrentJobID, bha);
    writeStatus();
    following_ = false;
  });
  connect(items_, &BhaItemsPage::bhaChanged, this, [this](int bha) { showBha(bha); });
  connect(items_, &BhaItemsPage::weightChanged, this, [this](const QString& text) {
    if (areas_.weightStatus) areas_.weightStatus->setText(text);
  });
}

// The info page is a child of the window, not of this object, so it is deleted here; when the
// window went first, the QPointer is null and the delete does nothing.
BhaPages::~BhaPages() { delete info_.data(); }

BhaInfoPage* BhaPages::info() const { return info_; }
BhaItemsPage* BhaPages::items() const { return items_; }

void BhaPages::showBha(int bha) {
  if (following_) return;
  following_ = true;
  // The session is set before the info page follows, because updateBha later takes its BHA number
  // from there.
  session().context.CurrentBHANumber = qint16(bha);
  if (info_) info_->setContext(session().context.JobDatabasePath, session().context.CurrentJobID, bha);
  writeStatus();
  following_ = false;
}

void BhaPages::updateBha() {
  const SessionContext& c = session().context;
  following_ = true;
  if (info_) info_->setContext(c.JobDatabasePath, c.CurrentJobID, c.CurrentBHANumber);
  // The info page may settle on another BHA than the one asked for, so its own number is read back
  // and the items follow that.
  const int bha = info_ ? info_->bha() : c.CurrentBHANumber;
  if (items_) items_->setContext(c.JobDatabasePath, c.CurrentJobID, bha);
  following_ = false;
  writeStatus();
}

void BhaPages::bhaInfoShown() {
  if (!info_) return;
  info_->updateBitInfo();
  info_->refreshList();
}

void BhaPages::bhaItemsShown() {
  if (items_) items_->reload();
  writeStatus();
}

void BhaPages::bitDataShown() {
  if (info_) info_->updateBitInfo();
}

void BhaPages::updateJetLabels() { bitDataShown(); }

void BhaPages::writeStatus() {
  if (!info_ || !items_) return;
  // Without a list source the total shows as 0.
  const int count = info_->bhaRows() ? info_->bhaRows()->recordCount() : 0;
  if (areas_.bhaStatus)
    areas_.bhaStatus->setText(QStringLiteral("BHA # ") + Str(info_->bha()) + QStringLiteral(" of ") +
                              QString::number(count));
  if (areas_.weightStatus) areas_.weightStatus->setText(items_->weightText());
}

}  // namespace kelvane::bha
