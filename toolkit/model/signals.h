// The signals that end a process which has something to undo before it
// goes (temporary files to remove, jobs to end), and the one way the
// toolkit catches them.
#ifndef PORTRAIT_MODEL_SIGNALS_H_
#define PORTRAIT_MODEL_SIGNALS_H_

#include <signal.h>

#include <array>
#include <cstddef>

namespace portrait {

/// The signals a user, a terminal or a reader that went away sends to end
/// a process: SIGHUP, SIGINT, SIGPIPE and SIGTERM.
inline constexpr std::array<int, 4> kEndingSignals = {SIGHUP, SIGINT, SIGPIPE,
                                                      SIGTERM};

/// kEndingSignals as a set, to hold them back over a step that no signal
/// may come between.
sigset_t EndingSignalSet();

/// A handler on every ending signal for as long as it is installed, and the
/// handlers that were there before, put back when it is restored. A signal
/// ignored when it is installed stays ignored, as a shell leaves one to a
/// command it starts in the background or under nohup.
class EndingSignals {
 public:
  EndingSignals() = default;
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;
  /// Restores the handlers there before, if it is still installed.
  ~EndingSignals();

  /// Puts `handler` on each ending signal that is not ignored, keeping the
  /// handler there before; installing again while installed changes
  /// nothing.
  void Install(void (*handler)(int));

  /// Puts back the handlers that were there before Install.
  void Restore();

  /// Whether the handler is in place.
  bool installed() const { return installed_; }

  /// In a child between fork and exec: each signal it caught back to its
  /// default action, so that the program started gets the signals as this
  /// process was given them (one ignored stays ignored). Calls only what
  /// is safe after fork.
  void DefaultInChild() const;

 private:
  struct sigaction before_[kEndingSignals.size()] = {};
  bool installed_ = false;
};

}  // namespace portrait

#endif  // PORTRAIT_MODEL_SIGNALS_H_
