#pragma once

// The texts of the watch's core: its view settings file and what its values
// say about themselves, shared by the screens and the command line.

namespace sw48230 {

// Follows the view settings file's name; %1 is why it cannot be read.
inline constexpr int Msg_Watch_View_Unreadable = 741;
// What the view settings file holds, for an output refused under its name
// (core/app/user_output.h); %1 is the name.
inline constexpr int Msg_Output_Watch_View = 742;
// A row of an odd number of registers in a 32-bit format; %1 is the number.
inline constexpr int Msg_Watch_Lone_Register = 743;

}  // namespace sw48230
