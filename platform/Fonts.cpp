#include "platform/Fonts.h"

#include <QFontDatabase>

namespace ctl {

void installFontSubstitution()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

QFont layoutFont(double points, bool bold, bool underline, const QString& family)
{
    installFontSubstitution();
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    // The system's sans serif runs wider than the layouts' font: its semi-condensed face keeps the
    // texts within the boxes they were laid out for.
    font.setStretch(QFont::SemiCondensed);
    return font;
}

} // namespace ctl
