// Received mail: MIME messages split into body and files, and uuencoded blocks decoded. Every
// file is written inside the received-mail folder under the name reported, and nowhere else.
//
// The first byte of an input chooses the reader: even, the MIME splitter; odd, the uuencoded
// blocks as the receive window finds and decodes them.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "mail/Decoding.h"
#include "mail/MailMessage.h"
#include "tests/fuzz/FuzzTarget.h"

namespace kelvane::fuzz {
namespace {

QString folder() { return Scratch() + QStringLiteral("/work/ReceivedMail"); }
QString work() { return Scratch() + QStringLiteral("/work"); }

// Every file below the work folder, and the files where the program runs (the scratch
// folder), by path.
QSet<QString> filesBelow(const QString& dir) {
  QSet<QString> files;
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files.insert(it.next());
  for (const QString& f : QDir::current().entryList(QDir::Files | QDir::Hidden | QDir::System))
    files.insert(QDir::current().absoluteFilePath(f));
  return files;
}

void freshFolders() {
  QDir(work()).removeRecursively();
  QDir().mkpath(folder());
}

// Files that appeared other than `allowed` break the promise.
void onlyThese(const QSet<QString>& before, const QSet<QString>& allowed) {
  for (const QString& f : filesBelow(work()))
    FUZZ_CHECK(before.contains(f) || allowed.contains(f), QStringLiteral("a file was written outside its place: ") + f);
}

void splitMime(const QByteArray& message) {
  freshFolders();
  const QSet<QString> before = filesBelow(work());
  const mail::MimeSplit split = mail::SplitMimeText(message, folder());
  // Subject and sender are read from the same bytes (for the sanitizers: no promise beyond).
  static_cast<void>(mail::MailMessage::FromRaw(message, 1, message.size()));
  QSet<QString> allowed;
  for (const QString& name : split.savedNames) {
    const QString path = folder() + QLatin1Char('/') + name;
    FUZZ_CHECK(mail::LiesInFolder(folder(), path), QStringLiteral("saved name outside its folder: ") + name);
    FUZZ_CHECK(QFileInfo(path).isFile(), QStringLiteral("a name reported saved is not there: ") + name);
    // The name reported is the name on the disk: no half character the file system replaces.
    FUZZ_CHECK(QFile::decodeName(QFile::encodeName(name)) == name && QFile::encodeName(name).size() <= 255,
               QStringLiteral("a saved name is not the name on the disk: ") + name);
    allowed.insert(path);
  }
  FUZZ_CHECK(QSet<QString>(split.savedNames.begin(), split.savedNames.end()).size() == split.savedNames.size(),
             "one name reported twice");
  FUZZ_CHECK((split.result == 0) == split.error.isEmpty(), "a failure comes with its description");
  onlyThese(before, allowed);
}

// As the receive window does: each block from its "begin" line to its "end" line is decoded
// under a unique name inside the folder.
void decodeBlocks(const QByteArray& message) {
  freshFolders();
  const QSet<QString> before = filesBelow(work());
  const QString text = QString::fromLatin1(message);
  QSet<QString> allowed;
  QStringList taken;
  const QString scratch = work() + QStringLiteral("/temp.txt");
  allowed.insert(scratch);
  qsizetype start = 0;
  for (int blocks = 0; blocks < 20; ++blocks) {
    QString name;
    const qsizetype p = mail::FindUuencodedBlock(text, start, &name);
    if (p < 0) break;
    qsizetype e = text.indexOf(QStringLiteral("\nend"), p, Qt::CaseInsensitive);
    if (e < 0) e = text.size();
    WriteFileBytes(scratch, message.mid(p, e - p));
    QString target = mail::UniqueAttachmentPath(folder(), mail::DecodeNameText(name.toLatin1()), &taken);
    if (target.isEmpty()) target = mail::MadeUpAttachmentPath(folder(), "application/octet-stream", &taken);
    if (!target.isEmpty()) {
      FUZZ_CHECK(mail::LiesInFolder(folder(), target), QStringLiteral("block name outside its folder: ") + name);
      FUZZ_CHECK(!QFileInfo::exists(target), QStringLiteral("a unique name is taken already: ") + target);
      if (mail::UudecodeFile(scratch, target) == 0) allowed.insert(target);
    }
    // Decoding under the block's own name, in the folder of the text it came in.
    QString written;
    if (mail::UudecodeFile(scratch, QString(), &written) == 0) {
      FUZZ_CHECK(mail::LiesInFolder(work(), written), QStringLiteral("decoded outside the text's folder: ") + written);
      allowed.insert(written);
    }
    start = e + 1;
  }
  onlyThese(before, allowed);
}

}  // namespace

void Prepare() {}

void MakeSeeds(const QString& dir) {
  // Messages as Pellory sends them, with and without attachments.
  const QString files = Scratch() + QStringLiteral("/seed-files");
  QDir().mkpath(files);
  WriteFileBytes(files + QStringLiteral("/TROVIX.ZIP"), QByteArray("PK\x03\x04 a job data pack \x00\xff", 22));
  WriteFileBytes(files + QStringLiteral("/DAYSUM.HTM"), "<html><p>Depth = 1200 m</p></html>");
  mail::MailMessage m;
  m.FromName = QStringLiteral("Rig 12");
  m.FromAddress = QStringLiteral("rig12@example.com");
  m.Subject = QStringLiteral("Day 5");
  m.MessageText = QStringLiteral("Depth = 1200 m\nSee attachments.");
  const QList<mail::Recipient> to{{QStringLiteral("Office"), QStringLiteral("office@example.com")}};
  QByteArray plain =
      mail::ComposeMessage(m, to, "=_b1", mail::MessageDate(QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC)));
  m.Attachments.Add(files + QStringLiteral("/TROVIX.ZIP"));
  m.Attachments.Add(files + QStringLiteral("/DAYSUM.HTM"));
  QByteArray attached = mail::ComposeMessage(m, to, "=_b2", "Mon, 1 Jan 2024 10:00:00 +0000");
  // The first byte chooses the reader (even: MIME).
  WriteSeed(dir, QStringLiteral("mime-plain.eml"), "\n" + plain);
  WriteSeed(dir, QStringLiteral("mime-attached.eml"), "\n" + attached);
  // A forwarded message inside a multipart one.
  WriteSeed(dir, QStringLiteral("mime-forwarded.eml"),
            "\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nSee below\r\n"
            "--b\r\nContent-Type: message/rfc822\r\n\r\n" +
                attached + "--b--\r\n");
  // Attachments named in every form mail programs use, and without a usable name.
  const QByteArray pdf = QByteArray("%PDF-1.4 survey\n").toBase64();
  auto part = [&](const QByteArray& headers) {
    return "--n\r\n" + headers + "Content-Transfer-Encoding: base64\r\n\r\n" + pdf + "\r\n";
  };
  WriteSeed(
      dir, QStringLiteral("mime-names.eml"),
      "\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"n\"\r\n\r\n"
      "--n\r\nContent-Type: multipart/alternative; boundary=\"a\"\r\n\r\n"
      "--a\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nSurveys.\r\n"
      "--a\r\nContent-Type: text/html\r\n\r\n<p>Surveys.</p>\r\n--a--\r\n" +
          part("Content-Type: application/pdf\r\n"
               "Content-Disposition: attachment; filename*=UTF-8''%C3%9Cbersicht.pdf\r\n") +
          part("Content-Type: application/pdf\r\nContent-Disposition: attachment;\r\n"
               " filename*0*=iso-8859-1'de'%DCbersicht%20;\r\n filename*1=\"Juli.pdf\"\r\n") +
          part("Content-Type: application/pdf; name=\"=?UTF-8?B?w5xiZXJzaWNodC5wZGY=?=\"\r\n") +
          part("Content-Disposition: attachment; filename=\"=?ISO-8859-1?Q?=DCbersicht_2.pdf?=\"\r\n") +
          part("Content-Disposition: attachment; filename=\"\xC3\x9C"
               "bersicht 3.pdf\"\r\n") +
          part("Content-Disposition: attachment; filename=\"Bohrl\xF6"
               "cher.pdf\"\r\n") +
          part("Content-Type: application/pdf\r\nContent-Disposition: attachment\r\n") +
          part("Content-Disposition: attachment; filename=\"..\"\r\n") +
          part("Content-Type: image/png; name=\"  \"\r\n") +
          part("Content-Disposition: attachment; filename=\"\xF0\x9F\x98\x80" + QByteArray(233, 'x') + ".pdf\"\r\n") +
          part("Content-Disposition: attachment; filename=\"\xF0\x9F\x98\x81" + QByteArray(233, 'x') + ".pdf\"\r\n") +
          "--n--\r\n");
  // Subject and text in several charsets: raw 8-bit UTF-8 and Latin-1 headers, encoded words,
  // text parts declared UTF-8, ISO-8859-1, windows-1252, KOI8-R (Base64), a charset nobody
  // knows, none at all, and a UTF-8 character cut by a quoted-printable soft break.
  auto text = [](const QByteArray& headers, const QByteArray& body) {
    return "--c\r\nContent-Type: text/plain" + headers + "\r\n\r\n" + body + "\r\n";
  };
  WriteSeed(dir, QStringLiteral("mime-charsets.eml"),
            "\nFrom: \"Gro\xC3\x9F, J\xC3\xBCrgen\" <jg@example.com>\r\n"
            "Subject: Re: =?UTF-8?B?w5xiZXJzaWNodA==?= \xE2\x80\x93 =?ISO-8859-1?Q?Bohrl=F6cher?= \xB0\r\n"
            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"c\"\r\n\r\n" +
                text("; charset=UTF-8",
                     "\xC3\x9C"
                     "bersicht 84 \xC2\xB0"
                     "C") +
                text("; charset=\"iso-8859-1\"",
                     "\xDC"
                     "bersicht \xB1"
                     "0.5 m") +
                text("; charset=windows-1252", "Cost \x80 12") +
                text("; charset=koi8-r\r\nContent-Transfer-Encoding: base64", "8NLJ18XU") +
                text("; charset=x-nobody-knows", "\xC3\x9C \xFF") +
                text("",
                     "\xC3\x9C"
                     "bersicht") +
                text("; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable", "=C3=\r\n=9Cbersicht") +
                "--c--\r\n");
  // Uuencoded blocks as older mailers write them (odd first byte).
  WriteSeed(
      dir, QStringLiteral("uu-blocks.txt"),
      "\x01"
      "Date: Tue, 2 Jan 2024\r\n\r\nHere is the pack.\r\n\r\nbegin 600 cat.txt\r\n#0V%T\r\n`\r\nend\r\n"
      "begin 644 ../escape.bin\r\nM  $\" P0%!@<(\"0H+# T.#Q 1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL\r\n`\r\nend\r\n"
      "begin 644 ..\r\n#0V%T\r\n`\r\nend\r\nbegin 644 \xC3\x9C"
      "bersicht.txt\r\n#0V%T\r\n`\r\nend\r\n");
}

void FuzzOne(const QByteArray& data) {
  if (data.isEmpty()) return;
  const QByteArray message = data.mid(1);
  if ((static_cast<unsigned char>(data.at(0)) & 1) == 0) splitMime(message);
  else decodeBlocks(message);
}

}  // namespace kelvane::fuzz
