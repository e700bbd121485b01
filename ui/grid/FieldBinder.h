#pragma once
// Widgets bound to fields of a data source: they show the current row's value and follow
// the row as it moves; what the user types goes into the row's edit buffer when the widget
// is left (not when the focus only goes to another window, ui/window/FieldFocus.h) or a box
// is ticked, to be saved with the row. A value the field cannot hold is
// refused with a message and the widget shows the row's value again.
//
// Line edits, plain and rich text boxes, check boxes, combo boxes, date edits, spin boxes
// and labels can be bound.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/data/DataSource.h"

class QWidget;

namespace kelvane::grid {

class FieldBinder : public QObject {
  Q_OBJECT

 public:
  explicit FieldBinder(data::DataSource* source, QObject* parent = nullptr);

  // picture: a Format picture for showing numbers and dates ("0.00", "dd-MMM-yyyy").
  void bind(QWidget* widget, const QString& field, const QString& picture = QString());
  // Shows the current row's values in every bound widget.
  void load();
  // Writes what the widget holds into the row's buffer now; false when refused.
  bool store(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Binding {
    QString field;
    QString picture;
  };
  void show(QWidget* widget, const Binding& binding);
  QVariant valueOf(QWidget* widget) const;

  data::DataSource* source_;
  QHash<QWidget*, Binding> bindings_;
  int loading_ = 0;
  QPointer<QWidget> storing_;  // the widget whose text is going into the row
};

}  // namespace kelvane::grid
