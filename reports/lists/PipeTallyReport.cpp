/*
 * Prints one row per joint and keeps a running string length from row to row. ReportStart reads
 * four job figures into members, zeroes the running state and selects the joints in order.
 * formatDetail then runs as the detail section's format handler, adds a used joint's length to
 * pipeLength_ and derives three depths from it. Because the total lives in the object and not in
 * the data, rows have to arrive sorted by joint and be formatted once each.
 */
#include "reports/lists/PipeTallyReport.h"

#include <QSqlQuery>

#include "core/db/Database.h"
#include "core/format/FieldValue.h"
#include "core/format/Format.h"
#include "core/format/Number.h"
#include "core/session/Session.h"
#include "reports/common/ListPage.h"
#include "reports/daily/ReportDayRows.h"
#include "reports/lists/ListLayout.h"

namespace kelvane::lists {

using namespace reports;
using daily::Caption;
using daily::CodeValue;
using daily::Value;

PipeTallyReport::PipeTallyReport() : CommonReport(QStringLiteral("ActiveReport14")) {
  SetListMargins(*this);
  Section& ph = addSection(SectionKind::PageHeader, QStringLiteral("PageHeader"), 760);
  Caption(ph, QStringLiteral("capJob"), QStringLiteral("Job Number:"), 0, 40, 1100);
  // A long job number wraps before the BHA length's caption; the headings move down with it.
  CodeValue(ph, QStringLiteral("txtJob"), 1100, 40, 2240)->growWithText();
  // Four caption and value pairs, 1900 apart from 3400: a caption takes 900 and its value 700,
  // which leaves a gap of 300. The last pair starts at 9100 and ends at 10700.
  const struct {
    const char* cap;
    const char* name;
  } header[] = {{"BHA", "txtBHA"}, {"Kelly", "txtKelly"}, {"Sensor", "txtSensor"}, {"Start Depth", "txtStartDepth"}};
  int x = 3400;
  for (const auto& h : header) {
    Caption(ph, QStringLiteral("cap") + Text(h.name), Text(h.cap), x, 40, 900);
    CodeValue(ph, Text(h.name), x + 900, 40, 700)->alignment = Qt::AlignRight;
    x += 1900;
  }
  // One table drives both the headings and the detail cells, so they share left edge and width.
  // The widths add up to 10800; widening one column pushes the later ones to the right.
  const struct {
    const char* heading;
    const char* name;
    int w;
  } columns[] = {{"#", "txtJoint", 600},
                 {"OK?", "txtOK", 600},
                 {"Pipe", "txtPipe", 900},
                 {"+ BHA", "txtPlusBHA", 1100},
                 {"+ Kelly", "txtPlusKelly", 1100},
                 {"-Sensor", "txtSensorDepth", 1100},
                 {"Inc", "txtInc", 800},
                 {"Azm", "txtAzm", 800},
                 {"TFO", "txtTFO", 800},
                 {"WOB", "txtWOB", 800},
                 {"Comment", "txtComment", 2200}};
  Section& d = addSection(SectionKind::Detail, QStringLiteral("Detail"), kRow + 20);
  x = 0;
  int n = 0;
  for (const auto& c : columns) {
    Caption(ph, QStringLiteral("lblHeading%1").arg(n++), Text(c.heading), x, 440, c.w)->alignment = Qt::AlignHCenter;
    Label* cell = CodeValue(d, Text(c.name), x, 0, c.w);
    cell->alignment = Qt::AlignHCenter;
    x += c.w;
  }
  // Overrides the centring that the loop above gave to every cell.
  d.get<Label>(QStringLiteral("txtComment")).alignment = Qt::AlignLeft;
  ph.addLine(QStringLiteral("lineHeadings"), 0, 700, kListWidth, 700);
  d.onFormat = [this] { formatDetail(); };
  addSection(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
}

void PipeTallyReport::ReportStart() {
  SetPageFrame();
  Session& s = session();
  // Its own orientation, whatever the report before it left behind.
  StartOrientation(Orientation::Portrait, true);
  // Read after StartOrientation so that the height is that of the page in use. A paperHeight() of
  // 15840 gives (15840 - 10800) / 2 = 2520; at 10800 or less the footer gets no height instead of
  // a negative one.
  pageFooter()->height = std::max(0, (paperHeight() - 1350 - 9450) / 2);
  UseJobDatabase(*this);
  dataControl.recordSource = QStringLiteral("Select * from tbljobpipetally where JOBID = ? order by pipecnt");
  dataControl.parameters = {s.context.CurrentJobID};

  // Starting the report again must not carry on from the last run's total or row colour. The zeros
  // also stand when the job has no row, and the heading then prints them with an empty job number.
  bhaLength_ = kellyHeight_ = bitToSensor_ = startDepth_ = 0;
  pipeLength_ = 0;
  toggle_ = false;
  QString job;
  QSqlQuery q = db::Exec(daily::JobDatabase(), QStringLiteral("SELECT * FROM [tbljobdata] WHERE [JOBID] = ?"),
                         {s.context.CurrentJobID});
  if (q.next()) {
    job = GetFieldValue(q, 0).toString();
    bhaLength_ = Val(GetFieldValue(q, QStringLiteral("BHALENGTH")));
    kellyHeight_ = Val(GetFieldValue(q, QStringLiteral("KELLYHEIGHT")));
    bitToSensor_ = Val(GetFieldValue(q, QStringLiteral("BITTOSENSOR")));
    startDepth_ = Val(GetFieldValue(q, QStringLiteral("StartDepth")));
  }
  const QString f = QStringLiteral("0.00");
  get<Label>(QStringLiteral("txtJob")).text = job;
  get<Label>(QStringLiteral("txtBHA")).text = Format(bhaLength_, f);
  get<Label>(QStringLiteral("txtKelly")).text = Format(kellyHeight_, f);
  get<Label>(QStringLiteral("txtSensor")).text = Format(bitToSensor_, f);
  get<Label>(QStringLiteral("txtStartDepth")).text = Format(startDepth_, f);
}

// Fills the unbound cells of one row and moves the running state on, so the result depends on the
// rows formatted before it. A second call for the same used joint would add its length twice.
void PipeTallyReport::formatDetail() {
  auto label = [this](const char* name) -> Label& { return get<Label>(QString::fromLatin1(name)); };
  const bool used = Val(fieldValue(QStringLiteral("pipeflag"))) != 0;
  const QVariant joint = fieldValue(QStringLiteral("PIPECNT"));
  // A missing joint number leaves the cell empty, where converting it would print 0.
  label("txtJoint").text = joint.isValid() ? QString::number(joint.toLongLong()) : QString();
  label("txtOK").text = used ? QStringLiteral("OK") : QStringLiteral("NO");
  label("txtPipe").text = Format(fieldValue(QStringLiteral("MD")), QStringLiteral("#.00"));
  QColor color;
  if (used) {
    // With start depth 1000, BHA 50, kelly 12 and sensor 15, a first joint of 9.5 gives 1059.5,
    // 1071.5 and 1056.5. A second of 9.4 brings pipeLength_ to 18.9 and gives 1068.9, 1080.9 and
    // 1065.9.
    pipeLength_ += fieldNumber(QStringLiteral("MD"));
    const double bha = startDepth_ + pipeLength_ + bhaLength_;
    const double kelly = bha + kellyHeight_;
    const QString f = QStringLiteral("0.00");
    label("txtPlusBHA").text = Format(bha, f);
    label("txtPlusKelly").text = Format(kelly, f);
    label("txtSensorDepth").text = Format(kelly - bitToSensor_, f);
    // The label keeps its text between rows, so the note of an earlier laid out joint has to be
    // removed.
    label("txtComment").text.clear();
    // Flips on used joints only, so a laid out joint does not disturb the banding: used, used,
    // laid out, used prints white, yellow, red, white.
    toggle_ = !toggle_;
    color = toggle_ ? QColor(Qt::white) : kLightYellow;
  } else {
    // A laid out joint leaves pipeLength_ as it is, so the next used joint carries on from the
    // last used one.
    for (const char* name : {"txtPlusBHA", "txtPlusKelly", "txtSensorDepth"}) label(name).text = QStringLiteral("N/A");
    label("txtComment").text = Str(int(joint.toLongLong())) + QStringLiteral(" Layed out");
    color = kLightRed;
  }
  for (const char* name : {"txtJoint", "txtPipe", "txtPlusBHA", "txtPlusKelly", "txtSensorDepth", "txtInc", "txtAzm",
                           "txtComment", "txtOK"}) {
    label(name).backColor = color;
    label(name).backStyle = BackStyle::Opaque;
  }
}

}  // namespace kelvane::lists
