// Decoding of received mail: uuencoded lines and blocks, Base64 and quoted-printable lines,
// and MIME messages split into body text and files that stay inside their folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "mail/Decoding.h"
#include "mail/MailMessage.h"
#include "tests/support/TestSupport.h"

using namespace kelvane::mail;
using kelvane::test::ReadAll;
using kelvane::test::WriteAll;

namespace {

// Byte values 0 to 44 in order, 45 in all, which is what a full uuencoded line holds: its length
// character 'M' is 77, and 77 - 32 = 45.
QByteArray bytes0to44() {
  QByteArray b;
  for (int i = 0; i < 45; ++i) b.append(static_cast<char>(i));
  return b;
}

// The uuencoded form of bytes0to44(): 'M' for the length, then 15 groups of four characters. This
// writer uses a space for the value zero. The first group, space space $ ", gives 0, 0, 4, 2, and
// those 24 bits are the bytes 0, 1, 2.
const QByteArray kFullLine = "M  $\" P0%!@<(\"0H+# T.#Q 1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL";

}  // namespace

// The first character of a line less 32 is its byte count, and each group of four characters gives
// three bytes. In "#0V%T", '#' is 35 - 32 = 3, and 0V%T gives 16, 54, 5, 52, whose 24 bits are
// 0x43 0x61 0x74, "Cat". In "%__X 04( ", the count 5 drops the last byte of the second group. The
// expected value there needs its explicit size, since it holds a zero byte that would end a plain
// string.
TEST(Uudecode, LengthCharacterDecidesHowManyBytesAreWritten) {
  QTemporaryDir dir;
  struct Case {
    const char* what;
    QByteArray lines;
    QByteArray expected;
  };
  const Case cases[] = {
      {"full line of 45 bytes", kFullLine + "\r\n", bytes0to44()},
      {"number sign: 3 bytes", "#0V%T\r\n", "Cat"},
      {"high bytes and a short group", "%__X 04( \r\n", QByteArray("\xff\xfe\x00\x41\x42", 5)},
      {"backquote alone writes nothing", "`\r\n", QByteArray()},
      {"blank lines are skipped", "\r\n#0V%T\r\n   \r\n", "Cat"},
      // The length claims 45 bytes, the line holds only one group: no reading past it.
      {"length beyond the line", "M0V%T\r\n", "Cat"},
  };
  for (const Case& c : cases) {
    const QString in = dir.filePath(QStringLiteral("temp.txt"));
    // Each case decodes afresh: a decoded file is never written over.
    QFile::remove(dir.filePath(QStringLiteral("out.bin")));
    // The backquote line stands for a count of zero: 96 - 32 = 64, whose low six bits are 0. It
    // closes the data before "end".
    WriteAll(in, "begin 600 out.bin\r\n" + c.lines + "`\r\nend\r\n");
    QString written;
    // With no output path the decoder takes the name from the "begin" line and puts the file
    // beside the input, so the result lies in the temporary folder and not in the current one.
    ASSERT_EQ(UudecodeFile(in, QString(), &written), 0) << c.what;
    EXPECT_EQ(written, dir.filePath(QStringLiteral("out.bin"))) << c.what;
    EXPECT_EQ(ReadAll(written), c.expected) << c.what;
  }
  // UudecodeLine takes the groups without their length character, so a whole group gives its full
  // three bytes.
  EXPECT_EQ(UudecodeLine("0V%T"), QByteArray("Cat"));
}

// The name on the "begin" line comes from the sender, so just its last component counts. The cases
// after it cover input that gives no file: no "begin" line, no input file and a name with nothing
// usable in it.
TEST(Uudecode, BlockWithoutEndAndNamesThatTryToLeaveTheFolder) {
  QTemporaryDir dir;
  const QString sub = dir.filePath(QStringLiteral("program"));
  QDir().mkpath(sub);
  const QString in = sub + QStringLiteral("/temp.txt");

  // The receive window writes the block up to just before its "end".
  WriteAll(in, "begin 600 ../../escape.txt\r\n#0V%T\r\n");
  QString written;
  ASSERT_EQ(UudecodeFile(in, QString(), &written), 0);
  // "../../escape.txt" is cut down to "escape.txt" and lands beside the input. The block is also
  // accepted without an "end" line.
  EXPECT_EQ(written, sub + QStringLiteral("/escape.txt"));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("escape.txt"))));
  EXPECT_EQ(ReadAll(written), "Cat");

  WriteAll(in, "no block here\r\n");
  EXPECT_NE(UudecodeFile(in, sub + QStringLiteral("/x.bin")), 0);
  // A failed decode must not leave an empty output file, which the caller could take for a
  // received one.
  EXPECT_FALSE(QFile::exists(sub + QStringLiteral("/x.bin")));
  EXPECT_NE(UudecodeFile(sub + QStringLiteral("/missing.txt"), sub + QStringLiteral("/x.bin")), 0);

  WriteAll(in, "begin 600 ..\r\n#0V%T\r\n");
  // ".." names a folder and leaves no file name once it is cleaned, so decoding fails instead of
  // making up a name.
  EXPECT_NE(UudecodeFile(in), 0);
}

// A decoded block never takes the place of a file: the caller is told the name is taken and
// the file keeps its bytes, whether the name is given or comes from the "begin" line.
TEST(Uudecode, AnExistingFileIsNeverReplaced) {
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("temp.txt"));
  const QString kept = dir.filePath(QStringLiteral("survey.txt"));
  WriteAll(kept, "the survey already received");
  WriteAll(in, "begin 644 survey.txt\r\n#0V%T\r\n");
  // Both rounds aim at the same file: first by an explicit path, then by the null path that makes
  // the decoder use "survey.txt" from the "begin" line.
  for (const QString& output : {kept, QString()}) {
    SCOPED_TRACE(output.toStdString());
    QString written;
    EXPECT_EQ(UudecodeFile(in, output, &written), kFileAlreadyExists);
    // The written path stays empty on failure, so a caller cannot mistake the file that was
    // already there for the decoded one.
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(ReadAll(kept), "the survey already received");
  }
  // Hidden files are listed too, so a temporary file with a leading dot would show up here. The
  // comparison relies on the listing being sorted by name.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("survey.txt"), QStringLiteral("temp.txt")}))
      << "nothing half-written is left behind";
  const QString free = dir.filePath(QStringLiteral("survey (2).txt"));
  // An explicit path takes precedence over the name in the "begin" line, so the same block decodes
  // once the caller offers a free name.
  EXPECT_EQ(UudecodeFile(in, free), 0);
  EXPECT_EQ(ReadAll(free), "Cat");
}

// Both kinds of slash and a drive prefix are cut off, control characters are dropped, and a
// leading colon becomes an underscore while a later one stays, as in "day:2.txt". When nothing
// usable is left, as with "..", "x/" or "C:..", the path is empty and the caller must deal with
// it.
TEST(AttachmentNames, AlwaysAPlainNameInsideTheFolder) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"report.zip", "/f/report.zip"},
      {"../../etc/passwd", "/f/passwd"},
      {"C:\\TEMP\\day.htm", "/f/day.htm"},
      {"/abs/path.txt", "/f/path.txt"},
      {"..", ""},
      {"", ""},
      {"a\r\nb.txt", "/f/ab.txt"},
      {"C:..", ""},
      // Qt reads a name starting with a colon as a built-in resource.
      {":qzxmast.mdb", "/f/_qzxmast.mdb"},
      {"::x", "/f/__x"},
      {"dir/:temp.txt", "/f/_temp.txt"},
      {"C:\\:name", "/f/_name"},
      {"day:2.txt", "/f/day:2.txt"},
      {".", ""},
      {"\x01\x7f\x9b", ""},
      {"a\tb\x85.txt", "/f/ab.txt"},
      {"  .. ", ""},
      {"x/", ""},
  };
  for (const auto& c : cases) {
    // The folder is passed with its trailing slash and must not give a double one. fromLatin1
    // turns bytes such as 0x85 and 0x9b into the control characters U+0085 and U+009B, which the
    // cleaning has to drop as well.
    const QString path = AttachmentPath(QStringLiteral("/f/"), QString::fromLatin1(c.name));
    EXPECT_EQ(path, QString::fromLatin1(c.expected)) << c.name;
    // An empty path means that no name was usable. LiesInFolder refuses an empty path, so the
    // check applies just to real ones.
    if (!path.isEmpty()) {
      EXPECT_TRUE(LiesInFolder(QStringLiteral("/f"), path)) << c.name;
    }
  }
  EXPECT_EQ(AttachmentPath(QString(), QStringLiteral("a.txt")), QString()) << "no folder, no path";
  // A name too long for the file system keeps its beginning (a job number in front) and its
  // extension, and room for " (2)"; the middle is cut by whole characters.
  const QString longName = QStringLiteral("J-4711 ") + QString(300, QLatin1Char('x')) + QStringLiteral(".zip");
  // The limit counts UTF-8 bytes, not characters, because file systems commonly limit a name by
  // its bytes.
  EXPECT_EQ(PlainFileName(longName).toUtf8().size(), kMaxFileNameBytes);
  EXPECT_TRUE(PlainFileName(longName).startsWith(QStringLiteral("J-4711 xxx")));
  EXPECT_TRUE(PlainFileName(longName).endsWith(QStringLiteral("xxx.zip")));
  const QString accents = QStringLiteral("J-4711 ") + QString(150, QChar(0x00FC)) + QStringLiteral(".tar.gz");
  // ü takes two bytes, so the result has 7 + 113 * 2 + 7 = 240 bytes. The double extension
  // ".tar.gz" is kept whole, and no ü is cut in half.
  EXPECT_EQ(PlainFileName(accents),
            QStringLiteral("J-4711 ") + QString(113, QChar(0x00FC)) + QStringLiteral(".tar.gz"));
  // Just direct children of the folder count as inside it. The folder itself, a file in a
  // subfolder, a path that climbs out with ".." and a resource name are refused.
  for (const char* outside : {":res.txt", "/f", "/f/", "/f/a/b.txt", "/g/a.txt", "/f/..", ""})
    EXPECT_FALSE(LiesInFolder(QStringLiteral("/f"), QString::fromLatin1(outside))) << outside;
}

// Every attachment and uuencoded block is saved inside the folder under a plain name, even one
// that Qt would read as a resource name, and nothing is written where the program runs.
TEST(AttachmentNames, ANameStartingWithAColonIsSavedInsideTheFolder) {
  QTemporaryDir work;
  // The current directory belongs to the whole process, so it is put back at the end. The checks
  // between the change and that step are EXPECTs: a failing ASSERT would return early and leave
  // later tests in a deleted folder.
  const QString here = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(work.path()));
  QDir().mkpath(QStringLiteral("in"));
  const QString folder = work.filePath(QStringLiteral("in"));
  // This file lies in the current directory under the name that follows the colon. Reading it back
  // at the end shows that none of the saves below touched it.
  WriteAll(work.filePath(QStringLiteral("temp.txt")), "the program's own file");

  const MimeSplit split = SplitMimeText(
      "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=x\r\n\r\n"
      "--x\r\nContent-Disposition: attachment; filename=\":temp.txt\"\r\n\r\none\r\n"
      "--x\r\nContent-Type: application/octet-stream; name=\"::temp.txt\"\r\n\r\ntwo\r\n--x--\r\n",
      folder);
  EXPECT_EQ(split.result, 0) << split.error.toStdString();
  // Each leading colon becomes its own underscore, so ":temp.txt" and "::temp.txt" stay two
  // different names. The second one comes from the content type, as that part has no disposition.
  EXPECT_EQ(split.savedNames, (QStringList{"_temp.txt", "__temp.txt"}));
  // The line break before the next boundary stays in the saved data.
  EXPECT_EQ(ReadAll(folder + QStringLiteral("/_temp.txt")), "one\r\n");

  QStringList taken;
  // The split above already saved "_temp.txt" in this folder, so the cleaned name is taken and the
  // next free one gets " (2)" before its extension.
  const QString block = UniqueAttachmentPath(folder, QStringLiteral(":temp.txt"), &taken);
  EXPECT_EQ(block, folder + QStringLiteral("/_temp (2).txt"));
  EXPECT_TRUE(LiesInFolder(folder, block));
  WriteAll(work.filePath(QStringLiteral("block.txt")), "begin 644 :temp.txt\r\n#0V%T\r\n");
  EXPECT_EQ(UudecodeFile(work.filePath(QStringLiteral("block.txt")), block), 0);
  EXPECT_EQ(ReadAll(block), "Cat");
  QString written;
  // Without an output path the block goes beside block.txt, and its name from the "begin" line is
  // cleaned in the same way: the result is "_temp.txt" and not the program's "temp.txt".
  EXPECT_EQ(UudecodeFile(work.filePath(QStringLiteral("block.txt")), QString(), &written), 0);
  EXPECT_EQ(written, work.filePath(QStringLiteral("_temp.txt")));

  EXPECT_EQ(ReadAll(work.filePath(QStringLiteral("temp.txt"))), "the program's own file");
  QDir::setCurrent(here);
}

TEST(Base64AndQuotedPrintable, LinesDecodeWithGroupsAcrossLinesAndPadding) {
  // One decoder serves the whole run of lines, because it holds the unfinished group between
  // calls. A new message part needs a decoder with nothing left over.
  Base64Decoder d;
  EXPECT_EQ(d.DecodeLine("SGVsbG8s"), "Hello,");
  EXPECT_EQ(d.DecodeLine("IHdv"), " wo");
  EXPECT_EQ(d.DecodeLine("cmxk"), "rld");
  // A group cut by the line end is carried over.
  const QByteArray first = d.DecodeLine("YW");
  // "YW" and "Jj" make the group "YWJj". The first half is decoded in a statement of its own
  // because C++ does not fix the order in which the two sides of + are evaluated. Comparing the
  // sum leaves open which call gives out which byte.
  EXPECT_EQ(first + d.DecodeLine("Jj"), "abc");
  // Padding shortens the last group: "==" leaves one byte and "=" leaves two. The lines after it
  // show that the decoder goes on with a fresh group.
  EXPECT_EQ(d.DecodeLine("YQ=="), "a");
  EXPECT_EQ(d.DecodeLine("YWI="), "ab");
  EXPECT_EQ(d.DecodeLine("Y W\tJ j"), "abc");

  bool soft = false;
  // Spaces at the end of the line are dropped, since they may have been added on the way. The
  // escapes give raw bytes: converting them to text has to wait for the charset of the part.
  EXPECT_EQ(DecodeQuotedPrintableLine("a=3Db=C3=A9  ", &soft), QByteArray("a=b\xc3\xa9"));
  EXPECT_FALSE(soft);
  // A "=" at the very end is a soft break. It is taken off and reported through the flag, so that
  // the caller joins the next line without a line break.
  EXPECT_EQ(DecodeQuotedPrintableLine("long line=", &soft), "long line");
  EXPECT_TRUE(soft);
  // A "=" without two hex digits after it is kept as written, so badly encoded text loses nothing.
  // The flag pointer may be left out.
  EXPECT_EQ(DecodeQuotedPrintableLine("stray = and =Z"), "stray = and =Z");
}

namespace {

// The outer boundary "abc" is the beginning of the inner one, "abcdef", so comparing just the
// start of a line would end the outer part too early. The message also has folded headers, text
// before the first boundary and after the last, a part with two different names, and Base64 data
// spread over two lines.
const QByteArray kMultipart =
    "From: Rig 12 <rig12@example.com>\r\n"
    "Subject: Day summary\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/mixed;\r\n"
    "\tboundary=\"abc\"\r\n"
    "\r\n"
    "This is a multi-part message in MIME format.\r\n"
    "--abc\r\n"
    "Content-Type: multipart/alternative; boundary=abcdef\r\n"
    "\r\n"
    "--abcdef\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "Content-Transfer-Encoding: 7bit\r\n"
    "\r\n"
    "Line one\r\n"
    "Line two\r\n"
    "--abcdef\r\n"
    "Content-Type: text/html\r\n"
    "\r\n"
    "<p>Line one</p>\r\n"
    "--abcdef--\r\n"
    "--abc\r\n"
    "Content-Type: application/octet-stream; name=\"ignored.bin\"\r\n"
    "Content-Disposition: attachment;\r\n"
    " filename=\"../../TROVIX.ZIP\"\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "\r\n"
    "UEsDBAoAAAAA\r\n"
    "AAEC/w==\r\n"
    "--abc\r\n"
    "Content-Type: text/html; name=DAYSUM.HTM\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "\r\n"
    "<p>Depth =3D 1200 m, a very long line that was broken =\r\n"
    "by the sender</p>\r\n"
    "--abc--\r\n"
    "epilogue that is not a part\r\n";

}  // namespace

TEST(MimeSplit, MultipartGivesBodyAndFilesInsideTheFolder) {
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("program"));
  QDir().mkpath(program);
  WriteAll(program + QStringLiteral("/temp.txt"), kMultipart);

  // The message file lies in the same folder as the attachments, as it does when SplitMime reads
  // it from disk and saves the parts beside it.
  const MimeSplit split = SplitMime(program + QStringLiteral("/temp.txt"), program);
  ASSERT_EQ(split.result, 0) << split.error.toStdString();
  // Of the two alternatives the plain text becomes the body and the HTML one is dropped without
  // being saved. The lines before the first boundary and after the closing one are left out.
  EXPECT_EQ(split.body, "Line one\r\nLine two\r\n");
  // The file name of the disposition wins over "ignored.bin" in the content type and loses its
  // folders. The second HTML part has a name and is no alternative to the text, so it is saved as
  // a file.
  EXPECT_EQ(split.savedNames, (QStringList{QStringLiteral("TROVIX.ZIP"), QStringLiteral("DAYSUM.HTM")}));
  // Nine bytes come from the first Base64 line and four from the second, whose padding drops two.
  // The size is given because the data holds zero bytes.
  EXPECT_EQ(ReadAll(program + QStringLiteral("/TROVIX.ZIP")),
            QByteArray("PK\x03\x04\x0a\x00\x00\x00\x00\x00\x01\x02\xff", 13));
  // The soft break joins the two source lines with no line break between them, and "=3D" becomes
  // "=". The hard line break at the end remains.
  EXPECT_EQ(ReadAll(program + QStringLiteral("/DAYSUM.HTM")),
            "<p>Depth = 1200 m, a very long line that was broken by the sender</p>\r\n");
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("TROVIX.ZIP"))));
}

TEST(MimeSplit, SinglePartForwardedAndFailures) {
  QTemporaryDir dir;
  // A plain message with MIME headers and no parts is read to its end, not failed.
  MimeSplit plain = SplitMimeText(
      "Subject: x\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n\r\n"
      "Hello\r\nthere\r\n",
      dir.path());
  EXPECT_EQ(plain.result, 0);
  EXPECT_EQ(plain.body, "Hello\r\nthere\r\n");
  EXPECT_TRUE(plain.savedNames.isEmpty());

  MimeSplit forwarded = SplitMimeText(
      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nSee below\r\n"
      "--b\r\nContent-Type: message/rfc822\r\n\r\nSubject: inner\r\nContent-Type: text/plain\r\n\r\nInner text\r\n"
      "--b--\r\n",
      dir.path());
  EXPECT_EQ(forwarded.result, 0);
  // A forwarded message adds its text to the body after a separator line, and its own headers are
  // left out. It is not saved as a file.
  EXPECT_EQ(forwarded.body, "See below\r\n\r\n\r\n----------Forwarded Message Follows----------\r\n\r\nInner text\r\n");

  // A part with no closing boundary runs to the end of the message.
  MimeSplit open = SplitMimeText(
      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Disposition: attachment; filename=a.txt\r\n\r\n"
      "data\r\n",
      dir.path());
  EXPECT_EQ(open.result, 0);
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("a.txt"))), "data\r\n");

  // A part that cannot be written (its folder is gone) fails the split, which names it.
  MimeSplit unwritable = SplitMimeText(
      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Disposition: attachment; filename=a.txt\r\n\r\n"
      "data\r\n--b--\r\n",
      dir.filePath(QStringLiteral("gone")));
  // The folder "gone" was never made. The split does not create it but reports that the path
  // cannot be written.
  EXPECT_EQ(unwritable.result, kPathAccess);
  // Just the fixed beginning is compared, because the system's own wording of the cause follows
  // it.
  EXPECT_TRUE(unwritable.error.startsWith(QStringLiteral("The attachment a.txt could not be saved: ")))
      << unwritable.error.toStdString();
  EXPECT_TRUE(unwritable.savedNames.isEmpty());

  // A message file that cannot be found has its own result, so the caller can tell it from an
  // attachment that could not be saved.
  EXPECT_EQ(SplitMime(dir.filePath(QStringLiteral("missing.txt")), dir.path()).result, kFileNotFound);
}

TEST(MailMessage, ComposedMessageSplitsBackIntoItsTextAndFiles) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath(QStringLiteral("in")));
  QByteArray zip;
  // As 7 and 256 share no factor, i * 7 runs through all 256 byte values in 1000 steps. The
  // attachment therefore holds zero bytes, line breaks and bytes above 127.
  for (int i = 0; i < 1000; ++i) zip.append(static_cast<char>(i * 7));
  WriteAll(dir.filePath(QStringLiteral("TROVIX.ZIP")), zip);

  MailMessage m;
  // The umlaut, the comma and the quotes each need care in a "From" header: the first must be
  // encoded, and the others would otherwise be read as part of the address syntax.
  m.FromName = QStringLiteral("Müller, Rig \"12\"");
  m.FromAddress = QStringLiteral("rig12@example.com");
  // A line break inside a header value would begin a new header. Composing turns the CR and the LF
  // into a space each, which is why two spaces stand before "Bcc:" when the subject is read back.
  m.Subject = QStringLiteral("Daily\r\nBcc: injected@example.com");
  m.MessageText = QStringLiteral("Depth = 1200 m\nSee attachments.");
  m.Attachments.Add(dir.filePath(QStringLiteral("TROVIX.ZIP")), QStringLiteral(" 1"));
  // Boundary and date are passed in and not made up inside, so the composed message is the same on
  // each run.
  const QByteArray raw = ComposeMessage(m, {{QStringLiteral("Office"), QStringLiteral("office@example.com")}}, "=_b1",
                                        "Mon, 1 Jan 2024 10:00:00 +0000");
  EXPECT_FALSE(raw.contains("\r\nBcc:"));

  const MailMessage back = MailMessage::FromRaw(raw, 3, raw.size());
  EXPECT_EQ(back.FromName, m.FromName);
  EXPECT_EQ(back.FromAddress, m.FromAddress);
  EXPECT_EQ(back.Subject, QStringLiteral("Daily  Bcc: injected@example.com"));
  EXPECT_EQ(back.MessageDate, QStringLiteral("Mon, 1 Jan 2024 10:00:00 +0000"));

  // The parts go to the subfolder "in", because the original TROVIX.ZIP lies in the outer folder
  // and would force the saved copy to be named "TROVIX (2).ZIP".
  const MimeSplit split = SplitMimeText(raw, dir.filePath(QStringLiteral("in")));
  ASSERT_EQ(split.result, 0);
  // The bare "\n" of the composed text comes back as "\r\n", and the text gains a line break at
  // its end. The "=" must survive the transfer encoding.
  EXPECT_EQ(split.body, "Depth = 1200 m\r\nSee attachments.\r\n");
  EXPECT_EQ(split.savedNames, QStringList{QStringLiteral("TROVIX.ZIP")});
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("in/TROVIX.ZIP"))), zip);

  AttachmentList list;
  list.Add(QStringLiteral("/p/TROVIX.ZIP"), QStringLiteral("/p/TROVIX.ZIP"));
  // Remove ignores case when it looks for an entry, so "Trovix.zip" finds "TROVIX.ZIP".
  EXPECT_TRUE(list.Remove(QStringLiteral("/p/Trovix.zip")));
  EXPECT_EQ(list.Count(), 0);
}

// A part nested past the limit, or one that cannot be written, is named in the body as not
// saved and fails the split, which still gives the text it read.
TEST(SplitMime, WhatWasNotSavedIsSaidInTheBody) {
  QTemporaryDir out;
  QByteArray deep =
      "Content-Type: multipart/mixed; boundary=top\r\n\r\n--top\r\nContent-Type: text/plain\r\n\r\n"
      "Surveys attached.\r\n--top\r\n";
  // Five levels more than the limit put the file well out of reach. Each level has its own
  // boundary, so the levels cannot be closed by one another.
  for (int i = 0; i < kMaxMimeNesting + 5; ++i)
    deep += "Content-Type: multipart/mixed; boundary=\"n" + QByteArray::number(i) + "\"\r\n\r\n--n" +
            QByteArray::number(i) + "\r\n";
  deep += "Content-Disposition: attachment; filename=survey.svy\r\n\r\ndata\r\n";
  const MimeSplit tooDeep = SplitMimeText(deep, out.path());
  EXPECT_EQ(tooDeep.result, kNestedTooDeeply);
  EXPECT_EQ(tooDeep.error, QStringLiteral("A part of this message was nested too deeply and was not saved."));
  EXPECT_TRUE(tooDeep.savedNames.isEmpty());
  // The note stands where the deep part was, after a blank line, and the text read before it is
  // kept.
  EXPECT_EQ(tooDeep.body, QByteArray("Surveys attached.\r\n\r\n") + kTooDeepNote + "\r\n");
  EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("survey.svy"))));

  const MimeSplit failed = SplitMimeText(
      "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\nBefore.\r\n"
      "--x\r\nContent-Disposition: attachment; filename=\"b.bin\"\r\n\r\nb\r\n"
      "--x\r\nContent-Type: text/plain\r\n\r\nAfter.\r\n--x--\r\n",
      out.filePath(QStringLiteral("gone")));
  // The failure of the middle part does not stop the reading: the text after it is still in the
  // body, although the split as a whole reports the error.
  EXPECT_EQ(failed.result, kPathAccess);
  // The beginning and the end of the note are checked apart, because the system's wording of the
  // cause stands between them.
  EXPECT_TRUE(failed.body.startsWith("Before.\r\n\r\n[The attachment b.bin was not saved: "))
      << failed.body.toStdString();
  EXPECT_TRUE(failed.body.endsWith(".]\r\nAfter.\r\n")) << failed.body.toStdString();
}

// A part that cannot be written for want of room (here a limit on the size of the program's
// files, which fails a write part-way as a full disk does) is told with the system's cause, and
// nothing of it is left in the folder.
TEST(SplitMime, AWriteThatFailsPartWayNamesTheCause) {
  QTemporaryDir out;
  // Four times the limit set below, so the write starts well and breaks off later. toBase64 puts
  // the data on one line of 349,528 characters, which the decoder must also take.
  const QByteArray big(256 * 1024, 'b');
  const QByteArray message =
      "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\n"
      "Log.\r\n--x\r\nContent-Disposition: attachment; filename=\"big.bin\"\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n" +
      big.toBase64() + "\r\n--x--\r\n";
  // Declared outside the block so that the result outlives the limit. The limit holds just while
  // the message is split and does not disturb the checks that follow.
  MimeSplit split;
  {
    const kelvane::test::FileSizeLimit full(64 * 1024);
    split = SplitMimeText(message, out.path());
  }
  EXPECT_EQ(split.result, kPathAccess);
  // A write past the file size limit fails with EFBIG. Its text comes from the C library in the
  // encoding of the locale, hence fromLocal8Bit.
  EXPECT_EQ(split.error, QStringLiteral("The attachment big.bin could not be saved: ") +
                             QString::fromLocal8Bit(std::strerror(EFBIG)));
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(SplitMime, DeepNestingIsReadWithoutExhaustingTheStack) {
  // 20,000 forwarded messages inside each other, and 20,000 multiparts inside each other, with
  // a file at the bottom: read without a crash, the deep part named as not saved.
  QByteArray forwarded;
  for (int i = 0; i < 20000; ++i) forwarded += "Content-Type: message/rfc822\r\n\r\n";
  forwarded += "Content-Type: text/plain\r\n\r\nbottom\r\n";
  QByteArray multipart;
  for (int i = 0; i < 20000; ++i)
    multipart += "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(i) + "\"\r\n\r\n--b" +
                 QByteArray::number(i) + "\r\n";
  multipart += "Content-Disposition: attachment; filename=deep.bin\r\n\r\nx\r\n";
  // Forwarded messages and multiparts nest in different ways, so both must count towards the same
  // limit. A depth that grew with the message would let one mail use up the stack.
  for (const QByteArray& message : {forwarded, multipart}) {
    QTemporaryDir out;
    const MimeSplit split = SplitMimeText(message, out.path());
    EXPECT_EQ(split.result, kNestedTooDeeply);
    EXPECT_TRUE(split.savedNames.isEmpty());
    EXPECT_TRUE(split.body.contains(kTooDeepNote));
  }
}

TEST(SplitMime, NamesAreMadeUniqueAgainstTheFolderAndTheMessage) {
  QTemporaryDir out;
  WriteAll(out.filePath("Report.txt"), "old");
  const QByteArray message =
      "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=x\r\n\r\n"
      "--x\r\nContent-Disposition: attachment; filename=report.txt\r\n\r\none\r\n"
      "--x\r\nContent-Disposition: attachment; filename=REPORT.TXT\r\n\r\ntwo\r\n"
      "--x\r\nContent-Disposition: attachment; filename=report.txt\r\n\r\nthree\r\n"
      "--x\r\nContent-Disposition: attachment; filename=pack.tar.gz\r\n\r\nfour\r\n--x--\r\n";
  const MimeSplit split = SplitMimeText(message, out.path());
  ASSERT_EQ(split.result, 0);
  // Names are compared without regard to case, as some file systems do. "report.txt" clashes with
  // the existing "Report.txt" and gets (2). "REPORT.TXT" clashes with both and gets (3), and the
  // third part gets (4). The sender's own spelling is kept in the saved name.
  EXPECT_EQ(split.savedNames, (QStringList{"report (2).txt", "REPORT (3).TXT", "report (4).txt", "pack.tar.gz"}));
  EXPECT_EQ(ReadAll(out.filePath("Report.txt")), "old");
  EXPECT_EQ(ReadAll(out.filePath("report (2).txt")), "one\r\n");
  EXPECT_EQ(ReadAll(out.filePath("REPORT (3).TXT")), "two\r\n");
  EXPECT_EQ(ReadAll(out.filePath("report (4).txt")), "three\r\n");

  // A second message with the same archive gets the next free name.
  const MimeSplit again = SplitMimeText(
      "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Disposition: attachment; "
      "filename=pack.tar.gz\r\n\r\nfive\r\n--x--\r\n",
      out.path());
  // The number goes before the whole double extension, so the file is still recognised as a
  // ".tar.gz".
  EXPECT_EQ(again.savedNames, QStringList{"pack (2).tar.gz"});

  // A part that cannot be saved after one that was: both are told.
  QByteArray deep =
      "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Disposition: attachment; filename=a.bin\r\n\r\n"
      "a\r\n--x\r\n";
  for (int i = 0; i < kMaxMimeNesting + 1; ++i)
    deep += "Content-Type: multipart/mixed; boundary=\"n" + QByteArray::number(i) + "\"\r\n\r\n--n" +
            QByteArray::number(i) + "\r\n";
  const MimeSplit failed =
      SplitMimeText(deep + "Content-Disposition: attachment; filename=b.bin\r\n\r\nb\r\n", out.path());
  EXPECT_EQ(failed.result, kNestedTooDeeply);
  // A failed split still lists what it saved before the failure. A caller must not take the error
  // to mean that the folder is unchanged.
  EXPECT_EQ(failed.savedNames, QStringList{"a.bin"});
}

namespace {

// A message with a text part and the given attachment parts (header lines each; the part's data
// follows as Base64). Part i carries "%PDF part i".
QByteArray messageWithParts(const QList<QByteArray>& partHeaders) {
  QByteArray m =
      "From: rig12@example.com\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"p\"\r\n\r\n"
      "--p\r\nContent-Type: text/plain\r\n\r\nSee attached.\r\n";
  // The headers passed in must end with a line break, because the transfer encoding is added right
  // after them and then the empty line that begins the data. The payload holds the part's number,
  // so a mix-up between files would show.
  for (qsizetype i = 0; i < partHeaders.size(); ++i)
    m += "--p\r\n" + partHeaders.at(i) + "Content-Transfer-Encoding: base64\r\n\r\n" +
         ("%PDF part " + QByteArray::number(i)).toBase64() + "\r\n";
  return m + "--p--\r\n";
}

}  // namespace

// However a sender writes the name of an attachment, the attachment is saved, under its name
// when one can be read and under a made-up one when none can, and the others with it.
TEST(SplitMime, EveryAttachmentIsSavedWhateverFormItsNameTakes) {
  // With four bytes for the leading character and four for ".pdf", 233 letters make 241 bytes, one
  // more than the 240 that the expected names have. The two long names differ just in that first
  // character, so a cut or lossy conversion there would make them clash.
  const QString x233(233, QLatin1Char('x'));
  // Numbered pieces of a name are joined by number, not by place: *0 gives "Übersicht ", *1 gives
  // "Juli – " with the charset named in *0, and *2 has no star at its end and is taken as it
  // stands. Made-up names take their extension from the content type, and their number is not the
  // part's position: the first and third part of one case are attachment-1.bin and
  // attachment-1.png. Literals are split after some escapes because a following "b" or "c" would
  // be read as another hex digit.
  const struct Case {
    const char* what;
    QList<QByteArray> parts;
    QStringList names;
    const char* inBody;  // a line the body must hold, or nullptr
  } cases[] = {
      {"extended name with its charset",
       {"Content-Type: application/pdf\r\nContent-Disposition: attachment; filename*=UTF-8''%C3%9Cbersicht.pdf\r\n"},
       {QStringLiteral("Übersicht.pdf")},
       nullptr},
      {"name in quoted continuations",
       {"Content-Type: application/pdf\r\nContent-Disposition: attachment;\r\n filename*0=\"Bohrbericht Nord \";\r\n"
        " filename*1=\"Abschnitt 12.pdf\"\r\n"},
       {QStringLiteral("Bohrbericht Nord Abschnitt 12.pdf")},
       nullptr},
      {"continuations with charset and language, written out of order",
       {"Content-Type: application/pdf\r\nContent-Disposition: attachment;\r\n filename*1*=Juli%20%E2%80%93%20;\r\n"
        " filename*0*=utf-8'de'%C3%9Cbersicht%20;\r\n filename*2=\"Bohrung 7.pdf\"\r\n"},
       {QStringLiteral("Übersicht Juli – Bohrung 7.pdf")},
       nullptr},
      {"extended Latin-1 name of the content type",
       {"Content-Type: application/pdf; name*=iso-8859-1''%DCbersicht.pdf\r\n"},
       {QStringLiteral("Übersicht.pdf")},
       nullptr},
      {"encoded word in the disposition's file name",
       {"Content-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"=?UTF-8?B?w5xiZXJzaWNodC5wZGY=?=\"\r\n"},
       {QStringLiteral("Übersicht.pdf")},
       nullptr},
      {"encoded words of two charsets in the content type's name",
       {"Content-Type: application/pdf;\r\n name=\"=?ISO-8859-1?Q?=DCbersicht_Juli?= =?UTF-8?Q?_=E2=80=93_7.pdf?=\"\r\n"},
       {QStringLiteral("Übersicht Juli – 7.pdf")},
       nullptr},
      {"8-bit names in UTF-8 and in Latin-1",
       {"Content-Disposition: attachment; filename=\"\xC3\x9C"
        "bersicht.pdf\"\r\n",
        "Content-Disposition: attachment; filename=\"Bohrl\xF6"
        "cher.pdf\"\r\n"},
       {QStringLiteral("Übersicht.pdf"), QStringLiteral("Bohrlöcher.pdf")},
       nullptr},
      {"PDF part without a name",
       {"Content-Type: application/pdf\r\nContent-Disposition: attachment\r\n"},
       {QStringLiteral("attachment-1.pdf")},
       "attachment-1.pdf"},
      {"HTML part that is no alternative to the text",
       {"Content-Type: text/html; charset=UTF-8\r\n"},
       {QStringLiteral("attachment-1.html")},
       "attachment-1.html"},
      {"multipart part whose boundary never comes",
       {"Content-Type: multipart/mixed; boundary=\"zz\"\r\n"},
       {QStringLiteral("attachment-1.bin")},
       "attachment-1.bin"},
      {"unusable names beside a good one",
       {"Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"..\"\r\n",
        "Content-Disposition: attachment; filename=survey.svy\r\n", "Content-Type: image/png; name=\"   \"\r\n"},
       {QStringLiteral("attachment-1.bin"), QStringLiteral("survey.svy"), QStringLiteral("attachment-1.png")},
       "attachment-1.png"},
      {"long names starting with a character outside the BMP",
       {"Content-Disposition: attachment; filename=\"\xF0\x9F\x98\x80" + x233.toLatin1() + ".pdf\"\r\n",
        "Content-Disposition: attachment; filename=\"\xF0\x9F\x98\x81" + x233.toLatin1() + ".pdf\"\r\n"},
       {QStringLiteral("\U0001F600") + x233.left(232) + QStringLiteral(".pdf"),
        QStringLiteral("\U0001F601") + x233.left(232) + QStringLiteral(".pdf")},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir out;
    const MimeSplit split = SplitMimeText(messageWithParts(c.parts), out.path());
    EXPECT_EQ(split.result, 0) << split.error.toStdString();
    EXPECT_EQ(split.savedNames, c.names) << split.savedNames.join(QLatin1Char('|')).toStdString();
    // Bounded by both lists, so that a wrong number of saved names is reported above and does not
    // read past the end here.
    for (qsizetype i = 0; i < c.names.size() && i < split.savedNames.size(); ++i) {
      const QString path = out.filePath(split.savedNames.at(i));
      EXPECT_TRUE(LiesInFolder(out.path(), path));
      // The saved names follow the order of the parts, so the file at index i must hold the data
      // of part i.
      EXPECT_EQ(ReadAll(path), "%PDF part " + QByteArray::number(i));
    }
    // Nothing was written over: one file in the folder for each part.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), c.names.size());
    EXPECT_TRUE(split.body.startsWith("See attached.\r\n")) << split.body.toStdString();
    if (c.inBody) {
      EXPECT_TRUE(split.body.contains(c.inBody)) << split.body.toStdString();
    }
  }
}

// The text of a message reads as it was written: each text part by the charset it declares,
// after its transfer encoding; without one, UTF-8 when the bytes are UTF-8, else Latin-1.
TEST(SplitMime, TextPartsAreReadInTheirOwnCharset) {
  // Each character here exists in Latin-1, so toLatin1 loses nothing. The Latin-1 bytes are not
  // valid UTF-8: 0xDC would need a continuation byte after it but is followed by "b". That is what
  // makes the fallback to Latin-1 testable.
  const QString expected = QStringLiteral("Übersicht: 84 °C, ±0.5 m");
  const QByteArray utf8 = expected.toUtf8();
  const QByteArray latin1 = expected.toLatin1();
  // The headers must end with their own line break, as the empty line is added here. With no
  // headers at all the part begins with that empty line.
  auto part = [](const QByteArray& headers, const QByteArray& text) {
    return "--t\r\n" + headers + "\r\n" + text + "\r\n";
  };
  // Byte 0x80 is the euro sign in windows-1252 but a control character in Latin-1, so that case
  // shows the two are kept apart. The Base64 case expects no line break at the end, since just the
  // decoded bytes count and they hold none. In the last case each part is converted by itself
  // before the texts are joined.
  const struct Case {
    const char* what;
    QByteArray parts;
    QString body;
  } cases[] = {
      {"UTF-8 declared", part("Content-Type: text/plain; charset=UTF-8\r\n", utf8), expected + "\r\n"},
      {"ISO-8859-1 declared", part("Content-Type: text/plain; charset=\"iso-8859-1\"\r\n", latin1), expected + "\r\n"},
      {"windows-1252 declared", part("Content-Type: text/plain; charset=windows-1252\r\n", "Cost \x80 12"),
       QStringLiteral("Cost € 12\r\n")},
      {"none declared, valid UTF-8", part("Content-Type: text/plain\r\n", utf8), expected + "\r\n"},
      {"US-ASCII declared, UTF-8 written", part("Content-Type: text/plain; charset=us-ascii\r\n", utf8),
       expected + "\r\n"},
      {"none declared, not UTF-8", part("", latin1), expected + "\r\n"},
      {"UTF-8 declared, Latin-1 written", part("Content-Type: text/plain; charset=utf-8\r\n", latin1),
       expected + "\r\n"},
      // A character cut by a soft line break is whole again once the lines are joined.
      {"quoted-printable UTF-8",
       part("Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n",
            "=C3=\r\n=9Cbersicht: 84 =C2=B0C, =C2=B10.5 m"),
       expected + "\r\n"},
      {"Base64 ISO-8859-1",
       part("Content-Type: text/plain; charset=ISO-8859-1\r\nContent-Transfer-Encoding: base64\r\n", latin1.toBase64()),
       expected},
      {"two parts, two charsets",
       part("Content-Type: text/plain; charset=UTF-8\r\n", utf8) +
           part("Content-Type: text/plain; charset=ISO-8859-1\r\n",
                "Bohrl\xF6"
                "cher"),
       expected + "\r\n" + QStringLiteral("Bohrlöcher\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir out;
    const MimeSplit split = SplitMimeText(
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"t\"\r\n\r\n" + c.parts + "--t--\r\n",
        out.path());
    EXPECT_EQ(split.result, 0) << split.error.toStdString();
    EXPECT_TRUE(split.savedNames.isEmpty());
    EXPECT_EQ(split.body, c.body) << split.body.toStdString();
  }
}

// Subject and sender in raw 8-bit text are UTF-8 when they are valid UTF-8 (as mail programs
// now send them), else Latin-1; encoded words are read by their own charsets.
TEST(MailMessage, SubjectAndSenderReadAsTheyWereWritten) {
  // White space between two encoded words is dropped, so the space in "Übersicht Bohrlöcher" comes
  // from the underscore in the second word. Between an encoded word and plain text it stays, as in
  // "Re: Übersicht – Juli". A quoted sender loses the quotes but keeps its comma, and a bare
  // address gives an empty name.
  const struct Case {
    const char* what;
    QByteArray subject;
    QByteArray from;
    QString readSubject;
    QString readName;
    QString address = QStringLiteral("jg@example.com");
  } cases[] = {
      {"raw UTF-8",
       "\xC3\x9C"
       "bersicht 84 \xC2\xB0"
       "C \xE2\x80\x93 Juli",
       "\"Gro\xC3\x9F, J\xC3\xBCrgen\" <jg@example.com>", QStringLiteral("Übersicht 84 °C – Juli"),
       QStringLiteral("Groß, Jürgen")},
      {"raw Latin-1",
       "\xDC"
       "bersicht 84 \xB0"
       "C",
       "J\xFCrgen Gro\xDF <jg@example.com>", QStringLiteral("Übersicht 84 °C"), QStringLiteral("Jürgen Groß")},
      {"encoded words of two charsets",
       "=?UTF-8?Q?=C3=9Cbersicht?= =?ISO-8859-1?Q?_Bohrl=F6cher?=", "=?utf-8?B?SsO8cmdlbiBHcm/Dnw==?= <jg@example.com>",
       QStringLiteral("Übersicht Bohrlöcher"), QStringLiteral("Jürgen Groß")},
      {"an encoded word between raw UTF-8", "Re: =?UTF-8?B?w5xiZXJzaWNodA==?= \xE2\x80\x93 Juli",
       "\"M\xC3\xBCller\" <m@example.com>", QStringLiteral("Re: Übersicht – Juli"), QStringLiteral("Müller"),
       QStringLiteral("m@example.com")},
      {"an encoded word that says UTF-8 but holds Latin-1", "=?UTF-8?Q?Bohrl=F6cher?=", "<jg@example.com>",
       QStringLiteral("Bohrlöcher"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray raw = "From: " + c.from + "\r\nSubject: " + c.subject + "\r\nDate: Mon, 1 Jan 2024\r\n\r\nx\r\n";
    const MailMessage m = MailMessage::FromRaw(raw, 1, raw.size());
    EXPECT_EQ(m.Subject, c.readSubject);
    EXPECT_EQ(m.FromName, c.readName);
    EXPECT_EQ(m.FromAddress, c.address);
  }
}

TEST(ReceivedMail, MimeAndUuencodedBlocksAreRecognised) {
  // Header names and values are matched without regard to case, and the space after the colon may
  // be missing. A multipart content type is enough without a version header, but text/plain is
  // not, and the word "mime" in the body does not count.
  struct Case {
    const char* text;
    bool mime;
  } cases[] = {{"Subject: x\r\nMIME-Version: 1.0\r\n\r\nbody", true},
               {"Subject: x\r\nMime-Version: 1.0\r\n\r\nbody", true},
               {"Subject: x\r\nmime-version:1.0\r\n\r\nbody", true},
               {"Subject: x\r\nContent-Type: Multipart/Mixed; boundary=q\r\n\r\nbody", true},
               {"Subject: x\r\nContent-Type: text/plain\r\n\r\nmime is a word", false},
               {"Subject: x\r\n\r\nbegin 644 a.bin\r\n#0V%T\r\nend\r\n", false}};
  for (const Case& c : cases) EXPECT_EQ(IsMimeMessage(QString::fromLatin1(c.text)), c.mime) << c.text;

  QString name;
  // The result is the offset of the "begin" line: "Text" and its line break take six characters.
  EXPECT_EQ(FindUuencodedBlock("Text\r\nbegin 644 x.bin\r\n", 0, &name), 6);
  EXPECT_EQ(name, "x.bin");
  // The name runs to the end of the line, so spaces belong to it.
  EXPECT_EQ(FindUuencodedBlock("begin 600 old name.txt\r\n", 0, &name), 0);
  EXPECT_EQ(name, "old name.txt");
  // "BEGIN" in capitals, a mode of four digits and a line that ends in a bare LF are accepted too.
  EXPECT_EQ(FindUuencodedBlock("BEGIN 0755 run.sh\n", 0, &name), 0);
  // The word must stand at the start of a line and be followed by a mode, so ordinary sentences
  // with "begin" in them are not taken for a block. The result is then -1, and the name pointer
  // may be left out.
  EXPECT_EQ(FindUuencodedBlock("we begin 644 tomorrow\r\n", 0), -1);
  EXPECT_EQ(FindUuencodedBlock("begin here\r\n", 0), -1);
}
