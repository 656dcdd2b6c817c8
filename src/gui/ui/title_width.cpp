#include "gui/ui/title_width.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

namespace sw48230 {

int Title_Width(const QWidget& window) {
  // The platform's title font where it has one, else the program's.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  constexpr int Icon_And_Buttons = 4;
  constexpr int Padding = 24;  // the frame's borders and the gaps between its parts
  return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + Icon_And_Buttons * bar + Padding;
}

}  // namespace sw48230
