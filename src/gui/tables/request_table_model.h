#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <functional>
#include <optional>
#include <map>
#include <string>

#include "core/i18n/message_table.h"
#include "core/probe/tested_rows.h"
#include "core/tables/request_file.h"
#include "core/tables/request_table.h"
#include "core/tables/table_kind.h"

namespace sw48230 {

// The Qt view of a request table: rows 1 to 512 of the core table, its
// column titles and their hints. Check-box cells show as check boxes and
// keep "Y" / "N"; every other cell is its text. A user's change of a cell
// goes to `edit` (table row, column, new text), which writes it so that it
// can be undone. After the table's columns comes the result column of a
// test of the requests: shown only, never part of the table, its file or
// its undo, and only on a row that still holds the request tested.
class RequestTableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  using CellEditor = std::function<void(int row, int col, std::string text)>;

  static constexpr int Col_Result = RequestTable::ColCount;

  RequestTableModel(RequestTable& table, const TestedRows& tested, CellEditor edit, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void setTitles(QStringList titles, QStringList hints);

  // After the core table changed behind the model's back (load, row
  // operations).
  void Table_Changed();
  void Cell_Changed(int row, int col);

  // The status words of the result column, in the order of ProbeStatus.
  // The status words, and the table that says a reason of the system in the
  // same language.
  void Set_Status_Words(QStringList words, const MessageTable& messages) {
    status_words_ = std::move(words);
    messages_ = &messages;
  }
  // After the tested rows or their results changed.
  void Results_Changed();

  // What a watch adds to the result column: more of a row's hint (its
  // counters), and whether its cell is marked, as when a value just
  // changed. Asked only for the cells the view shows.
  struct ResultLook {
    std::function<QString(int row)> hint;
    std::function<bool(int row)> marked;
    // Why a row shows no result, as a row edited during the watch.
    std::function<QString(int row)> note;
    // The values of the row's answer as the watch shows them, in place of
    // the registers as they came; nothing: the registers.
    std::function<std::optional<QStringList>(int row)> values;
  };
  void Set_Result_Look(ResultLook look) { look_ = std::move(look); }

  // The project's device type and frame format, by which a Cob-ID's hint
  // shows its hex value.
  void Set_Context(const TableContext& context) { context_ = context; }

  // The rows of the network warnings, each with the reasons as its cells'
  // hint; the rows are highlighted. Replaces the earlier warnings.
  void Set_Warnings(std::map<int, QString> hints);

  // Model rows are table rows 1 to 512.
  static int table_row(const QModelIndex& index) { return index.row() + 1; }

 private:
  RequestTable& table_;
  CellEditor edit_;
  QStringList titles_;
  QStringList hints_;
  const TestedRows& tested_;
  QStringList status_words_;
  const MessageTable* messages_ = nullptr;
  TableContext context_;
  std::map<int, QString> warnings_;  // by table row
  ResultLook look_;
};

// The background of a watched value that just changed.
inline const QColor Changed_Value_Colour{190, 220, 255};

// A result as the result column shows it: the status word of
// `status_words` (in the order of ProbeStatus) and the values, the
// exception or the reason, a reason of the system in the language of
// `messages` when given.
// `values` replaces the registers of an answer with values.
QString Probe_Result_Text(const ProbeResult& result, const QStringList& status_words, const MessageTable* messages,
                          const std::optional<QStringList>& values = std::nullopt);

}  // namespace sw48230
