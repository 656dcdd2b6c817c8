/*
 * Turns the image sources into views. Bytes are decoded, then viewed; a file is first read, and a
 * project is first built into memory buffers. Any step's failure is returned as it is.
 */
#include "core/image/image_sources.h"

#include <utility>

#include "core/image/image_build.h"
#include "core/image/image_decode.h"

namespace sw48230 {

Result<ImageView> Image_Bytes_View(Bytes bytes, const std::string& name, const MessageTable& messages) {
  const Result<DecodedImage> decoded = Decode_Image(bytes, name);
  if (!decoded) return decoded.failure();
  // The view takes the bytes only after decoding has finished with them, and its name replaces the
  // layout name that View_Image sets.
  ImageView view = View_Image(*decoded, std::move(bytes), messages);
  view.name = name;
  return view;
}

Result<ImageView> Project_Image_View(const Project& project, const MessageTable& messages) {
  ImageBuffers buffers;
  const Result<ImageBuild> build = Build_Image(project, buffers);
  if (!build) return build.failure();
  Bytes& bytes = build->kind == ImageKind::Bank2 ? buffers.bank2 : buffers.bank;
  return Image_Bytes_View(std::move(bytes), Image_File_Name(build->kind), messages);
}

Result<ImageView> Image_File_View(const std::filesystem::path& file, const std::string& name,
                                  const MessageTable& messages) {
  Result<Bytes> bytes = Read_Image_File(file);
  if (!bytes) return bytes.failure();
  return Image_Bytes_View(std::move(*bytes), name, messages);
}

}  // namespace sw48230
