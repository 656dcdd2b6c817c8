#pragma once

// An image as a person compares two of them: its settings and its requests
// as named values with their units, taken from the decoded bytes, so that
// what is compared is exactly what a device would receive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/i18n/message_table.h"
#include "core/image/image_decode.h"
#include "core/tables/table_kind.h"

namespace sw48230 {

// The values an image holds. Each has a message index for its name; the
// order of the enumeration is the order they are listed in.
enum class ImageValue {
  Layout,        // bank.bin or bank2.bin
  CAN_Bit_Rate,  // "250 kbit/s"
  CAN_Frames,    // bank.bin: the project's identifiers, "11-bit" or "29-bit"
  IP_Address,
  Subnet_Mask,
  Gateway,       // "none" when the device uses none
  Port,          // the converter's Modbus TCP port
  Time_Out,      // "1000 ms"
  Keep_Sockets,  // bank.bin: Dis_Sock
  Identifier,    // bank2.bin: the record's "11-bit" or "29-bit"
  Slave_Address,
  Slave_Port,
  Unit_Id,
  Function,   // bank2.bin: "3 Read Holding Registers"
  Data_Type,  // coils, inputs, holding registers, input registers
  Address,
  Quantity,  // bank.bin: modulo 256
  Poll_Time,
  Max_Error,
  Swap,
};

// The message index of a value's name.
int Image_Value_Name(ImageValue value);

struct NamedValue {
  ImageValue value;
  std::string text;  // with its unit
  bool operator==(const NamedValue&) const = default;
};

struct ViewRequest {
  std::uint32_t cob_id = 0;  // without the 29-bit flag
  std::string cob_text;      // "0x185", as the tables write it
  std::size_t row = 0;       // 1-based position within its table in the image
  std::vector<NamedValue> values;
};

struct ImageView {
  std::string name;    // how the image is named to the user: its file or its layout
  std::string layout;  // "bank.bin" or "bank2.bin"
  std::vector<NamedValue> settings;
  std::array<std::vector<ViewRequest>, Table_Kind_Count> tables;
  Bytes bytes;  // the image itself, to tell differences the view does not name
  // What the decoder found that the builder never writes, in its words; a
  // comparison says that they are there, since it does not name them.
  std::vector<std::string> problems;
};

// The view of a decoded image and its bytes; names and words ("yes",
// "none") come from `messages`.
ImageView View_Image(const DecodedImage& image, Bytes bytes, const MessageTable& messages);

// The values of a view that both layouts can hold, as bank.bin holds them,
// for comparing a bank.bin with a bank2.bin.
ImageView Common_View(ImageView view);

}  // namespace sw48230
