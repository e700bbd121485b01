#pragma once
// The small captions and values the daily and cost report layouts are built of.

#include "ui/report/engine/Section.h"

namespace kelvane::daily {

constexpr int kLayoutRow = 200;

inline reports::Label* Caption(reports::Section& s, const QString& name, const QString& text, int x, int y, int w,
                               bool bold = true) {
  reports::Label* l = s.addLabel(name, text, x, y, w, kLayoutRow);
  l->font.size = 7;
  l->font.bold = bold;
  return l;
}

// A bound value; a format picture also aligns it to the right, as money columns are.
inline reports::Field* Value(reports::Section& s, const QString& name, const QString& field, int x, int y, int w,
                             const QString& format = {}) {
  reports::Field* f = s.addField(name, field, x, y, w, kLayoutRow);
  f->font.size = 7;
  f->outputFormat = format;
  if (!format.isEmpty()) f->alignment = Qt::AlignRight;
  return f;
}

// The job's values that may be long (a company's full name, a location with its footages, a
// rig's full name): they wrap and the rows below them move down.
inline void LetJobValuesGrow(reports::Section& s) {
  for (const char* name : {"txtCompany", "txtLocation", "txtRig", "Field40", "txtField"})
    if (auto* value = dynamic_cast<reports::TextControl*>(s.control(QLatin1String(name)))) value->growWithText();
}

// A value written by code (a label, so that translation leaves it alone). One line: a figure
// is never broken into pieces of which only the first would show.
inline reports::Label* CodeValue(reports::Section& s, const QString& name, int x, int y, int w) {
  reports::Label* l = s.addLabel(name, QString(), x, y, w, kLayoutRow);
  l->font.size = 7;
  l->wordWrap = false;
  return l;
}

// A block heading, painted with the report colours at report start.
inline reports::Label* Heading(reports::Section& s, const QString& name, const QString& text, int x, int y, int w) {
  reports::Label* l = s.addLabel(name, text, x, y, w, 220);
  l->font.size = 8;
  l->font.bold = true;
  l->alignment = Qt::AlignHCenter;
  l->backStyle = reports::BackStyle::Opaque;
  return l;
}

// The "GENERAL COMMENT" band at `top` with the day's comment under it, growing with its text;
// they end the section, whose height is set to hold them.
inline void AddGeneralComment(reports::Section& s, int top) {
  Heading(s, QStringLiteral("Label48"), QStringLiteral("GENERAL COMMENT"), 0, top, 11000);
  reports::Field* comment =
      Value(s, QStringLiteral("Field15"), QStringLiteral("General Comment"), 40, top + 240, 11000);
  comment->canGrow = true;
  comment->height = 2 * kLayoutRow;
  s.height = top + 240 + 2 * kLayoutRow + 120;
}

}  // namespace kelvane::daily
