/*
 * Implements dump: reads one image file, decodes it, and prints a text or JSON report. A read or
 * decode failure ends it with Exit_Failure before any report, and problems found while decoding
 * give Exit_Failure after it.
 */
#include <string>

#include "cli/command.h"
#include "core/common/paths.h"
#include "core/i18n/failure_messages.h"
#include "core/i18n/message_table.h"
#include "core/image/image_decode.h"
#include "core/image/image_report.h"

namespace sw48230::cli {

CommandExit run_dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Parsed<JsonAndInputs> parsed = json_and_inputs(args, 1, "an image file is needed");
  if (!parsed) return parsed.failure();
  const bool json = parsed->json;
  const std::string* file = &parsed->inputs.front();

  const Result<Bytes> bytes = Read_Image_File(path_from_utf8(*file));
  if (!bytes) {
    err << "sw48230-cli: cannot read " << *file << ": " << Reason_Text(English_Messages(), Reason_Of(bytes.failure())) << '\n';
    return Exit_Failure;
  }
  const Result<DecodedImage> decode = Decode_Image(*bytes, *file);
  if (!decode) {
    err << "sw48230-cli: " << Failure_Message(English_Messages(), decode.failure()) << '\n';
    return Exit_Failure;
  }

  const DecodedImage& image = *decode;
  out << (json ? Image_Report_Json(image, *file) : Image_Report_Text(image, *file));
  // A report that could not be written gives Exit_Failure without the problem line.
  if (finish_output(out, err, Exit_Success) != Exit_Success) return Exit_Failure;
  if (image.problems.empty()) return Exit_Success;
  // Written only when problems were found: two problems and a failed checksum give "...: the
  // checksum does not verify; 2 problems found, see the report".
  err << "sw48230-cli: " << *file << ": " << (image.checksum_verified ? "" : "the checksum does not verify; ")
      << image.problems.size() << (image.problems.size() == 1 ? " problem" : " problems") << " found, see the report\n";
  return Exit_Failure;
}

}  // namespace sw48230::cli
