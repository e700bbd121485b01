/*
 * Finds the words a Hunspell dictionary does not know, asks for a replacement for each and writes
 * the answers back into the text. SPELLCHECK picks the checker, stops early with a message when no
 * dictionary was loaded, and otherwise hands CorrectSpelling the text with askWord as the
 * decision. CorrectSpelling collects the misspellings first, asks about them in reading order and
 * only then edits a copy, so a cancel at a late word leaves the text as it was.
 */
#include "editor/SpellCheck.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <hunspell/hunspell.hxx>

#include "platform/Dialogs.h"

namespace kelvane::editor {

SpellChecker::SpellChecker(const QString& folder, const QString& language) {
  const QString aff = folder + QLatin1Char('/') + language + QStringLiteral(".aff");
  dic_ = folder + QLatin1Char('/') + language + QStringLiteral(".dic");
  // If either file is missing, hunspell_ stays null, which is what available() reports. dic_ is
  // already set by then, so the message can still name the path.
  if (!QFileInfo(aff).isFile() || !QFileInfo(dic_).isFile()) return;
  hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic_).constData());
  // Words go to Hunspell as bytes in the dictionary's own encoding. This flag picks the conversion
  // both ways: UTF-8, or Latin-1 for anything else.
  utf8_ =
      QString::fromStdString(hunspell_->get_dict_encoding()).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

// Defined here because unique_ptr needs the complete Hunspell type to delete it, and the header
// only declares the class.
SpellChecker::~SpellChecker() = default;

bool SpellChecker::correct(const QString& word) const {
  // Without a dictionary each word passes, so FindMisspellings finds nothing.
  if (!hunspell_) return true;
  return hunspell_->spell(utf8_ ? word.toStdString() : word.toLatin1().toStdString());
}

QStringList SpellChecker::suggestions(const QString& word) const {
  QStringList out;
  if (!hunspell_) return out;
  for (const std::string& s : hunspell_->suggest(utf8_ ? word.toStdString() : word.toLatin1().toStdString()))
    out << (utf8_ ? QString::fromStdString(s) : QString::fromLatin1(s.c_str()));
  return out;
}

QVector<Misspelling> FindMisspellings(const SpellChecker& checker, const QString& text) {
  QVector<Misspelling> out;
  // Digits are matched too, so that "12th" is one token and can be skipped whole, not checked as
  // "th". A quoted 'don't' at position 4 is captured with length 7 and ends up as don't at 5 with
  // length 5.
  static const QRegularExpression word(QStringLiteral("[\\p{L}'\\d]+"));
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    QString w = m.captured();
    int start = static_cast<int>(m.capturedStart());
    // Quotes around a word are no part of it.
    while (w.startsWith(QLatin1Char('\''))) {
      w.remove(0, 1);
      ++start;
    }
    while (w.endsWith(QLatin1Char('\''))) w.chop(1);
    if (w.isEmpty() || w.contains(QRegularExpression(QStringLiteral("\\d")))) continue;
    if (!checker.correct(w)) out.push_back({start, static_cast<int>(w.size()), w});
  }
  return out;
}

std::optional<QString> CorrectSpelling(const SpellChecker& checker, const QString& text, const SpellDecision& decide) {
  QString result = text;
  const QVector<Misspelling> words = FindMisspellings(checker, text);
  // From the end, so that earlier positions stay valid.
  QVector<QPair<Misspelling, QString>> changes;
  for (const Misspelling& m : words) {
    const std::optional<QString> answer = decide(m.word, checker.suggestions(m.word));
    if (!answer) return std::nullopt;
    // The word itself as the answer means it is left alone, so no change is recorded.
    if (*answer != m.word) changes.push_back({m, *answer});
  }
  for (auto it = changes.rbegin(); it != changes.rend(); ++it)
    result.replace(it->first.start, it->first.length, it->second);
  while (result.endsWith(QLatin1Char('\n')) || result.endsWith(QLatin1Char('\r'))) result.chop(1);
  return result;
}

namespace {

// One word: its suggestions, a box for the replacement, Change / Ignore / Cancel.
std::optional<QString> askWord(const QString& word, const QStringList& suggestions) {
  if (platform::Dialogs::headless()) {
    bool cancelled = false;
    const QString answer = platform::InputBox(QStringLiteral("Not in dictionary: ") + word, QStringLiteral("Spelling"),
                                              suggestions.value(0, word), &cancelled);
    if (cancelled) return std::nullopt;
    // An empty answer keeps the word here.
    return answer.isEmpty() ? word : answer;
  }
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("SpellDialog"));
  dialog.setWindowTitle(QStringLiteral("Spelling"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Not in dictionary: ") + word, &dialog));
  auto* replacement = new QLineEdit(suggestions.value(0, word), &dialog);
  auto* list = new QListWidget(&dialog);
  list->addItems(suggestions);
  QObject::connect(list, &QListWidget::currentTextChanged, replacement, &QLineEdit::setText);
  layout->addWidget(replacement);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* change = buttons->addButton(QStringLiteral("&Change"), QDialogButtonBox::AcceptRole);
  QPushButton* ignore = buttons->addButton(QStringLiteral("&Ignore"), QDialogButtonBox::ActionRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  bool ignored = false;
  QObject::connect(change, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(ignore, &QPushButton::clicked, &dialog, [&] {
    ignored = true;
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Change with an emptied box returns an empty string, and CorrectSpelling then takes the word
  // out of the text.
  return ignored ? word : replacement->text();
}

}  // namespace

QString SPELLCHECK(const QString& text, bool* changed, const SpellChecker* checker) {
  if (changed) *changed = false;
  SpellChecker own;
  const SpellChecker& c = checker ? *checker : own;
  if (!c.available()) {
    platform::MsgBox(QStringLiteral("The spell checker needs the dictionary ") + c.dictionaryPath() +
                         QStringLiteral(", which was not found.  Install the package hunspell-en-us."),
                     platform::Buttons::OK, platform::Icon::Information);
    return text;
  }
  const std::optional<QString> result = CorrectSpelling(c, text, askWord);
  if (!result) return text;
  // The whole texts are compared, so a trailing line break cut by CorrectSpelling counts as a
  // change even when no word was replaced.
  if (changed) *changed = *result != text;
  return *result;
}

}  // namespace kelvane::editor
