#include "gui/ui/address_fields.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace sw48230 {
namespace {

bool is_separator(const QKeyEvent& key) {
  if (key.text() == QStringLiteral(".")) return true;
  return (key.modifiers() & Qt::KeypadModifier) != 0 && key.key() == Qt::Key_Comma;
}

bool takes_focus(const QLineEdit* field) {
  return field->isVisible() && field->isEnabled() && (field->focusPolicy() & Qt::TabFocus) != 0;
}

void focus_selected(QLineEdit* field) {
  field->setFocus(Qt::TabFocusReason);
  // Also when the window is not active yet and the focus reaches the field
  // later, for a reason that would not select its text.
  field->selectAll();
}

}  // namespace

AddressFields::AddressFields(const std::array<QLineEdit*, 4>& fields, QObject* parent)
    : QObject(parent), fields_(fields) {
  for (QLineEdit* field : fields_) field->installEventFilter(this);
}

void AddressFields::Focus_First() const { focus_selected(fields_.front()); }

bool AddressFields::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !is_separator(*static_cast<QKeyEvent*>(event))) return false;
  const auto at = std::find(fields_.begin(), fields_.end(), watched);
  if (at == fields_.end()) return false;
  const auto next = at + 1;
  if (next != fields_.end() && takes_focus(*next)) focus_selected(*next);
  return true;
}

}  // namespace sw48230
