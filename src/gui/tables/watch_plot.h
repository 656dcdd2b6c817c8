#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "core/probe/watch_plot_layout.h"
#include "core/probe/watch_series.h"

class QCheckBox;
class QComboBox;
class QCPItemStraightLine;
class QCPItemText;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sw48230 {

class NumberField;
class PlotValueTicker;

// The plot of a watch: the values of the rows it is told to show over the
// last minutes, one line per register or bit, with a gap where a poll
// brought no value. It draws what the watch's log holds; pausing holds the
// picture still while the watch goes on, and so does a zoom or a drag until
// the user asks to follow the latest values again.
class WatchPlot final : public QWidget {
  Q_OBJECT
 public:
  struct Texts {
    QString name, minutes, minutes_hint, pause, resume, pause_hint;
    QString point;     // %1 series, %2 value, %3 time
    QString too_many;  // %1 series plotted of %2
    QString reach;     // %1 the time of the oldest sample of every line drawn
    QString time, value;
    QString follow, follow_hint;
    QString axes, axes_hint;
    QStringList axes_modes;  // in the order of PlotAxes
    QString axis_min, axis_max, axis_range_hint;
    QString cursors, cursors_hint;
    QString legend, legend_hint;
    QString cursor_a, cursor_b, cursor_difference;
    QString cursor_times;  // %1 A's time, %2 B's, %3 the seconds between
    QString line_unit;     // %1 the line's name, %2 its unit
  };
  // A watched request, in the order of the watch's requests.
  struct Row {
    std::string mnemonic;
    std::string cob_id;
    bool swap = false;
    ProbeRequest request;
    ValueView view;  // how its values read: the lines follow its format
  };

  // No more lines than a reader can tell apart.
  static constexpr std::size_t Most_Series = 32;

  explicit WatchPlot(QWidget* parent);

  void Set_Texts(const Texts& texts);
  // A new watch, nothing selected yet; `log` lives as long as the watch is
  // shown. A null log: no watch.
  void Watch(const WatchLog* log, std::vector<Row> rows);
  // The watched requests to show, by their place in the watch; none: all.
  void Show_Rows(std::vector<std::size_t> indexes);
  // The rows' views, by their place in the watch, changed during a watch;
  // a row beyond `views` keeps its own.
  void Set_Views(const std::vector<ValueView>& views);
  // Draws what the log holds now, unless paused; `at_once` also when it
  // drew a moment ago.
  void Refresh(bool at_once = false);

  // The plot's own settings, as the screens keep them in the view file's
  // "screen" map; Apply_Settings takes what it knows of a map and leaves
  // the rest at its default.
  std::map<std::string, std::string> Settings() const;
  void Apply_Settings(const std::map<std::string, std::string>& settings);
  // The minutes shown, which settings_changed tells of as well.
  int Minutes() const;
  void Set_Minutes(int minutes);

  QCustomPlot* plot() const { return plot_; }
  // The controls over the plot, in the order the user reads them.
  std::vector<QWidget*> controls() const;
  bool Paused() const { return paused_; }
  bool Following() const { return follow_; }
  // What the mouse at `pos` of the plot shows: the nearest point's series,
  // value and time; nothing far from every point.
  QString Point_Text(const QPoint& pos) const;
  // Where the cursors stand, in ms since the epoch; nothing while they are
  // off.
  std::optional<std::pair<std::int64_t, std::int64_t>> Cursor_Times() const;

  // What an export of the plotted window holds: the lines drawn and
  // visible, and the time span shown, in ms since the epoch of WallTime.
  std::vector<SeriesKey> Shown_Keys() const;
  std::pair<std::int64_t, std::int64_t> Shown_Range_Ms() const;

 signals:
  // The user changed a setting that Settings() gives.
  void settings_changed();

 private:
  void Update_Series();
  void Fill_Legend();
  void Fit_Legend();
  // What the plot leaves out: lines beyond the most, samples dropped.
  void Show_Note(const std::optional<std::int64_t>& reach_ms);
  void Draw();
  void Pause_Clicked();
  void Follow_Toggled(bool on);
  void Axes_Chosen(int index);
  void Range_Edited();
  void Cursors_Toggled(bool on);
  void Show_Settings();
  void Place_Cursors();
  void Show_Cursor_Readout();
  void Legend_Changed(QTreeWidgetItem* item, int column);
  void Mouse_Pressed(QMouseEvent* event);
  void Mouse_Moved(QMouseEvent* event);
  void Mouse_Released(QMouseEvent* event);
  void Range_Changed();
  std::int64_t now_ms() const;
  bool hidden(const SeriesKey& key) const;
  QString line_name(const SeriesKey& key) const;

  QCustomPlot* plot_;
  QLabel* L_Plot_Minutes;
  NumberField* E_Plot_Minutes;
  QPushButton* Btn_Plot_Pause;
  QCheckBox* CB_Plot_Follow;
  QLabel* L_Plot_Axes;
  QComboBox* CB_Plot_Axes;
  QLabel* L_Plot_Axis_Min;
  QLineEdit* E_Plot_Axis_Min;
  QLabel* L_Plot_Axis_Max;
  QLineEdit* E_Plot_Axis_Max;
  QPushButton* Btn_Plot_Cursors;
  QLabel* L_Plot_Note;
  QLabel* L_Plot_Cursor_Times;
  QTreeWidget* List_Plot_Legend;
  QSharedPointer<PlotValueTicker> ticker_;
  std::array<QCPItemStraightLine*, 2> cursor_lines_{};
  std::array<QCPItemText*, 2> cursor_tags_{};
  Texts texts_;
  const WatchLog* log_ = nullptr;
  std::vector<Row> rows_;
  std::vector<std::size_t> shown_;
  std::vector<SeriesKey> keys_;  // of the lines drawn
  std::size_t all_keys_ = 0;     // of the rows shown, drawn or not
  std::vector<SeriesKey> hidden_;  // lines the user unticked
  std::vector<StackBand> bands_;   // of keys_, in a stacked plot
  PlotSettings settings_;
  bool paused_ = false;
  std::int64_t held_ms_ = 0;   // "now" while paused
  std::int64_t drawn_ms_ = 0;  // "now" of the picture shown
  bool follow_ = true;
  bool placing_ = false;  // the plot, not the user, sets the ranges
  bool fit_values_ = true;  // the value axis is fitted at the next drawing
  bool cursors_ = false;
  std::array<double, 2> cursor_at_{};  // A and B, in the plot's seconds
  int dragged_cursor_ = -1;
  QElapsedTimer drawn_;
};

}  // namespace sw48230
