#pragma once
// Wortlan's keyboard-map window, "KEYBOARD MAP": table KEYBOARDS in a grid and two
// on-screen keyboards of 224 keys (character codes 32 to 255), the alien keyboard in the
// language's font and the US keyboard in the US font. "SHOW MAPPED KEYS" marks the keys
// the key rows use. Every row saved here belongs to "RUSSIAN".

#include <QDialog>
#include <QString>
#include <QVector>
#include <memory>

#include "core/data/DataSource.h"
#include "ui/grid/DataGrid.h"
#include "ui/grid/DropDown.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane::translator {

class KeyboardMap : public QDialog {
  Q_OBJECT

 public:
  explicit KeyboardMap(QWidget* parent = nullptr);
  ~KeyboardMap() override;

  // Set by the opener before the window is shown.
  QString AlienKey() const { return alienFont_; }
  void setAlienKey(const QString& font) { alienFont_ = font; }
  QString USkey() const { return usFont_; }
  void setUSkey(const QString& font) { usFont_ = font; }
  // The translation database and the language whose key rows "SHOW MAPPED KEYS" marks.
  void setKeyRows(const QString& databasePath, const QString& language);

  // Builds the keyboards and binds the grid (done when the window is first shown).
  void build();
  bool isBuilt() const { return built_; }

  // "SHOW MAPPED KEYS".
  void HIGHLIGHTMAPPEDKEYS();

  // Key k (0..223) of a keyboard: its button and its label.
  QPushButton* alienButton(int k) const { return alienButtons_.value(k); }
  QLabel* alienLabel(int k) const { return alienLabels_.value(k); }
  QPushButton* usButton(int k) const { return usButtons_.value(k); }
  QLabel* usLabel(int k) const { return usLabels_.value(k); }

  grid::DataGrid* grid() const { return grid_; }
  data::DataSource* rows() const { return data1_.get(); }
  grid::DropDown* usList() const { return usList_; }
  grid::DropDown* alienList() const { return alienList_; }
  QLineEdit* keyStyleBox() const { return text1_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void buildKeyboard(QVector<QPushButton*>& buttons, QVector<QLabel*>& labels, int left, int top, int labelHeight,
                     const QString& font, const QColor& buttonColour, const QColor& labelColour, bool cyrillic);
  grid::DropDown* characterList(const QString& font, bool cyrillic);
  void setUpGrid();

  QString alienFont_, usFont_;
  QString databasePath_, keyLanguage_;
  bool built_ = false;
  std::unique_ptr<data::DataSource> data1_;
  grid::DataGrid* grid_ = nullptr;
  grid::DropDown* usList_ = nullptr;
  grid::DropDown* alienList_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QPushButton* command3_ = nullptr;
  QLabel* picture1_ = nullptr;
  QVector<QPushButton*> alienButtons_, usButtons_;
  QVector<QLabel*> alienLabels_, usLabels_;
};

}  // namespace kelvane::translator
