#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>

#include "core/settings/file_choices.h"
#include "gui/ui/context.h"

class QPushButton;
class QWidget;

namespace sw48230 {

class WatchPlot;

// Export… beside the plot of a watch: the plot as a PNG picture of its size
// on screen or as a PDF document, or the values it shows as a CSV file, the
// kind chosen in the file dialog (or by the name typed). Each file goes
// through the program's guarded output, as a record does: never in place of
// a file the program manages, an existing file only after Yes, written
// whole under a temporary name and then renamed, a failure told with its
// reason and the previous file left as it was.
class WatchPlotExport final : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    // Where the dialog proposes the file, with the extension of the kind.
    std::function<std::filesystem::path()> proposed;
    // The CSV text of the plotted window.
    std::function<std::string()> window_csv;
  };
  struct Texts {
    QString caption, hint, title, png_files, pdf_files, csv_files, not_drawn;
  };

  // The dialog opens in the folder `files` remembers for records.
  WatchPlotExport(QWidget* screen, const Context& context, FileChoices& files, WatchPlot* plot, Hooks hooks);

  QPushButton* button() const { return Btn_Plot_Export; }
  // The plot with Export… beside its controls, in a pane of `parent` that
  // shows and hides with the plot, whoever shows or hides it.
  QWidget* Pane_With_Plot(QWidget* parent);
  void Set_Texts(const Texts& texts);

 private:
  enum class Kind { Png, Pdf, Csv };

  bool eventFilter(QObject* watched, QEvent* event) override;
  void Export();
  // The plot drawn as `kind` by the plot library, which writes only to a
  // file of its own; empty when it could not draw.
  QByteArray Drawn(Kind kind) const;

  QWidget* screen_;
  const Context& context_;
  FileChoices& files_;
  WatchPlot* plot_;
  Hooks hooks_;
  Texts texts_;
  QPushButton* Btn_Plot_Export;
  QWidget* pane_ = nullptr;
};

}  // namespace sw48230
