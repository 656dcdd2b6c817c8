/*
 * Opens the path a save dialog gave, asking before it replaces an existing file and showing any
 * failure in an error box.
 */
#include "gui/ui/chosen_output.h"

#include "core/app/output_messages.h"
#include "core/app/user_output.h"
#include "gui/ui/context.h"
#include "gui/ui/message_boxes.h"
#include "gui/ui/texts.h"

namespace sw48230 {

std::optional<OutputFile> Open_Chosen_Output(const Context& context, QWidget* parent,
                                             const std::filesystem::path& file) {
  Result<OutputFile> output = Open_User_Output(file, OutputFile::Existing::Keep);
  // Only a failure that says the file exists leads to the question; a Yes retries with Replace.
  if (!output && Is_Existing_Output(output.failure())) {
    if (!context.services.boxes.question(parent,
                                         path_and_reason(file, message(context.messages, Msg_Output_Replace_Question)))) {
      return std::nullopt;
    }
    output = Open_User_Output(file, OutputFile::Existing::Replace);
  }
  // Covers a failure of either try, a failed Replace included.
  if (!output) {
    context.services.boxes.error(parent, failure_text(context.messages, output.failure(), file));
    return std::nullopt;
  }
  return std::move(*output);
}

}  // namespace sw48230
