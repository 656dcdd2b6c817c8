/*
 * Turns system error codes into a SystemReason: a message index that the screens say in their own
 * language, or 0 when there is none, plus one line of the system's own words. Errno_Reason_Text
 * and Windows_Reason_Text map errno values and Windows codes onto the same indices. System_Reason
 * chooses between them by the error code's category; on Windows, codes of the system category take
 * the Windows path, with their words from FormatMessageA.
 */
#include "core/common/system_reason.h"

#include <cerrno>

#include "core/common/user_messages.h"

#ifdef _WIN32
#include <winsock2.h>  // before windows.h, which it brings in

#include "core/common/windows_api.h"
#endif

namespace sw48230 {
namespace {

// Windows' own numbers, as its headers give them (checked against them in
// the Windows build below).
namespace windows {
constexpr unsigned long File_Not_Found = 2;           // ERROR_FILE_NOT_FOUND
constexpr unsigned long Path_Not_Found = 3;           // ERROR_PATH_NOT_FOUND
constexpr unsigned long Access_Denied = 5;            // ERROR_ACCESS_DENIED
constexpr unsigned long Write_Protect = 19;           // ERROR_WRITE_PROTECT
constexpr unsigned long Handle_Disk_Full = 39;        // ERROR_HANDLE_DISK_FULL
constexpr unsigned long Disk_Full = 112;              // ERROR_DISK_FULL
constexpr unsigned long Filename_Exced_Range = 206;   // ERROR_FILENAME_EXCED_RANGE
constexpr unsigned long Socket_Access = 10013;        // WSAEACCES
constexpr unsigned long Socket_Timed_Out = 10060;     // WSAETIMEDOUT
constexpr unsigned long Connection_Refused = 10061;   // WSAECONNREFUSED
constexpr unsigned long Name_Too_Long = 10063;        // WSAENAMETOOLONG
constexpr unsigned long Host_Down = 10064;            // WSAEHOSTDOWN
constexpr unsigned long Host_Unreachable = 10065;     // WSAEHOSTUNREACH
constexpr unsigned long Network_Down = 10050;         // WSAENETDOWN
constexpr unsigned long Network_Unreachable = 10051;  // WSAENETUNREACH
constexpr unsigned long Semaphore_Timeout = 121;  // ERROR_SEM_TIMEOUT, a connection's time-out at the system's level
}  // namespace windows

#ifdef _WIN32
// Compiled only on Windows. The numbers themselves exist on every platform because
// Windows_Reason_Text is built everywhere, and this check ties them to the Windows headers.
static_assert(windows::File_Not_Found == ERROR_FILE_NOT_FOUND && windows::Path_Not_Found == ERROR_PATH_NOT_FOUND &&
              windows::Access_Denied == ERROR_ACCESS_DENIED && windows::Write_Protect == ERROR_WRITE_PROTECT &&
              windows::Handle_Disk_Full == ERROR_HANDLE_DISK_FULL && windows::Disk_Full == ERROR_DISK_FULL &&
              windows::Filename_Exced_Range == ERROR_FILENAME_EXCED_RANGE && windows::Socket_Access == WSAEACCES &&
              windows::Socket_Timed_Out == WSAETIMEDOUT && windows::Connection_Refused == WSAECONNREFUSED &&
              windows::Name_Too_Long == WSAENAMETOOLONG && windows::Host_Down == WSAEHOSTDOWN &&
              windows::Host_Unreachable == WSAEHOSTUNREACH && windows::Network_Down == WSAENETDOWN &&
              windows::Network_Unreachable == WSAENETUNREACH && windows::Semaphore_Timeout == ERROR_SEM_TIMEOUT);

// The system's own text for a Windows error code.
std::string windows_words(unsigned long code) {
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address in
  // buffer, which is why the address of the pointer is passed and LocalFree releases it.
  char* buffer = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  // A length of 0 means the system gave no text, and the caller then makes its own words.
  std::string text = length > 0 ? std::string(buffer, length) : std::string();
  LocalFree(buffer);
  return text;
}
#endif

// Windows ends its texts with a full stop and a line break; a reason is
// one line that the caller punctuates.
std::string one_line(std::string text) {
  // Trailing full stops, spaces and line breaks are removed: "The text.\r\n" becomes "The text".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  // Line breaks inside the text become spaces, so the reason stays one line.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

// Codes that tell the user the same thing share an index, such as EACCES and EPERM; 0 leaves the
// reason to the words alone.
int Errno_Reason_Text(int code) {
  switch (code) {
    case ECONNREFUSED:
      return Msg_Reason_Refused;
    case ETIMEDOUT:
      return Msg_Reason_Timed_Out;
    case ENETUNREACH:
    case ENETDOWN:
      return Msg_Reason_Network_Unreachable;
    case EHOSTUNREACH:
#ifdef EHOSTDOWN
    case EHOSTDOWN:
#endif
      return Msg_Reason_No_Route;
    case ENOENT:
      return Msg_Reason_Not_Found;
    case EACCES:
    case EPERM:
      return Msg_Reason_Access_Denied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return Msg_Reason_Disk_Full;
    case EROFS:
      return Msg_Reason_Read_Only;
    case ENAMETOOLONG:
      return Msg_Reason_Path_Too_Long;
    default:
      return 0;
  }
}

// Maps the Windows file and socket codes onto the same indices as their errno counterparts, so one
// failure gives one index on either platform.
int Windows_Reason_Text(unsigned long code) {
  switch (code) {
    case windows::Connection_Refused:
      return Msg_Reason_Refused;
    case windows::Socket_Timed_Out:
    case windows::Semaphore_Timeout:
      return Msg_Reason_Timed_Out;
    case windows::Network_Unreachable:
    case windows::Network_Down:
      return Msg_Reason_Network_Unreachable;
    case windows::Host_Unreachable:
    case windows::Host_Down:
      return Msg_Reason_No_Route;
    case windows::File_Not_Found:
    case windows::Path_Not_Found:
      return Msg_Reason_Not_Found;
    case windows::Access_Denied:
    case windows::Socket_Access:
      return Msg_Reason_Access_Denied;
    case windows::Disk_Full:
    case windows::Handle_Disk_Full:
      return Msg_Reason_Disk_Full;
    case windows::Write_Protect:
      return Msg_Reason_Read_Only;
    case windows::Filename_Exced_Range:
    case windows::Name_Too_Long:
      return Msg_Reason_Path_Too_Long;
    default:
      return 0;
  }
}

SystemReason System_Reason(std::error_code error) {
#ifdef _WIN32
  // On Windows the system category carries Windows error codes, which the errno table would
  // misread.
  if (error.category() == std::system_category()) {
    const auto code = static_cast<unsigned long>(error.value());
    std::string words = one_line(windows_words(code));
    // When the system has no text for the code, its number is given, so the words are never empty.
    if (words.empty()) words = "Windows error " + std::to_string(code);
    return {Windows_Reason_Text(code), std::move(words)};
  }
#endif
  // Elsewhere the system category holds errno values, so both categories use the errno table; any
  // other category gets index 0 and only its message.
  const bool is_errno = error.category() == std::generic_category() || error.category() == std::system_category();
  return {is_errno ? Errno_Reason_Text(error.value()) : 0, one_line(error.message())};
}

// The generic category keeps this on the errno path on every platform, Windows included.
SystemReason Errno_Reason(int code) { return System_Reason(std::error_code(code, std::generic_category())); }

}  // namespace sw48230
