#pragma once

// What the system said when one of its calls failed, kept so that a screen
// can say it in its own language: the kinds of failure a user meets most
// (a connection refused, a disk full, a file not found ...) have texts in
// the message table; any other keeps the system's own words.

#include <string>
#include <system_error>

namespace sw48230 {

struct SystemReason {
  int text = 0;       // Msg_Reason_... (core/common/user_messages.h), or 0: only the words say it
  std::string words;  // the system's own text, on one line

  bool operator==(const SystemReason&) const = default;
};

// The reason of `error`, whether an errno value (generic category, and the
// system category outside Windows) or a Windows error or socket error code
// (the system category on Windows). Every error code the program turns into
// a reason for the user goes through here.
SystemReason System_Reason(std::error_code error);

// The same for an errno value.
SystemReason Errno_Reason(int code);

// The Msg_Reason_... of an errno value, 0 for a kind without a text.
int Errno_Reason_Text(int code);

// The Msg_Reason_... of a Windows error or socket error code (GetLastError,
// WSAGetLastError), 0 for a kind without a text. Kept apart from the Windows
// build because the codes are fixed numbers of Windows' own.
int Windows_Reason_Text(unsigned long code);

}  // namespace sw48230
