#pragma once
// Turning the attachments of received mail into files: uuencoded blocks, Base64 and
// quoted-printable lines, and whole MIME messages split into their body text and files.
//
// Messages are handled as bytes, as they came off the wire; decoded data is written to files
// byte for byte, and text is read in the charset the message gives it. Every file is written
// through a temporary file and renamed, so a failed decode never leaves a half-written
// attachment behind; it is renamed only to a name that no file has, and every file name
// taken from a message is reduced to a plain name inside the target folder.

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
// '/', '\' or drive letter), without control characters, unpaired surrogates or surrounding
// blanks, leading colons made '_' (Qt reads a name starting with a colon as a built-in
// resource), whole characters cut from its start when it is too long. Empty when no usable
// name is left (empty, ".", "..").
QString PlainFileName(const QString& name);

// Bytes as text in the named charset ("UTF-8", "ISO-8859-1", "utf-8*en" with a language).
// Without a charset, with one the system cannot decode, or with bytes the charset does not
// allow: UTF-8 when the bytes are valid UTF-8, else Latin-1 (one character per byte).
QString DecodeCharset(const QByteArray& bytes, const QByteArray& charset);

// The text of a header value or of a file name as a message's header gives it: RFC 2047
// encoded words ("=?UTF-8?B?...?=") decoded by their charsets (DecodeCharset); the 8-bit
// text around them is read as UTF-8 when it is valid UTF-8, else as Latin-1.
QString DecodeNameText(const QByteArray& raw);

// The file name a part's headers give (the values of its Content-Disposition and Content-Type
// headers): filename= of the disposition, else name= of the content type, each in any of its
// forms (RFC 2231 "filename*=UTF-8''%C3%9C...", its numbered continuations with or without a
// charset, plain or quoted text with encoded words), decoded to text. Null when neither header
// names a file; empty (not null) when one names it with nothing readable.
QString PartFileName(const QByteArray& disposition, const QByteArray& contentType);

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

// The path a received file without a usable name is saved under in `folder`: "attachment-N"
// with the extension of its media type ("application/pdf": ".pdf"; ".bin" when the type has
// none), N the first number that no file in the folder or in `taken` has (compared without
// regard to case). The chosen name is added to `taken`. Empty when no folder is given.
QString MadeUpAttachmentPath(const QString& folder, const QByteArray& mediaType, QStringList* taken = nullptr);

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
// cannot be read, it has no "begin " line, the output cannot be written, or a file has its
// name already (kFileAlreadyExists: it is never written over, and the caller can try the next
// free name). The output gets its name only once it is complete.
int UudecodeFile(const QString& input, const QString& output = QString(), QString* written = nullptr);

// Failure numbers of SplitMime and UudecodeFile (the Basic run-time numbers of the same
// failures).
constexpr int kNestedTooDeeply = 28;  // "Out of stack space"
constexpr int kBadFileName = 52;
constexpr int kFileNotFound = 53;
constexpr int kFileAlreadyExists = 58;
constexpr int kInputPastEnd = 62;
constexpr int kPathAccess = 75;

// The line the body gets (once) when a message has parts nested deeper than kMaxMimeNesting.
inline constexpr char kTooDeepNote[] = "[A part of this message was nested too deeply and was not saved.]";

struct MimeSplit {
  int result = 0;          // 0 when every part was saved or kept in the body, else the number of
                           // the first failure above
  QString error;           // the failures' descriptions, one line each, naming each part that
                           // was not saved
  QString body;            // text of the message's plain text parts, each read in its own
                           // charset (DecodeCharset), lines ending in CR LF, with a line for
                           // each file saved under a made-up name and each part not saved
                           // (also on failure: the text read)
  QStringList savedNames;  // names of the files written, in the order they were written (also
                           // on failure: every part that could be saved is)
};

// Walks the MIME message in the text file `input`. The plain text parts without a file name
// make the body. Every other part is saved into `folder`, decoded by its transfer encoding,
// under a name no file there has yet (UniqueAttachmentPath): the name its headers give
// (PartFileName), or a made-up one (MadeUpAttachmentPath) when they give none that is usable.
// Only a text part offered beside a plain text alternative is left: the body holds that text.
// A forwarded message part is marked in the body and walked as a message. A part that cannot
// be saved does not stop the others; it makes the result non-zero. Nothing is shown; the caller
// reports.
MimeSplit SplitMime(const QString& input, const QString& folder);

// The same on the message's bytes.
MimeSplit SplitMimeText(const QByteArray& message, const QString& folder);

}  // namespace kelvane::mail
