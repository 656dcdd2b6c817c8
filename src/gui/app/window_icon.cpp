#include "gui/app/window_icon.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <algorithm>

namespace sw48230 {
namespace {

// The pictures built into the program, each read when first asked for. They
// are read as PNG directly: a reader left to find their format loads every
// image plugin of Qt to ask each whether it reads them, which costs the start
// more than the icon.
class WindowIconEngine final : public QIconEngine {
 public:
  QIconEngine* clone() const override { return new WindowIconEngine(*this); }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const int size : Window_Icon_Sizes) sizes.append(QSize(size, size));
    return sizes;
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min({size.width(), size.height(), picture_size(size)});
    return {side, side};
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    const QPixmap& picture = picture_for(size);
    const QSize fitting = actualSize(size, QIcon::Normal, QIcon::Off);
    if (picture.isNull() || picture.size() == fitting) return picture;
    return picture.scaled(fitting, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPixmap drawn = pixmap(rect.size(), mode, state);
    painter->drawPixmap(
        rect.topLeft() + QPoint((rect.width() - drawn.width()) / 2, (rect.height() - drawn.height()) / 2), drawn);
  }

 private:
  // The smallest picture at least as large as `size`, else the largest.
  static std::size_t picture_index(const QSize& size) {
    const int wanted = std::max(size.width(), size.height());
    for (std::size_t i = 0; i < Window_Icon_Sizes.size(); ++i) {
      if (Window_Icon_Sizes[i] >= wanted) return i;
    }
    return Window_Icon_Sizes.size() - 1;
  }
  static int picture_size(const QSize& size) { return Window_Icon_Sizes[picture_index(size)]; }

  const QPixmap& picture_for(const QSize& size) {
    const std::size_t index = picture_index(size);
    QPixmap& picture = pictures_[index];
    if (picture.isNull()) {
      const int side = Window_Icon_Sizes[index];
      QImageReader reader(QStringLiteral(":/window-icon/%1x%1/com.norvane.sw48230.png").arg(side), "png");
      reader.setAutoDetectImageFormat(false);
      picture = QPixmap::fromImage(reader.read());
    }
    return picture;
  }

  std::array<QPixmap, Window_Icon_Sizes.size()> pictures_;
};

}  // namespace

QIcon window_icon() { return QIcon(new WindowIconEngine); }

}  // namespace sw48230
