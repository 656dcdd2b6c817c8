/*
 * Turns a decoded bank.bin or bank2.bin into an ImageView. Settings and per-table requests become
 * lists of named values, whose texts are already in the reader's words through Namer and the
 * message table. Common_View then cuts a view down to the values that both layouts' views hold, so
 * Compare_Images can set a view of each layout against the other. Each table numbers its rows from
 * 1.
 */
#include "core/image/image_view.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "core/image/comm_image.h"
#include "core/image/image_report.h"
#include "core/image/review_messages.h"
#include "core/tables/cob_id_hex.h"

namespace sw48230 {
namespace {

std::string bit_rate_text(std::uint32_t bit_rate) {
  // Whole megabits or kilobits are shortened: 1000000 gives 1 Mbit/s, 500000 gives 500 kbit/s, and
  // 125500 stays 125500 bit/s.
  if (bit_rate >= 1000000 && bit_rate % 1000000 == 0) return std::to_string(bit_rate / 1000000) + " Mbit/s";
  if (bit_rate >= 1000 && bit_rate % 1000 == 0) return std::to_string(bit_rate / 1000) + " kbit/s";
  return std::to_string(bit_rate) + " bit/s";
}

std::string ms_text(std::uint32_t ms) { return std::to_string(ms) + " ms"; }

std::string frames_text(bool extended) { return extended ? "29-bit" : "11-bit"; }

std::string cob_text(std::uint32_t cob_id, bool extended) {
  // When Cob_ID_Hex gives nothing the decimal is shown, which cob_name later leaves as it is.
  return Cob_ID_Hex(std::to_string(cob_id), extended).value_or(std::to_string(cob_id));
}

// bank.bin's type code, which bank2.bin's function also implies.
std::uint8_t type_code_of_function(std::uint8_t function) {
  // Coil functions give 1, discrete inputs 2, holding registers 3 and input registers 4. Any other
  // function gives 0, which data_type shows as the bare number.
  switch (function) {
    case modbus_function::Read_Coils:
    case modbus_function::Write_Single_Coil:
    case modbus_function::Write_Multiple_Coils:
      return 1;
    case modbus_function::Read_Discrete_Inputs:
      return 2;
    case modbus_function::Read_Holding_Registers:
    case modbus_function::Write_Single_Register:
    case modbus_function::Write_Multiple_Registers:
      return 3;
    case modbus_function::Read_Input_Registers:
      return 4;
    default:
      return 0;
  }
}

class Namer {
 public:
  explicit Namer(const MessageTable& messages) : messages_(messages) {}
  std::string yes_no(bool yes) const { return messages_.text(yes ? Msg_Word_Yes : Msg_Word_No); }
  std::string none() const { return messages_.text(Msg_Word_None); }
  std::string data_type(std::uint8_t code) const {
    // Codes 1 to 4 are consecutive messages from Msg_Data_Type_First; anything else is shown as
    // its number.
    if (code >= 1 && code <= 4) return messages_.text(Msg_Data_Type_First + code - 1);
    return std::to_string(code);
  }

 private:
  const MessageTable& messages_;
};

void view_bank2(const DecodedBank2& bank2, const Namer& names, ImageView& view) {
  const General_Block& g = bank2.image.general;
  // An all-255 gateway is shown as none.
  const bool no_gateway = g.Gateway == Ipv4Bytes{255, 255, 255, 255};
  view.settings = {
      {ImageValue::Layout, "bank2.bin"},
      {ImageValue::CAN_Bit_Rate, bit_rate_text(g.CAN_Bit_Rate)},
      {ImageValue::IP_Address, Ip_Address_Text(g.IP_Address)},
      {ImageValue::Subnet_Mask, Ip_Address_Text(g.Subnet_Mask)},
      {ImageValue::Gateway, no_gateway ? names.none() : Ip_Address_Text(g.Gateway)},
      {ImageValue::Port, std::to_string(g.Default_Port)},
      {ImageValue::Time_Out, ms_text(g.Time_Out)},
  };
  // Row counters per table, so each table numbers its requests from 1 in record order.
  std::array<std::size_t, Table_Kind_Count> rows{};
  // Only filled records are viewed, and record_kind decides which table each one belongs to.
  for (std::size_t i = 0; i < bank2.filled_records(); ++i) {
    const Request_Record& r = bank2.image.records[i];
    const std::size_t table = bank2.record_kind(i).index;
    // The 29-bit flag shares the COB field with the identifier. It sets the identifier text and is
    // passed to Cob_ID_Hex, and it is stripped from the Cob-ID that matching uses.
    const bool extended = (r.COB & COB_29_Bit_Flag) != 0;
    const std::uint32_t cob_id = r.COB & ~COB_29_Bit_Flag;
    view.tables[table].push_back(
        {cob_id,
         cob_text(cob_id, extended),
         ++rows[table],
         {
             {ImageValue::Identifier, frames_text(extended)},
             {ImageValue::Slave_Address, Ip_Address_Text(Ip_Address_Bytes(r.IP_Address))},
             {ImageValue::Slave_Port, std::to_string(r.Port)},
             {ImageValue::Unit_Id, std::to_string(r.ID_Modbus)},
             {ImageValue::Function, std::to_string(r.Function) + ' ' + std::string(Modbus_Function_Name(r.Function))},
             {ImageValue::Data_Type, names.data_type(type_code_of_function(r.Function))},
             {ImageValue::Address, std::to_string(r.Address_Word)},
             {ImageValue::Quantity, std::to_string(r.Quantity)},
             {ImageValue::Poll_Time, ms_text(r.Poll_Time)},
             {ImageValue::Max_Error, std::to_string(r.Max_Error)},
             {ImageValue::Swap, names.yes_no((r.Flags & Flags_Swap) != 0)},
         }});
  }
}

void view_bank(const DecodedBank& bank, const Namer& names, ImageView& view) {
  const Bank_Params& p = bank.params;
  // Baud codes 1 to 8 are looked up zero-based; any other code, and any CAN_Type above 1, is shown
  // raw.
  const bool known_rate = p.CAN_Baud_Code >= 1 && p.CAN_Baud_Code <= 8;
  // One frame setting for the whole image: every row's Cob-ID text uses it.
  const bool extended = p.CAN_Type == 1;
  view.settings = {
      {ImageValue::Layout, "bank.bin"},
      {ImageValue::CAN_Bit_Rate, known_rate ? bit_rate_text(CAN_Bit_Rate_For(p.CAN_Baud_Code - 1))
                                            : "CAN_Baud " + std::to_string(p.CAN_Baud_Code)},
      {ImageValue::CAN_Frames, p.CAN_Type <= 1 ? frames_text(extended) : "CAN_Type " + std::to_string(p.CAN_Type)},
      {ImageValue::IP_Address, Ip_Address_Text(p.IP_Address)},
      {ImageValue::Subnet_Mask, Ip_Address_Text(p.Subnet_Mask)},
      // The device reads the gateway only with En_GAT set.
      {ImageValue::Gateway, p.En_GAT == 0 ? names.none() : Ip_Address_Text(p.Gateway)},
      {ImageValue::Port, std::to_string(p.Port)},
      {ImageValue::Time_Out, ms_text(p.Time_Out)},
      {ImageValue::Keep_Sockets, names.yes_no(p.Dis_Sock != 0)},
  };
  for (const TableKind* kind : Table_Kinds()) {
    std::size_t row = 0;
    // bank.bin rows come already split into tables, each numbered from 1.
    for (const Bank_Row& r : bank.rows[kind->index]) {
      view.tables[kind->index].push_back({r.COB,
                                          cob_text(r.COB, extended),
                                          ++row,
                                          {
                                              {ImageValue::Slave_Address, Ip_Address_Text(r.IP_Address)},
                                              {ImageValue::Unit_Id, std::to_string(r.ID_Modbus)},
                                              {ImageValue::Data_Type, names.data_type(r.Type_Code)},
                                              {ImageValue::Address, std::to_string(r.Address_Word)},
                                              {ImageValue::Quantity, std::to_string(r.Quantity)},
                                          }});
    }
  }
}

// False for the values only one layout's view holds: the CAN frames and keep-sockets settings come
// from bank.bin alone, the rest from bank2.bin alone. Everything else, Layout included, stays in a
// common view.
bool held_by_bank(ImageValue value) {
  switch (value) {
    case ImageValue::CAN_Frames:
    case ImageValue::Keep_Sockets:
    case ImageValue::Identifier:
    case ImageValue::Slave_Port:
    case ImageValue::Function:
    case ImageValue::Poll_Time:
    case ImageValue::Max_Error:
    case ImageValue::Swap:
      return false;
    default:
      return true;
  }
}

void keep_common(std::vector<NamedValue>& values) {
  std::erase_if(values, [](const NamedValue& v) { return !held_by_bank(v.value); });
}

}  // namespace

// Value names are consecutive messages from Msg_Value_First in enumeration order.
int Image_Value_Name(ImageValue value) { return Msg_Value_First + static_cast<int>(value); }

ImageView View_Image(const DecodedImage& image, Bytes bytes, const MessageTable& messages) {
  const Namer names(messages);
  ImageView view;
  // Any content other than bank2.bin is taken as bank.bin.
  if (const auto* bank2 = std::get_if<DecodedBank2>(&image.content)) {
    view.layout = "bank2.bin";
    view_bank2(*bank2, names, view);
  } else {
    view.layout = "bank.bin";
    view_bank(std::get<DecodedBank>(image.content), names, view);
  }
  view.bytes = std::move(bytes);
  // The layout name stands until a caller such as Image_Bytes_View sets another.
  view.name = view.layout;
  view.problems = image.problems;
  return view;
}

ImageView Common_View(ImageView view) {
  // Takes the view by value and returns the reduced copy, leaving the caller's view whole.
  const bool bank2 = view.layout == "bank2.bin";
  keep_common(view.settings);
  for (auto& table : view.tables) {
    for (ViewRequest& request : table) {
      keep_common(request.values);
      // bank.bin holds the low byte of a quantity only.
      for (NamedValue& v : request.values) {
        // For bank2.bin a quantity of 300 becomes 44; bank.bin's own quantities are left alone.
        if (bank2 && v.value == ImageValue::Quantity) v.text = std::to_string(std::stoul(v.text) % 256);
      }
    }
  }
  return view;
}

}  // namespace sw48230
