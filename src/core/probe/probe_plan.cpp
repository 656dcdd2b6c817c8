/*
 * Builds the list of Modbus reads a probe sends, using the same reading steps as the image build,
 * so any failure the build would report ends the plan the same way. Make_Probe_Plan chooses one of
 * two paths by device type. For type 1 it fills a Bank2Image's records through
 * Read_Master_Requests and pairs each record with the table row it came from. For any other type
 * it reads each table's bank.bin rows, then the project's bank parameters, and sends every row to
 * the project's port. Each request gets a ProbeRowFacts at the same position, named by RowNames
 * from the table files.
 */
#include "core/probe/probe_plan.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/common/number_text.h"
#include "core/image/comm_image.h"
#include "core/image/image_build.h"
#include "core/image/image_layout.h"
#include "core/probe/watch_view.h"
#include "core/tables/cob_id_hex.h"
#include "core/tables/var_format.h"

namespace sw48230 {
namespace {

// Gives the hex form the tables write, or the decimal number when Cob_ID_Hex gives nothing for it.
std::string cob_text(std::uint32_t cob, bool extended) {
  return Cob_ID_Hex(std::to_string(cob), extended).value_or(std::to_string(cob));
}

// What the table says of its row beyond the image: Mnemonic and view key.
class RowNames {
 public:
  // Every table's view keys are worked out once, so naming a row later is only an index lookup by
  // TableKind::index.
  explicit RowNames(const Project& project) {
    for (const TableKind* kind : Table_Kinds()) keys_[kind->index] = Watch_Row_Keys(project.table(*kind));
  }
  void name(const Project& project, const TableKind& kind, int row, ProbeRowFacts& facts) const {
    // The row number is 1-based, so row 3 reads index 2.
    const std::size_t at = static_cast<std::size_t>(row - 1);
    const RequestsFile& file = project.table(kind);
    // A row past the end of the file or of its keys leaves that field empty instead of failing.
    if (at < file.rows.size()) facts.mnemonic = std::string(file.rows[at][var_file::Mnemonic].value_or(""));
    if (at < keys_[kind.index].size()) facts.key = keys_[kind.index][at];
  }

 private:
  std::array<std::vector<std::string>, Table_Kind_Count> keys_;
};

Result<ProbePlan> plan_records(const Project& project) {
  // The records are too large for the stack of a worker thread.
  auto image = std::make_unique<Bank2Image>();
  // The plan's time-out comes from this step; Read_Master_Requests sets only the port, the counts
  // and the records.
  Read_Communication_Settings(project.settings, image->general);
  std::vector<RecordSource> rows;
  // Each filled record gets one entry in `rows`, in record order, so records[i] belongs to
  // rows[i].
  if (auto error = Read_Master_Requests(project, *image, rows)) return *error;
  ProbePlan plan;
  const RowNames names(project);
  plan.timeout_ms = image->general.Time_Out;
  plan.requests.reserve(rows.size());
  plan.rows.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Request_Record& record = image->records[i];
    ProbeRequest request;
    request.table = rows[i].kind;
    request.row = rows[i].row;
    request.address = Ip_Address_Text(Ip_Address_Bytes(record.IP_Address));
    request.port = record.Port;
    request.unit_id = record.ID_Modbus;
    request.function = Probe_Function(record.Function);
    request.start = record.Address_Word;
    request.quantity = record.Quantity;
    plan.requests.push_back(std::move(request));
    // The 29-bit flag rides inside COB and is split off here: 0x185 with the flag set gives cob
    // 389 and the extended hex form.
    const bool extended = (record.COB & COB_29_Bit_Flag) != 0;
    const std::uint32_t cob = record.COB & ~COB_29_Bit_Flag;
    // The mnemonic and key are left empty here for names.name to fill.
    ProbeRowFacts facts{cob_text(cob, extended), record.Poll_Time, (record.Flags & Flags_Swap) != 0, cob, {}, {}};
    names.name(project, *rows[i].kind, rows[i].row, facts);
    plan.rows.push_back(std::move(facts));
  }
  return plan;
}

// bank.bin keeps a write row's type as 1 for coils and 3 for registers, the
// codes of the matching reads.
std::uint8_t bank_row_function(const TableKind& kind, std::uint8_t type_code) {
  // A read row's type code was stored as type + 1, which Probe_Function maps to its read.
  if (!kind.writes) return Probe_Function(type_code);
  // Any code other than 1 is probed as a holding-register read.
  return type_code == 1 ? modbus_function::Read_Coils : modbus_function::Read_Holding_Registers;
}

Result<ProbePlan> plan_bank_rows(const Project& project) {
  // In the order of the bank.bin build, so that the same fault is named.
  std::array<std::vector<NumberedBankRow>, Table_Kind_Count> tables;
  for (const TableKind* kind : Table_Kinds()) {
    // The first table that fails returns at once, before later tables or the bank parameters are
    // read.
    Result<std::vector<NumberedBankRow>> rows = Read_Bank_Rows(*kind, project.table(*kind));
    if (!rows) return rows.failure();
    tables[kind->index] = std::move(*rows);
  }
  const Result<Bank_Params> settings = Read_Bank_Params(project.settings);
  if (!settings) return settings.failure();
  ProbePlan plan;
  const RowNames names(project);
  plan.timeout_ms = settings->Time_Out;
  for (const TableKind* table : Table_Kinds()) {
    for (const NumberedBankRow& numbered : tables[table->index]) {
      const Bank_Row& row = numbered.bank_row;
      ProbeRequest request;
      request.table = table;
      request.row = numbered.row;
      request.address = Ip_Address_Text(row.IP_Address);
      // This layout has no per-row port, so every request goes to the project's port.
      request.port = settings->Port;
      request.unit_id = row.ID_Modbus;
      request.function = bank_row_function(*table, row.Type_Code);
      request.start = row.Address_Word;
      request.quantity = row.Quantity;
      plan.requests.push_back(std::move(request));
      // bank.bin keeps no poll time; the watch polls at the one the row shows.
      const std::optional<std::string_view> poll =
          project.table(*table).rows[static_cast<std::size_t>(numbered.row - 1)][var_file::PollTime];
      // Write rows and rows without Poll Time get 0; text that is not a number gets the image
      // fallback. numbered.row always indexes this file, because Read_Bank_Rows counted it over
      // the same rows.
      const std::int32_t poll_ms = table->writes || !poll ? 0 : to_int32(*poll, var_file::image_fallback::PollTime);
      // nor a swap: the hardware of bank.bin sends registers as they come.
      ProbeRowFacts facts{
          cob_text(row.COB, settings->CAN_Type == 1), static_cast<std::uint32_t>(std::max(poll_ms, 0)), false, row.COB,
          {},                                         {}};
      names.name(project, *table, numbered.row, facts);
      plan.rows.push_back(std::move(facts));
    }
  }
  return plan;
}

}  // namespace

Result<ProbePlan> Make_Probe_Plan(const Project& project) {
  const Result<bool> type_1 = Is_Device_Type_1(project.settings);
  // If the device type cannot be told, the plan ends before any table is read.
  if (!type_1) return type_1.failure();
  return *type_1 ? plan_records(project) : plan_bank_rows(project);
}

}  // namespace sw48230
