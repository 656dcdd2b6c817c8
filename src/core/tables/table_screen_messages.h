#pragma once

// The texts both request table screens share; each table's own texts are
// given by its TableKind.

namespace sw48230 {

// The undo and redo buttons: captions, then hints.
inline constexpr int Msg_Undo = 499;
inline constexpr int Msg_Redo = 500;
inline constexpr int Msg_Undo_Hint = 501;
inline constexpr int Msg_Redo_Hint = 502;

// The test of the requests: the Test and Stop buttons (captions, hints),
// the result column (title, hint), the status words in the order of
// ProbeStatus, the progress and the note when no row is left to test.
inline constexpr int Msg_Test = 529;
inline constexpr int Msg_Test_Hint = 530;
inline constexpr int Msg_Test_Stop = 531;
inline constexpr int Msg_Test_Stop_Hint = 532;
inline constexpr int Msg_Test_Result = 533;
inline constexpr int Msg_Test_Result_Hint = 534;
inline constexpr int Msg_Test_First_Status = 535;
inline constexpr int Msg_Test_Status_Count = 6;
inline constexpr int Msg_Test_Progress = 541;
inline constexpr int Msg_Test_No_Row = 542;
// What Test will test (%1 rows): the selected rows, every enabled row, or
// every row where the hardware has no Enable column.
inline constexpr int Msg_Test_Scope_Selected = 592;
inline constexpr int Msg_Test_Scope_Enabled = 593;
inline constexpr int Msg_Test_Scope_All = 594;
// How a test ended: %1 rows tested of %2, then the count of each status in
// the order of ProbeStatus (%3 to %8).
inline constexpr int Msg_Test_Summary = 595;
inline constexpr int Msg_Test_Summary_Stopped = 596;

// The watch: the Watch and Record buttons (caption, hint each), the record's
// file dialog, the summary while it runs and once it ended (%1 rows, then
// answers, time-outs, errors and exceptions), a row's counters (answers,
// time-outs, errors, exceptions, then last, min and max ms), the write rows'
// interval (label, hint) and the record's failure.
inline constexpr int Msg_Watch = 661;
inline constexpr int Msg_Watch_Hint = 662;
inline constexpr int Msg_Record = 663;
inline constexpr int Msg_Record_Hint = 664;
inline constexpr int Msg_Record_Title = 665;
inline constexpr int Msg_Watch_Summary = 666;
inline constexpr int Msg_Watch_Summary_Ended = 667;
inline constexpr int Msg_Watch_Counters = 668;
inline constexpr int Msg_Write_Interval = 669;
inline constexpr int Msg_Write_Interval_Hint = 670;
inline constexpr int Msg_Record_Failed = 671;

// The plot of a watch: its name, the minutes shown (label, hint), Pause and
// Resume with their hint, the formats of the registers in the order of
// SeriesFormat and their hint, the value under the mouse (series, value,
// time), the note when not every series fits, the axes' titles.
inline constexpr int Msg_Plot = 672;
inline constexpr int Msg_Plot_Minutes = 673;
inline constexpr int Msg_Plot_Minutes_Hint = 674;
inline constexpr int Msg_Plot_Pause = 675;
inline constexpr int Msg_Plot_Resume = 676;
inline constexpr int Msg_Plot_Pause_Hint = 677;
inline constexpr int Msg_Plot_First_Format = 678;
inline constexpr int Msg_Plot_Format_Count = 4;
inline constexpr int Msg_Plot_Format_Hint = 682;
inline constexpr int Msg_Plot_Point = 683;
inline constexpr int Msg_Plot_Too_Many = 684;
inline constexpr int Msg_Plot_Time = 685;
inline constexpr int Msg_Plot_Value = 686;

}  // namespace sw48230
