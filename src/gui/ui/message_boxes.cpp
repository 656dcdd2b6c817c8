/*
 * Shows the program's message boxes as Qt dialogs. Each box is modal and blocks in exec until the
 * user answers. Its caption is the program's code string, and its button texts come from the
 * Buttons last given to Set_Buttons. The three one-button boxes share show_box. question and
 * review build their own dialogs so that they can pick a default button. review also keeps the
 * size its dialog had when it closed, in review_size_, and gives it back at the next review on the
 * same object.
 */
#include "gui/ui/message_boxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/product.h"

namespace sw48230 {
namespace {

// The program's own caption, in the language of the text (Qt's own follows
// Qt's translation, which a language of the program may not have).
void show_box(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& ok) {
  QMessageBox box(icon, QString::fromUtf8(SW_Code), text, QMessageBox::Ok, parent);
  // Qt gives the standard button its own translated text, so the program's caption replaces it.
  box.button(QMessageBox::Ok)->setText(ok);
  box.exec();
}

}  // namespace

void QtMessageBoxes::error(QWidget* parent, const QString& text) {
  show_box(parent, QMessageBox::Critical, text, buttons().ok);
}

void QtMessageBoxes::warning(QWidget* parent, const QString& text) {
  show_box(parent, QMessageBox::Warning, text, buttons().ok);
}

void QtMessageBoxes::information(QWidget* parent, const QString& text) {
  show_box(parent, QMessageBox::Information, text, buttons().ok);
}

bool QtMessageBoxes::question(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(SW_Code), text, QMessageBox::Yes | QMessageBox::No, parent);
  // With No as the default, Enter alone answers No.
  box.setDefaultButton(QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(buttons().yes);
  box.button(QMessageBox::No)->setText(buttons().no);
  // Any result other than Yes gives false, so a box closed without a Yes counts as No.
  return box.exec() == QMessageBox::Yes;
}

bool QtMessageBoxes::review(QWidget* parent, const QString& text) {
  QDialog box(parent);
  box.setObjectName("Review");
  box.setWindowTitle(buttons().review_title);
  auto* review = new QPlainTextEdit(&box);
  review->setObjectName("M_Review");
  review->setReadOnly(true);
  review->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  review->setPlainText(text);
  review->setAccessibleName(buttons().review_title);
  review->setMinimumSize(640, 360);
  auto* choice = new QDialogButtonBox(&box);
  QPushButton* start = choice->addButton(buttons().start, QDialogButtonBox::AcceptRole);
  start->setObjectName("Btn_Start");
  QPushButton* cancel = choice->addButton(buttons().cancel, QDialogButtonBox::RejectRole);
  cancel->setObjectName("Btn_Cancel");
  // Going on is a decision: Enter alone does not start the updater.
  cancel->setDefault(true);
  QObject::connect(choice, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(choice, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(review);
  layout->addWidget(choice);
  review->setFocus();
  // review_size_ is invalid until the first review has closed, so the first dialog opens at its
  // layout's own size.
  if (review_size_.isValid()) box.resize(review_size_);
  const bool accepted = box.exec() == QDialog::Accepted;
  // The size is kept whether the user started or cancelled.
  review_size_ = box.size();
  return accepted;
}

}  // namespace sw48230
