#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/probe/watch_series.h"

class QCustomPlot;
class QLabel;
class QMouseEvent;
class QPushButton;

namespace sw48230 {

class NumberField;

// The plot of a watch: the values of the rows it is told to show over the
// last minutes, one line per register or bit, with a gap where a poll
// brought no value. It draws what the watch's log holds; pausing holds the
// picture still while the watch goes on.
class WatchPlot final : public QWidget {
  Q_OBJECT
 public:
  struct Texts {
    QString name, minutes, minutes_hint, pause, resume, pause_hint;
    QString point;     // %1 series, %2 value, %3 time
    QString too_many;  // %1 series plotted of %2
    QString reach;     // %1 the time of the oldest sample of every line drawn
    QString time, value;
  };
  // A watched request, in the order of the watch's requests.
  struct Row {
    std::string mnemonic;
    std::string cob_id;
    bool swap = false;
    ProbeRequest request;
    ValueView view;  // how the row's values are drawn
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
  // Draws what the log holds now, unless paused; `at_once` also when it
  // drew a moment ago.
  void Refresh(bool at_once = false);
  // Each watched row's view, by its place in the watch, as the user changed
  // them during the watch.
  void Set_Views(std::vector<ValueView> views);

  QCustomPlot* plot() const { return plot_; }
  // The controls over the plot, in the order the user reads them.
  std::vector<QWidget*> controls() const;
  bool Paused() const { return paused_; }
  // What the mouse at `pos` of the plot shows: the nearest point's series,
  // value and time; nothing far from every point.
  QString Point_Text(const QPoint& pos) const;

 private:
  void Update_Series();
  // What the plot leaves out: lines beyond the most, samples dropped.
  void Show_Note(const std::optional<std::int64_t>& reach_ms);
  void Draw();
  void Pause_Clicked();
  void Mouse_Moved(QMouseEvent* event);

  QCustomPlot* plot_;
  QLabel* L_Plot_Minutes;
  NumberField* E_Plot_Minutes;
  QPushButton* Btn_Plot_Pause;
  QLabel* L_Plot_Note;
  Texts texts_;
  const WatchLog* log_ = nullptr;
  std::vector<Row> rows_;
  std::vector<std::size_t> shown_;
  std::vector<SeriesKey> keys_;  // of the lines drawn
  std::size_t all_keys_ = 0;     // of the rows shown, drawn or not
  bool paused_ = false;
  QElapsedTimer drawn_;
};

}  // namespace sw48230
