#pragma once

#include <QFont>
#include <QString>

namespace ctl {

// A font as a window layout names it. "MS Sans Serif" is mapped to DejaVu Sans Condensed.
QFont layoutFont(double points = 8.25, bool bold = false, bool underline = false,
                 const QString& family = QStringLiteral("MS Sans Serif"));

// Registers the substitution once; QApplication must exist.
void installFontSubstitution();

} // namespace ctl
