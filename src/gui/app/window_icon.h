#pragma once

#include <QIcon>
#include <array>

namespace sw48230 {

// The sizes of the program's icon that its windows carry: title bars and
// menus (16, 24), task bars and docks (32, 48), window switchers (64). The
// desktops that find the program's menu entry by its desktop file name take
// the installed icon of any size from there. X11 gets every size at a
// window's first showing, each a picture to decode.
inline constexpr std::array<int, 5> Window_Icon_Sizes = {16, 24, 32, 48, 64};

// The program's icon for its windows and the task bar, from the pictures
// built into the program (the installed icon's PNGs); each size is read
// when a window system first asks for it. Looking the icon up in the
// desktop's icon theme would cost a noticeable part of the start.
QIcon window_icon();

}  // namespace sw48230
