#include "platform/child_signal.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace sw48230 {

void Restore_Child_Signal() {
#ifndef _WIN32
  // No flags either: SA_NOCLDWAIT would have the same effect as ignoring it.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGCHLD, &action, nullptr);
#endif
}

}  // namespace sw48230
