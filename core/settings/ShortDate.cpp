/*
 * Keeps the date picture in WIN.INI and formats dates with it. The picture is read anew on each
 * ShortDateFormat call, so a change by another program takes effect without a notice; the signal
 * reaches this program only.
 */
#include "core/settings/ShortDate.h"

#include <QLocale>

#include "core/settings/Settings.h"

namespace kelvane {
namespace {
const QString kFile = QStringLiteral("WIN.INI");
const QString kSection = QStringLiteral("intl");
const QString kKey = QStringLiteral("sShortDate");
}  // namespace

QString ShortDateFormat() {
  const QString v = ReadINI(kFile, kSection, kKey);
  return v.isEmpty() ? kDefaultShortDateFormat : v;
}

bool SetSystemShortDateFormat(const QString& picture) {
  const bool ok = WriteINI(kFile, kSection, kKey, picture);
  // Sent after the write, so a receiver that calls ShortDateFormat gets the new picture.
  if (ok) emit ShortDateNotifier::instance().changed(picture);
  return ok;
}

QString FormatShortDate(const QDate& date) {
  // Tested before ShortDateFormat, which spares a file read for an invalid date.
  if (!date.isValid()) return QString();
  return FormatShortDate(date, ShortDateFormat());
}

QString FormatShortDate(const QDate& date, const QString& picture) {
  if (!date.isValid()) return QString();
  return QLocale::c().toString(date, picture);
}

ShortDateNotifier& ShortDateNotifier::instance() {
  static ShortDateNotifier n;
  return n;
}

}  // namespace kelvane
