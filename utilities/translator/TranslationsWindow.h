#pragma once
// Wortlan's main window, "QZX Translator": the rows of table Words of one language in a
// grid, the language's font, adding a language, searching by keyword or translation, and
// the keyboard-map window. While Russian is being edited, keys typed into a translation
// go through the key map.

#include <QPointer>
#include <QSqlDatabase>
#include <QWidget>
#include <memory>

#include "core/data/DataSource.h"
#include "ui/grid/DataGrid.h"
#include "utilities/translator/TranslationTables.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvane::translator {

class KeyboardMap;

class TranslationsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TranslationsWindow(QWidget* parent = nullptr);
  ~TranslationsWindow() override;

  // Opens the translation database and shows the start language. False when the database
  // cannot be opened: the user has been told and the program ends.
  bool Form_Load();

  QString CurrentLanguage() const { return currentLanguage_; }
  const KeyMap& keyMap() const { return keyMap_; }
  QString TranslationDatabasePath() const { return databasePath_; }
  QSqlDatabase database() const { return db_; }
  // The language whose KEYBOARDS rows were loaded last (the keyboard map marks its keys).
  QString keyRowsLanguage() const { return keyRowsLanguage_; }

  // The user's actions, as the controls run them.
  void chooseLanguage(const QString& language);
  void chooseFont(const QString& font);
  void addLanguage();
  void keywordSearchEntered();
  void translationSearchEntered();
  void keywordSearchChanged(const QString& text);
  void translationSearchChanged(const QString& text);
  // Opens the keyboard map; modal unless a test asks otherwise (then the caller owns it).
  KeyboardMap* mapKeyboard(bool modal = true);

  grid::DataGrid* grid() const { return grid_; }
  data::DataSource* languageRows() const { return data1_.get(); }
  data::DataSource* wordRows() const { return data2_.get(); }
  QComboBox* languageList() const { return combo1_; }
  QComboBox* fontList() const { return combo2_; }
  QLineEdit* newLanguageBox() const { return text1_; }
  QLineEdit* keywordBox() const { return keywordBox_; }
  QLineEdit* translationBox() const { return translationBox_; }

  // Saves the pending rows of the grid and of the language rows; false when one cannot be
  // saved (the user has been told).
  bool savePending();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void setUpGrid();
  void SetupScreen(const QString& language);
  void selectLanguage(const QString& language);
  void applyFont();
  void GetKeyMap(const QString& language);
  void showWords(const QString& orderBy);
  void showLanguageFont();
  bool databaseError(const QString& message);

  QSqlDatabase db_;
  QString databasePath_;
  QString currentLanguage_;
  QString keyRowsLanguage_;
  KeyMap keyMap_;
  std::unique_ptr<data::DataSource> data1_;
  std::unique_ptr<data::DataSource> data2_;
  grid::DataGrid* grid_ = nullptr;
  QComboBox* combo1_ = nullptr;
  QComboBox* combo2_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* keywordBox_ = nullptr;
  QLineEdit* translationBox_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* mapButton_ = nullptr;
  bool filling_ = false;
};

}  // namespace kelvane::translator
