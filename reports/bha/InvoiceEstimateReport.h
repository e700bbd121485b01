#pragma once
// The invoice estimate summary: the job's cost lines condensed to one row per charge item and
// unit price on a customer form with the job's addresses, a page total and running sub-total
// on every page, the totals of the first eight pages on the first page, and boxes for
// signatures and a stamp. Every page says it is an estimate, not an invoice.
//
// Money is summed in whole cents, so that the totals are the sums of the amounts printed. The
// page totals come from the pages as they broke; those of the first page's table are written
// in once the last page is done.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include "reports/common/CommonReport.h"

namespace kelvane::bha {

class InvoiceEstimateReport : public reports::CommonReport {
 public:
  InvoiceEstimateReport();

  void ReportStart() override;
  void PageStart() override;
  void ReportEnd() override;
  bool FetchData() override;

  static constexpr int kLayoutWidth = 10800;
  // The page totals in cents, page by page, after a run.
  const QVector<qint64>& pageTotals() const { return pageCents_; }

 private:
  void PageHeader_Format();
  void PageFooter_Format();

  struct JobTexts {
    QString field, wellName, ddAddress, oilAddress, apiNumber, workOrder, section, rig, location, company, contract,
        dates;
  } job_;
  // One row per item identifier, description and unit price: the first and last date, the
  // summed units and the summed amounts of its lines, each line's amount under the line's
  // minimum and maximum charge as the cost detail and the daily reports have it, to the cent.
  struct SummaryRow {
    QVariant item, description, charge, first, last;
    double quantity;
    qint64 cents;
  };
  static QVector<SummaryRow> SummaryRows(const QSqlDatabase& db, const QString& jobId);

  QVector<qint64> pageCents_;
  qint64 runningCents_ = 0;
  QVector<SummaryRow> rows_;
  int next_ = 0;
};

}  // namespace kelvane::bha
