#include "gui/app/window_icon.h"

#include <QString>

namespace sw48230 {

QIcon window_icon() {
  QIcon icon;
  for (const int size : Window_Icon_Sizes) {
    // With its size given, the file is only looked at, not decoded.
    icon.addFile(QStringLiteral(":/window-icon/%1x%1/com.norvane.sw48230.png").arg(size), QSize(size, size));
  }
  return icon;
}

}  // namespace sw48230
