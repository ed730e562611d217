#include "check/checker.h"

namespace portrait {

namespace {

// Runs the checks of one stage, in the order of the table.
void RunStage(Stage stage, Checked* checked) {
  for (const RuleInfo& info : Rules())
    if (info.stage == stage)
      info.check(*checked, &checked->faults);
}

}  // namespace

bool CheckSource(std::string_view text, Checked* checked, Failure* failure) {
  *checked = Checked();
  if (!Analyse(text, checked, failure))
    return false;
  RunStage(Stage::kText, checked);
  // A fault in the text means the pictures are read from a text that is not
  // the one the builds see; what their layouts show would only echo it.
  const bool readable = checked->faults.empty();
  RunStage(Stage::kCodes, checked);
  if (readable)
    RunStage(Stage::kPictures, checked);
  if (checked->faults.empty())
    RunStage(Stage::kWhole, checked);
  return true;
}

std::string FormatFaults(std::string_view file, std::string_view text,
                         const std::vector<Fault>& faults) {
  const LineMap lines(text);
  std::string out;
  for (const Fault& f : faults)
    out += Format(file, lines,
                  RuleFailure(RuleName(f.rule) + ": " + f.what, f.offset)) +
           "\n";
  return out;
}

}  // namespace portrait
