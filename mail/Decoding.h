#pragma once
// Turning the attachments of received mail into files: uuencoded blocks, Base64 and
// quoted-printable lines, and whole MIME messages split into their body text and files.
//
// Text is handled as 8-bit characters (one byte each), as it came off the wire; decoded
// data is written to files byte for byte. Every file is written through a temporary file and
// renamed, so a failed decode never leaves a half-written attachment behind, and every file
// name taken from a message is reduced to a plain name inside the target folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvane::mail {

// Decodes Base64 (RFC 2045) one line at a time; characters outside the alphabet are
// skipped, and a group left over at the end of a line is carried into the next line.
class Base64Decoder {
 public:
  QByteArray DecodeLine(const QByteArray& line);
  // Whatever is left of an incomplete group (padded as far as it goes).
  QByteArray Flush();

 private:
  quint32 bits_ = 0;
  int count_ = 0;
};

// Quoted-printable (RFC 2045) for one line: "=XX" becomes the byte, a line ending in "="
// is a soft break (softBreak set, no line end is due), trailing blanks are dropped.
QByteArray DecodeQuotedPrintableLine(const QByteArray& line, bool* softBreak = nullptr);

// One uuencoded line without its length character: each group of four characters gives
// three bytes (a short last group is completed with blanks); a backquote counts as a blank.
QByteArray UudecodeLine(const QByteArray& characters);

// The longest file name (in UTF-8 bytes) a received file gets: file systems take 255, and
// room is left for the " (2)" that makes a name unique.
constexpr int kMaxFileNameBytes = 240;

// The plain file name a name from a message is saved under: its last component (after any
// '/', '\' or drive letter), without control characters or surrounding blanks, leading colons
// made '_' (Qt reads a name starting with a colon as a built-in resource), its start cut when
// it is too long. Empty when no usable name is left (empty, ".", "..").
QString PlainFileName(const QString& name);

// The path a file named in a message is saved under: `folder`, a '/' and PlainFileName.
// Empty when no usable name is left or no folder is given.
QString AttachmentPath(const QString& folder, const QString& name);

// Whether `path` names an entry directly inside `folder` (not the folder itself, not a
// resource name, not above or below it).
bool LiesInFolder(const QString& folder, const QString& path);

// The path a received file is written under in `folder`: AttachmentPath, made unique so that
// nothing is ever written over: when the name (compared without regard to case) exists in the
// folder or is in `taken`, " (2)", " (3)" ... go before its extension. The chosen name is
// added to `taken` (lower case). Empty when no usable name is left.
QString UniqueAttachmentPath(const QString& folder, const QString& name, QStringList* taken = nullptr);

// Whether a received message is to be split as MIME: a "MIME" anywhere in it, a
// "Mime-Version:" header in any letter case, or a multipart content type.
bool IsMimeMessage(const QString& text);

// Where a uuencoded block starts: "begin", an octal file mode and the file name
// ("begin 644 name"). Returns the position of "begin" at or after `from` (-1 when none) and
// the name.
qsizetype FindUuencodedBlock(const QString& text, qsizetype from, QString* name = nullptr);

// MIME parts nested deeper than this are not read: a message built to nest thousands of
// levels must not exhaust the stack. The body says that such a part was not saved.
constexpr int kMaxMimeNesting = 64;

// Decodes the uuencoded block in the text file `input` into `output` (when empty: the name
// on the "begin" line, placed in the input's folder). 0 on success, else non-zero: the input
// cannot be read, it has no "begin " line, or the output cannot be written.
int UudecodeFile(const QString& input, const QString& output = QString(), QString* written = nullptr);

// Failure numbers of SplitMime (the Basic run-time numbers of the same failures).
constexpr int kBadFileName = 52;
constexpr int kFileNotFound = 53;
constexpr int kInputPastEnd = 62;
constexpr int kPathAccess = 75;

// The line the body gets (once) when a message has parts nested deeper than kMaxMimeNesting.
inline constexpr char kTooDeepNote[] = "[A part of this message was nested too deeply and was not saved.]";

struct MimeSplit {
  int result = 0;          // 0, or one of the failure numbers above
  QString error;           // the failure's description
  QByteArray body;         // text of the message's plain text parts, lines ending in CR LF
                           // (also on failure: the text read)
  QStringList savedNames;  // names of the files written, in the order they were written (also
                           // on failure: the files saved before it stay and are named)
};

// Walks the MIME message in the text file `input`: the text parts without a file name
// make the body; every part that names a file (filename= of its disposition, else name= of
// its content type) is decoded by its transfer encoding and written into `folder` under a
// name no file there has yet (UniqueAttachmentPath); a forwarded message part is marked in the
// body. Nothing is shown; the caller reports.
MimeSplit SplitMime(const QString& input, const QString& folder);

// The same on the message's bytes.
MimeSplit SplitMimeText(const QByteArray& message, const QString& folder);

}  // namespace kelvane::mail
