// The job-number question: refused numbers are told and asked again.

#include <gtest/gtest.h>

#include "editor/jobinfo/JobNumberPrompt.h"
#include "editor/jobinfo/UnitSystems.h"
#include "platform/Messages.h"
#include "tests/editor/daylog/UnitSystemsFixture.h"

namespace kelvane::jobinfo {
namespace {

using platform::Dialogs;

// An empty result is acceptance; a refusal comes back as text, so the bad numbers only need a
// non-empty answer.
TEST_F(UnitSystemsTest, JobNumbersThatNameFilesAndAreNewAreAccepted) {
  EXPECT_EQ(JobNumberProblem(job_.db(), "J 2024-07"), "");
  EXPECT_EQ(JobNumberProblem(job_.db(), "O'Brien #1"), "");
  for (const QString& bad : {QStringLiteral("j1"), QStringLiteral("a/b"), QStringLiteral("a:b"), QStringLiteral("a*"),
                             QStringLiteral("x\ny"), QStringLiteral(" J3"), QStringLiteral(".."), QStringLiteral("")})
    EXPECT_FALSE(JobNumberProblem(job_.db(), bad).isEmpty()) << bad.toStdString();

  // J1 and a|b each use up an OK for their message box. The empty answer is followed directly by
  // J9, so it is asked again without a message, which leaves two boxes in the history.
  Dialogs::script({"J1", "OK", "a|b", "OK", "", "J9"});
  EXPECT_EQ(AskJobNumber(job_.db()), "J9");
  int refusals = 0;
  for (const auto& d : Dialogs::history()) refusals += d.kind == "MsgBox";
  EXPECT_EQ(refusals, 2);
}

}  // namespace
}  // namespace kelvane::jobinfo
