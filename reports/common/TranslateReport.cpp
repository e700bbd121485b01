/*
 * Walks each section's controls once and changes them in place. The settings key and the session's
 * language are read before the loop, so one pass applies the same font and style throughout.
 */
#include "reports/common/TranslateReport.h"

#include "core/format/Number.h"
#include "core/session/Session.h"
#include "core/settings/Settings.h"
#include "core/translate/Translation.h"
#include "ui/report/engine/Report.h"
#include "ui/report/engine/Section.h"

namespace kelvane {

void TranslateReport(reports::Report& report) {
  using reports::BackStyle;
  const double fax = Val(ReadINI(kSettingsFile, QStringLiteral("DATABASE"), QStringLiteral("FAXFLAG")));
  // With a FAXFLAG other than 0 or 1, controls that are not shapes keep the background style they
  // already have.
  const bool knownStyle = fax == 0 || fax == 1;
  const BackStyle style = fax == 1 ? BackStyle::Opaque : BackStyle::Transparent;
  const QString& font = session().display.LanguageFont;
  const bool russian = session().display.LanguageName == QLatin1String("RUSSIAN");

  for (reports::Section* section : report.sections()) {
    for (const auto& control : section->controls()) {
      bool visible = control->visible;
      if (control->hasFont()) {
        if (!font.isEmpty()) control->font.family = font;
        // Caps the size without enlarging small print: 14 becomes 8, 7 stays 7.
        if (russian && control->font.size >= 8) control->font.size = 8;
      }
      const bool shape =
          control->kind() == reports::ControlKind::Shape || control->name().startsWith(QLatin1String("Shape"));
      if (shape) control->backStyle = BackStyle::Transparent;
      else if (control->hasBackStyle() && knownStyle) control->backStyle = style;
      if (control->hasCaption()) {
        const QString caption = control->caption();
        // The lookup also receives the address of `visible`, so it can change whether the control
        // shows.
        const QString text = TranslateText(caption, caption.toUpper(), &visible);
        if (text != caption) control->setCaption(text);
      }
      control->visible = visible;
    }
  }
}

}  // namespace kelvane
