#pragma once

#include <QLabel>

namespace sw48230 {

// A line of text that takes the width its layout gives it and never asks
// the window for more: a text longer than the line shows cut short with
// "…", and the whole text is always the line's hint and accessible
// description. text() stays the whole text.
class ElidedLabel final : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent);

  void Set_Text(const QString& text);
  // What the line shows at its present width.
  QString shown_text() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace sw48230
