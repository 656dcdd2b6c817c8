#pragma once

#include <QLineEdit>

namespace sw48230 {

// A field for a whole number within a range, typed as the program's other
// number fields are: it takes digits only, and a number outside the range
// counts, and shows once the field is left, as the nearest end of the range;
// an emptied field as its default.
class NumberField final : public QLineEdit {
  Q_OBJECT
 public:
  NumberField(QWidget* parent, int lowest, int highest, int default_value);

  int value() const;
  void setValue(int value);

 protected:
  // Also an emptied field, which Qt does not count as edited.
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int lowest_;
  int highest_;
  int default_;
};

}  // namespace sw48230
