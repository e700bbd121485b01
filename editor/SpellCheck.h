#pragma once
// The spell check of the job window's comment boxes, through Hunspell and a dialog of our
// own (headless: each word is offered through the input box). Without a dictionary the user
// is told which one is missing and the text stays as it was.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class Hunspell;

namespace kelvane::editor {

class SpellChecker {
 public:
  // The dictionary `language` (.aff and .dic) in `folder`.
  explicit SpellChecker(const QString& folder = QStringLiteral("/usr/share/hunspell"),
                        const QString& language = QStringLiteral("en_US"));
  ~SpellChecker();
  bool available() const { return hunspell_ != nullptr; }
  QString dictionaryPath() const { return dic_; }
  bool correct(const QString& word) const;
  QStringList suggestions(const QString& word) const;

 private:
  QString dic_;
  std::unique_ptr<Hunspell> hunspell_;
  bool utf8_ = true;
};

struct Misspelling {
  int start = 0;
  int length = 0;
  QString word;
};
// The words of a text the dictionary does not know (numbers and words with digits pass).
QVector<Misspelling> FindMisspellings(const SpellChecker& checker, const QString& text);

// The answer for one word: the replacement (the word itself to leave it), or none to cancel
// the whole check.
using SpellDecision = std::function<std::optional<QString>(const QString& word, const QStringList& suggestions)>;
// Walks the misspelt words in order, replacing as decided. None when the user cancelled.
// A trailing line break is cut from the result.
std::optional<QString> CorrectSpelling(const SpellChecker& checker, const QString& text, const SpellDecision& decide);

// The check of a comment box: the dialog (or the headless input box) per word. Returns the
// corrected text; `changed` says whether it differs. A missing dictionary is told.
QString SPELLCHECK(const QString& text, bool* changed = nullptr, const SpellChecker* checker = nullptr);

}  // namespace kelvane::editor
