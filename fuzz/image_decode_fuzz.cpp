// The image decoder, both reports and the comparison; the JSON reports must
// stay valid JSON in UTF-8 whatever the bytes, and an image compared with
// itself must differ in nothing.

#include <cstdlib>
#include <string>

#include "core/i18n/message_table.h"
#include "core/image/image_decode.h"
#include "core/image/image_diff.h"
#include "core/image/image_report.h"
#include "fuzz_input.h"
#include "support/json_check.h"

using namespace sw48230;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Result<DecodedImage> decode = Decode_Image(std::span<const std::uint8_t>(data, size), "bank.bin");
  if (!decode) return 0;
  // The file name carries bytes of the input too, as a name on disk can.
  const std::string name = "bank\xFF" + std::string(fuzz::as_text(data, size < 8 ? size : 8));
  (void)Image_Report_Text(*decode, name);
  const std::string json = Image_Report_Json(*decode, name);
  if (!test::JsonCheck::error_in(json).empty()) std::abort();

  const ImageView view = View_Image(*decode, Bytes(data, data + size), English_Messages());
  if (!Compare_Images(view, view).same()) std::abort();
  // Against an empty image of the other layout: the comparison of what both
  // layouts hold, every request added.
  ImageView other;
  other.layout = view.layout == "bank.bin" ? "bank2.bin" : "bank.bin";
  const ImageDiff diff = Compare_Images(other, view);
  (void)Image_Diff_Text(diff, English_Messages());
  if (!test::JsonCheck::error_in(Image_Diff_Json(diff, other, view)).empty()) std::abort();
  return 0;
}
