#pragma once
// One column of a DataGrid. Code finds a column by index, key, field or caption (Grid's
// column()) and sets its properties here; every change shows at once.

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <functional>

#include "ui/grid/GridTypes.h"

namespace kelvane::data {
struct Field;
}

namespace kelvane::grid {

class DropDown;

class Column {
 public:
  enum class Change { Caption, Width, Visible, Display, Editing, Group };

  Column(int index, std::function<void(int, Change)> notify) : index_(index), notify_(std::move(notify)) {}

  int index() const { return index_; }

  // The name code uses (SSDBGrid's Name/Key); empty unless set.
  QString key() const { return key_; }
  void setKey(const QString& key) { key_ = key; }

  // The bound field; empty for an unbound column.
  QString field() const { return field_; }
  void setField(const QString& field) {
    field_ = field;
    notify(Change::Display);
  }

  // Caption with line breaks as "\r", "\r\n" or "\n".
  QString caption() const { return caption_; }
  void setCaption(const QString& caption) {
    caption_ = caption;
    notify(Change::Caption);
  }
  Qt::Alignment captionAlignment() const { return captionAlignment_; }
  void setCaptionAlignment(Qt::Alignment a) {
    captionAlignment_ = a;
    notify(Change::Caption);
  }

  bool visible() const { return visible_; }
  void setVisible(bool visible) {
    visible_ = visible;
    notify(Change::Visible);
  }

  int widthTwips() const { return widthTwips_; }
  void setWidthTwips(int twips) {
    widthTwips_ = qMax(0, twips);
    notify(Change::Width);
  }

  bool locked() const { return locked_; }
  void setLocked(bool locked) {
    locked_ = locked;
    notify(Change::Editing);
  }

  Qt::Alignment alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment a) {
    alignment_ = a;
    notify(Change::Display);
  }

  // A picture of the system's Format ("0.00", "#.0", "DD-MMM-YY" ...); empty shows the value as stored.
  QString numberFormat() const { return numberFormat_; }
  void setNumberFormat(const QString& picture) {
    numberFormat_ = picture;
    notify(Change::Display);
  }

  QColor foreColor() const { return fore_; }
  void setForeColor(const QColor& c) {
    fore_ = c;
    notify(Change::Display);
  }
  QColor backColor() const { return back_; }
  void setBackColor(const QColor& c) {
    back_ = c;
    notify(Change::Display);
  }

  // The type of the column's cells, when it is not the grid's own.
  QFont font() const { return font_; }
  void setFont(const QFont& f) {
    font_ = f;
    hasFont_ = true;
    notify(Change::Display);
  }
  bool hasFont() const { return hasFont_; }

  // An edit mask in the system's form: "#" a digit, other characters literal ("##:##").
  QString editMask() const { return editMask_; }
  // storeLiterals: whether the stored text keeps the mask's literal characters.
  void setEditMask(const QString& mask, bool storeLiterals = true) {
    editMask_ = mask;
    maskLiterals_ = storeLiterals;
    notify(Change::Editing);
  }
  bool maskStoresLiterals() const { return maskLiterals_; }

  ColumnStyle style() const { return style_; }
  void setStyle(ColumnStyle s) {
    style_ = s;
    notify(Change::Display);
  }

  DropDown* dropDown() const;
  void setDropDown(DropDown* dropDown);
  // With a drop-down: the cell must hold one of the list's values (or nothing).
  bool listOnly() const { return listOnly_; }
  void setListOnly(bool listOnly) { listOnly_ = listOnly; }

  const KeyFilter& keyFilter() const { return keyFilter_; }
  void setKeyFilter(const KeyFilter& filter) { keyFilter_ = filter; }
  // Typed letters are shown and stored in upper case.
  bool upperCase() const { return upperCase_; }
  void setUpperCase(bool upper) { upperCase_ = upper; }
  // The most characters a cell takes from the keyboard (0: the field's own size).
  int maxLength() const { return maxLength_; }
  void setMaxLength(int n) { maxLength_ = n; }

  int group() const { return group_; }
  void setGroup(int group) {
    group_ = group;
    notify(Change::Group);
  }

  QString toolTip() const { return toolTip_; }
  void setToolTip(const QString& t) {
    toolTip_ = t;
    notify(Change::Display);
  }

 private:
  void notify(Change c) {
    if (notify_) notify_(index_, c);
  }

  int index_;
  std::function<void(int, Change)> notify_;
  QString key_, field_, caption_;
  Qt::Alignment captionAlignment_ = Qt::AlignCenter;
  bool visible_ = true;
  int widthTwips_ = 1440;
  bool locked_ = false;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  QString numberFormat_;
  QColor fore_, back_;
  QFont font_;
  bool hasFont_ = false;
  QString editMask_;
  bool maskLiterals_ = true;
  ColumnStyle style_ = ColumnStyle::Edit;
  QPointer<QObject> dropDown_;
  bool listOnly_ = false;
  KeyFilter keyFilter_;
  bool upperCase_ = false;
  int maxLength_ = 0;
  int group_ = -1;
  QString toolTip_;
};

}  // namespace kelvane::grid

namespace kelvane::grid {

// Copies every setting but the index from one column to another (a column rebuilt from the
// data keeps what code set on it).
void CopySettings(const Column& from, Column& to);

// A stored value as a column shows it: through the column's Format picture, a check-box
// column shows no text, NULL shows nothing. A number of a single-precision field (when the
// field is given) is taken at that precision, as it was stored: 43.333332 and not the
// 43.33333206176758 the database hands back for it.
QString DisplayText(const QVariant& value, const Column& column, const data::Field* field = nullptr);

// The text a cell's editor starts with: what the cell shows. A number whose shown text is no
// plain number (a picture with thousands separators or literals) starts as the plain number,
// so that what is typed over it reads back.
QString EditText(const QVariant& value, const Column& column, const data::Field* field = nullptr);

// The column at `name` in a list: key first, then field, then caption (the whole caption or
// its first line), all without regard to case; -1 when none.
int FindColumn(const QVector<Column*>& columns, const QString& name);

}  // namespace kelvane::grid
