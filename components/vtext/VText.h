#pragma once
// VText: a single-line text box that filters keys (upper case, digits, numeric) and checks
// its entry on leaving (range, length, required). It never refuses anything itself: every
// violation is raised as a signal, and the host decides (drop the key, show a message ...).
// The signals carry their arguments by reference, so a host connected directly can change
// them (set a key to 0 to drop it). Hosts keep the settings through saveProperties() and
// loadProperties().

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QLineEdit;

namespace kelvane::components {

class VTextEdit;

class VText : public QWidget {
  Q_OBJECT
  // The descriptions the control's interface has always carried, for hosts that list them.
  Q_CLASSINFO("LowValue", "Low value for range checking")
  Q_CLASSINFO("HighValue", "High value in Range")
  Q_CLASSINFO("InRangeValidate", "Method to validate entry range")
  Q_CLASSINFO("UpperCase", "Toggle Uppercase conversion on/off")
  Q_CLASSINFO("Digits", "Toggle Digits filter on/off")
  Q_CLASSINFO("Numeric", "Toggle Numeric validation on/off")
  Q_CLASSINFO("Text", "Returns or sets text string displayed")
  Q_CLASSINFO("CheckRange", "Toggle range checking on/off")
  Q_CLASSINFO("CheckSize", "Toggle size checking on/off")
  Q_CLASSINFO("MinLength", "Minimum length of entry")
  Q_CLASSINFO("MaxLength", "Maximum length of entry")
  Q_CLASSINFO("CheckSizeValidate", "Method to validate entry length")
  Q_CLASSINFO("Required", "Toggle required field on/off")
  Q_CLASSINFO("CheckRequired", "Method to validate required field")
  Q_CLASSINFO("CheckConditional", "Toggle conditional field entry checking on/off")
  Q_CLASSINFO("ConditionalValidate", "Method to verify conditiona lfield entry")
  Q_CLASSINFO("NumericError", "Event fires when numeric entry is violated")
  Q_CLASSINFO("DigitsError", "Event fires when digit entry is violated")
  Q_CLASSINFO("InRangeError", "Event fires when range checking is violated")
  Q_CLASSINFO("CheckSizeError", "Event fires when entry length is incorrect")
  Q_CLASSINFO("RequiredError", "Event fires when required field is missing")

 public:
  // The error a host sees when it gives a property a value it cannot take.
  static constexpr int kInvalidPropertyValue = 380;

  // Properties as stored by the host, in the order they are written.
  using PropertyList = QList<QPair<QString, QVariant>>;

  explicit VText(QWidget* parent = nullptr);
  ~VText() override;

  // Numeric bounds of InRangeValidate. A value that is not a number is refused with
  // kInvalidPropertyValue and the old value stays; 0 is success.
  QVariant LowValue() const { return lowValue_; }
  int setLowValue(const QVariant& value);
  QVariant HighValue() const { return highValue_; }
  int setHighValue(const QVariant& value);

  // Raises InRangeError when the text is not a number between LowValue and HighValue.
  void InRangeValidate();

  bool UpperCase() const { return upperCase_; }
  void setUpperCase(bool on);
  bool Digits() const { return digits_; }
  void setDigits(bool on);
  bool Numeric() const { return numeric_; }
  void setNumeric(bool on);

  // Font and selection of the inner text box; these do not announce a change.
  double Fontsize() const;
  void setFontsize(double size);
  QString Fontname() const;
  void setFontname(const QString& name);
  QString SelText() const;
  void setSelText(const QString& text);
  qint32 SelLength() const;
  void setSelLength(qint32 length);
  qint32 SelStart() const;
  void setSelStart(qint32 start);

  QString Text() const;
  // Changes the text when the host allows it (canPropertyChange for "Text").
  void setText(const QVariant& text);

  bool CheckRange() const { return checkRange_; }
  void setCheckRange(bool on);
  bool CheckSize() const { return checkSize_; }
  void setCheckSize(bool on);

  // Length bounds of CheckSizeValidate. Any number is taken as the nearest whole number
  // (halves to even); a value that is not a number, or beyond a 16-bit integer, is refused
  // with kInvalidPropertyValue and the old value stays; 0 is success.
  qint16 MinLength() const { return minLength_; }
  int setMinLength(const QVariant& value);
  qint16 MaxLength() const { return maxLength_; }
  int setMaxLength(const QVariant& value);

  // Raises CheckSizeError with the length of the text when it lies outside MinLength..MaxLength.
  void CheckSizeValidate();

  bool Required() const { return required_; }
  void setRequired(bool on);
  // Raises RequiredError when Required is set and the text holds nothing but blanks.
  void CheckRequired();

  bool CheckConditional() const { return checkConditional_; }
  void setCheckConditional(bool on);

  // Raises ConditionalError when childValue holds nothing but blanks, with the message
  // naming both fields.
  void ConditionalValidate(const QString& MasterName, const QString& ChildName, const QVariant& ChildValue);

  // The message ConditionalValidate raises.
  static QString ConditionalMessage(const QString& MasterName, const QString& ChildName);

  // The settings a host keeps with its window; values equal to their default are left out.
  PropertyList saveProperties() const;
  // Restores saved settings; missing or unreadable entries take their defaults.
  void loadProperties(const QVariantMap& bag);
  void loadProperties(const PropertyList& bag);

  // The inner text box (for hosts that place a buddy label or set a tooltip).
  QLineEdit* textBox() const;

  QSize sizeHint() const override;

 signals:
  void NumericError(int& KeyAscii);
  void DigitsError(int& KeyAscii);
  void InRangeError(QVariant& vValue);
  void CheckSizeError(QVariant& vValue);
  void RequiredError();
  void ConditionalError(QString& strMsg);

  // A property changed (the host marks its window as changed and saves it).
  void propertyChanged(const QString& name);
  // Asked before the host's own change of a bound property; leave allow true to permit it.
  void canPropertyChange(const QString& name, bool& allow);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class VTextEdit;
  // Runs one typed character through the filters; returns the key to insert, 0 for none.
  int filterKey(int keyAscii);
  // What the inner box should insert for a pasted or dropped text: each character as if typed.
  QString filterText(const QString& text);
  void leaving();
  void announce(const char* name);
  void setFlag(bool& member, bool on, const char* name);
  int setBound(QVariant& member, const QVariant& value, const char* name);
  int setLength(qint16& member, const QVariant& value, const char* name);

  VTextEdit* text1_;
  bool upperCase_ = false;
  bool digits_ = false;
  bool numeric_ = false;
  bool checkRange_ = false;
  QVariant lowValue_{qint16(0)};
  QVariant highValue_{qint16(0)};
  bool checkSize_ = false;
  qint16 minLength_ = 0;
  qint16 maxLength_ = 0;
  bool required_ = false;
  bool checkConditional_ = false;  // kept and saved for the host; the box itself does not use it
  bool loading_ = false;           // restoring saved settings announces nothing
};

}  // namespace kelvane::components
