#pragma once
// Shipping tickets: a tblReturned row of one job (the ticket's job) with a five-digit number,
// a date, a sender and a receiver, and its tool lines in tblserreturnjob. Putting a tool on a
// ticket marks it as gone from its owner (`ON SITE` false in the ticket job's inventory);
// taking it off the ticket marks it as back.
//
// The rules without any window: numbering, creating a ticket with its parties, moving tools
// on and off a ticket, the parties' address lines, and the record sources of the lists and
// of the printed ticket.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "assets/MasterInventory.h"

namespace kelvane::assets {

inline const QString kTicketTable = QStringLiteral("tblReturned");
inline const QString kTicketLineTable = QStringLiteral("tblserreturnjob");

// The next number of a job's ticket series: the highest RETURN # that is a plain number,
// plus one, as "00000" (numbers that are not plain numbers are passed over). Empty when
// 99999 is taken: the series is full.
QString NextTicketNumber(const QSqlDatabase& db, const QString& job);
QString TicketSeriesFullMessage(const QString& job);
// Dates of tickets and lines are stored and shown as ISO dates.
inline const QString kTicketDateFormat = QStringLiteral("yyyy-MM-dd");

// One side of a ticket.
enum class Side { Sender, Receiver };
// Where a side's name and four address lines come from.
enum class PartyKind { Jobs, Addresses };

// The ticket's fields of one side: the name, then the four address lines.
const QStringList& PartyFields(Side side);
// A job as a party: Company, the lease or well (UNUSEDSTR2), Location, Rig Name.
QStringList JobPartyLines(const QSqlDatabase& db, const QString& jobId);
// An address-book row as a party: Address1, City, State, Country.
QStringList AddressPartyLines(const QSqlDatabase& db, qint64 addressId);
// The window's captions of a side's four lines, and the printed ticket's.
QStringList PartyLineCaptions(PartyKind kind);
QStringList ReportPartyCaptions(PartyKind kind);

// Appends a ticket of `ticketJob` under the next number, dated `date`, with the jobs
// `senderJob` and `receiverJob` as its parties (their names and address lines). The number
// is read and written under one write lock, so two programs never take the same one.
// Returns the number; empty when the series is full. Throws db::DbError.
QString CreateTicket(const QSqlDatabase& db, const QString& ticketJob, const QDate& date, const QString& senderJob,
                     const QString& receiverJob);

// A tool as the ticket lines and the inventory name it.
struct ToolKey {
  QString group;
  QString serial;
};

// write_records: `ON SITE` of the ticket job's inventory row of that tool. False when the
// job has no such tool.
bool WriteRecords(const QSqlDatabase& db, const QString& ticketJob, bool onSite, const QString& serial,
                  const QString& group);

// Puts tools on a ticket, all or none: a line per tool (with the ticket's number and date)
// and the tool marked as gone. A tool the ticket job's inventory does not hold gets no line
// and is listed in `notFound`.
struct MoveResult {
  int moved = 0;
  QList<ToolKey> notFound;
};
MoveResult MoveOntoTicket(const QSqlDatabase& db, const QString& ticketJob, const QString& number, const QDate& date,
                          const QList<ToolKey>& tools);
// Takes tools off a ticket, all or none: each tool marked as back and one of its lines on
// the ticket deleted. A line whose tool the inventory does not hold is still deleted and
// listed in `notFound`.
MoveResult MoveOffTicket(const QSqlDatabase& db, const QString& ticketJob, const QString& number,
                         const QList<ToolKey>& tools);
QString ToolsNotFoundMessage(const QList<ToolKey>& tools, const QString& ticketJob, bool ontoTicket);

// Messages of the ticket window.
inline const QString kNumberAndDateFirst = QStringLiteral(
    "You must first enter a Shipping Number and Date before transferring equipment to a shipping ticket");
inline const QString kNoToolsOnSite = QStringLiteral("There are no TOOLS registered as ON SITE");
inline const QString kCreateTicketFirst =
    QStringLiteral("Please create a new Ticket before attempting to update the address");
// The help shown when no row is selected: onto the ticket, or back to the tool list.
QString SelectionHelp(bool ontoTicket);

// "TOOLS ON SITE": from the job window (`jobOwnRows`) the ticket job's own rows on site,
// else the ticket job's rows assigned to `transferJob` that are still at the owner.
Query ToolsOnSiteSource(const QString& ticketJob, const QString& transferJob, bool jobOwnRows);
QString ToolsOnSiteCaption(const QString& ticketJob, const QString& inventoryOwner);
// The tickets of a job in number order, and the lines of one ticket.
Query TicketsSource(const QString& ticketJob);
Query TicketLinesSource(const QString& ticketJob, const QString& number);
// The printed ticket: the ticket with each line and the line's inventory row; a ticket
// without lines gives one row with the ticket alone, so that its head still prints.
Query TicketReportSource(const QString& ticketJob, const QString& number);

}  // namespace kelvane::assets
