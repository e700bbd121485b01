#pragma once
// One mail message as the mail windows see it, received or to be sent, and the
// composition of an outgoing message as MIME text.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelvane::mail {

// Items of an outgoing message (attachments, recipients), each under a key; keys compare
// without regard to letter case (a file added under ".../TROVIX.ZIP" is removed under
// ".../Trovix.zip"). An item without a key is never removed by key.
template <typename Item>
class KeyedList {
 public:
  // Removes the first item under the key; false when there is none.
  bool Remove(const QString& key) {
    for (qsizetype i = 0; i < items_.size(); ++i) {
      if (!items_.at(i).key.isEmpty() && items_.at(i).key.compare(key, Qt::CaseInsensitive) == 0) {
        items_.removeAt(i);
        return true;
      }
    }
    return false;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  const QList<Item>& items() const { return items_; }

 protected:
  QList<Item> items_;
};

struct AttachmentItem {
  QString file;
  QString key;
};

class AttachmentList : public KeyedList<AttachmentItem> {
 public:
  using Item = AttachmentItem;
  void Add(const QString& file, const QString& key = QString()) { items_.append({file, key}); }
};

struct MailMessage {
  QString FromName;
  QString FromAddress;
  QString Subject;
  QString MessageText;  // the whole text, header lines included (received messages)
  QString MessageDate;  // the Date header's text
  qint64 MessageSize = 0;
  qint64 MessageIndex = 0;
  AttachmentList Attachments;

  // The fields of a received message (or of its headers alone) from its raw text. The text
  // is kept as 8-bit characters; From and Subject are read by DecodeHeaderValue.
  static MailMessage FromRaw(const QByteArray& raw, qint64 index, qint64 size);
};

// The text of a mailbox ("Name <a@b>" or a@b) split into name and address.
void SplitMailbox(const QString& text, QString* name, QString* address);

// The text of a header value: RFC 2047 encoded words ("=?UTF-8?B?...?=") decoded by their
// charsets, raw 8-bit text as UTF-8 when it is valid UTF-8 (RFC 6532), else as Latin-1.
QString DecodeHeaderValue(const QByteArray& value);

// A header value safe to send: no line breaks (which would let a value add header lines),
// encoded as UTF-8 words when it is not plain ASCII.
QByteArray EncodeHeaderValue(const QString& text);

struct Recipient {
  QString name;
  QString address;
};

// The Date header's value for a moment (RFC 5322): English day and month names and the
// numeric offset from UTC of the moment's own zone, "Mon, 1 Jan 2024 10:00:00 +0100".
QByteArray MessageDate(const QDateTime& moment);

// The message as it goes out: headers, the text as quoted-printable UTF-8 and each
// attachment as a Base64 part. Throws std::runtime_error naming a file that cannot be read.
QByteArray ComposeMessage(const MailMessage& message, const QList<Recipient>& to, const QByteArray& boundary,
                          const QByteArray& date);

}  // namespace kelvane::mail
