/*
 * Lists recorded days under two nested groups, person outside and job inside, and closes both with
 * a count. The constructor lays out the sections and hooks two handlers: the job heading's keeps
 * the first row's date in firstDate_, and the job footer's prints that date beside the date of the
 * row then current. ReportStart picks the database and the query, then sets the widths of three
 * controls. Both dates rest on the query's sort order, since no code here compares days.
 */
#include "reports/lists/PersonnelReport.h"

#include "core/db/Database.h"
#include "core/format/Format.h"
#include "core/session/Session.h"
#include "reports/common/ListPage.h"
#include "reports/daily/ReportDayRows.h"
#include "reports/lists/ListLayout.h"

namespace kelvane::lists {

using namespace reports;
using daily::Caption;
using daily::CodeValue;
using daily::Value;

PersonnelReport::PersonnelReport() : CommonReport(QStringLiteral("PersonnelReport")) {
  SetListMargins(*this);
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 420);
  Band(ph, QStringLiteral("lblTitle"), QStringLiteral("Personnel Activity Report"), 40, 320)->alignment =
      Qt::AlignHCenter;

  Section& g1 =
      addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("GroupFooter1"), QStringLiteral("Name"), 340, 340);
  Field* name = g1.addField(QStringLiteral("txtName"), QStringLiteral("Name"), 0, 60, kListWidth, 260);
  name->font.size = 10;
  name->font.bold = true;
  name->backStyle = BackStyle::Opaque;
  name->backColor = QColor(0xE0, 0xE0, 0xE0);

  // Added after the name group, which makes it the inner level: a job worked by two people gets a
  // heading and a footer under both names.
  Section& g2 =
      addGroup(QStringLiteral("GroupHeader2"), QStringLiteral("GroupFooter2"), QStringLiteral("Job ID"), 500, 300);
  Caption(g2, QStringLiteral("capJob"), QStringLiteral("Job Number:"), 200, 40, 1200);
  Value(g2, QStringLiteral("txtJob"), QStringLiteral("Job ID"), 1400, 40, 3000)->font.bold = true;
  Caption(g2, QStringLiteral("lblFrom"), QStringLiteral("From"), 600, 280, 1400);
  Caption(g2, QStringLiteral("lblTo"), QStringLiteral("To"), 2000, 280, 2400);
  // Once per job (not again where the heading repeats on a new page): the job's first day.
  g2.onAfterPrint = [this] { firstDate_ = fieldValue(QStringLiteral("Date")); };

  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow);
  Value(d, QStringLiteral("txtDate"), QStringLiteral("Date"), 600, 0, 1400)->outputFormat =
      QStringLiteral("dd-mmm-yyyy");
  Value(d, QStringLiteral("txtPosition"), QStringLiteral("Position"), 2000, 0, 4000);

  // Rows come ordered by name, job and date: the group's first row holds its first day, its
  // last row (the current row of the footer) its last day.
  Section& f2 = *g2.partner();
  CodeValue(f2, QStringLiteral("txtFirstDay"), 600, 40, 1400)->font.bold = true;
  Caption(f2, QStringLiteral("capTo"), QStringLiteral("To"), 2000, 40, 300);
  CodeValue(f2, QStringLiteral("txtLastDay"), 2300, 40, 1400)->font.bold = true;
  Caption(f2, QStringLiteral("capJobDays"), QStringLiteral("Total Days for Job:"), 4000, 40, 1800);
  // Counts rows, not the span between the two dates: rows for 1, 2 and 5 March give a total of 3.
  GroupSum(f2, QStringLiteral("txtJobDays"), QStringLiteral("Date"), QStringLiteral("GroupHeader2"), 5800, 40, 1000,
           SummaryFunc::Count)
      ->alignment = Qt::AlignLeft;
  // These labels are not bound to a column, so the footer writes them itself. The heading has
  // printed by then, so firstDate_ already belongs to this job; a job with one row shows the same
  // day twice.
  f2.onFormat = [this] {
    const QString f = QStringLiteral("dd-mmm-yyyy");
    get<Label>(QStringLiteral("txtFirstDay")).text = Format(firstDate_, f);
    get<Label>(QStringLiteral("txtLastDay")).text = Format(fieldValue(QStringLiteral("Date")), f);
  };

  Section& f1 = *g1.partner();
  f1.addLine(QStringLiteral("linePerson"), 0, 20, kListWidth, 20);
  Caption(f1, QStringLiteral("capPersonDays"), QStringLiteral("Total days for:"), 0, 60, 1400);
  Value(f1, QStringLiteral("txtPersonName"), QStringLiteral("Name"), 1400, 60, 3000)->font.bold = true;
  GroupSum(f1, QStringLiteral("txtPersonDays"), QStringLiteral("Date"), QStringLiteral("GroupHeader1"), 4400, 60, 1000,
           SummaryFunc::Count)
      ->alignment = Qt::AlignLeft;
}

void PersonnelReport::ReportStart() {
  SetPageFrame();
  UseJobDatabase(*this);
  // The personnel dialog makes the table; before it ever ran there is nothing to list.
  const bool made = db::TableExists(daily::JobDatabase(), QStringLiteral("TblPersonnel"));
  // The sort follows the group nesting; without it a person or job could break into several groups
  // with wrong first and last days. There is no filter on the current job. The fallback has no
  // rows but keeps the column names the fields are bound to.
  dataControl.recordSource =
      made ? QStringLiteral("Select * from TblPersonnel order by [Name],[Job Id],[Date]")
           : QStringLiteral("SELECT NULL AS [Name], NULL AS [Position], NULL AS [Job Id], NULL AS [Date] WHERE 0");
  dataControl.parameters.clear();
  StartOrientation(Orientation::Portrait, true);
  // Done after StartOrientation, so the widths are worked out with the page already set up. The
  // names must match those given in the constructor.
  for (const char* name : {"txtJobDays", "txtName", "lblTitle"}) {
    Control& c = *control(QString::fromLatin1(name));
    c.width = RightEdgeWidth(c);
  }
}

}  // namespace kelvane::lists
