#include "editor/jobinfo/JobNumberPrompt.h"

#include "editor/jobinfo/UnitSystems.h"
#include "platform/Dialogs.h"

namespace kelvane::jobinfo {

QString AskJobNumber(const QSqlDatabase& db) {
  // A person at the screen is asked until a usable number comes; a headless run that has
  // run out of scripted answers gets empty ones only, and stops after a few.
  for (int emptyAnswers = 0; emptyAnswers < 20;) {
    bool cancelled = false;
    const QString answer = platform::InputBox(kJobNumberPrompt, kJobNumberTitle, QString(), &cancelled);
    if (answer.isEmpty()) {
      if (platform::Dialogs::headless()) ++emptyAnswers;
      continue;
    }
    const QString problem = JobNumberProblem(db, answer);
    if (problem.isEmpty()) return answer;
    platform::MsgBox(problem, platform::Buttons::OK, platform::Icon::Exclamation, kJobNumberTitle);
  }
  return QString();
}

}  // namespace kelvane::jobinfo
