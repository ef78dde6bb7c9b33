#include "ui/Fonts.h"

#include <QStringList>

namespace mireval {

void InstallFontSubstitutes()
{
    QFont::insertSubstitutions(kGothic, QStringList { QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic") });
    QFont::insertSubstitutions(kMincho, QStringList { QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho") });
    QFont::insertSubstitutions(kGothicFixed, QStringList { QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic") });
}

QFont PixelFont(const QString& family, int pixels, FontStyle style)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

} // namespace mireval
