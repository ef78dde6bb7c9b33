#include "ui/LegendStyle.h"

#include "ui/Fonts.h"

#include <qcustomplot.h>

namespace mireval {

void ApplyLegendStyle(QCPLegend& legend)
{
    legend.setFont(PixelFont(kGothic, 11));
    legend.setIconSize(16, 8);
    legend.setRowSpacing(0);
    legend.setMargins(QMargins(4, 2, 4, 2));
    legend.setBrush(QColor(255, 255, 255, 170));
    legend.setBorderPen(QPen(QColor(150, 150, 150)));
}

} // namespace mireval
