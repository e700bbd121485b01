/*
 * Builds the arrow buttons and caption of a navigator and turns each click into a move of the data
 * source. The widget keeps no position of its own but asks the source at every move.
 */
#include "ui/grid/RecordNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/data/DataSource.h"

namespace kelvane::grid {

RecordNavigator::RecordNavigator(const QString& caption, data::DataSource* source, QWidget* parent)
    : QWidget(parent), source_(source) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  const struct {
    const char* text;
    const char* name;
  } arrows[] = {{"|<", "NavFirst"}, {"<", "NavPrevious"}, {">", "NavNext"}, {">|", "NavLast"}};
  // The index is cast to Move on a click and is also what button() looks up, so the arrows must
  // stay in the order of that enum.
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(arrows[i].text), this);
    b->setObjectName(QString::fromLatin1(arrows[i].name));
    b->setFixedWidth(26);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { move(static_cast<Move>(i)); });
    buttons_[i] = b;
  }
  caption_ = new QLabel(caption, this);
  caption_->setObjectName(QStringLiteral("NavCaption"));
  caption_->setAlignment(Qt::AlignCenter);
  caption_->setFrameShape(QFrame::Panel);
  caption_->setFrameShadow(QFrame::Sunken);
  row->addWidget(buttons_[0]);
  row->addWidget(buttons_[1]);
  row->addWidget(caption_, 1);
  row->addWidget(buttons_[2]);
  row->addWidget(buttons_[3]);
}

bool RecordNavigator::move(Move move) {
  const int count = source_->recordCount();
  if (count == 0) return false;
  switch (move) {
    case Move::First: return source_->moveFirst();
    case Move::Last: return source_->moveLast();
    // On the first row this asks for the first row again instead of stepping before it. Next does
    // the same at the end: with 10 rows, position 9 leads to moveLast().
    case Move::Previous: return source_->position() > 0 ? source_->movePrevious() : source_->moveFirst();
    case Move::Next: return source_->position() < count - 1 ? source_->moveNext() : source_->moveLast();
  }
  return false;
}

}  // namespace kelvane::grid
