/*
 * Draws a one-line label cut with an ellipsis to whatever width its layout grants.
 */
#include "gui/ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace sw48230 {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // An ignored horizontal policy together with zero-width hints lets the layout alone size the
  // label, so its text never widens the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setWordWrap(false);
}

void ElidedLabel::Set_Text(const QString& text) {
  setText(text);
  setToolTip(text);
  setAccessibleName(text);
  setAccessibleDescription(text);
}

void ElidedLabel::Set_Elide_Mode(Qt::TextElideMode mode) {
  elide_ = mode;
  update();
}

// Worked out again at each paint from the current width, so a resize changes the cut without a new
// Set_Text.
QString ElidedLabel::shown_text() const { return fontMetrics().elidedText(text(), elide_, contentsRect().width()); }

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize ElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent* event) {
  const QString shown = shown_text();
  if (shown == text()) {
    QLabel::paintEvent(event);  // whole, it can be selected and copied
    return;
  }
  // Painted with the label's alignment, palette and enabled state, so a cut text looks like the
  // label it stands in for.
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(), shown,
                        foregroundRole());
}

}  // namespace sw48230
