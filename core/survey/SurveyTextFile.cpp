#include "core/survey/SurveyTextFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "core/format/Format.h"
#include "core/format/Number.h"

namespace kelvane::survey {

namespace {

const QString kEndOfFile = QStringLiteral("Input past end of file");
const QString kOutOfRange = QStringLiteral("Subscript out of range");

// The fields of a survey text file, read one after the other.
class FieldReader {
 public:
  explicit FieldReader(QString text) : text_(std::move(text)) {}

  // A text field: leading blanks skipped, ends at a comma or at the end of its line.
  bool text(QString& out) {
    skipBlanks();
    if (atEnd()) return false;
    const qsizetype start = pos_;
    while (!atEnd() && !isDelimiter(text_[pos_], false)) ++pos_;
    out = text_.mid(start, pos_ - start);
    endField();
    return true;
  }

  // A number field: ends at a blank as well; empty lines before it are passed over.
  bool number(double& out) {
    while (!atEnd() && (isBlank(text_[pos_]) || isLineEnd(text_[pos_]))) ++pos_;
    if (atEnd()) return false;
    const qsizetype start = pos_;
    while (!atEnd() && !isDelimiter(text_[pos_], true)) ++pos_;
    out = Val(QStringView(text_).mid(start, pos_ - start));
    skipBlanks();
    endField();
    return true;
  }

 private:
  static bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
  static bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }
  static bool isDelimiter(QChar c, bool blankEnds) { return c == u',' || isLineEnd(c) || (blankEnds && isBlank(c)); }
  bool atEnd() const { return pos_ >= text_.size(); }
  void skipBlanks() {
    while (!atEnd() && isBlank(text_[pos_])) ++pos_;
  }
  // Takes the comma or the line end that closes a field.
  void endField() {
    if (atEnd()) return;
    if (text_[pos_] == u',') {
      ++pos_;
    } else if (text_[pos_] == u'\r') {
      ++pos_;
      if (!atEnd() && text_[pos_] == u'\n') ++pos_;
    } else if (text_[pos_] == u'\n') {
      ++pos_;
    }
  }

  QString text_;
  qsizetype pos_ = 0;
};

QString Number(double value) { return Format(value, QStringLiteral("0.00000")); }

}  // namespace

QString WriteSurveyTextFile(const QString& path, const SurveyCurve& curve, const QString& curveName) {
  const int last = std::min<int>(curve.CurveLastStation, curve.capacity() - 1);
  QString text;
  const QString crlf = QStringLiteral("\r\n");
  text += QStringLiteral("Torvish 1.0") + crlf + curveName + crlf + QStringLiteral("SURVEY") + crlf;
  for (int i = 0; i < 4; ++i) text += QStringLiteral(" 0 ") + crlf;
  text += QStringLiteral(" %1 ").arg(std::max(last, 0)) + crlf;
  for (int j = 0; j <= last; ++j) {
    const QStringList values = {Number(curve.StationMD[j]),
                                Number(curve.StationInc[j]),
                                Format(curve.StationAzm[j], QStringLiteral("0.0000")),
                                Number(curve.StationNorth[j]),
                                Number(curve.StationEast[j]),
                                Number(curve.StationTVD[j]),
                                Number(curve.StationVS[j]),
                                Number(curve.StationDLS[j])};
    text += values.join(u' ') + crlf;
  }

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  const QByteArray bytes = text.toLatin1();
  if (file.write(bytes) != bytes.size()) {
    const QString why = file.errorString();
    file.cancelWriting();
    return why;
  }
  if (!file.commit()) return file.errorString();
  return QString();
}

QString ReadSurveyTextFile(const QString& path, SurveyCurve& curve) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  FieldReader in(QString::fromLatin1(file.readAll()));
  file.close();

  QString header[7];
  for (QString& field : header)
    if (!in.text(field)) return kEndOfFile;
  curve.CurveName = header[1];
  curve.CurveSurveyType = header[2];
  curve.CurveEasting = Val(header[3]);
  curve.CurveNorthing = Val(header[4]);
  curve.CurveElevation = float(Val(header[5]));
  curve.CurveVSDirection = Val(header[6]);

  double count = 0;
  if (!in.number(count)) return kEndOfFile;
  // Any index past the curve's capacity reads the stations that fit and then fails, so a larger
  // one (up to an infinite or undefined one) need not be converted as it stands.
  if (std::isnan(count) || count <= -1) return kOutOfRange;
  const long long last = count >= curve.capacity() ? curve.capacity() : static_cast<long long>(count);
  for (long long j = 0; j <= last; ++j) {
    if (j >= curve.capacity()) return kOutOfRange;
    double v[8];
    for (double& x : v)
      if (!in.number(x)) return kEndOfFile;
    curve.StationMD[j] = v[0];
    curve.StationInc[j] = v[1];
    curve.StationAzm[j] = v[2];
    curve.StationNorth[j] = v[3];
    curve.StationEast[j] = v[4];
    curve.StationTVD[j] = v[5];
    curve.StationVS[j] = v[6];
    curve.StationDLS[j] = v[7];
  }
  curve.CurveLastStation = static_cast<qint16>(last);
  return QString();
}

}  // namespace kelvane::survey
