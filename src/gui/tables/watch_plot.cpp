#include "gui/tables/watch_plot.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <limits>

#include "core/probe/watch_record.h"
#include "gui/ui/number_field.h"
#include "gui/ui/texts.h"
#include "gui/ui/widgets.h"

namespace sw48230 {
namespace {

constexpr int Default_Minutes = 5;
constexpr int Most_Minutes = 24 * 60;
// A plot of many lines is drawn at most this often; a value a few tenths
// of a second late is still live.
constexpr qint64 Least_Redraw_Ms = 250;
// How near the mouse must be to a point, in pixels, to show it.
constexpr double Hover_Reach = 12;

const QColor Line_Colours[] = {
    QColor(31, 119, 180), QColor(255, 127, 14),  QColor(44, 160, 44),   QColor(214, 39, 40),  QColor(148, 103, 189),
    QColor(140, 86, 75),  QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34), QColor(23, 190, 207)};

double key_of(std::int64_t at_ms) { return static_cast<double>(at_ms) / 1000.0; }

QString filled(QString text, const QStringList& values) {
  // A language file may leave a number out, which arg() would warn about.
  for (int i = values.size(); i >= 1; --i) text.replace(QStringLiteral("%") + QString::number(i), values[i - 1]);
  return text;
}

}  // namespace

WatchPlot::WatchPlot(QWidget* parent)
    : QWidget(parent),
      plot_(make_named<QCustomPlot>(this, "Plot_Watch")),
      L_Plot_Minutes(make_named<QLabel>(this, "L_Plot_Minutes")),
      E_Plot_Minutes(new NumberField(this, 1, Most_Minutes, Default_Minutes)),
      Btn_Plot_Pause(make_named<QPushButton>(this, "Btn_Plot_Pause")),
      L_Plot_Note(make_named<QLabel>(this, "L_Plot_Note")) {
  setObjectName(QStringLiteral("Pane_Watch_Plot"));
  E_Plot_Minutes->setObjectName(QStringLiteral("E_Plot_Minutes"));
  L_Plot_Minutes->setBuddy(E_Plot_Minutes);
  Btn_Plot_Pause->setAutoDefault(false);  // Enter belongs to the grid
  L_Plot_Note->setVisible(false);

  auto* ticker = new QCPAxisTickerDateTime;
  ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss"));
  plot_->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(ticker));
  // The names stand beside the plot, where they hide no line.
  plot_->legend->setVisible(true);
  plot_->plotLayout()->addElement(0, 1, plot_->legend);
  plot_->plotLayout()->setColumnStretchFactor(1, 0.001);
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_->setMinimumHeight(180);
  plot_->setMouseTracking(true);

  auto* controls = new QHBoxLayout;
  controls->addWidget(L_Plot_Minutes);
  controls->addWidget(E_Plot_Minutes);
  controls->addWidget(Btn_Plot_Pause);
  controls->addWidget(L_Plot_Note, 1);
  controls->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(controls);
  layout->addWidget(plot_, 1);

  connect(E_Plot_Minutes, &QLineEdit::textChanged, this, [this] { Draw(); });
  connect(Btn_Plot_Pause, &QPushButton::clicked, this, &WatchPlot::Pause_Clicked);
  connect(plot_, &QCustomPlot::mouseMove, this, &WatchPlot::Mouse_Moved);
}

std::vector<QWidget*> WatchPlot::controls() const { return {E_Plot_Minutes, Btn_Plot_Pause}; }

void WatchPlot::Set_Texts(const Texts& texts) {
  texts_ = texts;
  setAccessibleName(texts.name);
  // No hint of its own: the plot's hint is the value under the mouse.
  plot_->setAccessibleName(texts.name);
  set_caption(L_Plot_Minutes, texts.minutes, texts.minutes_hint);
  set_hint(E_Plot_Minutes, texts.minutes_hint);
  E_Plot_Minutes->setAccessibleName(texts.minutes);
  set_caption(Btn_Plot_Pause, paused_ ? texts.resume : texts.pause, texts.pause_hint);
  plot_->xAxis->setLabel(texts.time);
  plot_->yAxis->setLabel(texts.value);
  Update_Series();
  Draw();
}

void WatchPlot::Watch(const WatchLog* log, std::vector<Row> rows) {
  log_ = log;
  rows_ = std::move(rows);
  shown_.clear();
  paused_ = false;
  set_caption(Btn_Plot_Pause, texts_.pause, texts_.pause_hint);
  Update_Series();
  Draw();
}

void WatchPlot::Show_Rows(std::vector<std::size_t> indexes) {
  if (indexes == shown_) return;
  shown_ = std::move(indexes);
  Update_Series();
  Draw();
}

void WatchPlot::Refresh(bool at_once) {
  if (paused_) return;
  if (!at_once && drawn_.isValid() && drawn_.elapsed() < Least_Redraw_Ms) return;
  Draw();
}

void WatchPlot::Set_Views(std::vector<ValueView> views) {
  for (std::size_t i = 0; i < rows_.size() && i < views.size(); ++i) rows_[i].view = std::move(views[i]);
  Update_Series();
  Draw();
}

// The lines follow the rows shown and their views; their points come at
// the next drawing.
void WatchPlot::Update_Series() {
  keys_.clear();
  all_keys_ = 0;
  if (log_ != nullptr) {
    std::vector<std::size_t> rows = shown_;
    if (rows.empty()) {
      for (std::size_t i = 0; i < rows_.size(); ++i) rows.push_back(i);
    }
    for (const std::size_t index : rows) {
      if (index >= rows_.size()) continue;
      for (const SeriesKey& key : Row_Series(index, rows_[index].request, rows_[index].view.format)) {
        ++all_keys_;
        if (keys_.size() < Most_Series) keys_.push_back(key);
      }
    }
  }
  plot_->clearGraphs();
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    QCPGraph* graph = plot_->addGraph();
    const Row& row = rows_[keys_[i].index];
    graph->setName(to_qstring(Series_Name(row.mnemonic, row.cob_id, keys_[i])));
    graph->setPen(QPen(Line_Colours[i % std::size(Line_Colours)], 1.5));
    // A bit is a level held until the next poll.
    if (!Reads_Registers(row.request)) graph->setLineStyle(QCPGraph::lsStepLeft);
  }
  Show_Note(std::nullopt);
}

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

void WatchPlot::Draw() {
  drawn_.start();
  const std::int64_t now_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::int64_t since_ms = now_ms - std::int64_t{E_Plot_Minutes->value()} * 60'000;
  bool any = false;
  for (std::size_t i = 0; i < keys_.size() && log_ != nullptr; ++i) {
    const Row& row = rows_[keys_[i].index];
    QVector<QCPGraphData> data;
    for (const SeriesPoint& point : Series_Points(*log_, keys_[i], row.view, row.swap, since_ms)) {
      // A gap in the data is a gap in the line, not a line across it.
      data.append(
          QCPGraphData(key_of(point.at_ms), point.gap ? std::numeric_limits<double>::quiet_NaN() : point.value));
    }
    QCPGraph* graph = plot_->graph(static_cast<int>(i));
    graph->data()->set(data, true);
    bool found = false;
    graph->getValueRange(found);
    if (found) {
      graph->rescaleValueAxis(any, true);
      any = true;
    }
  }
  if (any) {
    // A flat line sits in the middle, not on the edge.
    const QCPRange range = plot_->yAxis->range();
    if (range.size() < 1) plot_->yAxis->setRange(range.lower - 1, range.upper + 1);
  }
  plot_->xAxis->setRange(key_of(since_ms), key_of(now_ms));
  Show_Note(log_ != nullptr ? Plot_Reach(*log_, keys_, since_ms) : std::nullopt);
  plot_->replot(QCustomPlot::rpQueuedReplot);
}

void WatchPlot::Pause_Clicked() {
  paused_ = !paused_;
  set_caption(Btn_Plot_Pause, paused_ ? texts_.resume : texts_.pause, texts_.pause_hint);
  if (!paused_) Draw();
}

QString WatchPlot::Point_Text(const QPoint& pos) const {
  double nearest = Hover_Reach;
  QString text;
  for (int i = 0; i < plot_->graphCount(); ++i) {
    const QCPGraph* graph = plot_->graph(i);
    const auto data = graph->data();
    if (data->isEmpty()) continue;
    const double key = plot_->xAxis->pixelToCoord(pos.x());
    auto it = data->findBegin(key, false);
    for (auto candidate : {it, it == data->constBegin() ? it : it - 1}) {
      if (candidate == data->constEnd() || std::isnan(candidate->value)) continue;
      const double dx = plot_->xAxis->coordToPixel(candidate->key) - pos.x();
      const double dy = plot_->yAxis->coordToPixel(candidate->value) - pos.y();
      const double distance = std::hypot(dx, dy);
      if (distance > nearest) continue;
      nearest = distance;
      const auto at = WallTime(std::chrono::milliseconds(std::llround(candidate->key * 1000.0)));
      text = filled(texts_.point,
                    {graph->name(), QString::number(candidate->value, 'f', 0), to_qstring(Watch_Time_Text(at))});
    }
  }
  return text;
}

void WatchPlot::Mouse_Moved(QMouseEvent* event) {
  const QString text = Point_Text(event->position().toPoint());
  if (text.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(event->globalPosition().toPoint(), text, plot_);
  }
}

}  // namespace sw48230
