#pragma once

// The texts of what a watch puts out beside its grid: a record started and
// ended while the watch goes on, the rates polled against those asked, and
// the plot exported as a picture, a document or the data it shows.

namespace sw48230 {

// Record while a watch runs (its hint), Stop recording (caption, hint), the
// line that says where the record goes (%1 the file), and what follows the
// failure of a record: the watch goes on.
inline constexpr int Msg_Record_Now_Hint = 774;
inline constexpr int Msg_Record_Stop = 775;
inline constexpr int Msg_Record_Stop_Hint = 776;
inline constexpr int Msg_Recording_To = 777;
inline constexpr int Msg_Record_Ended_Watch_Goes_On = 778;

// A rate achieved against the rate asked (%1 of %2 polls per second), and
// the watch's summary with it (%1 the summary, %2 the rate).
inline constexpr int Msg_Watch_Rate = 779;
inline constexpr int Msg_Watch_Summary_Rate = 780;

// The plot's Export: caption, hint, the file dialog's title, its types
// (pictures, documents; CSV has its own text), and what a failed drawing
// says after the file.
inline constexpr int Msg_Plot_Export = 781;
inline constexpr int Msg_Plot_Export_Hint = 782;
inline constexpr int Msg_Plot_Export_Title = 783;
inline constexpr int Msg_Png_Files = 784;
inline constexpr int Msg_Pdf_Files = 785;
inline constexpr int Msg_Plot_Not_Drawn = 786;

}  // namespace sw48230
