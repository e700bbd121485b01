#pragma once
// The system's short date format: one program-wide setting, kept in the settings folder
// (WIN.INI, section intl, key sShortDate) so that every program of the system turns dates
// into text the same way. The operating system's locale is never changed.

#include <QDate>
#include <QObject>
#include <QString>

namespace kelvane {

inline const QString kDefaultShortDateFormat = QStringLiteral("yyyy/MM/dd");

// The current picture ("yyyy/MM/dd", "MM/dd/yy", "dd/MM/yy" ...).
QString ShortDateFormat();

// Stores the picture and tells this program's windows (ShortDateNotifier::changed).
// Returns false when the setting could not be written.
bool SetSystemShortDateFormat(const QString& picture);

// A date as text in the short date format, English month names.
QString FormatShortDate(const QDate& date);
// The same with the picture read once by the caller (ShortDateFormat()), for a list of many
// dates: the setting is a file, read again for every date by the form above.
QString FormatShortDate(const QDate& date, const QString& picture);

// Stands in for the settings-changed notice the system broadcast to its windows.
class ShortDateNotifier : public QObject {
  Q_OBJECT
 public:
  static ShortDateNotifier& instance();
 signals:
  void changed(const QString& picture);
};

}  // namespace kelvane
