// The end of one quenbyctl run: its result or its error, or the deadline's error, whichever
// comes first. Whatever comes later prints nothing, so that a result and a timeout never mix.
#pragma once

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quenby {

// A run cut short from outside its steps: the timeout passed, or Ctrl-C where nothing catches it.
enum class RunCut { Timeout, CtrlC };

// The exit status of a cut run that says nothing more: 1 for the timeout, 130 for Ctrl-C.
int CutStatus(RunCut cut);

// How a command tells its cut run with what it knows: prints `message` and the rest (the lines on
// standard error, the one JSON object) and returns the exit status. It runs inside the gate, so
// it reads only what the command writes inside WhileRunning.
using CutReport = std::function<int(RunCut cut, const std::string& message)>;

// The one gate a run's end passes through, once. What must not be cut in two by the end (the
// terminal's echo turned off together with the note that it is off) runs inside it too.
class RunGate {
 public:
  // Runs `print` and flushes standard output and error, unless the run has ended already; true
  // when it printed. The run has ended afterwards.
  bool End(const std::function<void()>& print);
  // Runs `step` unless the run has ended already; true when it ran. An End asked for meanwhile
  // waits until the step is done.
  bool WhileRunning(const std::function<void()>& step);
  // From now on a cut run is told by `report`; empty: as a plain failure (PrintFailure, with
  // "interrupted": true in the JSON of Ctrl-C).
  void ReportCutWith(CutReport report);
  // Ends the run as cut, with `before` run first inside the gate (the terminal put back); the
  // exit status, none when the run had ended already.
  std::optional<int> EndCut(RunCut cut, const std::string& message, bool json,
                            const std::string& device, const std::function<void()>& before = {});

 private:
  std::mutex mutex_;
  bool ended_ = false;
  CutReport cut_report_;
};

// The run's gate, for the whole process.
RunGate& TheRunGate();

// TheRunGate().End(print).
bool EndRun(const std::function<void()>& print);

// One JSON value on one line, as every --json output is written; bytes that are no UTF-8 are
// replaced, never a reason to fail.
std::string JsonLine(const nlohmann::json& value);

// How every failure is told: one line "quenbyctl: MESSAGE" on standard error and, with --json,
// an object {"error": MESSAGE, "device": DEVICE} on standard output (DEVICE null when empty).
void PrintFailure(const std::string& message, bool json, const std::string& device);

// PrintFailure as the end of the run; returns `status`.
int Fail(int status, const std::string& message, bool json, const std::string& device = {});

}  // namespace quenby
