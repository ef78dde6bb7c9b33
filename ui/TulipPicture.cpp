#include "ui/TulipPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace mireval {

QImage TulipPicture()
{
    QImage image(48, 51, QImage::Format_RGB888);
    image.fill(QColor(192, 192, 192));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Stem and two leaves.
    painter.setPen(QPen(QColor(0, 110, 0), 2.5));
    painter.drawLine(QPointF(24, 24), QPointF(24, 49));
    painter.setPen(QPen(QColor(0, 90, 0), 1));
    painter.setBrush(QColor(40, 150, 40));
    QPainterPath leftLeaf;
    leftLeaf.moveTo(23, 48);
    leftLeaf.cubicTo(12, 44, 8, 34, 10, 27);
    leftLeaf.cubicTo(16, 33, 21, 39, 23, 48);
    painter.drawPath(leftLeaf);
    QPainterPath rightLeaf;
    rightLeaf.moveTo(25, 48);
    rightLeaf.cubicTo(34, 45, 39, 37, 38, 30);
    rightLeaf.cubicTo(32, 35, 27, 40, 25, 48);
    painter.drawPath(rightLeaf);

    // The cup: two side petals behind a middle one, as drawn by hand.
    painter.setPen(QPen(QColor(120, 0, 0), 1));
    painter.setBrush(QColor(200, 20, 30));
    QPainterPath side;
    side.moveTo(13, 10);
    side.cubicTo(11, 20, 15, 27, 24, 28);
    side.cubicTo(33, 27, 37, 20, 35, 10);
    side.cubicTo(31, 15, 28, 16, 24, 12);
    side.cubicTo(20, 16, 17, 15, 13, 10);
    painter.drawPath(side);
    painter.setBrush(QColor(235, 40, 45));
    QPainterPath middle;
    middle.moveTo(24, 5);
    middle.cubicTo(18, 11, 18, 22, 24, 27);
    middle.cubicTo(30, 22, 30, 11, 24, 5);
    painter.drawPath(middle);
    painter.setPen(QPen(QColor(255, 150, 150), 1));
    painter.drawLine(QPointF(22, 11), QPointF(21, 19));
    return image;
}

} // namespace mireval
