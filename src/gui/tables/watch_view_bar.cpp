/*
 * Builds a row of controls for a watch's value view and turns the user's edits into one
 * changed(field) signal per field. Show_View fills the controls from a view and keeps it in shown_
 * without signalling. The edit handlers compare against shown_, so only real changes are told.
 * Shown_View reads the controls back onto a view the caller passes in. The combos' items are
 * created empty and get their texts by index from Set_Texts.
 */
#include "gui/tables/watch_view_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "gui/ui/elided_label.h"
#include "gui/ui/texts.h"
#include "gui/ui/widgets.h"

namespace sw48230 {
namespace {

// A number as the user would type it back: no exponent for an ordinary
// scale, as many digits as it needs.
QString number_text(double value) { return QString::number(value, 'g', 12); }

}  // namespace

WatchViewBar::WatchViewBar(QWidget* parent)
    : QWidget(parent),
      L_View_Format(make_named<QLabel>(this, "L_View_Format")),
      CB_View_Format(make_named<QComboBox>(this, "CB_View_Format")),
      L_View_Word_Order(make_named<QLabel>(this, "L_View_Word_Order")),
      CB_View_Word_Order(make_named<QComboBox>(this, "CB_View_Word_Order")),
      L_View_Scale(make_named<QLabel>(this, "L_View_Scale")),
      E_View_Scale(make_named<QLineEdit>(this, "E_View_Scale")),
      L_View_Offset(make_named<QLabel>(this, "L_View_Offset")),
      E_View_Offset(make_named<QLineEdit>(this, "E_View_Offset")),
      L_View_Unit(make_named<QLabel>(this, "L_View_Unit")),
      E_View_Unit(make_named<QLineEdit>(this, "E_View_Unit")),
      // Cut short rather than widen the window.
      L_View_Note(make_named<ElidedLabel>(this, "L_View_Note")) {
  setObjectName(QStringLiteral("Pane_Watch_View"));
  // Item indexes stand for ValueFormat values, one empty item per format until Set_Texts names
  // them; the word order has two, high word first at 0 and low word first at 1.
  for (int i = 0; i < Value_Format_Count; ++i) CB_View_Format->addItem(QString());
  for (int i = 0; i < 2; ++i) CB_View_Word_Order->addItem(QString());
  // The list is as wide as its longest choice in the language shown.
  for (QComboBox* list : {CB_View_Format, CB_View_Word_Order}) {
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  }
  L_View_Format->setBuddy(CB_View_Format);
  L_View_Word_Order->setBuddy(CB_View_Word_Order);
  L_View_Scale->setBuddy(E_View_Scale);
  L_View_Offset->setBuddy(E_View_Offset);
  L_View_Unit->setBuddy(E_View_Unit);
  // Both number fields are capped at the width, in their own font, of a small negative number with
  // a little room; the unit field shares that width and takes at most 16 characters.
  const int number_width = E_View_Scale->fontMetrics().horizontalAdvance(QStringLiteral("-0.000001__"));
  for (QLineEdit* field : {E_View_Scale, E_View_Offset}) field->setMaximumWidth(number_width);
  E_View_Unit->setMaximumWidth(number_width);
  E_View_Unit->setMaxLength(16);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : {static_cast<QWidget*>(L_View_Format), static_cast<QWidget*>(CB_View_Format),
                          static_cast<QWidget*>(L_View_Word_Order), static_cast<QWidget*>(CB_View_Word_Order),
                          static_cast<QWidget*>(L_View_Scale), static_cast<QWidget*>(E_View_Scale),
                          static_cast<QWidget*>(L_View_Offset), static_cast<QWidget*>(E_View_Offset),
                          static_cast<QWidget*>(L_View_Unit), static_cast<QWidget*>(E_View_Unit)}) {
    layout->addWidget(widget);
  }
  // Only the note gets spare width (stretch 1), so a long note is cut before any control shrinks.
  layout->addWidget(L_View_Note, 1);
  // The controls stay together at the left when there is no note.
  layout->addStretch();

  // Only the user's choices count; the screen's own showing tells nothing.
  connect(CB_View_Format, &QComboBox::activated, this, [this] { emit changed(Field::Format); });
  connect(CB_View_Word_Order, &QComboBox::activated, this, [this] { emit changed(Field::Word_Order); });
  // Scale and offset go through Number_Edited, which may refuse the text and put the shown value
  // back.
  connect(E_View_Scale, &QLineEdit::editingFinished, this, [this] { Number_Edited(E_View_Scale, Field::Scale); });
  connect(E_View_Offset, &QLineEdit::editingFinished, this, [this] { Number_Edited(E_View_Offset, Field::Offset); });
  connect(E_View_Unit, &QLineEdit::editingFinished, this, [this] {
    // The text compared is untrimmed, so trailing spaces alone count as a change here, while
    // Shown_View trims them away.
    if (E_View_Unit->text().toStdString() != shown_.unit) emit changed(Field::Unit);
  });
}

void WatchViewBar::Set_Texts(const Texts& texts) {
  set_caption(L_View_Format, texts.format, texts.format_hint);
  set_hint(CB_View_Format, texts.format_hint);
  // Stops at the shorter of the items and the texts: a short list leaves the remaining items as
  // they were, and extra texts are ignored.
  for (int i = 0; i < CB_View_Format->count() && i < texts.formats.size(); ++i) {
    CB_View_Format->setItemText(i, texts.formats[i]);
  }
  set_caption(L_View_Word_Order, texts.word_order, texts.word_order_hint);
  set_hint(CB_View_Word_Order, texts.word_order_hint);
  for (int i = 0; i < CB_View_Word_Order->count() && i < texts.word_orders.size(); ++i) {
    CB_View_Word_Order->setItemText(i, texts.word_orders[i]);
  }
  set_caption(L_View_Scale, texts.scale, texts.scale_hint);
  set_hint(E_View_Scale, texts.scale_hint);
  set_caption(L_View_Offset, texts.offset, texts.offset_hint);
  set_hint(E_View_Offset, texts.offset_hint);
  set_caption(L_View_Unit, texts.unit, texts.unit_hint);
  set_hint(E_View_Unit, texts.unit_hint);
}

void WatchViewBar::Show_View(const ValueView& view, const QString& note) {
  shown_ = view;
  // The cast relies on ValueFormat values matching the item order set in the constructor.
  CB_View_Format->setCurrentIndex(static_cast<int>(view.format));
  CB_View_Word_Order->setCurrentIndex(view.word_order == WordOrder::High_First ? 0 : 1);
  E_View_Scale->setText(number_text(view.scale));
  E_View_Offset->setText(number_text(view.offset));
  E_View_Unit->setText(QString::fromStdString(view.unit));
  // The word order counts only where two registers join.
  CB_View_Word_Order->setEnabled(Joins_Registers(view.format));
  L_View_Note->Set_Text(note);
  // An empty note hides the label, and the layout's stretch takes its place.
  L_View_Note->setVisible(!note.isEmpty());
}

ValueView WatchViewBar::Shown_View(ValueView view) const {
  // A combo with no current item reads as -1, which max turns into the first format.
  view.format = static_cast<ValueFormat>(std::max(CB_View_Format->currentIndex(), 0));
  // Any index other than 1 reads as high word first.
  view.word_order = CB_View_Word_Order->currentIndex() == 1 ? WordOrder::Low_First : WordOrder::High_First;
  if (const auto scale = Parse_View_Number(E_View_Scale->text().toStdString())) view.scale = *scale;
  if (const auto offset = Parse_View_Number(E_View_Offset->text().toStdString())) view.offset = *offset;
  // Unlike the numbers, the unit is always taken, trimmed, even when empty.
  view.unit = E_View_Unit->text().trimmed().toStdString();
  return view;
}

std::vector<QWidget*> WatchViewBar::controls() const {
  return {CB_View_Format, CB_View_Word_Order, E_View_Scale, E_View_Offset, E_View_Unit};
}

// A number that cannot be read shows again as it was; one that reads as
// the value shown changes nothing.
void WatchViewBar::Number_Edited(QLineEdit* field, Field which) {
  // before is the value last shown, not the field's previous text, so typing back the shown value
  // tells nothing.
  const double before = which == Field::Scale ? shown_.scale : shown_.offset;
  const std::optional<double> typed = Parse_View_Number(field->text().toStdString());
  // A zero scale is refused like unreadable text: typing 0 over a shown 2.5 puts back 2.5 and
  // emits nothing.
  if (!typed || (which == Field::Scale && *typed == 0)) {
    field->setText(number_text(before));
    return;
  }
  // Compared as doubles: 1.0 typed over a shown 1 emits nothing, and 1.5 emits changed. shown_ is
  // not updated here, so later edits compare with it until Show_View runs again.
  if (*typed != before) emit changed(which);
}

}  // namespace sw48230
