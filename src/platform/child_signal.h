#pragma once

namespace sw48230 {

// Puts SIGCHLD back to its default action. A parent that ignores it (some
// service managers do) hands that on across exec, and then the system reaps
// every program this process starts the moment it ends: its exit status is
// gone before waitpid can read it, and a failed updater could not be told
// from one that wrote the device. Call it first thing in a program that
// starts updaters. Nothing to do on Windows, which has no such signal.
void Restore_Child_Signal();

}  // namespace sw48230
