/*
 * Numbers, creates and fills shipping tickets in the database, and builds the queries that list
 * and print them. CreateTicket takes its number from NextTicketNumber and its party fields from
 * JobPartyLines, in the column order of PartyFields. Job and number then tie the tool lines to the
 * ticket, and the two Move functions pair those lines with the tool's ON SITE flag through
 * WriteRecords. No ticket is kept in memory between calls, so callers pass job and number each
 * time. The Source functions run nothing: they return SQL with its bound values.
 */
#include "assets/ShippingTickets.h"

#include "core/db/Database.h"

namespace kelvane::assets {

namespace {

// The highest number five digits can hold; once it is reached, NextTicketNumber gives no more.
constexpr int kLastNumber = 99999;

// Accepts the ASCII digits alone; QChar::isDigit would also accept digits of other scripts. An
// empty string, a sign or a blank inside fails, so "-5" and "1 2" are not plain.
bool isPlainNumber(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

QString lineOf(const QSqlQuery& q, int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); }

}  // namespace

QString NextTicketNumber(const QSqlDatabase& db, const QString& job) {
  // Read as numbers: in text order "100" sorts before "99", and a number the user typed
  // by hand ("A-7") is no step of the series.
  QSqlQuery q = db::Exec(db, QStringLiteral("SELECT [RETURN #] FROM [tblReturned] WHERE [Job ID] = ?"), {job});
  // Starting at zero gives a job without any plain number the ticket "00001".
  qint64 highest = 0;
  while (q.next()) {
    const QString n = q.value(0).toString().trimmed();
    // At most nine digits keeps toLongLong far from overflow; longer digit strings are passed
    // over. With "00099", "100" and "A-7" stored, highest ends at 100 and the result is "00101".
    if (!isPlainNumber(n) || n.size() > 9) continue;
    highest = std::max(highest, n.toLongLong());
  }
  // At least, not equal: a number typed by hand such as "123456" is plain and already beyond the
  // series.
  if (highest >= kLastNumber) return QString();
  // The leading zeros make text order the same as number order, which matters to the ORDER BY in
  // TicketsSource.
  return QStringLiteral("%1").arg(highest + 1, 5, 10, QLatin1Char('0'));
}

QString TicketSeriesFullMessage(const QString& job) {
  return QStringLiteral("The shipping numbers of job '") + job +
         QStringLiteral("' are used up: 99999 is the last one. No new ticket was made.");
}

// CreateTicket relies on this order: the name first, then the four strings in the order
// JobPartyLines returns them. The spelling varies from column to column, so the names can't be
// built from a prefix.
const QStringList& PartyFields(Side side) {
  static const QStringList sender = {QStringLiteral("ShippedFromName"), QStringLiteral("ShippedFromAddress1"),
                                     QStringLiteral("ShippedFromCity"), QStringLiteral("ShippedFromState"),
                                     QStringLiteral("ShippedFromCountry")};
  static const QStringList receiver = {QStringLiteral("Shipped to Name"), QStringLiteral("Shipped to Address1"),
                                       QStringLiteral("Shipped to City"), QStringLiteral("Shipped to State"),
                                       QStringLiteral("ShippedtoCountry")};
  return side == Side::Sender ? sender : receiver;
}

QStringList JobPartyLines(const QSqlDatabase& db, const QString& jobId) {
  QSqlQuery q = db::Exec(
      db, QStringLiteral("SELECT [Company], [UNUSEDSTR2], [Location], [Rig Name] FROM [tblJOB] WHERE [Job ID] = ?"),
      {jobId});
  // An unknown job still yields four strings. CreateTicket adds one value per string, so a shorter
  // list would leave fewer values than columns.
  if (!q.next()) return {QString(), QString(), QString(), QString()};
  return {lineOf(q, 0), lineOf(q, 1), lineOf(q, 2), lineOf(q, 3)};
}

QStringList AddressPartyLines(const QSqlDatabase& db, qint64 addressId) {
  QSqlQuery q =
      db::Exec(db, QStringLiteral("SELECT [Address1], [City], [State], [Country] FROM [tbkShipping] WHERE [ID] = ?"),
               {addressId});
  if (!q.next()) return {QString(), QString(), QString(), QString()};
  return {lineOf(q, 0), lineOf(q, 1), lineOf(q, 2), lineOf(q, 3)};
}

// Caption i belongs to line i of JobPartyLines or AddressPartyLines. Both kinds share the same
// four ticket columns: with a job as sender, ShippedFromCity holds the lease or well, not a city.
QStringList PartyLineCaptions(PartyKind kind) {
  if (kind == PartyKind::Addresses)
    return {QStringLiteral("Address1:"), QStringLiteral("City:"), QStringLiteral("State:"), QStringLiteral("Country:")};
  return {QStringLiteral("Company:"), QStringLiteral("Lease\\Well:"), QStringLiteral("Location:"),
          QStringLiteral("Rig:")};
}

QStringList ReportPartyCaptions(PartyKind kind) {
  if (kind == PartyKind::Addresses)
    return {QStringLiteral("Address:"), QStringLiteral("City:"), QStringLiteral("State:"), QStringLiteral("Country:")};
  return {QStringLiteral("Company:"), QStringLiteral("Lease/Well:"), QStringLiteral("Location:"),
          QStringLiteral("Rig:")};
}

QString CreateTicket(const QSqlDatabase& db, const QString& ticketJob, const QDate& date, const QString& senderJob,
                     const QString& receiverJob) {
  // The transaction takes the write lock before the numbers are read: another program
  // making a ticket meanwhile waits, then reads this ticket's number.
  db::Transaction transaction(db);
  const QString number = NextTicketNumber(db, ticketJob);
  // Leaves before the commit; no row has been written at this point.
  if (number.isEmpty()) return QString();
  // Fields and values are matched by position and must grow in step: three ticket columns plus
  // five per party make 13 of each.
  QStringList fields = {QStringLiteral("Job ID"), QStringLiteral("RETURN #"), QStringLiteral("Date Returned")};
  QVariantList values = {ticketJob, number, date.toString(kTicketDateFormat)};
  const struct {
    Side side;
    const QString& job;
  } parties[] = {{Side::Sender, senderJob}, {Side::Receiver, receiverJob}};
  for (const auto& p : parties) {
    const QStringList lines = JobPartyLines(db, p.job);
    fields << PartyFields(p.side);
    // The job number itself is stored as the party's name.
    values << p.job;
    for (const QString& l : lines) values << l;
  }
  QStringList quoted, marks;
  for (const QString& f : fields) {
    // The names hold blanks and "#", as in "RETURN #", and would not parse unquoted.
    quoted << db::QuoteIdentifier(f);
    marks << QStringLiteral("?");
  }
  db::Exec(db,
           QStringLiteral("INSERT INTO [tblReturned] (%1) VALUES (%2)")
               .arg(quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           values);
  transaction.commit();
  return number;
}

bool WriteRecords(const QSqlDatabase& db, const QString& ticketJob, bool onSite, const QString& serial,
                  const QString& group) {
  // If a job holds the same group and serial twice, the row with the lowest rowid is written and
  // the other keeps its flag. True is stored as -1, and readers test for <> 0. SQLite counts a
  // matched row as affected even when its value stays the same, so marking a tool gone twice still
  // returns true.
  QSqlQuery q =
      db::Exec(db,
               QStringLiteral("UPDATE [TBLJOBINVENTORY] SET [ON SITE] = ? WHERE rowid = (SELECT rowid FROM "
                              "[TBLJOBINVENTORY] WHERE [JOBID] = ? AND [Serial Number] = ? AND [TOOL GROUP] = ? "
                              "ORDER BY rowid LIMIT 1)"),
               {onSite ? -1 : 0, ticketJob, serial, group});
  return q.numRowsAffected() > 0;
}

MoveResult MoveOntoTicket(const QSqlDatabase& db, const QString& ticketJob, const QString& number, const QDate& date,
                          const QList<ToolKey>& tools) {
  MoveResult result;
  // One transaction spans the whole loop, so an error thrown halfway skips the commit for the
  // tools already handled too.
  db::Transaction transaction(db);
  for (const ToolKey& t : tools) {
    // The tool is marked first: a line for a tool the inventory does not hold would ship
    // nothing and leave the lists disagreeing.
    if (!WriteRecords(db, ticketJob, false, t.serial, t.group)) {
      // A missing tool doesn't stop the others; moved plus the size of notFound equals the number
      // of tools passed in.
      result.notFound << t;
      continue;
    }
    db::Exec(db,
             QStringLiteral("INSERT INTO [tblserreturnjob] ([JOB  ID], [RETURN #], [Date Returned], [SERIAL #], "
                            "[TOOL GROUP]) VALUES (?, ?, ?, ?, ?)"),
             {ticketJob, number, date.toString(kTicketDateFormat), t.serial, t.group});
    ++result.moved;
  }
  transaction.commit();
  return result;
}

MoveResult MoveOffTicket(const QSqlDatabase& db, const QString& ticketJob, const QString& number,
                         const QList<ToolKey>& tools) {
  MoveResult result;
  db::Transaction transaction(db);
  for (const ToolKey& t : tools) {
    // No continue here, unlike MoveOntoTicket: the delete below must run either way.
    if (!WriteRecords(db, ticketJob, true, t.serial, t.group)) result.notFound << t;
    QSqlQuery q =
        db::Exec(db,
                 QStringLiteral("DELETE FROM [tblserreturnjob] WHERE rowid = (SELECT rowid FROM [tblserreturnjob] "
                                "WHERE [JOB  ID] = ? AND [RETURN #] = ? AND [SERIAL #] = ? AND [TOOL GROUP] = ? "
                                "ORDER BY rowid LIMIT 1)"),
                 {ticketJob, number, t.serial, t.group});
    // Counts deleted lines, not inventory rows, so one tool can appear in both results. With two
    // tools on the ticket, one of them missing from the inventory, moved is 2 and notFound holds
    // 1.
    result.moved += q.numRowsAffected() > 0 ? 1 : 0;
  }
  transaction.commit();
  return result;
}

QString ToolsNotFoundMessage(const QList<ToolKey>& tools, const QString& ticketJob, bool ontoTicket) {
  QStringList names;
  for (const ToolKey& t : tools) names << t.group + QStringLiteral(" ") + t.serial;
  const QString owner = ticketJob == kMasterInventory ? QStringLiteral("the master inventory")
                                                      : QStringLiteral("the inventory of job ") + ticketJob;
  // The closing sentence has to match what the two moves do with a missing tool: one writes no
  // line, the other still deletes it.
  return QStringLiteral("These tools are not in ") + owner + QStringLiteral(":\r") + names.join(QLatin1Char('\r')) +
         (ontoTicket ? QStringLiteral("\rThey were not put on the ticket.")
                     : QStringLiteral("\rTheir lines were taken off the ticket."));
}

QString SelectionHelp(bool ontoTicket) {
  const QStringList lines = {
      ontoTicket ? QStringLiteral("You have not selected any records on the TOOL LIST to the right.")
                 : QStringLiteral("You have not selected any records on the TOOLS TO SEND list to the left."),
      QStringLiteral("To select a record(s) simply click to the left of the record"),
      QStringLiteral(" in the grey area so that the record background changes to a "),
      QStringLiteral("dark blue.  When you have selected all the records you are going"),
      ontoTicket ? QStringLiteral("to ship, press this button and they will be transfered to the")
                 : QStringLiteral("put back on the TOOL LIST, press this button and they will be transferred to the"),
      ontoTicket ? QStringLiteral("list on the left.") : QStringLiteral("list on the right.")};
  return lines.join(QLatin1Char('\r'));
}

// JOBID is the inventory a row belongs to, JOB NO the job its tool is assigned to. Values are
// bound by position, so their order must follow the question marks.
Query ToolsOnSiteSource(const QString& ticketJob, const QString& transferJob, bool jobOwnRows) {
  if (jobOwnRows)
    return {QStringLiteral("SELECT * FROM [TBLJOBINVENTORY] WHERE [ON SITE] <> 0 AND [JOBID] = ? "
                           "ORDER BY [TOOL GROUP], [SERIAL NUMBER]"),
            {ticketJob}};
  return {QStringLiteral("SELECT * FROM [TBLJOBINVENTORY] WHERE [ON SITE] <> 0 AND [JOBID] = ? AND [JOB NO] = ? "
                         "ORDER BY [TOOL GROUP], [SERIAL NUMBER]"),
          {ticketJob, transferJob}};
}

QString ToolsOnSiteCaption(const QString& ticketJob, const QString& inventoryOwner) {
  if (inventoryOwner == ticketJob) return QStringLiteral("Tools on Site in Master Inventory");
  return QStringLiteral("Tools on Site for Job #  :") + ticketJob;
}

Query TicketsSource(const QString& ticketJob) {
  return {QStringLiteral("SELECT * FROM [tblReturned] WHERE [Job ID] = ? ORDER BY [RETURN #]"), {ticketJob.trimmed()}};
}

// The line table spells its job column "JOB  ID" with two blanks, unlike "Job ID" in tblReturned;
// with one blank the column would not be found.
Query TicketLinesSource(const QString& ticketJob, const QString& number) {
  return {QStringLiteral("SELECT * FROM [TBLSERRETURNJOB] WHERE [JOB  ID] = ? AND [RETURN #] = ?"),
          {ticketJob.trimmed(), number.trimmed()}};
}

// With LEFT joins, a line whose tool has left the inventory still prints, its inventory columns
// NULL. The inventory is matched on the job too, since another job may hold a row with the same
// group and serial. Ordering by rowid prints the lines in the order they were added.
Query TicketReportSource(const QString& ticketJob, const QString& number) {
  return {
      QStringLiteral(
          "SELECT tblreturned.*, tbljobinventory.*, TBLSERRETURNJOB.* FROM [tblReturned] AS tblreturned "
          "LEFT JOIN [tblserreturnjob] AS TBLSERRETURNJOB ON tblreturned.[JOB ID] = TBLSERRETURNJOB.[JOB  ID] "
          "AND tblreturned.[RETURN #] = TBLSERRETURNJOB.[RETURN #] "
          "LEFT JOIN [TBLJOBINVENTORY] AS tbljobinventory ON TBLSERRETURNJOB.[TOOL GROUP] = tbljobinventory.[TOOL GROUP] "
          "AND TBLSERRETURNJOB.[SERIAL #] = tbljobinventory.[Serial Number] "
          "AND TBLSERRETURNJOB.[JOB  ID] = tbljobinventory.[JOBID] "
          "WHERE tblreturned.[JOB ID] = ? AND tblreturned.[RETURN #] = ? "
          "ORDER BY TBLSERRETURNJOB.rowid"),
      {ticketJob, number}};
}

}  // namespace kelvane::assets
