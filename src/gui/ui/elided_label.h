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
  // Where a long text is cut: at its end unless told otherwise.
  void Set_Elide_Mode(Qt::TextElideMode mode);
  // What the line shows at its present width.
  QString shown_text() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Qt::TextElideMode elide_ = Qt::ElideRight;
};

}  // namespace sw48230
