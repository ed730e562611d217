/*
 * Puts one handler on the ending signals and later brings back the earlier actions. Install saves
 * those in before_, which Restore and DefaultInChild read, so both do nothing until installed_ is
 * set.
 */
#include "model/signals.h"

namespace portrait {

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals)
    sigaddset(&set, sig);
  return set;
}

EndingSignals::~EndingSignals() { Restore(); }

void EndingSignals::Install(void (*handler)(int)) {
  if (installed_)
    return;
  struct sigaction on = {};
  on.sa_handler = handler;
  sigemptyset(&on.sa_mask);
  for (size_t k = 0; k < kEndingSignals.size(); ++k) {
    // Saved even when ignored, because Restore writes back every entry.
    sigaction(kEndingSignals[k], nullptr, &before_[k]);
    if (before_[k].sa_handler != SIG_IGN)
      sigaction(kEndingSignals[k], &on, nullptr);
  }
  installed_ = true;
}

void EndingSignals::Restore() {
  if (!installed_)
    return;
  for (size_t k = 0; k < kEndingSignals.size(); ++k)
    sigaction(kEndingSignals[k], &before_[k], nullptr);
  // Lets Install run again, and keeps the destructor from restoring twice.
  installed_ = false;
}

void EndingSignals::DefaultInChild() const {
  if (!installed_)
    return;
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (size_t k = 0; k < kEndingSignals.size(); ++k)
    if (before_[k].sa_handler != SIG_IGN)
      sigaction(kEndingSignals[k], &plain, nullptr);
}

}  // namespace portrait
