// The settings file (Torvish.ini and its kind): reading any text, and a write that changes the
// one key it names and no other.

#include <QList>
#include <QPair>

#include "core/settings/IniFile.h"
#include "tests/fuzz/FuzzTarget.h"

namespace kelvane::fuzz {
namespace {

const QString kSection = QStringLiteral("KelvaneFuzzProbe");
const QString kKey = QStringLiteral("Probe Key");

// The sections and keys the text appears to hold (more than the reader may agree to: each is
// only compared before and after a write).
QList<QPair<QString, QString>> pairsIn(const QByteArray& content) {
  QList<QPair<QString, QString>> pairs;
  QString section;
  for (const QByteArray& raw : content.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
    } else if (line.contains(QLatin1Char('=')) && pairs.size() < 64) {
      pairs << qMakePair(section, line.left(line.indexOf(QLatin1Char('='))).trimmed());
    }
  }
  return pairs;
}

}  // namespace

void Prepare() {}

void MakeSeeds(const QString& dir) {
  const QString path = Scratch() + QStringLiteral("/seed.ini");
  const IniFile ini(path);
  ini.write(QStringLiteral("DATABASE"), QStringLiteral("LOCATION"), QStringLiteral("/home/dd/kelvane/qzxmast.mdb"));
  ini.write(QStringLiteral("PathNames"), QStringLiteral("SavePath"), QStringLiteral("/home/dd/jobs"));
  ini.write(QStringLiteral("BHA"), QStringLiteral("Length"), QStringLiteral("Ft,1,Ft"));
  ini.write(QStringLiteral("Units"), QStringLiteral("Depth"), QStringLiteral("m\u00e8tres"));
  WriteSeed(dir, QStringLiteral("torvish.ini"), ReadFileBytes(path));
  // Lines the programs keep without understanding them: comments, a line without "=", CR LF.
  QByteArray kept = "; written by hand\r\n[Torvish]\r\nno equals sign here\r\nDLS=100\r\n[torvish]\r\nPlot=\"1\"\r\n";
  WriteSeed(dir, QStringLiteral("kept-lines.ini"), kept);
  WriteSeed(dir, QStringLiteral("latin1.ini"), QByteArray("[Rig]\nName=M\xfcller\n"));
}

void FuzzOne(const QByteArray& content) {
  if (content.toLower().contains(kSection.toLower().toUtf8())) return;
  const QList<QPair<QString, QString>> pairs = pairsIn(content);
  QList<QString> before;
  for (const auto& p : pairs) before << IniFile::readFrom(content, p.first, p.second);

  const QString value = QStringLiteral("value \u00e9 %1").arg(content.size());
  const QByteArray written = IniFile::writeTo(content, kSection, kKey, value);
  FUZZ_CHECK(IniFile::readFrom(written, kSection, kKey) == value, "the value written is read back");
  for (int i = 0; i < pairs.size(); ++i)
    FUZZ_CHECK(IniFile::readFrom(written, pairs[i].first, pairs[i].second) == before[i],
               QStringLiteral("[%1] %2 changed by writing another key").arg(pairs[i].first, pairs[i].second));

  const QByteArray removed = IniFile::writeTo(written, kSection, kKey, QString());
  FUZZ_CHECK(IniFile::readFrom(removed, kSection, kKey).isEmpty(), "a removed key reads empty");
  for (int i = 0; i < pairs.size(); ++i)
    FUZZ_CHECK(IniFile::readFrom(removed, pairs[i].first, pairs[i].second) == before[i],
               QStringLiteral("[%1] %2 changed by removing another key").arg(pairs[i].first, pairs[i].second));
}

}  // namespace kelvane::fuzz
