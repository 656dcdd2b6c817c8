#pragma once

#include <QStringList>
#include <QWidget>

#include "core/probe/watch_value.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace sw48230 {

class ElidedLabel;

// How the selected rows of a watch show their values: format, word order,
// scale, offset and unit. It shows the view of the first row it acts on and
// tells each change of the user's as the one field changed, so that rows of
// different views keep what the user left alone.
class WatchViewBar final : public QWidget {
  Q_OBJECT
 public:
  enum class Field { Format, Word_Order, Scale, Offset, Unit };

  struct Texts {
    QString format, format_hint;
    QStringList formats;  // in the order of ValueFormat
    QString word_order, word_order_hint;
    QStringList word_orders;  // high word first, low word first
    QString scale, scale_hint, offset, offset_hint, unit, unit_hint;
  };

  explicit WatchViewBar(QWidget* parent);

  void Set_Texts(const Texts& texts);
  // Shows `view`, and `note` beside it (what the bar acts on), without
  // telling of a change.
  void Show_View(const ValueView& view, const QString& note);
  // The view as the fields show it; a number that cannot be read keeps its
  // value in `view`.
  ValueView Shown_View(ValueView view) const;
  // The controls, in the order the user reads them.
  std::vector<QWidget*> controls() const;

 signals:
  void changed(sw48230::WatchViewBar::Field field);

 private:
  void Number_Edited(QLineEdit* field, Field which);

  QLabel* L_View_Format;
  QComboBox* CB_View_Format;
  QLabel* L_View_Word_Order;
  QComboBox* CB_View_Word_Order;
  QLabel* L_View_Scale;
  QLineEdit* E_View_Scale;
  QLabel* L_View_Offset;
  QLineEdit* E_View_Offset;
  QLabel* L_View_Unit;
  QLineEdit* E_View_Unit;
  ElidedLabel* L_View_Note;
  ValueView shown_;
};

}  // namespace sw48230
