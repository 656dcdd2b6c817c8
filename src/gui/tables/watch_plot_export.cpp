/*
 * Puts an Export… button beside a watch's plot and writes what the plot shows to a file the user
 * picks. Pane_With_Plot wraps the plot and the button in one pane and filters the plot's events so
 * that the pane follows the plot's visibility. Export asks the file dialog for a path and settles
 * the kind from the typed extension, or else from the chosen filter. It opens the file through
 * Open_Chosen_Output and writes either the hooks' CSV text or the bytes Drawn gets from the plot
 * library.
 */
#include "gui/tables/watch_plot_export.h"

#include <qcustomplot.h>

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <array>
#include <optional>

#include "core/common/atomic_file.h"
#include "core/common/paths.h"
#include "gui/tables/watch_plot.h"
#include "gui/ui/chosen_output.h"
#include "gui/ui/file_dialogs.h"
#include "gui/ui/message_boxes.h"
#include "gui/ui/texts.h"
#include "gui/ui/widgets.h"

namespace sw48230 {
namespace {

// Indexed like Kind and like the dialog's filters, so one index picks a filter, an extension and a
// Kind.
constexpr std::array<const char*, 3> Extensions = {".png", ".pdf", ".csv"};

}  // namespace

WatchPlotExport::WatchPlotExport(QWidget* screen, const Context& context, FileChoices& files, WatchPlot* plot,
                                 Hooks hooks)
    : QObject(screen),
      screen_(screen),
      context_(context),
      files_(files),
      plot_(plot),
      hooks_(std::move(hooks)),
      Btn_Plot_Export(make_named<QPushButton>(screen, "Btn_Plot_Export")) {
  Btn_Plot_Export->setAutoDefault(false);  // Enter belongs to the grid
  connect(Btn_Plot_Export, &QPushButton::clicked, this, &WatchPlotExport::Export);
}

QWidget* WatchPlotExport::Pane_With_Plot(QWidget* parent) {
  pane_ = new QWidget(parent);
  pane_->setObjectName(QStringLiteral("Pane_Plot_Export"));
  auto* layout = new QHBoxLayout(pane_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(plot_, 1);
  layout->addWidget(Btn_Plot_Export, 0, Qt::AlignTop);
  // The pane starts as the plot stands: a plot already hidden leaves the pane hidden until
  // eventFilter sees it shown.
  pane_->setVisible(!plot_->isHidden());
  plot_->installEventFilter(this);
  return pane_;
}

// A pane left without its plot would keep its place in the splitter.
bool WatchPlotExport::eventFilter(QObject* watched, QEvent* event) {
  // The event is always passed on, never eaten; only the pane's visibility follows it.
  if (watched == plot_ && pane_ != nullptr) {
    if (event->type() == QEvent::ShowToParent) pane_->setVisible(true);
    if (event->type() == QEvent::HideToParent) pane_->setVisible(false);
  }
  return QObject::eventFilter(watched, event);
}

void WatchPlotExport::Set_Texts(const Texts& texts) {
  texts_ = texts;
  set_caption(Btn_Plot_Export, texts.caption, texts.hint);
}

void WatchPlotExport::Export() {
  const std::array<QString, 3> filters = {texts_.png_files + QStringLiteral(" (*.png)"),
                                          texts_.pdf_files + QStringLiteral(" (*.pdf)"),
                                          texts_.csv_files + QStringLiteral(" (*.csv)")};
  const std::filesystem::path usual = hooks_.proposed();
  std::filesystem::path start = usual;
  // The proposal keeps its file name but moves to the remembered records folder when there is one:
  // a proposed watch.csv with a remembered folder R starts at R/watch.png, since PNG is offered
  // first.
  if (const std::optional<std::filesystem::path> folder = Remembered_Folder(files_, FileKind::Record)) {
    start = *folder / start.filename();
  }
  start.replace_extension(Extensions[0]);
  QString selected = filters[0];
  const QString chosen =
      context_.services.files.save_file(screen_, texts_.title, to_qstring(path_to_utf8(start)),
                                        filters[0] + QStringLiteral(";;") + filters[1] + QStringLiteral(";;") + filters[2],
                                        &selected);
  // An empty answer is a cancel: nothing is remembered or written.
  if (chosen.isEmpty()) return;
  const std::filesystem::path file = path_from_utf8(to_utf8(chosen));
  // The name typed says the kind; otherwise the type chosen in the dialog
  // does. The name stays as chosen, as every output's does: one made up
  // here would escape the checks the dialog's answer gets.
  std::size_t type = 0;
  for (std::size_t i = 0; i < filters.size(); ++i) {
    if (selected == filters[i]) type = i;
  }
  // The extension wins over the filter. A name plot.CSV with the PNG filter chosen lowercases to
  // .csv and gives type 2, Csv. An unknown extension such as .txt keeps the filter's type.
  const QString extension = to_qstring(path_to_utf8(file.extension())).toLower();
  for (std::size_t i = 0; i < Extensions.size(); ++i) {
    if (extension == QLatin1String(Extensions[i])) type = i;
  }
  const Kind kind = static_cast<Kind>(type);
  // Remembered before the open, so the folder is kept even when the user refuses to replace the
  // file or the open fails.
  Remember_Folder(files_, FileKind::Record, file, usual.parent_path());
  // Nothing here means Open_Chosen_Output has already told the user why.
  std::optional<OutputFile> output = Open_Chosen_Output(context_, screen_, file);
  if (!output) return;
  std::string bytes;
  if (kind == Kind::Csv) {
    bytes = hooks_.window_csv();
  } else {
    // PNG and PDF come from the plot itself, and an empty result is reported instead of written as
    // an empty file.
    const QByteArray drawn = Drawn(kind);
    if (drawn.isEmpty()) {
      context_.services.boxes.error(screen_, path_and_reason(file, texts_.not_drawn));
      return;  // the output's temporary file goes with it
    }
    bytes = drawn.toStdString();
  }
  if (const std::optional<Failure> failure = write_whole(std::move(*output), bytes)) {
    context_.services.boxes.error(screen_, failure_text(context_.messages, *failure, file));
  }
}

QByteArray WatchPlotExport::Drawn(Kind kind) const {
  // The picture goes to a file in a scratch folder and is read back. QTemporaryDir removes the
  // folder and its file when scratch goes out of scope at any return.
  const QTemporaryDir scratch;
  if (!scratch.isValid()) return {};
  const QString drawn = scratch.filePath(kind == Kind::Png ? QStringLiteral("plot.png") : QStringLiteral("plot.pdf"));
  // The size the plot has on screen, as the user sees it.
  const bool saved = kind == Kind::Png ? plot_->plot()->savePng(drawn) : plot_->plot()->savePdf(drawn);
  QFile file(drawn);
  // A failed save and an unreadable file both give an empty array, which Export reports as not
  // drawn.
  if (!saved || !file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace sw48230
