#include "ui/window/Colors.h"

#include <cctype>
#include <cmath>

#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"

namespace kelvane {

QColor BasicColor(quint32 value) {
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 BasicColorValue(const QColor& color) {
  return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

std::optional<quint32> ParseBasicColor(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
    qsizetype end = 2;
    while (end < t.size() && isxdigit(t[end].toLatin1())) ++end;
    if (end == 2 || end - 2 > 8) return std::nullopt;
    if (end < t.size() && !(t[end] == QLatin1Char('&') && end + 1 == t.size())) return std::nullopt;
    return quint32(t.mid(2, end - 2).toULongLong(nullptr, 16));
  }
  const QChar first = t[0];
  if (!first.isDigit() && first != QLatin1Char('-') && first != QLatin1Char('+') && first != QLatin1Char('.'))
    return std::nullopt;
  const double v = std::trunc(Val(t));
  if (v < -2147483648.0 || v > 4294967295.0) return std::nullopt;
  // Negative values are the system colours of the Windows era; they keep their bits.
  return v < 0 ? quint32(qint32(v)) : quint32(v);
}

QString BasicColorText(quint32 value) { return QStringLiteral("&H") + QString::number(value, 16).toUpper(); }

namespace {
const char* const kColorKeys[9] = {"BG0", "FG0", "BG1", "FG1", "BG2", "FG2", "BG3", "FG3", "BG4"};
}  // namespace

const std::array<quint32, 9>& DefaultReportColors() {
  // Basic colour values (blue-green-red): a light blue band with navy text, light grey with
  // near-black, light green with dark green, light sand with dark brown, and a pale grey-blue.
  static const std::array<quint32, 9> colors = {0xF2E6DC, 0x5F3A1F, 0xE8E8E8, 0x202020, 0xDAEFE2,
                                                0x2B4D1E, 0xDCEBF2, 0x1A334A, 0xF8F4F0};
  return colors;
}

void InstallDefaultReportColors() {
  for (size_t i = 0; i < 9; ++i) {
    const QString key = QString::fromLatin1(kColorKeys[i]);
    if (ReadINI(kSettingsFile, QStringLiteral("DATABASE"), key).trimmed().isEmpty())
      WriteINI(kSettingsFile, QStringLiteral("DATABASE"), key, BasicColorText(DefaultReportColors()[i]));
  }
}

void LoadScreenColors() {
  auto& colors = session().display.SchemeColors;
  for (size_t i = 0; i < colors.size(); ++i) {
    const QString text = ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QString::fromLatin1(kColorKeys[i]));
    // Like any number the system reads, a text that is not one counts as 0 (black).
    colors[i] = text.trimmed().isEmpty() ? kDefaultSchemeColor : ParseBasicColor(text).value_or(0);
  }
}

}  // namespace kelvane
