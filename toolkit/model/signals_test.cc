#include "model/signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

namespace portrait {
namespace {

volatile sig_atomic_t g_caught = 0;

void Catch(int sig) { g_caught = sig; }

void Other(int) {}

// The handler on `sig` now.
void (*HandlerOf(int sig))(int) {
  struct sigaction now;
  sigaction(sig, nullptr, &now);
  return now.sa_handler;
}

// Puts `handler` on `sig`.
void Put(int sig, void (*handler)(int)) {
  struct sigaction with = {};
  with.sa_handler = handler;
  sigemptyset(&with.sa_mask);
  sigaction(sig, &with, nullptr);
}

// What each signal had before: the default, ignored, or a handler of the
// program's own. Only an ignored one is left as it was.
const struct {
  const char* name;
  void (*before)(int);
} kBefore[] = {{"default", SIG_DFL}, {"ignored", SIG_IGN}, {"own", Other}};

TEST(EndingSignalsTest, CatchesEachSignalAndPutsBackWhatWasThere) {
  for (int sig : kEndingSignals) {
    for (const auto& c : kBefore) {
      SCOPED_TRACE(std::string(strsignal(sig)) + ", " + c.name);
      struct sigaction saved;
      sigaction(sig, nullptr, &saved);
      Put(sig, c.before);
      {
        EndingSignals signals;
        signals.Install(Catch);
        signals.Install(Other);  // a second install changes nothing
        EXPECT_EQ(HandlerOf(sig), c.before == SIG_IGN ? SIG_IGN : Catch);
        g_caught = 0;
        raise(sig);
        EXPECT_EQ(g_caught, c.before == SIG_IGN ? 0 : sig);
        signals.Restore();
        EXPECT_EQ(HandlerOf(sig), c.before);
        signals.Install(Catch);
      }  // and the destructor puts it back too
      EXPECT_EQ(HandlerOf(sig), c.before);
      sigaction(sig, &saved, nullptr);
    }
  }
}

// A child about to run a program gets the signals as the process was
// given them: ended by one, unless it was ignored.
TEST(EndingSignalsTest, AChildGetsTheDefaultsBack) {
  for (int sig : kEndingSignals) {
    SCOPED_TRACE(strsignal(sig));
    EXPECT_EXIT(
        {
          Put(sig, SIG_DFL);
          EndingSignals signals;
          signals.Install(Catch);
          signals.DefaultInChild();
          raise(sig);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(sig), "");
    EXPECT_EXIT(
        {
          Put(sig, SIG_IGN);
          EndingSignals signals;
          signals.Install(Catch);
          signals.DefaultInChild();
          raise(sig);
          std::_Exit(HandlerOf(sig) == SIG_IGN ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
  }
}

}  // namespace
}  // namespace portrait
