/*
 * Builds the header that every modal screen shares, and the screen's behaviour when it opens,
 * cancels or changes its look. The constructor fills the body with the code label, the description
 * label and a fixed-width spacer. changeEvent keeps that spacer as wide as Title_Width asks, so
 * the layout cannot let the window shrink below its title. Open runs FormShow before exec, and
 * reject asks the user before giving up unsaved changes.
 */
#include "gui/ui/screen.h"

#include <QEvent>
#include <QLabel>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/main_window_messages.h"
#include "core/common/product.h"
#include "gui/ui/message_boxes.h"
#include "gui/ui/texts.h"
#include "gui/ui/title_width.h"

namespace sw48230 {

Screen::Screen(const Context& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      L_SW_Code(new QLabel(this)),
      L_SW_Desc(new QLabel(this)),
      body_(new QVBoxLayout(this)),
      title_room_(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum)) {
  setModal(true);
  L_SW_Code->setObjectName("L_SW_Code");
  L_SW_Desc->setObjectName("L_SW_Desc");
  QFont code_font = L_SW_Code->font();
  // The code line reads as a heading: its font is 1.8 times the label's point size, and bold.
  code_font.setPointSizeF(code_font.pointSizeF() * 1.8);
  code_font.setBold(true);
  L_SW_Code->setFont(code_font);
  set_caption(L_SW_Code, QString::fromUtf8(SW_Code));
  body_->addWidget(L_SW_Code);
  body_->addWidget(L_SW_Desc);
  body_->addItem(title_room_);
}

void Screen::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  const QEvent::Type type = event->type();
  if (type != QEvent::WindowTitleChange && type != QEvent::FontChange && type != QEvent::StyleChange) return;
  // The spacer sits inside the body's margins, so twice the left margin comes off. For example, a
  // title needing 400 pixels with 11-pixel margins gives a spacer of 378.
  const int width = Title_Width(*this) - 2 * body_->contentsMargins().left();
  // An unchanged width skips the relayout.
  if (width == title_room_->sizeHint().width()) return;
  title_room_->changeSize(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  body_->invalidate();
}

int Screen::Open() {
  FormShow();
  return exec();
}

void Screen::reject() {
  // A No keeps the screen open. Without unsaved changes, no question is asked.
  if (Has_Unsaved_Changes() && !context_.services.boxes.question(this, text(Msg_Exit_Without_Saving))) return;
  QDialog::reject();
}

QString Screen::text(int index) const { return message(context_.messages, index); }

void Screen::Show_When_Up(void (MessageBoxes::*box)(QWidget*, const QString&), const QString& message) {
  // A zero-delay timer fires once control is back in the event loop, after exec has shown the
  // screen. With this screen as the timer's context, the box is dropped if the screen is destroyed
  // first.
  QTimer::singleShot(0, this, [this, box, message] { (context_.services.boxes.*box)(this, message); });
}

}  // namespace sw48230
