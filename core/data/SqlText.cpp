/*
 * Splits SQL text into tokens and reads just enough of them to tell whether a record source's rows
 * come from one table. There is no grammar behind it: the three public functions each tokenize
 * their text afresh and look for keywords at parenthesis depth 0, so what stands inside a subquery
 * does not affect the answer. Offsets in the results count from the start of the text passed in,
 * so callers can splice into that same string. No state is kept between calls.
 */
#include "core/data/SqlText.h"

#include <QStringList>
#include <QVector>

namespace kelvane::data {
namespace {

// The offsets are half-open and take in any quotes: [tbl job] starting at 14 has begin 14, end 23
// and text "tbl job".
struct Token {
  enum Kind { Word, Quoted, String, Number, Punct } kind;
  QString text;  // unquoted text for Quoted
  int begin = 0;
  int end = 0;
  int depth = 0;  // parenthesis depth at the token
};

QVector<Token> tokenize(const QString& s) {
  QVector<Token> out;
  int depth = 0;
  int i = 0;
  const int n = s.size();
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
      while (i < n && s[i] != QLatin1Char('\n')) ++i;
      continue;
    }
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
      const int e = s.indexOf(QLatin1String("*/"), i + 2);
      // An unterminated comment runs to the end of the text, which also ends the loop.
      i = e < 0 ? n : e + 2;
      continue;
    }
    Token t{Token::Punct, QString(), i, i + 1, depth};
    if (c.isLetter() || c == QLatin1Char('_')) {
      int j = i + 1;
      while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('$') ||
                       s[j] == QLatin1Char('#')))
        ++j;
      t = {Token::Word, s.mid(i, j - i), i, j, depth};
      i = j;
    } else if (c.isDigit()) {
      int j = i + 1;
      while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('.'))) ++j;
      t = {Token::Number, s.mid(i, j - i), i, j, depth};
      i = j;
    } else if (c == QLatin1Char('[') || c == QLatin1Char('`') || c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      int j = i + 1;
      QString text;
      while (j < n) {
        if (s[j] == close) {
          // Doubling escapes the three symmetric quotes, so 'it''s' reads as it's; a bracketed
          // name ends at its first closing bracket.
          if (close != QLatin1Char(']') && j + 1 < n && s[j + 1] == close) {  // doubled quote
            text += close;
            j += 2;
            continue;
          }
          break;
        }
        text += s[j++];
      }
      // With no closing quote j stops at n, and the clamp keeps end inside the text.
      t = {c == QLatin1Char('\'') ? Token::String : Token::Quoted, text, i, qMin(j + 1, n), depth};
      i = qMin(j + 1, n);
    } else {
      if (c == QLatin1Char('(')) ++depth;
      if (c == QLatin1Char(')')) --depth;
      // Both parentheses carry the depth outside them: in "(a)" the tokens have depths 0, 1, 0.
      t = {Token::Punct, QString(c), i, i + 1, c == QLatin1Char(')') ? depth : t.depth};
      ++i;
    }
    out.push_back(t);
  }
  return out;
}

// Quoted tokens never match, so a column written [Order] is not taken for the keyword.
bool isWord(const Token& t, const char* word) {
  return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isClauseWord(const Token& t) {
  static const char* const words[] = {"WHERE",     "ORDER", "GROUP",  "HAVING", "LIMIT", "UNION", "EXCEPT",
                                      "INTERSECT", "JOIN",  "INNER",  "LEFT",   "RIGHT", "CROSS", "NATURAL",
                                      "FULL",      "OUTER", "WINDOW", "ON",     "USING"};
  for (const char* w : words)
    if (isWord(t, w)) return true;
  return false;
}

}  // namespace

SelectShape AnalyseSelect(const QString& sql) {
  SelectShape shape;
  const QVector<Token> tokens = tokenize(sql);
  if (tokens.isEmpty() || !isWord(tokens[0], "SELECT")) return shape;
  shape.isSelect = true;
  shape.insertAt = tokens[0].end;
  // This pass comes before the early returns below, so orderAt and limited are filled for joins,
  // unions and DISTINCT too. For "SELECT a FROM t ORDER BY a", insertAt is 6 and orderAt 16.
  for (int i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.depth != 0) continue;
    if (isWord(t, "ORDER") && i + 1 < tokens.size() && isWord(tokens[i + 1], "BY")) shape.orderAt = t.begin;
    if (isWord(t, "LIMIT") || (t.kind == Token::Punct && t.text == QLatin1String(";"))) shape.limited = true;
  }
  if (tokens.size() > 1 && (isWord(tokens[1], "DISTINCT"))) return shape;

  int from = -1;
  for (int i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.depth != 0) continue;
    if (isWord(t, "FROM")) {
      if (from >= 0) return shape;
      from = i;
    }
    if (isWord(t, "GROUP") || isWord(t, "HAVING") || isWord(t, "UNION") || isWord(t, "EXCEPT") ||
        isWord(t, "INTERSECT") || isWord(t, "JOIN"))
      return shape;
  }
  if (from < 0 || from + 1 >= tokens.size()) return shape;
  int i = from + 1;
  const Token& name = tokens[i];
  // A subquery after FROM begins with a parenthesis and stops here.
  if (name.kind != Token::Word && name.kind != Token::Quoted) return shape;
  // Set before the remaining checks: "FROM a, b" leaves table as a with singleTable false, so
  // singleTable must be tested first.
  shape.table = name.text;
  // Cut from the source with its quotes, so it can be put back into SQL as it stands.
  shape.qualifier = sql.mid(name.begin, name.end - name.begin);
  ++i;
  // schema-qualified names (main.T) are not used by the system's statements
  if (i < tokens.size() && tokens[i].kind == Token::Punct && tokens[i].text == QLatin1String(".")) return shape;
  if (i < tokens.size() && isWord(tokens[i], "AS")) ++i;
  // Without the clause word test, WHERE in "FROM t WHERE x" would be taken as an alias.
  if (i < tokens.size() && (tokens[i].kind == Token::Word || tokens[i].kind == Token::Quoted) &&
      !isClauseWord(tokens[i])) {
    shape.qualifier = sql.mid(tokens[i].begin, tokens[i].end - tokens[i].begin);
    ++i;
  }
  for (; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.depth != 0) continue;
    if (t.kind == Token::Punct && t.text == QLatin1String(",")) return shape;  // FROM a, b
    // Nothing further needs checking, since the loop above has already ruled out grouping, unions
    // and joins; commas in an ORDER BY list are never reached.
    if (isWord(t, "WHERE") || isWord(t, "ORDER") || isWord(t, "LIMIT")) break;
    if (t.kind == Token::Punct && t.text == QLatin1String(";")) break;
    return shape;  // a join or anything else we do not write through
  }
  shape.singleTable = true;
  return shape;
}

QString ViewSelectText(const QString& createView) {
  const QVector<Token> tokens = tokenize(createView);
  // The first AS outside parentheses ends the view's header; column aliases come after it.
  for (const Token& t : tokens)
    if (t.depth == 0 && isWord(t, "AS")) return createView.mid(t.end).trimmed();
  return QString();
}

QString BareTableName(const QString& recordSource) {
  const QVector<Token> tokens = tokenize(recordSource);
  // An unquoted name with a space makes two tokens and is refused.
  if (tokens.size() != 1) return QString();
  const Token& t = tokens[0];
  if (t.kind == Token::Quoted) return t.text;
  if (t.kind == Token::Word && !isWord(t, "SELECT")) return t.text;
  return QString();
}

}  // namespace kelvane::data
