#pragma once

class QWidget;

namespace sw48230 {

// The width a window's frame needs to show its whole title: the title in
// the title bar's font, taken bold as many window managers draw it, beside
// the icon and the frame's buttons (close, minimise, maximise), each about
// as wide as the bar is high. The window manager draws the frame, so this
// is a reasonable allowance rather than an exact measure.
int Title_Width(const QWidget& window);

}  // namespace sw48230
