#pragma once

class QCPLegend;

namespace mireval {

// Every chart legend looks alike: small gothic text, short icons in tight
// rows, a thin grey border, and a white ground that lets the curves under it
// show through.
void ApplyLegendStyle(QCPLegend& legend);

} // namespace mireval
