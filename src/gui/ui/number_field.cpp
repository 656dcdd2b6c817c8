#include "gui/ui/number_field.h"

#include <QIntValidator>
#include <algorithm>

namespace sw48230 {

NumberField::NumberField(QWidget* parent, int lowest, int highest, int default_value)
    : QLineEdit(parent), lowest_(lowest), highest_(highest), default_(default_value) {
  // From 0, so that a number under the range is taken and then mended
  // rather than refused keystroke by keystroke.
  setValidator(new QIntValidator(0, highest, this));
  setValue(default_value);
  const int digits = static_cast<int>(QString::number(highest).size());
  setMaximumWidth(fontMetrics().horizontalAdvance(QString(digits + 2, QLatin1Char('0'))) + 2 * 8);
  connect(this, &QLineEdit::editingFinished, this, [this] { setValue(value()); });
}

int NumberField::value() const {
  bool ok = false;
  const int typed = text().toInt(&ok);
  return ok ? std::clamp(typed, lowest_, highest_) : default_;
}

void NumberField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  setValue(value());
}

void NumberField::setValue(int value) { setText(QString::number(std::clamp(value, lowest_, highest_))); }

}  // namespace sw48230
