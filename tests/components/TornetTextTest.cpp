// The text helpers of the socket client.
#include <gtest/gtest.h>

#include "components/socket/Tornet.h"
#include "tests/components/QtPrinting.h"

namespace {

using kelvane::components::Tornet;

// Reads the literal as Latin-1 up to its first zero character. That is why the SuperTrim case with
// a zero inside builds its string with an explicit length of 3.
QString text(const char* s) { return QString::fromLatin1(s); }

// The cases pin the accepted forms: numbers from 0 to 255 without sign, leading zero or exponent,
// and blanks only around the whole address. A fifth part passes as a single digit, so "1.2.3.4.5"
// is an address and "1.2.3.4.50" is not.
TEST(TornetTextTest, IsDotAddress) {
  const struct {
    const char* address;
    bool dotted;
  } cases[] = {
      {"10.0.0.1", true},
      {"  10.0.0.1  ", true},
      {"255.255.255.255", true},
      {"0.0.0.0", true},
      {"1.2.3.4.5", true},
      {"1.2.3.0.5", true},
      {"10.0.0.256", false},
      {"10.0.0", false},
      {"010.0.0.1", false},
      {"mail.example", false},
      {"", false},
      {"1..2.3", false},
      {"1.2.3.", false},
      {"-1.2.3.4", false},
      {"+1.2.3.4", false},
      {"1.2.3.4.50", false},
      {"1.2.3.1e2", false},
      {"1. 2.3.4", false},
      {"1.2.3.4 .5", false},
      {"\t1.2.3.4", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tornet::IsDotAddress(text(c.address)), c.dotted) << c.address;
  }
  // The answer ignores the outer blanks, but the caller's string must still have them after the
  // call.
  QString address = text(" 10.0.0.1 ");
  Tornet::IsDotAddress(address);
  EXPECT_EQ(address, text(" 10.0.0.1 "));
}

// Both helpers work on the end of the text alone. LFToCRLF leaves exactly one line ending more
// than TrimCRLF does: "a\n\n" becomes "a\n\r\n" or "a\n", and the line feed inside "a\nb" stays
// bare. A lone "\r" at the end is completed by the first and kept by the second.
TEST(TornetTextTest, LFToCRLFAndTrimCRLF) {
  const struct {
    const char* in;
    const char* lf;    // LFToCRLF
    const char* trim;  // TrimCRLF
  } cases[] = {
      {"abc", "abc\r\n", "abc"},
      {"abc\n", "abc\r\n", "abc"},
      {"abc\r", "abc\r\n", "abc\r"},
      {"abc\r\n", "abc\r\n", "abc"},
      {"\n", "\r\n", ""},
      {"\r\n", "\r\n", ""},
      {"", "\r\n", ""},
      {"a\nb", "a\nb\r\n", "a\nb"},
      {"a\n\n", "a\n\r\n", "a\n"},
      {"x\r\n\r\n", "x\r\n\r\n", "x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    QString data = text(c.in);
    EXPECT_EQ(Tornet::LFToCRLF(data), text(c.lf));
    EXPECT_EQ(data, text(c.lf));
    // LFToCRLF has changed data in place, so the input is set again before TrimCRLF gets it.
    data = text(c.in);
    EXPECT_EQ(Tornet::TrimCRLF(data), text(c.trim));
    EXPECT_EQ(data, text(c.trim));
    EXPECT_EQ(Tornet::TrimCRLF(text(c.in)), text(c.trim));
  }
}

// Segments count from 1. A number below 1 gives the first segment; one past the last, or an empty
// delimiter, gives an empty text.
TEST(TornetTextTest, ParseString) {
  const struct {
    const char* data;
    const char* delimiter;
    qint16 segment;
    const char* result;
  } cases[] = {
      {"a,b,c", ",", 2, "b"},
      {"a,b,c", ",", 3, "c"},
      {"a,b,c", ",", 4, ""},
      {"a,b,c", ",", 0, "a"},
      {"a,b,c", ",", -5, "a"},
      {"a,,c", ",", 2, ""},
      {"abc", ",", 1, "abc"},
      {"", ",", 1, ""},
      {"a::b::c", "::", 3, "c"},
      {"a,b", "", 1, ""},
      // As the mail program reads a recipient line: the name, and the address with its ">".
      {"Jo Smith <jo@example.com>", " <", 1, "Jo Smith"},
      {"Jo Smith <jo@example.com>", "<", 2, "jo@example.com>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tornet::ParseString(text(c.data), text(c.delimiter), c.segment), text(c.result))
        << c.data << " / " << c.delimiter << " / " << c.segment;
  }
}

// Blanks at the start of a line go only after a line break: "a<br>   b   " keeps the three behind
// the b, and a text without breaks keeps its lead and tail. An unclosed "<" drops the rest.
TEST(TornetTextTest, StripHTML) {
  const QString rule = QString(50, QLatin1Char('-'));
  const struct {
    QString html;
    QString plain;
  } cases[] = {
      {text("Hello<BR>World"), text("Hello\r\nWorld")},
      {text("<P>Text</P>"), text("\r\n\r\nText")},
      {text("<p class=x>a"), text("\r\n\r\na")},
      {text("Title</h1>Body"), text("Title\r\n\r\nBody")},
      {text("Title</H6>Body"), text("TitleBody")},
      {text("a<hr>b"), text("a\r\n") + rule + text("\r\nb")},
      {text("<dl>x"), text("\r\n\r\nx")},
      {text("<b>bold</b> text"), text("bold text")},
      {text("a<br>   b   <br>  c  "), text("a\r\nb   \r\nc")},
      {text("line one\r\n   line two\n  three"), text("line one\r\nline two\r\nthree")},
      {text("  lead and tail  "), text("  lead and tail  ")},
      {text("keep <unfinished tag"), text("keep ")},
      {text("a > b"), text("a > b")},
      {text(""), text("")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tornet::StripHTML(c.html), c.plain) << c.html.toStdString();
  }
}

TEST(TornetTextTest, SuperTrim) {
  // The result is trimmed, while the argument only has its control characters turned into blanks:
  // one for the tab, two for "\r\n".
  QString data = QStringLiteral("\tx\r\n");
  EXPECT_EQ(Tornet::SuperTrim(data), QStringLiteral("x"));
  EXPECT_EQ(data, QStringLiteral(" x  "));
  const struct {
    QString in;
    QString out;
  } cases[] = {
      {QString(), QString()},
      {QStringLiteral("  a b  "), QStringLiteral("a b")},
      {QString::fromLatin1("a\0b", 3), QStringLiteral("a b")},
      {QStringLiteral("\r\n\t"), QString()},
      {QStringLiteral("a\u00A0"), QStringLiteral("a\u00A0")},
  };
  for (const auto& c : cases) EXPECT_EQ(Tornet::SuperTrim(c.in), c.out) << c.in.toStdString();
}

}  // namespace
