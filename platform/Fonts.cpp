#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ctl {

void installFontSubstitution()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The layouts were set in a narrow sans serif: DejaVu Sans Condensed keeps their texts within the
    // boxes laid out for them. The system's sans serif stands in where that face is missing.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               QStringList{QStringLiteral("DejaVu Sans Condensed"),
                                           QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
}

QFont layoutFont(double points, bool bold, bool underline, const QString& family)
{
    installFontSubstitution();
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

} // namespace ctl
