/*
 * Tests how Compare_Images pairs the settings and requests of two decoded bank images. It also
 * tests how Image_Diff_Text, Image_Diff_Brief, Image_Diff_Json and Image_Summary_Text report the
 * result. Images are built in memory: bank2_bytes lays out a Bank2Content as bank2.bin bytes, and
 * test::bank_bytes lays out a BankContent as bank.bin bytes. Both are decoded and viewed through
 * view_of, which drops the decoder's problems so that each case shows only its own change. Most
 * tests apply a change to a copy of one base image and compare the expected English text. Others
 * cover differing layouts, bytes no field names, decoder problems, JSON keys and translated words.
 */
#include "core/image/image_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/image/image_decode.h"
#include "core/image/image_view.h"
#include "support/bank_bytes.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

namespace sw48230 {
namespace {

// What a bank2.bin holds, table by table; bank2_bytes lays it out as the
// builder does (slots, byte counts, the counts of the general block).
struct Bank2Content {
  // Given by the tests without its three counts: bank2_bytes overwrites them from the sizes of the
  // two vectors.
  General_Block general;
  // The position in each vector becomes the request's row in the image, which the cases for moved,
  // inserted and removed rows depend on.
  std::vector<Request_Record> read;
  std::vector<Request_Record> write;
};

// Every request built here shares slave, port, unit id, function, quantity, poll time and max
// errors, so two of them differ only in Cob-ID and address. request_values spells out these same
// values.
Request_Record request(std::uint32_t cob, std::uint16_t address) {
  Request_Record r;
  r.COB = cob;
  r.IP_Address = Ip_Address_Number({192, 168, 0, 11});
  r.Port = 502;
  r.ID_Modbus = 1;
  r.Function = modbus_function::Read_Holding_Registers;
  r.Address_Word = address;
  r.Quantity = 2;
  r.Poll_Time = 100;
  r.Max_Error = 3;
  return r;
}

// Three read requests, 0x181..0x183 at addresses 100, 200, 300, and one
// write request, 0x201 at 400.
Bank2Content base_bank2() {
  Bank2Content c;
  c.general.CAN_Bit_Rate = 250000;
  c.general.Time_Out = 1000;
  c.general.IP_Address = {192, 168, 0, 10};
  c.general.Subnet_Mask = {255, 255, 255, 0};
  c.general.Gateway = {192, 168, 0, 1};
  c.general.Default_Port = 502;
  c.read = {request(0x181, 100), request(0x182, 200), request(0x183, 300)};
  // The write request differs from the reads in function, quantity, poll time and max errors. This
  // is why the case that moves it into the read table lists its values in full.
  Request_Record w = request(0x201, 400);
  w.Function = modbus_function::Write_Multiple_Registers;
  w.Quantity = 1;
  w.Poll_Time = 0;
  w.Max_Error = 0;
  c.write = {w};
  return c;
}

Bytes bank2_bytes(const Bank2Content& c) {
  Bank2Image image;
  image.general = c.general;
  image.general.Request_Count = static_cast<std::uint32_t>(c.read.size());
  image.general.Setting_Count = static_cast<std::uint32_t>(c.write.size());
  // For the base image this gives Request_Count 3, Setting_Count 1 and Record_Count 4. The 4 is
  // the count behind "Requests unchanged: 4" when only settings differ.
  image.general.Record_Count = image.general.Request_Count + image.general.Setting_Count;
  // at runs on across both tables, so records holds the read requests first and then the write
  // requests, with no gap between them.
  std::size_t at = 0;
  for (const auto* table : {&c.read, &c.write}) {
    for (std::size_t i = 0; i < table->size(); ++i) {
      Request_Record r = (*table)[i];
      // i restarts with each table, so the slot offset does too: the reads get 0, 8 and 16, and
      // the one write gets 0.
      r.Slot_Offset = static_cast<std::uint16_t>(8 * i);
      // The byte count is derived from function and quantity, so a case that changes either still
      // writes a matching byte count. Those cases expect unnamed_bytes_differ to stay false.
      r.Byte_Count = Byte_Count_For(r.Function, r.Quantity);
      image.records[at++] = r;
    }
  }
  return Serialize_Bank2(image);
}

// The view as the decoder gives it, with whatever problems it finds.
ImageView decoded_view(const Bytes& bytes, const MessageTable& messages = English_Messages()) {
  const Result<DecodedImage> decoded = Decode_Image(bytes, "image");
  EXPECT_TRUE(decoded) << test::english(decoded.failure());
  // A failed decode is recorded by the EXPECT but does not end the test. An empty ImageView is
  // returned so that the caller still gets a value.
  if (!decoded) return {};
  return View_Image(*decoded, bytes, messages);
}

// The contents here are made to show one change each and are not all as
// the builder writes them (a single register written with Write Multiple
// Registers, rows out of order), which the decoder counts as problems; what
// a comparison says of problems is tested on its own.
ImageView view_of(const Bytes& bytes, const MessageTable& messages = English_Messages()) {
  // The table is passed on to View_Image, so the view's words are in that table's language.
  // WordsComeFromTheMessageTable relies on this.
  ImageView view = decoded_view(bytes, messages);
  view.problems.clear();
  return view;
}

ImageView view_of(const Bank2Content& c) { return view_of(bank2_bytes(c)); }

// bank.bin: two read rows 0x181, 0x182 and one write row 0x201.
struct BankContent {
  // These values read as 250 kbit/s, 11-bit identifiers, gateway on and sockets not kept. The
  // bank.bin summary and the cases that change CAN_Baud_Code, CAN_Type, En_GAT and Dis_Sock expect
  // exactly these.
  Bank_Params params{5, 0, {192, 168, 0, 10}, {255, 255, 255, 0}, 1000, 502, 1, {192, 168, 0, 1}, 0};
  // A row gives Cob-ID, slave IP, address, unit id, data-type code and quantity, in that order, as
  // the row-added case's expected line shows. Type code 3 reads as holding registers.
  std::vector<Bank_Row> read{{0x181, {192, 168, 0, 11}, 100, 1, 3, 2}, {0x182, {192, 168, 0, 11}, 200, 1, 3, 2}};
  std::vector<Bank_Row> write{{0x201, {192, 168, 0, 12}, 400, 1, 3, 1}};
};

ImageView view_of(const BankContent& c) { return view_of(test::bank_bytes(c.read, c.write, c.params)); }

// Always renders in English, whatever table built the views.
std::string diff_text(const ImageView& before, const ImageView& after) {
  return Image_Diff_Text(Compare_Images(before, after), English_Messages());
}

// The values of request(cob, address) as an added or removed line lists them.
std::string request_values(const std::string& address, const std::string& poll_time = "100 ms") {
  return "Identifier 11-bit, Slave IP address 192.168.0.11, Slave port 502, Unit id 1, Function 3 Read Holding "
         "Registers, Data type holding registers, Address " +
         address + ", Quantity 2, Poll time " + poll_time + ", Max errors 3, Swap no";
}

using Change = std::function<void(Bank2Content&)>;

TEST(ImageDiff, Bank2ChangesAreReviewedLineByLine) {
  // Most cases change read[1], whose Cob-ID 0x182 prints as 386 (0x182); changing one request
  // leaves 3 of the 4 unchanged. In the identifier case the expected text prints that Cob-ID with
  // eight hex digits, 0x00000182, unlike the rest.
  const struct Case {
    const char* name;
    Change before;  // applied to both sides: the common starting point
    Change after;
    std::string text;
  } cases[] = {
      {"nothing", {}, {}, "No difference.\n"},
      // Settings.
      {"bit rate",
       {},
       [](Bank2Content& c) { c.general.CAN_Bit_Rate = 1000000; },
       "Settings:\n  CAN bit rate 250 kbit/s → 1 Mbit/s\nRequests unchanged: 4\n"},
      {"bit rate off the list",
       {},
       [](Bank2Content& c) { c.general.CAN_Bit_Rate = 33333; },
       "Settings:\n  CAN bit rate 250 kbit/s → 33333 bit/s\nRequests unchanged: 4\n"},
      {"IP address",
       {},
       [](Bank2Content& c) {
         c.general.IP_Address = {10, 0, 0, 10};
       },
       "Settings:\n  IP address 192.168.0.10 → 10.0.0.10\nRequests unchanged: 4\n"},
      {"subnet mask",
       {},
       [](Bank2Content& c) {
         c.general.Subnet_Mask = {255, 255, 0, 0};
       },
       "Settings:\n  Subnet mask 255.255.255.0 → 255.255.0.0\nRequests unchanged: 4\n"},
      {"gateway switched off",
       {},
       [](Bank2Content& c) {
         // An all-255 gateway reads as "none", whether it is the old value or the new one.
         c.general.Gateway = {255, 255, 255, 255};
       },
       "Settings:\n  Default gateway 192.168.0.1 → none\nRequests unchanged: 4\n"},
      {"gateway switched on",
       [](Bank2Content& c) {
         // The before hook switches the gateway off on both sides, so only the switch back on
         // shows.
         c.general.Gateway = {255, 255, 255, 255};
       },
       [](Bank2Content& c) {
         c.general.Gateway = {10, 0, 0, 1};
       },
       "Settings:\n  Default gateway none → 10.0.0.1\nRequests unchanged: 4\n"},
      {"port",
       {},
       [](Bank2Content& c) { c.general.Default_Port = 1502; },
       "Settings:\n  Modbus TCP port 502 → 1502\nRequests unchanged: 4\n"},
      {"time-out",
       {},
       [](Bank2Content& c) { c.general.Time_Out = 2000; },
       "Settings:\n  Time-out 1000 ms → 2000 ms\nRequests unchanged: 4\n"},
      {"settings are listed in their order, not in the order they changed",
       {},
       [](Bank2Content& c) {
         // Time_Out is set before IP_Address, yet the expected text lists the IP address first.
         c.general.Time_Out = 2000;
         c.general.IP_Address = {10, 0, 0, 10};
       },
       "Settings:\n  IP address 192.168.0.10 → 10.0.0.10\n  Time-out 1000 ms → 2000 ms\nRequests unchanged: 4\n"},
      // The fields of a request.
      {"identifier",
       {},
       [](Bank2Content& c) { c.read[1].COB |= COB_29_Bit_Flag; },
       "Read requests:\n  Cob-ID 386 (0x00000182) changed: Identifier 11-bit → 29-bit\nRequests unchanged: 3\n"},
      {"slave IP address",
       {},
       [](Bank2Content& c) {
         c.read[1].IP_Address = Ip_Address_Number({10, 1, 2, 3});
       },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Slave IP address 192.168.0.11 → 10.1.2.3\nRequests unchanged: 3\n"},
      {"slave port",
       {},
       [](Bank2Content& c) { c.read[1].Port = 5020; },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Slave port 502 → 5020\nRequests unchanged: 3\n"},
      {"unit id",
       {},
       [](Bank2Content& c) { c.read[1].ID_Modbus = 247; },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Unit id 1 → 247\nRequests unchanged: 3\n"},
      {"function, and the data type with it",
       {},
       [](Bank2Content& c) { c.read[1].Function = modbus_function::Read_Input_Registers; },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Function 3 Read Holding Registers → 4 Read Input Registers, "
       "Data type holding registers → input registers\nRequests unchanged: 3\n"},
      {"write function",
       {},
       [](Bank2Content& c) { c.write[0].Function = modbus_function::Write_Multiple_Coils; },
       "Write requests:\n  Cob-ID 513 (0x201) changed: Function 16 Write Multiple Registers → 15 Write Multiple Coils, "
       "Data type holding registers → coils\nRequests unchanged: 3\n"},
      {"address",
       {},
       [](Bank2Content& c) { c.read[1].Address_Word = 201; },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Address 200 → 201\nRequests unchanged: 3\n"},
      {"quantity",
       {},
       [](Bank2Content& c) { c.read[1].Quantity = 4; },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Quantity 2 → 4\nRequests unchanged: 3\n"},
      {"poll time",
       {},
       [](Bank2Content& c) { c.read[1].Poll_Time = 250; },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Poll time 100 ms → 250 ms\nRequests unchanged: 3\n"},
      {"max errors",
       {},
       [](Bank2Content& c) { c.read[1].Max_Error = 5; },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Max errors 3 → 5\nRequests unchanged: 3\n"},
      {"swap",
       {},
       [](Bank2Content& c) { c.read[1].Flags = Flags_Swap; },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Swap no → yes\nRequests unchanged: 3\n"},
      {"two fields of one request on one line",
       {},
       [](Bank2Content& c) {
         // Two fields changed on one request share one line, in the request's field order: address
         // before quantity.
         c.write[0].Address_Word = 401;
         c.write[0].Quantity = 2;
       },
       "Write requests:\n  Cob-ID 513 (0x201) changed: Address 400 → 401, Quantity 1 → 2\nRequests unchanged: 3\n"},
      // Rows.
      {"row added at the end",
       {},
       [](Bank2Content& c) { c.read.push_back(request(0x184, 500)); },
       "Read requests:\n  Cob-ID 388 (0x184) added: " + request_values("500") + "\nRequests unchanged: 4\n"},
      {"row removed",
       {},
       [](Bank2Content& c) { c.read.erase(c.read.begin() + 1); },
       "Read requests:\n  Cob-ID 386 (0x182) removed: " + request_values("200") + "\nRequests unchanged: 3\n"},
      {"a row inserted at the top moves no other",
       {},
       [](Bank2Content& c) { c.read.insert(c.read.begin(), request(0x184, 500)); },
       "Read requests:\n  Cob-ID 388 (0x184) added: " + request_values("500") + "\nRequests unchanged: 4\n"},
      {"a row removed at the top moves no other",
       {},
       [](Bank2Content& c) { c.read.erase(c.read.begin()); },
       "Read requests:\n  Cob-ID 385 (0x181) removed: " + request_values("100") + "\nRequests unchanged: 3\n"},
      {"the last row moved to the top",
       {},
       [](Bank2Content& c) { std::rotate(c.read.begin(), c.read.begin() + 2, c.read.end()); },
       "Read requests:\n  Cob-ID 387 (0x183) moved: row 3 → 1\nRequests unchanged: 3\n"},
      {"the first row moved to the end",
       {},
       [](Bank2Content& c) { std::rotate(c.read.begin(), c.read.begin() + 1, c.read.end()); },
       "Read requests:\n  Cob-ID 385 (0x181) moved: row 1 → 3\nRequests unchanged: 3\n"},
      {"moved and changed",
       {},
       [](Bank2Content& c) {
         // The address changes before the rotate, so it is 0x183, read[2], that gets 301. Rotating
         // [0x181, 0x182, 0x183] by two gives [0x183, 0x181, 0x182]. 0x183 goes from row 3 to 1
         // and is said both changed and moved, while the other two slide down a row without being
         // called moved.
         c.read[2].Address_Word = 301;
         std::rotate(c.read.begin(), c.read.begin() + 2, c.read.end());
       },
       "Read requests:\n  Cob-ID 387 (0x183) changed: Address 300 → 301\n  Cob-ID 387 (0x183) moved: row 3 → 1\n"
       "Requests unchanged: 3\n"},
      {"a changed Cob-ID with the same values is the request renumbered",
       {},
       [](Bank2Content& c) { c.read[1].COB = 0x192; },
       "Read requests:\n  Cob-ID 386 (0x182) → 402 (0x192): the same request, renumbered\nRequests unchanged: 3\n"},
      {"a changed Cob-ID with other values is one request removed and another added",
       {},
       [](Bank2Content& c) {
         // With both the Cob-ID and the poll time changed, no request of the other side has the
         // same values. The pair then reads as one removed and one added.
         c.read[1].COB = 0x192;
         c.read[1].Poll_Time = 150;
       },
       "Read requests:\n  Cob-ID 386 (0x182) removed: " + request_values("200") + "\n  Cob-ID 402 (0x192) added: " +
           request_values("200", "150 ms") + "\nRequests unchanged: 3\n"},
      {"a Cob-ID in the other table is another request",
       {},
       [](Bank2Content& c) {
         // The copied write keeps Cob-ID 0x201, but requests pair only within their own table. It
         // is therefore added to the reads and removed from the writes, and no renumbering or move
         // is said.
         c.read.push_back(c.write[0]);
         c.read.back().Function = modbus_function::Read_Holding_Registers;
         c.write.clear();
       },
       "Read requests:\n  Cob-ID 513 (0x201) added: Identifier 11-bit, Slave IP address 192.168.0.11, Slave port 502, "
       "Unit id 1, Function 3 Read Holding Registers, Data type holding registers, Address 400, Quantity 1, "
       "Poll time 0 ms, Max errors 0, Swap no\n"
       "Write requests:\n  Cob-ID 513 (0x201) removed: Identifier 11-bit, Slave IP address 192.168.0.11, Slave port 502, "
       "Unit id 1, Function 16 Write Multiple Registers, Data type holding registers, Address 400, Quantity 1, "
       "Poll time 0 ms, Max errors 0, Swap no\nRequests unchanged: 3\n"},
      // A Cob-ID used twice: the k-th of one side goes with the k-th of the other.
      {"the second of a Cob-ID changed",
       [](Bank2Content& c) { c.read.insert(c.read.begin() + 2, request(0x182, 250)); },
       [](Bank2Content& c) { c.read[2].Address_Word = 260; },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Address 250 → 260\nRequests unchanged: 4\n"},
      {"a Cob-ID added a second time",
       {},
       [](Bank2Content& c) { c.read.insert(c.read.begin() + 2, request(0x182, 250)); },
       "Read requests:\n  Cob-ID 386 (0x182) added: " + request_values("250") + "\nRequests unchanged: 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bank2Content before = base_bank2();
    // An empty std::function throws std::bad_function_call when called, so both hooks are tested
    // first. The "nothing" case leaves both empty.
    if (c.before) c.before(before);
    // after starts as a copy of before, so what c.before did lies on both sides and only c.after's
    // change can differ.
    Bank2Content after = before;
    if (c.after) c.after(after);
    const ImageDiff diff = Compare_Images(view_of(before), view_of(after));
    EXPECT_EQ(Image_Diff_Text(diff, English_Messages()), c.text);
    // same() must agree with the text: only the "No difference." case may report the images as the
    // same.
    EXPECT_EQ(diff.same(), c.text == "No difference.\n");
    // Both sides are bank2.bin and every change goes through fields, so neither the layout flag
    // nor the unnamed-bytes flag may be set.
    EXPECT_FALSE(diff.layouts_differ);
    EXPECT_FALSE(diff.unnamed_bytes_differ);
  }
}

TEST(ImageDiff, BankChangesAreReviewedLineByLine) {
  // The default BankContent holds 3 requests, so a changed request leaves 2 unchanged. Code 8
  // reads as 1 Mbit/s; code 9 is off the list and shows as "CAN_Baud 9".
  const struct Case {
    const char* name;
    std::function<void(BankContent&)> after;
    std::string text;
  } cases[] = {
      {"bit rate", [](BankContent& c) { c.params.CAN_Baud_Code = 8; },
       "Settings:\n  CAN bit rate 250 kbit/s → 1 Mbit/s\nRequests unchanged: 3\n"},
      {"bit rate code off the list", [](BankContent& c) { c.params.CAN_Baud_Code = 9; },
       "Settings:\n  CAN bit rate 250 kbit/s → CAN_Baud 9\nRequests unchanged: 3\n"},
      // The Cob-IDs are written anew for 29-bit identifiers, but they are
      // the same requests.
      {"CAN identifiers", [](BankContent& c) { c.params.CAN_Type = 1; },
       "Settings:\n  CAN identifiers 11-bit → 29-bit\nRequests unchanged: 3\n"},
      {"keep sockets", [](BankContent& c) { c.params.Dis_Sock = 1; },
       "Settings:\n  Keep sockets connected no → yes\nRequests unchanged: 3\n"},
      {"gateway switched off", [](BankContent& c) { c.params.En_GAT = 0; },
       "Settings:\n  Default gateway 192.168.0.1 → none\nRequests unchanged: 3\n"},
      {"port and time-out",
       [](BankContent& c) {
         c.params.Port = 1502;
         c.params.Time_Out = 3000;
       },
       "Settings:\n  Modbus TCP port 502 → 1502\n  Time-out 1000 ms → 3000 ms\nRequests unchanged: 3\n"},
      {"data type and quantity",
       [](BankContent& c) {
         // Type code 4 reads as input registers, and on the line the data type comes before the
         // quantity.
         c.read[1].Type_Code = 4;
         c.read[1].Quantity = 4;
       },
       "Read requests:\n  Cob-ID 386 (0x182) changed: Data type holding registers → input registers, Quantity 2 → 4\n"
       "Requests unchanged: 2\n"},
      {"slave IP address and unit id",
       [](BankContent& c) {
         c.write[0].IP_Address = {10, 0, 0, 1};
         c.write[0].ID_Modbus = 9;
       },
       "Write requests:\n  Cob-ID 513 (0x201) changed: Slave IP address 192.168.0.12 → 10.0.0.1, Unit id 1 → 9\n"
       "Requests unchanged: 2\n"},
      {"row added",
       [](BankContent& c) {
         // A bank.bin row holds fewer values than a bank2.bin request. An added row therefore
         // lists only slave IP, unit id, data type, address and quantity.
         c.read.push_back({0x183, {10, 0, 0, 3}, 7, 2, 1, 16});
       },
       "Read requests:\n  Cob-ID 387 (0x183) added: Slave IP address 10.0.0.3, Unit id 2, Data type coils, Address 7, "
       "Quantity 16\nRequests unchanged: 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BankContent after;
    c.after(after);
    // The before side is a fresh BankContent{}, the same defaults after started from.
    const ImageDiff diff = Compare_Images(view_of(BankContent{}), view_of(after));
    EXPECT_EQ(Image_Diff_Text(diff, English_Messages()), c.text);
    EXPECT_FALSE(diff.same());
  }
}

// A bank.bin and a bank2.bin of the same project: only what both hold
// counts, bank2.bin's quantity as the low byte bank.bin keeps of it.
TEST(ImageDiff, LayoutsAreComparedByWhatBothHold) {
  Bank2Content bank2 = base_bank2();
  bank2.general.Gateway = {255, 255, 255, 255};
  bank2.read = {request(0x181, 100)};
  // Read_Coils matches the type code 1 of the bank.bin row, which reads as coils.
  bank2.read[0].Function = modbus_function::Read_Coils;
  // 300 does not fit a byte: its low byte is 300 − 256 = 44, the quantity the bank.bin row holds,
  // so the two count as equal.
  bank2.read[0].Quantity = 300;
  bank2.read[0].Flags = Flags_Swap;  // bank.bin has no swap
  BankContent bank;
  // The gateway is off on both sides: all-255 in bank2.bin and En_GAT 0 in bank.bin.
  bank.params.En_GAT = 0;
  bank.params.CAN_Type = 1;  // bank.bin's identifiers are not compared
  bank.params.Dis_Sock = 1;
  bank.read = {{0x181, {192, 168, 0, 11}, 100, 1, 1, 44}};
  bank.write = {{0x201, {192, 168, 0, 11}, 400, 1, 3, 1}};

  const std::string heading = "The images are of different layouts: only what both can hold is compared.\n";
  const ImageDiff same_values = Compare_Images(view_of(bank), view_of(bank2));
  // The layout name is itself reported as a setting, so same() is false although every value both
  // images hold matches.
  EXPECT_TRUE(same_values.layouts_differ);
  EXPECT_FALSE(same_values.same());
  EXPECT_FALSE(same_values.unnamed_bytes_differ);
  EXPECT_EQ(Image_Diff_Text(same_values, English_Messages()),
            heading + "Settings:\n  Image file bank.bin → bank2.bin\nRequests unchanged: 2\n");
  // Swapping the sides swaps the layout names and nothing else.
  EXPECT_EQ(Image_Diff_Text(Compare_Images(view_of(bank2), view_of(bank)), English_Messages()),
            heading + "Settings:\n  Image file bank2.bin → bank.bin\nRequests unchanged: 2\n");

  // 45 is no longer 300's low byte 44, so the quantity now differs, and the time-out reads 2000
  // against 1000 ms. bank.bin stays the before side. The changed read leaves only the write
  // request unchanged.
  bank.read[0].Quantity = 45;
  bank.params.Time_Out = 2000;
  EXPECT_EQ(diff_text(view_of(bank), view_of(bank2)),
            heading +
                "Settings:\n  Image file bank.bin → bank2.bin\n  Time-out 2000 ms → 1000 ms\n"
                "Read requests:\n  Cob-ID 385 (0x181) changed: Quantity 45 → 44\nRequests unchanged: 1\n");
}

TEST(ImageDiff, BytesNoValueShowsStillDiffer) {
  // Each case alters bytes no value of the view reads, so only the raw bytes tell the images
  // apart. In the last case the seventh parameter, 0, switches the gateway off. The index b.size()
  // − Bank_Params_Size + 15 then lies in the params block at the file's end.
  const struct Case {
    const char* name;
    Bytes before;
    std::function<void(Bytes&)> change;
    std::size_t unchanged;
  } cases[] = {
      {"reserved byte of a record", bank2_bytes(base_bank2()), [](Bytes& b) { b[28] = 1; }, 4},
      {"record past the filled ones", bank2_bytes(base_bank2()), [](Bytes& b) { b[1000 * Request_Record_Size] = 1; },
       4},
      {"flag bit other than swap", bank2_bytes(base_bank2()), [](Bytes& b) { b[Request_Record_Size + 31] |= 0x01; }, 4},
      {"byte count", bank2_bytes(base_bank2()), [](Bytes& b) { b[30] ^= 0xFF; }, 4},
      {"bank.bin gateway typed but off",
       test::bank_bytes(BankContent{}.read, BankContent{}.write,
                        {5, 0, {192, 168, 0, 10}, {255, 255, 255, 0}, 1000, 502, 0, {192, 168, 0, 1}, 0}),
       [](Bytes& b) { b[b.size() - Bank_Params_Size + 15] = 10; }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes after = c.before;
    c.change(after);
    // Guards against a change that writes the value already there, which would leave both images
    // equal and the case proving nothing.
    ASSERT_NE(after, c.before);
    const ImageDiff diff = Compare_Images(view_of(c.before), view_of(after));
    EXPECT_TRUE(diff.unnamed_bytes_differ);
    EXPECT_FALSE(diff.same());
    // No request changes, so every request counts as unchanged: 4 for bank2.bin and 3 for
    // bank.bin.
    EXPECT_EQ(diff.unchanged_total(), c.unchanged);
    EXPECT_EQ(Image_Diff_Text(diff, English_Messages()),
              "The images differ in bytes that this comparison does not name.\nRequests unchanged: " +
                  std::to_string(c.unchanged) + "\n");
    EXPECT_EQ(Image_Diff_Brief(diff, English_Messages()),
              "The images differ in bytes that this comparison does not name.");
  }
  // Once a named value differs, the bytes say nothing more.
  Bytes changed = bank2_bytes(base_bank2());
  // The reserved byte differs, and so does a named value, the time-out. With a named value
  // differing, the unnamed-bytes flag stays false.
  changed[28] = 1;
  Bank2Content other = base_bank2();
  other.general.Time_Out = 5;
  EXPECT_FALSE(Compare_Images(view_of(changed), view_of(other)).unnamed_bytes_differ);
}

// The comparison names no problem the decoder finds, so it says first which
// image has them and how many; a difference that shows only in such bytes
// then reads as what it is.
TEST(ImageDiff, AnImageWithProblemsIsSaidFirst) {
  Bank2Content clean = base_bank2();
  clean.write[0].Quantity = 2;  // as the builder writes a multiple-register write
  const Bytes good = bank2_bytes(clean);
  // The clean image must decode without problems, or the counts below would include problems not
  // made here.
  ASSERT_EQ(decoded_view(good).problems, std::vector<std::string>());
  Bytes bad = good;
  bad[1000 * Request_Record_Size] = 1;  // a record past the filled ones
  Bytes worse = bad;
  worse[28] = 1;  // and a reserved byte of a filled record
  const ImageView good_view = decoded_view(good);
  ImageView bad_view = decoded_view(bad);
  // The names are set by hand so that the expected texts can show which image the problems belong
  // to.
  bad_view.name = "PROJECTS/p/bin/bank2.bin";
  ImageView worse_view = decoded_view(worse);
  worse_view.name = "copy.bin";
  // The bad image has one problem and the worse image two: the counts each ImageProblems entry
  // must carry.
  ASSERT_EQ(bad_view.problems.size(), 1u);
  ASSERT_EQ(worse_view.problems.size(), 2u);

  // good_view has no problems, so only the after image is named. The extra record changes no
  // value, so the bytes line follows the problems line.
  const ImageDiff one = Compare_Images(good_view, bad_view);
  EXPECT_EQ(one.problems, (std::vector<ImageProblems>{{"PROJECTS/p/bin/bank2.bin", 1}}));
  EXPECT_EQ(Image_Diff_Text(one, English_Messages()),
            "PROJECTS/p/bin/bank2.bin is not as the program builds images; problems found: 1 (sw48230-cli dump "
            "lists them).\n"
            "The images differ in bytes that this comparison does not name.\nRequests unchanged: 4\n");
  const ImageDiff both = Compare_Images(worse_view, bad_view);
  // Both images with problems are listed, the before side first.
  EXPECT_EQ(both.problems, (std::vector<ImageProblems>{{"copy.bin", 2}, {"PROJECTS/p/bin/bank2.bin", 1}}));
  // Problems are no difference by themselves.
  const ImageDiff same = Compare_Images(bad_view, bad_view);
  EXPECT_TRUE(same.same());
  EXPECT_EQ(Image_Diff_Text(same, English_Messages()),
            "PROJECTS/p/bin/bank2.bin is not as the program builds images; problems found: 1 (sw48230-cli dump "
            "lists them).\nNo difference.\n");
  EXPECT_EQ(Compare_Images(good_view, good_view).problems, std::vector<ImageProblems>());
}

TEST(ImageDiff, BriefCountsEachKindOfChange) {
  // When only settings change, the brief lists them. Once a request changes, it gives the four
  // counts, with any settings changes before them, joined by "; ".
  const struct Case {
    const char* name;
    Change after;
    std::string brief;
  } cases[] = {
      {"nothing", {}, "No change to the image"},
      {"settings only", [](Bank2Content& c) { c.general.Time_Out = 2000; }, "Time-out 1000 ms → 2000 ms"},
      {"a move is no change of values",
       [](Bank2Content& c) { std::rotate(c.read.begin(), c.read.begin() + 2, c.read.end()); },
       "0 added, 0 removed, 0 changed, 1 moved"},
      {"moved and changed counts as both",
       [](Bank2Content& c) {
         // The quantity of 0x183 changes before the rotate moves it to the top, so one request
         // counts both as changed and as moved.
         c.read[2].Quantity = 3;
         std::rotate(c.read.begin(), c.read.begin() + 2, c.read.end());
       },
       "0 added, 0 removed, 1 changed, 1 moved"},
      {"everything at once",
       [](Bank2Content& c) {
         c.general.Default_Port = 1502;
         c.general.Time_Out = 2000;
         // The new order is 0x184, 0x183, 0x181, with 0x182 gone. 0x181, now read[2], gets address
         // 101, so one request each is added, removed, changed and moved.
         c.read = {request(0x184, 500), c.read[2], c.read[0]};
         c.read[2].Address_Word = 101;
       },
       "Modbus TCP port 502 → 1502; Time-out 1000 ms → 2000 ms; 1 added, 1 removed, 1 changed, 1 moved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bank2Content after = base_bank2();
    if (c.after) c.after(after);
    EXPECT_EQ(Image_Diff_Brief(Compare_Images(view_of(base_bank2()), view_of(after)), English_Messages()), c.brief);
  }
}

// A renumbered request counts as one changed, the JSON names its old
// Cob-ID, and one whose values changed as well stays removed and added.
// bank.bin orders its rows by Cob-ID itself, so a renumbering that reorders
// them moves nothing.
TEST(ImageDiff, ARenumberedRequestIsSaidAsOne) {
  Bank2Content renumbered = base_bank2();
  // Only the Cob-ID changes, so the pair is one renumbered request, counted as changed.
  renumbered.read[1].COB = 0x188;
  const ImageDiff diff = Compare_Images(view_of(base_bank2()), view_of(renumbered));
  EXPECT_EQ(Image_Diff_Brief(diff, English_Messages()), "0 added, 0 removed, 1 changed, 0 moved");
  // For the renumbered request, cob_id holds the new 0x188 and renumbered_from the old 0x182.
  const auto json = nlohmann::json::parse(Image_Diff_Json(diff, view_of(base_bank2()), view_of(renumbered)));
  EXPECT_EQ(json["requests"][0]["renumbered_from"], "0x182");
  EXPECT_EQ(json["requests"][0]["cob_id"], "0x188");
  EXPECT_EQ(json["requests"][0]["change"], "changed");

  Bank2Content other = base_bank2();
  other.read[1].COB = 0x188;
  // Changing the address as well breaks the pairing, giving one request added and one removed.
  other.read[1].Address_Word = 201;
  EXPECT_EQ(Image_Diff_Brief(Compare_Images(view_of(base_bank2()), view_of(other)), English_Messages()),
            "1 added, 1 removed, 0 changed, 0 moved");

  BankContent bank;
  BankContent bank_renumbered;
  // The rows are written as 0x182 then 0x181. With 0x181 renumbered to 0x185 they stand in Cob-ID
  // order, so the only difference reported is the renumbering.
  bank_renumbered.read = {bank.read[1], bank.read[0]};
  bank_renumbered.read[1].COB = 0x185;
  EXPECT_EQ(diff_text(view_of(bank), view_of(bank_renumbered)),
            "Read requests:\n"
            "  Cob-ID 385 (0x181) → 389 (0x185): the same request, renumbered\n"
            "Requests unchanged: 2\n");
}

// Removed requests stand at their old row, the others at their new one,
// so that the review reads down the table.
TEST(ImageDiff, RequestsAreListedInRowOrder) {
  // The same rearrangement as the brief's "everything at once" case, without the settings changes.
  Bank2Content after = base_bank2();
  after.read = {request(0x184, 500), after.read[2], after.read[0]};
  after.read[2].Address_Word = 101;
  const ImageDiff diff = Compare_Images(view_of(base_bank2()), view_of(after));
  // Removed 0x182 stands at its old row 2 and the others at their new rows. The list runs 0x184
  // (new row 1), 0x182 (old row 2), 0x183 (new row 2), 0x181 (new row 3).
  EXPECT_EQ(Image_Diff_Text(diff, English_Messages()),
            "Read requests:\n"
            "  Cob-ID 388 (0x184) added: " +
                request_values("500") +
                "\n"
                "  Cob-ID 386 (0x182) removed: " +
                request_values("200") +
                "\n"
                "  Cob-ID 387 (0x183) moved: row 3 → 2\n"
                "  Cob-ID 385 (0x181) changed: Address 100 → 101\n"
                "Requests unchanged: 1\n");
  EXPECT_EQ(diff.count(RequestChange::Kind::Added), 1u);
  EXPECT_EQ(diff.count(RequestChange::Kind::Removed), 1u);
  // Kind::Changed counts 2 although the text shows one changed and one moved. The moved 0x183 is a
  // Changed entry without fields, as the JSON test shows, and moved() counts it on its own.
  EXPECT_EQ(diff.count(RequestChange::Kind::Changed), 2u);
  EXPECT_EQ(diff.moved(), 1u);
  // unchanged is indexed by table: no read request is left as it was, while the write request is.
  EXPECT_EQ(diff.unchanged[Read_Requests().index], 0u);
  EXPECT_EQ(diff.unchanged[Write_Requests().index], 1u);
}

TEST(ImageDiff, SummaryOfAnImageWithoutAnother) {
  EXPECT_EQ(Image_Summary_Text(view_of(base_bank2()), English_Messages()),
            "Settings:\n"
            "  Image file bank2.bin\n"
            "  CAN bit rate 250 kbit/s\n"
            "  IP address 192.168.0.10\n"
            "  Subnet mask 255.255.255.0\n"
            "  Default gateway 192.168.0.1\n"
            "  Modbus TCP port 502\n"
            "  Time-out 1000 ms\n"
            "Requests: 3 read, 1 write\n");
  BankContent bank;
  bank.params.En_GAT = 0;
  bank.params.Dis_Sock = 1;
  EXPECT_EQ(Image_Summary_Text(view_of(bank), English_Messages()),
            "Settings:\n"
            "  Image file bank.bin\n"
            "  CAN bit rate 250 kbit/s\n"
            "  CAN identifiers 11-bit\n"
            "  IP address 192.168.0.10\n"
            "  Subnet mask 255.255.255.0\n"
            "  Default gateway none\n"
            "  Modbus TCP port 502\n"
            "  Time-out 1000 ms\n"
            "  Keep sockets connected yes\n"
            "Requests: 2 read, 1 write\n");
}

TEST(ImageDiff, JsonNamesEveryChange) {
  Bank2Content after = base_bank2();
  // In the JSON too, an all-255 gateway shows as "none".
  after.general.Gateway = {255, 255, 255, 255};
  after.read = {request(0x184, 500), after.read[2], after.read[0]};
  after.read[2].Address_Word = 101;
  const ImageView before_view = view_of(base_bank2());
  const ImageView after_view = view_of(after);
  const ImageDiff diff = Compare_Images(before_view, after_view);
  const nlohmann::json json = nlohmann::json::parse(Image_Diff_Json(diff, before_view, after_view));

  EXPECT_EQ(json["same"], false);
  EXPECT_EQ(json["layouts"], nlohmann::json::array({"bank2.bin", "bank2.bin"}));
  EXPECT_EQ(json["layouts_differ"], false);
  EXPECT_EQ(json["unnamed_bytes_differ"], false);
  EXPECT_EQ(json["settings"],
            nlohmann::json::parse(R"([{"field": "gateway", "before": "192.168.0.1", "after": "none"}])"));
  EXPECT_EQ(json["unchanged"], nlohmann::json::parse(R"({"read": 0, "write": 1})"));

  const nlohmann::json& requests = json["requests"];
  // Four entries in the same row order as the text: added, removed, moved, changed.
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0]["change"], "added");
  EXPECT_EQ(requests[0]["table"], "read");
  EXPECT_EQ(requests[0]["cob_id"], "0x184");
  // Rows count from 1. An added request has no before_row, and a removed one has no after_row.
  EXPECT_EQ(requests[0]["after_row"], 1);
  EXPECT_FALSE(requests[0].contains("before_row"));
  EXPECT_EQ(requests[0]["values"]["address"], "500");
  EXPECT_EQ(requests[0]["values"]["function"], "3 Read Holding Registers");
  EXPECT_EQ(requests[0]["values"]["slave_ip"], "192.168.0.11");
  // One value for each of the eleven items request_values lists.
  EXPECT_EQ(requests[0]["values"].size(), 11u);

  EXPECT_EQ(requests[1]["change"], "removed");
  EXPECT_EQ(requests[1]["cob_id"], "0x182");
  EXPECT_EQ(requests[1]["before_row"], 2);
  EXPECT_FALSE(requests[1].contains("after_row"));
  EXPECT_EQ(requests[1]["values"]["address"], "200");

  EXPECT_EQ(requests[2]["change"], "changed");
  EXPECT_EQ(requests[2]["cob_id"], "0x183");
  EXPECT_EQ(requests[2]["moved"], true);
  EXPECT_EQ(requests[2]["before_row"], 3);
  EXPECT_EQ(requests[2]["after_row"], 2);
  // The move is a "changed" entry with moved true and an empty fields array.
  EXPECT_EQ(requests[2]["fields"], nlohmann::json::array());

  EXPECT_EQ(requests[3]["change"], "changed");
  EXPECT_EQ(requests[3]["moved"], false);
  EXPECT_EQ(requests[3]["fields"], nlohmann::json::parse(R"([{"field": "address", "before": "100", "after": "101"}])"));

  // The same image: nothing but the flag and the counts.
  const nlohmann::json same =
      nlohmann::json::parse(Image_Diff_Json(Compare_Images(before_view, before_view), before_view, before_view));
  EXPECT_EQ(same["same"], true);
  EXPECT_EQ(same["settings"], nlohmann::json::array());
  EXPECT_EQ(same["requests"], nlohmann::json::array());
  // Comparing a view with itself still reports the unchanged counts per table: 3 read and 1 write.
  EXPECT_EQ(same["unchanged"], nlohmann::json::parse(R"({"read": 3, "write": 1})"));

  // Across layouts the keys of the values both hold.
  BankContent bank;
  const ImageView bank_view = view_of(bank);
  const nlohmann::json across =
      nlohmann::json::parse(Image_Diff_Json(Compare_Images(bank_view, before_view), bank_view, before_view));
  EXPECT_EQ(across["layouts"], nlohmann::json::array({"bank.bin", "bank2.bin"}));
  EXPECT_EQ(across["layouts_differ"], true);
  // Across layouts, the layout change comes first among the settings, under the field "layout".
  EXPECT_EQ(across["settings"][0],
            nlohmann::json::parse(R"({"field": "layout", "before": "bank.bin", "after": "bank2.bin"})"));
}

// The words of a view and of the review are the message table's, so that a
// translated program reviews in its own language.
TEST(ImageDiff, WordsComeFromTheMessageTable) {
  // Only these entries override the defaults loaded by Default_Messages. Headings such as
  // "Settings:" and "Requests unchanged" keep the default English words, as the expected text
  // shows.
  test::TempDir dir;
  test::write_file(dir / "German.lng",
                   "STR603 = IP-Adresse\r\n"
                   "STR605 = Gateway\r\n"
                   "STR619 = Tausch\r\n"
                   "STR620 = ja\r\n"
                   "STR621 = nein\r\n"
                   "STR622 = keins\r\n"
                   "STR628 = %1: %2 -> %3\r\n"
                   "STR631 = Cob-ID %1 anders: %2\r\n");
  MessageTable german;
  german.Default_Messages();
  german.Read_Lng_File(dir / "German.lng");

  Bank2Content after = base_bank2();
  after.general.Gateway = {255, 255, 255, 255};
  after.read[0].Flags = Flags_Swap;
  // Both views are built with the German table, so the values' words come from it as well as the
  // review's.
  const ImageDiff diff =
      Compare_Images(view_of(bank2_bytes(base_bank2()), german), view_of(bank2_bytes(after), german));
  EXPECT_EQ(Image_Diff_Text(diff, german),
            "Settings:\n  Gateway: 192.168.0.1 -> keins\n"
            "Read requests:\n  Cob-ID 385 (0x181) anders: Tausch: nein -> ja\nRequests unchanged: 3\n");
}

}  // namespace
}  // namespace sw48230
