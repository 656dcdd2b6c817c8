#pragma once

#include <QObject>
#include <array>

class QLineEdit;

namespace sw48230 {

// The four fields of an IPv4 address, typed as the user reads the address:
// "." (also the keypad's decimal key, "," on some layouts) moves on to the
// next field with its text selected, as Tab does, so that the next byte
// replaces the old one instead of joining it. A "." never goes into a field:
// in the last field, or before a field that cannot take the focus (hidden
// or disabled), it is dropped and the focus stays, so no byte lands in
// another field than the one the user sees it typed into.
class AddressFields final : public QObject {
  Q_OBJECT
 public:
  AddressFields(const std::array<QLineEdit*, 4>& fields, QObject* parent);

  // The first field, focused with its text selected, where typing starts.
  void Focus_First() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::array<QLineEdit*, 4> fields_;
};

}  // namespace sw48230
