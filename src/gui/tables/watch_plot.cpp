/*
 * Plots watched values over time beside a legend that names each line, using QCustomPlot. Watch
 * hands over the log and its rows, and Update_Series turns the rows shown into lines: graph i,
 * legend row i and keys_[i] always stand for the same series. Draw reads each line's points from
 * the log, sets the value and time axes from the settings, the follow box and any pending refit,
 * and in a stacked plot moves values into bands whose labels PlotValueTicker draws. Refresh limits
 * redraws, and pausing freezes the clock at the last drawing. Two draggable cursors read each
 * line's value at two times into extra legend columns.
 */
#include "gui/tables/watch_plot.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "core/probe/watch_cursor.h"
#include "core/probe/watch_record.h"
#include "gui/ui/number_field.h"
#include "gui/ui/texts.h"
#include "gui/ui/widgets.h"

namespace sw48230 {

// The value axis's labels: decimals as the tick step needs and never an
// exponent, or in a stacked plot each band's own values.
class PlotValueTicker final : public QCPAxisTicker {
 public:
  // Draw calls this on each stacked drawing; the band height in pixels and the label height let
  // Stacked_Ticks choose how many labels each band can take.
  void Stack(std::vector<StackBand> bands, double band_pixels, double label_pixels) {
    bands_ = std::move(bands);
    band_pixels_ = band_pixels;
    label_pixels_ = label_pixels;
  }
  // With no bands, generate labels the one shared axis again.
  void Share() { bands_.clear(); }

  // On a shared axis the base ticker places the ticks and only the labels are rewritten, with
  // decimals chosen from the step between the first two ticks; for example, ticks 0, 0.25 and 0.5
  // give a step of 0.25. On a stacked axis the ticks come only from the bands, with no sub-ticks.
  void generate(const QCPRange& range, const QLocale& locale, QChar format, int precision, QVector<double>& ticks,
                QVector<double>* sub_ticks, QVector<QString>* labels) override {
    if (bands_.empty()) {
      QCPAxisTicker::generate(range, locale, format, precision, ticks, sub_ticks, labels);
      if (labels == nullptr) return;
      // With fewer than two ticks there is no step to measure, so a step of 1 is used.
      const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1.0;
      labels->clear();
      for (const double tick : ticks) labels->append(to_qstring(Axis_Label(tick, step)));
      return;
    }
    ticks.clear();
    if (sub_ticks != nullptr) sub_ticks->clear();
    if (labels != nullptr) labels->clear();
    for (const AxisTick& tick : Stacked_Ticks(bands_, band_pixels_, label_pixels_)) {
      // A band zoomed partly out of view loses the labels that fall outside the range.
      if (!range.contains(tick.place)) continue;
      ticks.append(tick.place);
      if (labels != nullptr) labels->append(to_qstring(tick.label));
    }
  }

 private:
  // Empty in a shared plot; this is the test generate uses.
  std::vector<StackBand> bands_;
  double band_pixels_ = 0;
  double label_pixels_ = 0;
};

namespace {

// The window in minutes: 5 by default, at most one day, which is 1440.
constexpr int Default_Minutes = 5;
constexpr int Most_Minutes = 24 * 60;
// A plot of many lines is drawn at most this often; a value a few tenths
// of a second late is still live.
constexpr qint64 Least_Redraw_Ms = 250;
// How near the mouse must be to a point, in pixels, to show it.
constexpr double Hover_Reach = 12;
// How near the mouse must be to a cursor, in pixels, to take it.
constexpr double Cursor_Reach = 6;
constexpr double Line_Width = 1.5;
// The legend never takes more of the plot's width than this.
constexpr int Widest_Legend = 480;
// The legend's columns: the line, then the cursors' readout.
enum { Col_Line, Col_A, Col_B, Col_Difference, Legend_Columns };

// Keys are seconds since the epoch because the date-time ticker reads them that way: 1500 ms
// becomes 1.5, and ms_of rounds 1.5 back to 1500.
double key_of(std::int64_t at_ms) { return static_cast<double>(at_ms) / 1000.0; }
std::int64_t ms_of(double key) { return std::llround(key * 1000.0); }

// Replacing from the highest number down keeps %1 from eating the start of %10. A placeholder that
// is missing leaves its value unused instead of raising a warning.
QString filled(QString text, const QStringList& values) {
  // A language file may leave a number out, which arg() would warn about.
  for (int i = values.size(); i >= 1; --i) text.replace(QStringLiteral("%") + QString::number(i), values[i - 1]);
  return text;
}

// The pen depends only on the line's place, so the graph and its legend swatch always match.
QPen line_pen(std::size_t place) {
  const LineStyle style = Line_Style(place);
  QPen pen(QColor::fromRgb(style.rgb), Line_Width);
  pen.setStyle(style.dash == LineDash::Dash  ? Qt::DashLine
               : style.dash == LineDash::Dot ? Qt::DotLine
                                             : Qt::SolidLine);
  return pen;
}

// A short piece of the line, as the legend's entry shows it.
QIcon swatch(const QPen& pen, int height) {
  // Twice as wide as tall, with the line across the middle at a fixed 2 px so the dash shows even
  // at icon size.
  QPixmap picture(height * 2, height);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  QPen thick = pen;
  thick.setWidthF(2);
  painter.setPen(thick);
  painter.drawLine(0, height / 2, height * 2, height / 2);
  return QIcon(picture);
}

// Formats an axis end exactly as the saved settings would write it, by reading it back out of a
// manual setting's min entry.
QString range_text(double value) {
  return to_qstring(Plot_Settings_Texts({PlotAxes::Manual, value, 0}).at(std::string(Plot_Axis_Min_Key)));
}

}  // namespace

// Builds the controls row, the plot and the legend beside it, then wires the signals. The
// constructor ends with the controls showing the default settings.
WatchPlot::WatchPlot(QWidget* parent)
    : QWidget(parent),
      plot_(make_named<QCustomPlot>(this, "Plot_Watch")),
      L_Plot_Minutes(make_named<QLabel>(this, "L_Plot_Minutes")),
      E_Plot_Minutes(new NumberField(this, 1, Most_Minutes, Default_Minutes)),
      Btn_Plot_Pause(make_named<QPushButton>(this, "Btn_Plot_Pause")),
      CB_Plot_Follow(make_named<QCheckBox>(this, "CB_Plot_Follow")),
      L_Plot_Axes(make_named<QLabel>(this, "L_Plot_Axes")),
      CB_Plot_Axes(make_named<QComboBox>(this, "CB_Plot_Axes")),
      L_Plot_Axis_Min(make_named<QLabel>(this, "L_Plot_Axis_Min")),
      E_Plot_Axis_Min(make_named<QLineEdit>(this, "E_Plot_Axis_Min")),
      L_Plot_Axis_Max(make_named<QLabel>(this, "L_Plot_Axis_Max")),
      E_Plot_Axis_Max(make_named<QLineEdit>(this, "E_Plot_Axis_Max")),
      Btn_Plot_Cursors(make_named<QPushButton>(this, "Btn_Plot_Cursors")),
      L_Plot_Note(make_named<QLabel>(this, "L_Plot_Note")),
      L_Plot_Cursor_Times(make_named<QLabel>(this, "L_Plot_Cursor_Times")),
      List_Plot_Legend(make_named<QTreeWidget>(this, "List_Plot_Legend")),
      ticker_(new PlotValueTicker) {
  setObjectName(QStringLiteral("Pane_Watch_Plot"));
  E_Plot_Minutes->setObjectName(QStringLiteral("E_Plot_Minutes"));
  L_Plot_Minutes->setBuddy(E_Plot_Minutes);
  L_Plot_Axes->setBuddy(CB_Plot_Axes);
  L_Plot_Axis_Min->setBuddy(E_Plot_Axis_Min);
  L_Plot_Axis_Max->setBuddy(E_Plot_Axis_Max);
  // Enter belongs to the grid.
  Btn_Plot_Pause->setAutoDefault(false);
  Btn_Plot_Cursors->setAutoDefault(false);
  Btn_Plot_Cursors->setCheckable(true);
  CB_Plot_Follow->setChecked(true);
  // Empty entries, one for each PlotAxes mode in enum order, since Axes_Chosen casts the index
  // straight to PlotAxes. Set_Texts names them.
  for (int i = 0; i < Plot_Axes_Count; ++i) CB_Plot_Axes->addItem(QString());
  for (QLineEdit* end : {E_Plot_Axis_Min, E_Plot_Axis_Max}) {
    // Wide enough for a ten-digit negative value with one decimal.
    end->setMaximumWidth(end->fontMetrics().horizontalAdvance(QStringLiteral("-4000000000.0")));
  }
  L_Plot_Note->setVisible(false);
  L_Plot_Cursor_Times->setVisible(false);
  L_Plot_Cursor_Times->setWordWrap(true);

  List_Plot_Legend->setColumnCount(Legend_Columns);
  List_Plot_Legend->setRootIsDecorated(false);
  List_Plot_Legend->setUniformRowHeights(true);
  List_Plot_Legend->setSelectionMode(QAbstractItemView::NoSelection);
  List_Plot_Legend->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  List_Plot_Legend->header()->setStretchLastSection(false);
  List_Plot_Legend->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The cursor columns stay hidden until cursors are turned on.
  for (int col = Col_A; col < Legend_Columns; ++col) List_Plot_Legend->setColumnHidden(col, true);

  auto* times = new QCPAxisTickerDateTime;
  times->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
  plot_->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(times));
  // The ticker is kept as a member so that Draw can pass it the bands.
  plot_->yAxis->setTicker(ticker_);
  plot_->legend->setVisible(false);  // the list beside the plot names the lines
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_->setMinimumHeight(180);
  plot_->setMouseTracking(true);
  // Each cursor is a dashed vertical line with a tag, both hidden at first. The tag's Y is a ratio
  // of the axis rect, so 0 pins it to the top whatever the value range is.
  for (std::size_t i = 0; i < cursor_lines_.size(); ++i) {
    cursor_lines_[i] = new QCPItemStraightLine(plot_);
    cursor_lines_[i]->setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    cursor_lines_[i]->setVisible(false);
    cursor_tags_[i] = new QCPItemText(plot_);
    cursor_tags_[i]->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    cursor_tags_[i]->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
    cursor_tags_[i]->setBrush(QBrush(Qt::white));
    cursor_tags_[i]->setVisible(false);
  }

  auto* controls = new QHBoxLayout;
  controls->addWidget(L_Plot_Minutes);
  controls->addWidget(E_Plot_Minutes);
  controls->addWidget(Btn_Plot_Pause);
  controls->addWidget(CB_Plot_Follow);
  controls->addWidget(L_Plot_Axes);
  controls->addWidget(CB_Plot_Axes);
  controls->addWidget(L_Plot_Axis_Min);
  controls->addWidget(E_Plot_Axis_Min);
  controls->addWidget(L_Plot_Axis_Max);
  controls->addWidget(E_Plot_Axis_Max);
  controls->addWidget(Btn_Plot_Cursors);
  controls->addWidget(L_Plot_Note, 1);
  controls->addStretch();
  auto* side = new QVBoxLayout;
  side->addWidget(L_Plot_Cursor_Times);
  side->addWidget(List_Plot_Legend, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(plot_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(controls);
  layout->addLayout(body, 1);
  // Makes the axis combo and the range fields agree with the default settings_.
  Show_Settings();

  // Any change redraws, including one from Set_Minutes.
  connect(E_Plot_Minutes, &QLineEdit::textChanged, this, [this] { Draw(); });
  // Only the user's typing is a setting to keep.
  connect(E_Plot_Minutes, &QLineEdit::textEdited, this, &WatchPlot::settings_changed);
  connect(Btn_Plot_Pause, &QPushButton::clicked, this, &WatchPlot::Pause_Clicked);
  connect(CB_Plot_Follow, &QCheckBox::toggled, this, &WatchPlot::Follow_Toggled);
  // Settings applied show in the combo without coming back as the user's.
  connect(CB_Plot_Axes, &QComboBox::currentIndexChanged, this, &WatchPlot::Axes_Chosen);
  connect(E_Plot_Axis_Min, &QLineEdit::editingFinished, this, &WatchPlot::Range_Edited);
  connect(E_Plot_Axis_Max, &QLineEdit::editingFinished, this, &WatchPlot::Range_Edited);
  connect(Btn_Plot_Cursors, &QPushButton::toggled, this, &WatchPlot::Cursors_Toggled);
  connect(List_Plot_Legend, &QTreeWidget::itemChanged, this, &WatchPlot::Legend_Changed);
  connect(plot_, &QCustomPlot::mousePress, this, &WatchPlot::Mouse_Pressed);
  connect(plot_, &QCustomPlot::mouseMove, this, &WatchPlot::Mouse_Moved);
  connect(plot_, &QCustomPlot::mouseRelease, this, &WatchPlot::Mouse_Released);
  // Both axes report drag and zoom here, and so do Draw's own setRange calls, which placing_
  // screens out.
  connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, &WatchPlot::Range_Changed);
  connect(plot_->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, &WatchPlot::Range_Changed);
}

std::vector<QWidget*> WatchPlot::controls() const {
  return {E_Plot_Minutes,  Btn_Plot_Pause,  CB_Plot_Follow,   CB_Plot_Axes,
          E_Plot_Axis_Min, E_Plot_Axis_Max, Btn_Plot_Cursors, List_Plot_Legend};
}

// The texts are stored because the notes, the readout and the tooltip build their wording later.
// Update_Series rebuilds the lines so that their names pick up the new wording.
void WatchPlot::Set_Texts(const Texts& texts) {
  texts_ = texts;
  setAccessibleName(texts.name);
  // No hint of its own: the plot's hint is the value under the mouse.
  plot_->setAccessibleName(texts.name);
  set_caption(L_Plot_Minutes, texts.minutes, texts.minutes_hint);
  set_hint(E_Plot_Minutes, texts.minutes_hint);
  E_Plot_Minutes->setAccessibleName(texts.minutes);
  // The caption follows the pause state: Resume while paused.
  set_caption(Btn_Plot_Pause, paused_ ? texts.resume : texts.pause, texts.pause_hint);
  set_caption(CB_Plot_Follow, texts.follow, texts.follow_hint);
  set_caption(L_Plot_Axes, texts.axes, texts.axes_hint);
  set_hint(CB_Plot_Axes, texts.axes_hint);
  CB_Plot_Axes->setAccessibleName(texts.axes);
  // Bounded by both counts, so a short list of names leaves the remaining entries as they are.
  for (int i = 0; i < CB_Plot_Axes->count() && i < texts.axes_modes.size(); ++i) {
    CB_Plot_Axes->setItemText(i, texts.axes_modes[i]);
  }
  set_caption(L_Plot_Axis_Min, texts.axis_min, texts.axis_range_hint);
  set_caption(L_Plot_Axis_Max, texts.axis_max, texts.axis_range_hint);
  for (QLineEdit* end : {E_Plot_Axis_Min, E_Plot_Axis_Max}) set_hint(end, texts.axis_range_hint);
  E_Plot_Axis_Min->setAccessibleName(texts.axis_min);
  E_Plot_Axis_Max->setAccessibleName(texts.axis_max);
  set_caption(Btn_Plot_Cursors, texts.cursors, texts.cursors_hint);
  set_hint(List_Plot_Legend, texts.legend_hint);
  List_Plot_Legend->setAccessibleName(texts.legend);
  List_Plot_Legend->setHeaderLabels({texts.legend, texts.cursor_a, texts.cursor_b, texts.cursor_difference});
  // The first tag is A and every other tag is B.
  for (std::size_t i = 0; i < cursor_tags_.size(); ++i) cursor_tags_[i]->setText(i == 0 ? texts.cursor_a : texts.cursor_b);
  plot_->xAxis->setLabel(texts.time);
  plot_->yAxis->setLabel(texts.value);
  Update_Series();
  Draw();
}

// A new log and new rows drop the row choice and the hidden lines, since both refer to rows by
// index. The plot is also unpaused. Follow_Toggled then turns following on, refits the values and
// draws.
void WatchPlot::Watch(const WatchLog* log, std::vector<Row> rows) {
  log_ = log;
  rows_ = std::move(rows);
  shown_.clear();
  hidden_.clear();
  paused_ = false;
  set_caption(Btn_Plot_Pause, texts_.pause, texts_.pause_hint);
  Update_Series();
  Follow_Toggled(true);
}

void WatchPlot::Show_Rows(std::vector<std::size_t> indexes) {
  // The same rows skip the rebuild, which would clear the graphs and the legend.
  if (indexes == shown_) return;
  shown_ = std::move(indexes);
  Update_Series();
  Draw();
}

// Views are matched to rows by position, and extra views are ignored. When not following, a
// pending refit is dropped so the user's value zoom stays as it is.
void WatchPlot::Set_Views(const std::vector<ValueView>& views) {
  for (std::size_t i = 0; i < views.size() && i < rows_.size(); ++i) rows_[i].view = views[i];
  fit_values_ = follow_;
  Update_Series();
  Draw();
}

// Paused, nothing is drawn. Otherwise a draw waits until 250 ms have passed since the last one,
// unless at_once is set; a call 100 ms after a draw is skipped. Before the first draw drawn_ is
// invalid, so that call always goes through.
void WatchPlot::Refresh(bool at_once) {
  if (paused_) return;
  if (!at_once && drawn_.isValid() && drawn_.elapsed() < Least_Redraw_Ms) return;
  Draw();
}

std::map<std::string, std::string> WatchPlot::Settings() const { return Plot_Settings_Texts(settings_); }

int WatchPlot::Minutes() const { return E_Plot_Minutes->value(); }

void WatchPlot::Set_Minutes(int minutes) { E_Plot_Minutes->setValue(minutes); }

// Read_Plot_Settings decides how the text map becomes settings. The values axis is always refitted
// to them.
void WatchPlot::Apply_Settings(const std::map<std::string, std::string>& settings) {
  settings_ = Read_Plot_Settings(settings);
  Show_Settings();
  fit_values_ = true;
  Draw();
}

// The settings' controls as the settings stand; the range only where it
// counts.
void WatchPlot::Show_Settings() {
  // This fires Axes_Chosen, which then finds the index equal to settings_.axes and does nothing.
  CB_Plot_Axes->setCurrentIndex(static_cast<int>(settings_.axes));
  E_Plot_Axis_Min->setText(range_text(settings_.axis_min));
  E_Plot_Axis_Max->setText(range_text(settings_.axis_max));
  // The range fields only show in Manual mode.
  const bool manual = settings_.axes == PlotAxes::Manual;
  for (QWidget* widget : std::initializer_list<QWidget*>{L_Plot_Axis_Min, E_Plot_Axis_Min, L_Plot_Axis_Max,
                                                          E_Plot_Axis_Max}) {
    widget->setVisible(manual);
  }
}

void WatchPlot::Axes_Chosen(int index) {
  // An index of -1 means the combo has no selection. An index equal to the current mode is the
  // echo of Show_Settings.
  if (index < 0 || static_cast<PlotAxes>(index) == settings_.axes) return;
  settings_.axes = static_cast<PlotAxes>(index);
  Show_Settings();
  // The value axis means something else now: whatever zoom it had goes.
  fit_values_ = true;
  Draw();
  emit settings_changed();
}

// Both ends must be read and lowest must be below highest; min 10 with max 5, or two equal ends,
// leaves the settings unchanged. editingFinished also fires when focus leaves, so an unchanged
// range returns without a redraw or a signal.
void WatchPlot::Range_Edited() {
  const std::optional<double> lowest = Read_Axis_End(to_utf8(E_Plot_Axis_Min->text()));
  const std::optional<double> highest = Read_Axis_End(to_utf8(E_Plot_Axis_Max->text()));
  const PlotSettings before = settings_;
  // A range the wrong way round is not taken: the fields show the range in
  // force again.
  if (lowest && highest && *lowest < *highest) {
    settings_.axis_min = *lowest;
    settings_.axis_max = *highest;
  }
  Show_Settings();
  if (settings_ == before) return;
  fit_values_ = true;
  Draw();
  emit settings_changed();
}

// Wall-clock milliseconds since the epoch. Paused, it is the held time, so the window stops
// moving.
std::int64_t WatchPlot::now_ms() const {
  if (paused_) return held_ms_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool WatchPlot::hidden(const SeriesKey& key) const {
  return std::find(hidden_.begin(), hidden_.end(), key) != hidden_.end();
}

// The unit is added through the line_unit text only for rows that read registers, have a unit, and
// are viewed neither as hex nor as binary.
QString WatchPlot::line_name(const SeriesKey& key) const {
  const Row& row = rows_[key.index];
  const QString name = to_qstring(Series_Name(row.mnemonic, row.cob_id, key));
  const bool has_unit = Reads_Registers(row.request) && !row.view.unit.empty() &&
                        row.view.format != ValueFormat::Hex16 && row.view.format != ValueFormat::Binary16;
  return has_unit ? filled(texts_.line_unit, {name, to_qstring(row.view.unit)}) : name;
}

// The lines follow the rows shown and their views; their points come at
// the next drawing.
void WatchPlot::Update_Series() {
  // all_keys_ counts every series of the rows, while keys_ keeps only the first Most_Series of
  // them. Show_Note reports the difference.
  keys_.clear();
  all_keys_ = 0;
  if (log_ != nullptr) {
    std::vector<std::size_t> rows = shown_;
    // No rows chosen means every row.
    if (rows.empty()) {
      for (std::size_t i = 0; i < rows_.size(); ++i) rows.push_back(i);
    }
    for (const std::size_t index : rows) {
      // An index past the rows is skipped.
      if (index >= rows_.size()) continue;
      for (const SeriesKey& key : Row_Series(index, rows_[index].request, rows_[index].view.format)) {
        ++all_keys_;
        if (keys_.size() < Most_Series) keys_.push_back(key);
      }
    }
  }
  // The graphs are rebuilt in keys_ order; Draw, Legend_Changed, Point_Text and Shown_Keys all use
  // the graph index as the index into keys_.
  plot_->clearGraphs();
  // The emptied bands no longer match the line count, so the next stacked Draw restacks.
  bands_.clear();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    QCPGraph* graph = plot_->addGraph();
    graph->setName(line_name(keys_[i]));
    graph->setPen(line_pen(i));
    // A register, as a bit, holds its value until the next poll.
    graph->setLineStyle(QCPGraph::lsStepLeft);
    // hidden_ holds keys, so a hidden line stays hidden through a rebuild.
    graph->setVisible(!hidden(keys_[i]));
  }
  // The reach note waits for the next Draw, which computes it.
  Show_Note(std::nullopt);
  Fill_Legend();
}

// Joins up to two notes and hides the label when there are none. For example, 8 lines kept out of
// 12 fill the too_many text's %1 with 8 and its %2 with 12.
void WatchPlot::Show_Note(const std::optional<std::int64_t>& reach_ms) {
  QStringList notes;
  if (all_keys_ > keys_.size()) {
    notes.append(filled(texts_.too_many, {QString::number(keys_.size()), QString::number(all_keys_)}));
  }
  if (reach_ms) {
    notes.append(filled(texts_.reach, {to_qstring(Watch_Time_Text(WallTime(std::chrono::milliseconds(*reach_ms))))}));
  }
  L_Plot_Note->setVisible(!notes.isEmpty());
  set_caption(L_Plot_Note, notes.join(QLatin1Char(' ')));
}

void WatchPlot::Fill_Legend() {
  // Setting the check states would otherwise fire Legend_Changed for each row.
  const QSignalBlocker quiet(List_Plot_Legend);
  List_Plot_Legend->clear();
  const int height = List_Plot_Legend->fontMetrics().height();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    auto* item = new QTreeWidgetItem(List_Plot_Legend);
    item->setText(Col_Line, line_name(keys_[i]));
    item->setIcon(Col_Line, swatch(line_pen(i), height));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Col_Line, hidden(keys_[i]) ? Qt::Unchecked : Qt::Checked);
    // The cursor columns hold numbers, so they are right-aligned.
    for (int col = Col_A; col < Legend_Columns; ++col) item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
  }
  List_Plot_Legend->setIconSize(QSize(height * 2, height));
  List_Plot_Legend->setVisible(!keys_.empty());
  Fit_Legend();
}

// As wide as its columns, so that a name is read whole beside the plot.
void WatchPlot::Fit_Legend() {
  // The width is both frame edges plus a vertical scroll bar plus, for each visible column, the
  // larger of its content and its header. The total is capped at Widest_Legend.
  int width = 2 * List_Plot_Legend->frameWidth() + List_Plot_Legend->verticalScrollBar()->sizeHint().width();
  for (int col = 0; col < Legend_Columns; ++col) {
    if (List_Plot_Legend->isColumnHidden(col)) continue;
    List_Plot_Legend->resizeColumnToContents(col);
    width += std::max(List_Plot_Legend->columnWidth(col), List_Plot_Legend->header()->sectionSizeHint(col));
  }
  List_Plot_Legend->setFixedWidth(std::min(width, Widest_Legend));
}

// Only the check column matters. The row's place is the graph's index.
void WatchPlot::Legend_Changed(QTreeWidgetItem* item, int column) {
  if (column != Col_Line) return;
  const int place = List_Plot_Legend->indexOfTopLevelItem(item);
  if (place < 0 || static_cast<std::size_t>(place) >= keys_.size()) return;
  const SeriesKey& key = keys_[static_cast<std::size_t>(place)];
  const bool shown = item->checkState(Col_Line) == Qt::Checked;
  // Erasing first keeps each key in hidden_ at most once.
  std::erase(hidden_, key);
  if (!shown) hidden_.push_back(key);
  plot_->graph(place)->setVisible(shown);
  // Hiding a line does not refit the values axis; the next fitting Draw does that.
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Draw reads the log, fits the axes and replots.
void WatchPlot::Draw() {
  drawn_.start();
  const std::int64_t now = now_ms();
  drawn_ms_ = now;
  // For example, 5 minutes is 300000 ms.
  const std::int64_t window_ms = std::int64_t{E_Plot_Minutes->value()} * 60'000;
  QCPRange shown_keys(key_of(now - window_ms), key_of(now));
  // When not following, the time range is whatever the user dragged or zoomed to.
  if (!follow_) shown_keys = plot_->xAxis->range();
  // The earlier of the window start and the view's start is used, so a view dragged back in time
  // still has points. For example, with now at 1000000 ms and a 300000 ms window, a view from
  // 500.0 s reads from 500000 ms.
  const std::int64_t since_ms = std::min(ms_of(shown_keys.lower), now - window_ms);
  const bool stacked = settings_.axes == PlotAxes::Stacked;
  const bool fit = follow_ || fit_values_;
  std::vector<QVector<QCPGraphData>> lines(keys_.size());
  std::vector<BandValues> values(keys_.size());
  for (std::size_t i = 0; i < keys_.size() && log_ != nullptr; ++i) {
    const Row& row = rows_[keys_[i].index];
    // Anything other than a register read is plotted as a bit.
    values[i].bits = !Reads_Registers(row.request);
    for (const SeriesPoint& point : Series_Points(*log_, keys_[i], row.view, row.swap, since_ms)) {
      // Paused, the picture ends where it was held.
      if (paused_ && point.at_ms > now) break;
      // A gap in the data is a gap in the line, not a line across it.
      lines[i].append(
          QCPGraphData(key_of(point.at_ms), point.gap ? std::numeric_limits<double>::quiet_NaN() : point.value));
      // Only visible points that are not gaps count towards a line's lowest and highest, so
      // fitting matches what is on screen.
      if (point.gap || !shown_keys.contains(key_of(point.at_ms))) continue;
      values[i].lowest = std::min(values[i].lowest.value_or(point.value), point.value);
      values[i].highest = std::max(values[i].highest.value_or(point.value), point.value);
    }
  }
  // Plot_Reach gives the note when there is a log; without one the note is cleared.
  Show_Note(log_ != nullptr ? Plot_Reach(*log_, keys_, since_ms) : std::nullopt);
  // A held plot keeps its bands where the user zoomed into them.
  if (stacked && (fit || bands_.size() != keys_.size())) bands_ = Stack_Bands(values);
  bool any = false;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (stacked) {
      // A stacked line's plotted values are band places. The tooltip reads real values back from
      // the log.
      for (QCPGraphData& point : lines[i]) point.value = bands_[i].place(point.value);
    }
    QCPGraph* graph = plot_->graph(static_cast<int>(i));
    // The points are passed as already sorted, so they must come in time order.
    graph->data()->set(lines[i], true);
    // A line counts only if it is visible and has a point in view; with no such line the value
    // range is left as it is.
    any = any || (values[i].lowest.has_value() && graph->visible());
  }
  // setRange below emits rangeChanged, and placing_ keeps Range_Changed from reading that as the
  // user turning off follow.
  placing_ = true;
  if (fit) {
    if (stacked) {
      // One unit for each band, with at least 1 so the range never collapses when there are no
      // lines.
      plot_->yAxis->setRange(0, static_cast<double>(std::max<std::size_t>(keys_.size(), 1)));
    } else if (settings_.axes == PlotAxes::Manual) {
      plot_->yAxis->setRange(settings_.axis_min, settings_.axis_max);
    } else if (any) {
      // The range is the union of every visible line's lowest-to-highest span.
      bool first = true;
      for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (!values[i].lowest || !plot_->graph(static_cast<int>(i))->visible()) continue;
        const QCPRange line(*values[i].lowest, *values[i].highest);
        plot_->yAxis->setRange(first ? line : QCPRange(std::min(line.lower, plot_->yAxis->range().lower),
                                                       std::max(line.upper, plot_->yAxis->range().upper)));
        first = false;
      }
      // A flat line sits in the middle, not on the edge.
      const QCPRange range = plot_->yAxis->range();
      // A span narrower than 1 is widened by 1 on each side: a flat line at 5 gives 4 to 6, and
      // 2.0 to 2.4 gives 1.0 to 3.4.
      if (range.size() < 1) plot_->yAxis->setRange(range.lower - 1, range.upper + 1);
    }
    fit_values_ = false;
  }
  if (follow_) plot_->xAxis->setRange(shown_keys);
  placing_ = false;
  if (stacked) {
    // Pixels per value unit, which is one band; for example, 400 px over a 0 to 4 range gives 100
    // px per band.
    const double band_pixels =
        static_cast<double>(plot_->axisRect()->height()) / plot_->yAxis->range().size();
    ticker_->Stack(bands_, band_pixels, QFontMetricsF(plot_->yAxis->tickLabelFont()).height());
  } else {
    ticker_->Share();
  }
  // The cursors keep their times; this refreshes their items and their readout for the new points.
  Place_Cursors();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

// The user zoomed or dragged: the plot stays there.
void WatchPlot::Range_Changed() {
  // Ignored while Draw places the axes, when already not following, and before any log is set.
  if (placing_ || !follow_ || log_ == nullptr) return;
  follow_ = false;
  // The box is unchecked quietly, so Follow_Toggled does not run again.
  const QSignalBlocker quiet(CB_Plot_Follow);
  CB_Plot_Follow->setChecked(false);
}

// Watch also calls this directly; the box is then brought into line quietly. Turning follow off
// only stops following, while turning it on refits the values and redraws.
void WatchPlot::Follow_Toggled(bool on) {
  follow_ = on;
  if (CB_Plot_Follow->isChecked() != on) {
    const QSignalBlocker quiet(CB_Plot_Follow);
    CB_Plot_Follow->setChecked(on);
  }
  if (!on) return;
  fit_values_ = true;
  Draw();
}

void WatchPlot::Pause_Clicked() {
  // Held as it was last drawn, not a moment later.
  held_ms_ = drawn_ms_;
  paused_ = !paused_;
  set_caption(Btn_Plot_Pause, paused_ ? texts_.resume : texts_.pause, texts_.pause_hint);
  // Resuming draws at once, at the present time.
  if (!paused_) Draw();
}

// The cursors' times in milliseconds, A then B, or nothing while cursors are off.
std::optional<std::pair<std::int64_t, std::int64_t>> WatchPlot::Cursor_Times() const {
  if (!cursors_) return std::nullopt;
  return std::pair(ms_of(cursor_at_[0]), ms_of(cursor_at_[1]));
}

void WatchPlot::Cursors_Toggled(bool on) {
  cursors_ = on;
  if (on) {
    // A third and two thirds into the window shown.
    const QCPRange range = plot_->xAxis->range();
    // Each time cursors are turned on they are placed afresh; for example, a view from 0 to 300 s
    // puts them at 100 and 200.
    cursor_at_ = {range.lower + range.size() / 3, range.lower + range.size() * 2 / 3};
  }
  for (int col = Col_A; col < Legend_Columns; ++col) List_Plot_Legend->setColumnHidden(col, !on);
  L_Plot_Cursor_Times->setVisible(on);
  Place_Cursors();
  Fit_Legend();
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void WatchPlot::Place_Cursors() {
  for (std::size_t i = 0; i < cursor_lines_.size(); ++i) {
    cursor_lines_[i]->setVisible(cursors_);
    cursor_tags_[i]->setVisible(cursors_);
    // Two points with the same key define the straight line, which is drawn endlessly through
    // them, so it is vertical whatever the value range is.
    cursor_lines_[i]->point1->setCoords(cursor_at_[i], 0);
    cursor_lines_[i]->point2->setCoords(cursor_at_[i], 1);
    cursor_tags_[i]->position->setCoords(cursor_at_[i], 0);
  }
  Show_Cursor_Readout();
}

void WatchPlot::Show_Cursor_Readout() {
  if (!cursors_) return;
  const std::int64_t a_ms = ms_of(cursor_at_[0]);
  const std::int64_t b_ms = ms_of(cursor_at_[1]);
  // The texts are the times of A and B and then B minus A, which is negative when B lies left of
  // A.
  set_caption(L_Plot_Cursor_Times,
              filled(texts_.cursor_times, {to_qstring(Watch_Time_Text(WallTime(std::chrono::milliseconds(a_ms)))),
                                           to_qstring(Watch_Time_Text(WallTime(std::chrono::milliseconds(b_ms)))),
                                           to_qstring(Seconds_Text(b_ms - a_ms))}));
  // Setting the cell texts fires itemChanged, which would otherwise reach Legend_Changed.
  const QSignalBlocker quiet(List_Plot_Legend);
  for (std::size_t i = 0; i < keys_.size() && log_ != nullptr; ++i) {
    QTreeWidgetItem* item = List_Plot_Legend->topLevelItem(static_cast<int>(i));
    // This stops if the legend has fewer rows than there are lines.
    if (item == nullptr) break;
    const Row& row = rows_[keys_[i].index];
    // Read_Cursors reads the log with the row's view, so stacked band places never show here.
    const CursorReading reading = Read_Cursors(*log_, keys_[i], row.view, row.swap, a_ms, b_ms);
    const auto text = [](const std::optional<DecodedValue>& value) {
      return value ? to_qstring(value->text) : QString();
    };
    item->setText(Col_A, text(reading.a));
    item->setText(Col_B, text(reading.b));
    item->setText(Col_Difference, reading.difference ? to_qstring(*reading.difference) : QString());
  }
}

void WatchPlot::Mouse_Pressed(QMouseEvent* event) {
  // Every press first drops any cursor held before.
  dragged_cursor_ = -1;
  if (!cursors_ || event->button() != Qt::LeftButton) return;
  // The nearest cursor within Cursor_Reach pixels is taken; because of <=, an exact tie goes to
  // the later cursor.
  double nearest = Cursor_Reach;
  for (std::size_t i = 0; i < cursor_at_.size(); ++i) {
    const double distance = std::abs(plot_->xAxis->coordToPixel(cursor_at_[i]) - event->position().x());
    if (distance <= nearest) {
      nearest = distance;
      dragged_cursor_ = static_cast<int>(i);
    }
  }
  // Taking a cursor moves the cursor, not the plot.
  if (dragged_cursor_ >= 0) plot_->setInteraction(QCP::iRangeDrag, false);
}

void WatchPlot::Mouse_Released(QMouseEvent*) {
  // Range dragging is restored only if a cursor was being held.
  if (dragged_cursor_ < 0) return;
  dragged_cursor_ = -1;
  plot_->setInteraction(QCP::iRangeDrag, true);
}

// Finds the nearest visible point within Hover_Reach pixels, checking on each graph the first
// point at or after the mouse's time and the point before it, and skipping gaps. The text uses the
// log's value at that time, so a stacked line shows its real value. The result is empty when no
// point is near.
QString WatchPlot::Point_Text(const QPoint& pos) const {
  double nearest = Hover_Reach;
  QString text;
  for (int i = 0; i < plot_->graphCount() && log_ != nullptr; ++i) {
    const QCPGraph* graph = plot_->graph(i);
    const auto data = graph->data();
    if (data->isEmpty() || !graph->visible()) continue;
    const double key = plot_->xAxis->pixelToCoord(pos.x());
    auto it = data->findBegin(key, false);
    for (auto candidate : {it, it == data->constBegin() ? it : it - 1}) {
      if (candidate == data->constEnd() || std::isnan(candidate->value)) continue;
      const double dx = plot_->xAxis->coordToPixel(candidate->key) - pos.x();
      const double dy = plot_->yAxis->coordToPixel(candidate->value) - pos.y();
      const double distance = std::hypot(dx, dy);
      if (distance > nearest) continue;
      // The value as the row's view reads it, whatever place the line has
      // on the axis.
      const SeriesKey& series = keys_[static_cast<std::size_t>(i)];
      const Row& row = rows_[series.index];
      const std::int64_t at_ms = ms_of(candidate->key);
      const std::optional<DecodedValue> value = Value_At(*log_, series, row.view, row.swap, at_ms);
      // A point the log cannot read gives no text and does not become the nearest.
      if (!value) continue;
      nearest = distance;
      text = filled(texts_.point, {graph->name(), to_qstring(value->text),
                                   to_qstring(Watch_Time_Text(WallTime(std::chrono::milliseconds(at_ms))))});
    }
  }
  return text;
}

void WatchPlot::Mouse_Moved(QMouseEvent* event) {
  if (dragged_cursor_ >= 0) {
    // The cursor follows the mouse's time with no clamping, so it can be dragged outside the view.
    cursor_at_[static_cast<std::size_t>(dragged_cursor_)] = plot_->xAxis->pixelToCoord(event->position().x());
    Place_Cursors();
    plot_->replot(QCustomPlot::rpQueuedReplot);
    return;
  }
  const QString text = Point_Text(event->position().toPoint());
  // The tooltip is hidden as soon as no point is near.
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(event->globalPosition().toPoint(), text, plot_);
  }
}

// The keys of the visible lines, in graph order.
std::vector<SeriesKey> WatchPlot::Shown_Keys() const {
  std::vector<SeriesKey> shown;
  for (std::size_t i = 0; i < keys_.size() && i < static_cast<std::size_t>(plot_->graphCount()); ++i) {
    if (plot_->graph(static_cast<int>(i))->visible()) shown.push_back(keys_[i]);
  }
  return shown;
}

std::pair<std::int64_t, std::int64_t> WatchPlot::Shown_Range_Ms() const {
  const QCPRange range = plot_->xAxis->range();
  // The shown time range in milliseconds, rounded in the same way as ms_of.
  return {std::llround(range.lower * 1000.0), std::llround(range.upper * 1000.0)};
}

}  // namespace sw48230
