/*
 * Presents a RequestTable as a Qt table model. Model row r is table row r + 1, and one result
 * column follows the table's columns; that column draws on TestedRows and the ResultLook hooks
 * rather than on the table. data() answers each role separately: check states, text, warning
 * colours and hints, and Cob-ID hex. setData() never writes the table; it sends each real change
 * through the CellEditor. The notify methods emit dataChanged only over the span that changed, and
 * Probe_Result_Text builds the wording that the result column and its hint share.
 */
#include "gui/tables/request_table_model.h"

#include <QBrush>
#include <QColor>

#include "core/i18n/failure_messages.h"
#include "core/tables/cob_id_hex.h"
#include "gui/ui/texts.h"

namespace sw48230 {

RequestTableModel::RequestTableModel(RequestTable& table, const TestedRows& tested, CellEditor edit, QObject* parent)
    : QAbstractTableModel(parent), table_(table), edit_(std::move(edit)), tested_(tested) {}

int RequestTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: any valid parent has no children, and the top level always has Data_Rows rows,
  // whatever the table holds.
  return parent.isValid() ? 0 : RequestTable::Data_Rows;
}

int RequestTableModel::columnCount(const QModelIndex& parent) const {
  // The extra column is Col_Result, which sits at index ColCount.
  return parent.isValid() ? 0 : RequestTable::ColCount + 1;
}

QVariant RequestTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (index.column() == Col_Result) {
    const int row = table_row(index);
    // A null result means the row shows no result, for example because it no longer holds what was
    // tested; then only the look's note, in grey, can appear.
    const ProbeResult* result = tested_.Shown(table_, row);
    if (result == nullptr) {
      const QString note = look_.note ? look_.note(row) : QString();
      if (note.isEmpty()) return {};
      if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return note;
      if (role == Qt::ForegroundRole) return QBrush(QColor(96, 96, 96));
      return {};
    }
    // When the look supplies values, they replace the raw registers in the text.
    const std::optional<QStringList> values = look_.values ? look_.values(row) : std::nullopt;
    if (role == Qt::DisplayRole) return Probe_Result_Text(*result, status_words_, messages_, values);
    if (role == Qt::ToolTipRole) {
      QString hint = Probe_Result_Text(*result, status_words_, messages_, values);
      if (look_.hint) {
        if (const QString more = look_.hint(row); !more.isEmpty()) hint += QLatin1Char('\n') + more;
      }
      return hint;
    }
    if (role == Qt::ForegroundRole) return QBrush(result->ok() ? QColor(0, 128, 0) : QColor(192, 0, 0));
    // Light enough for the status colours to stay readable on it.
    if (role == Qt::BackgroundRole && look_.marked && look_.marked(row)) return QBrush(Changed_Value_Colour);
    return {};
  }
  const int row = table_row(index);
  const std::string& cell = table_.cell(row, index.column());
  // Warnings are keyed by table row, so the lookup uses table_row(index), not index.row().
  const auto warning = warnings_.find(row);
  // Dark text on a light background, whatever the palette, so a warned row
  // stays readable in a dark theme too.
  if (role == Qt::BackgroundRole && warning != warnings_.end()) return QBrush(QColor(255, 226, 140));
  if (role == Qt::ForegroundRole && warning != warnings_.end()) return QBrush(QColor(Qt::black));
  if (role == Qt::ToolTipRole) {
    QStringList hints;
    if (index.column() == Col_COB) {
      // The hex form depends on whether this row uses an extended frame; Cob_ID_Hex gives nothing
      // for a cell it cannot read, and then no hex hint is added.
      if (const auto hex = Cob_ID_Hex(cell, Extended_Frame(table_, row, context_))) hints.append(to_qstring(*hex));
    }
    if (warning != warnings_.end()) hints.append(warning->second);
    if (hints.isEmpty()) return {};
    return hints.join(QLatin1Char('\n'));
  }
  // Check-box cells answer only CheckStateRole, so no "Y"/"N" text shows beside the box.
  if (RequestTable::kind(index.column()) == ColumnKind::CheckBox) {
    if (role == Qt::CheckStateRole) return Is_Ticked(cell) ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (role == Qt::DisplayRole || role == Qt::EditRole) return to_qstring(cell);
  if (role == Qt::TextAlignmentRole && index.column() == Col_Number) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

bool RequestTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The number and result columns are read-only, matching flags().
  if (!index.isValid() || index.column() == Col_Number || index.column() == Col_Result) return false;
  std::string text;
  if (RequestTable::kind(index.column()) == ColumnKind::CheckBox) {
    if (role != Qt::CheckStateRole) return false;
    // Any state other than Checked, partial included, is stored as Tick_No.
    text = value.value<Qt::CheckState>() == Qt::Checked ? Tick_Yes : Tick_No;
  } else {
    if (role != Qt::EditRole) return false;
    text = to_utf8(value.toString());
  }
  // An edit left without a change is no step to undo.
  if (text != table_.cell(table_row(index), index.column())) edit_(table_row(index), index.column(), std::move(text));
  return true;
}

Qt::ItemFlags RequestTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() == Col_Result) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  switch (RequestTable::kind(index.column())) {
    case ColumnKind::Number:
      return Qt::ItemIsEnabled;
    case ColumnKind::CheckBox:
      return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    default:
      return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
  }
}

QVariant RequestTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Headers exist only for the sections setTitles supplied; before the first call, there are none.
  if (orientation != Qt::Horizontal || section < 0 || section >= titles_.size()) return {};
  if (role == Qt::DisplayRole) return titles_[section];
  if (role == Qt::ToolTipRole && !hints_[section].isEmpty()) return hints_[section];
  return {};
}

void RequestTableModel::setTitles(QStringList titles, QStringList hints) {
  titles_ = std::move(titles);
  hints_ = std::move(hints);
  // Covers every section up to and including the result column.
  emit headerDataChanged(Qt::Horizontal, 0, Col_Result);
}

// Refreshes the result column on every row; the table's own cells are untouched.
void RequestTableModel::Results_Changed() { emit dataChanged(index(0, Col_Result), index(rowCount() - 1, Col_Result)); }

void RequestTableModel::Set_Warnings(std::map<int, QString> hints) {
  // An identical map emits nothing, so repeated updates cause no repaint.
  if (hints == warnings_) return;
  warnings_ = std::move(hints);
  // Stops at Col_Result - 1: warning colours apply only to table columns, and the result column
  // keeps its status colours.
  emit dataChanged(index(0, 0), index(rowCount() - 1, Col_Result - 1),
                   {Qt::BackgroundRole, Qt::ForegroundRole, Qt::ToolTipRole});
}

// Every cell may have changed, but no row came or went: the view keeps its
// current cell.
void RequestTableModel::Table_Changed() { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }

// The row's result shows only while the row holds what was tested.
void RequestTableModel::Cell_Changed(int row, int col) {
  // `row` is a table row and becomes model row row - 1; the result cell is refreshed too, since
  // its visibility depends on the row's content.
  const QModelIndex changed = index(row - 1, col);
  emit dataChanged(changed, changed);
  const QModelIndex result = index(row - 1, Col_Result);
  emit dataChanged(result, result);
}

QString Probe_Result_Text(const ProbeResult& result, const QStringList& status_words, const MessageTable* messages,
                          const std::optional<QStringList>& values) {
  // Words are indexed by the enum's value; with a shorter list, for example status 3 and two
  // words, the built-in status name is used.
  const int status = static_cast<int>(result.status);
  QString text =
      status < status_words.size() ? status_words[status] : QString::fromLatin1(Probe_Status_Name(result.status));
  switch (result.status) {
    case ProbeStatus::Ok: {
      text += QStringLiteral(" %1 ms:").arg(result.round_trip_ms);
      if (values) {
        for (const QString& value : *values) text += QLatin1Char(' ') + value;
      } else {
        for (const std::uint16_t value : result.values) text += QLatin1Char(' ') + QString::number(value);
      }
      break;
    }
    case ProbeStatus::Exception: {
      // Two uppercase hex digits: code 2 gives "02", code 11 gives "0B".
      text += QLatin1Char(' ') + QStringLiteral("%1").arg(result.exception_code, 2, 16, QLatin1Char('0')).toUpper();
      if (const auto name = Modbus_Exception_Name(result.exception_code)) {
        text += QLatin1Char(' ') + QString::fromUtf8(name->data(), static_cast<qsizetype>(name->size()));
      }
      break;
    }
    default:
      // Other statuses add ": reason" only when there is a reason, translated through `messages`
      // when it is given.
      if (result.reason.empty()) break;
      text +=
          QStringLiteral(": ") +
          to_qstring(messages != nullptr ? Reason_Text(*messages, {result.reason_text, result.reason}) : result.reason);
      break;
  }
  return text;
}

}  // namespace sw48230
