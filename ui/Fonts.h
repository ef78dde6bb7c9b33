#pragma once

#include <QFont>
#include <QString>

namespace mireval {

// The faces the layout is drawn in. On Linux they are substituted by the
// nearest proportional IPA faces (Debian's fonts-ipafont-gothic and
// fonts-ipafont-mincho), keeping the pixel heights.
inline const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ Ｐ明朝");
// The fixed-pitch Gothic, for text set in columns.
inline const QString kGothicFixed = QStringLiteral("ＭＳ ゴシック");

// Registers the substitutes; call once before any window is built.
void InstallFontSubstitutes();

struct FontStyle {
    bool bold = false;
    bool italic = false;
};

// A font of `family` that is `pixels` high.
QFont PixelFont(const QString& family, int pixels, FontStyle style = {});

} // namespace mireval
