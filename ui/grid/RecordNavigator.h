#pragma once
// A data source's record navigator as the user sees it under a grid or a form: its caption
// between the arrows to the first, previous, next and last row. The arrows stop at the first
// and the last row; each move saves a pending edit first (as every move of the source does).

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kelvane::data {
class DataSource;
}

namespace kelvane::grid {

class RecordNavigator : public QWidget {
  Q_OBJECT

 public:
  enum class Move { First, Previous, Next, Last };

  RecordNavigator(const QString& caption, data::DataSource* source, QWidget* parent = nullptr);

  QLabel* captionLabel() const { return caption_; }
  QPushButton* button(Move move) const { return buttons_[static_cast<int>(move)]; }
  // Moves the source as the arrow does; false when the source stays.
  bool move(Move move);

 private:
  data::DataSource* source_;
  QLabel* caption_ = nullptr;
  QPushButton* buttons_[4] = {};
};

}  // namespace kelvane::grid
