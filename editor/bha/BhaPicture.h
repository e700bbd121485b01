#pragma once
// The BHA picture of the BHA ITEMS tab: the current BHA as a stack of its tool-group pictures,
// the bit at the bottom edge, shrunk as a whole when taller than the box (the report drawing's
// own choice of pictures and stack arithmetic). Resting the mouse on a part names its item,
// dragging a part onto another asks to move the item there, and a right click asks to edit
// the part's picture.

#include <QImage>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <QWidget>

namespace kelvane::bha {

class BhaPicture : public QWidget {
  Q_OBJECT

 public:
  explicit BhaPicture(QWidget* parent = nullptr);

  // Reads the BHA's drawable items and their pictures; parts whose picture is missing, empty
  // or not a picture are left out. A database that cannot be read gives an empty picture.
  void load(const QSqlDatabase& db, const QString& jobId, int bha);
  void clear();

  struct Part {
    int itemNo = 0;
    QString file;  // the picture's path under the program folder
    QImage image;
    int shift = 0;
    QRect rect;  // where it is drawn, in widget pixels
  };
  const QVector<Part>& parts() const { return parts_; }
  double divisor() const { return divisor_; }
  // The item whose part holds the height y; 0 when none.
  int itemAt(int y) const;
  int hoverItem() const { return hover_; }

 signals:
  void hoverChanged(int itemNo);
  void moveRequested(int fromItem, int toItem);
  void editPictureRequested(const QString& file);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void layoutParts();

  QVector<Part> parts_;  // the bit first
  double divisor_ = 1;
  int hover_ = 0;
  int dragFrom_ = 0;
  QPoint dragAt_;
};

}  // namespace kelvane::bha
