#pragma once

// Declarations shared by the modules: colours, the columns of the number table, the chance families.

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>

inline const QColor RougeColor{0xFF, 0x00, 0x00};
inline const QColor ZeroColor{0x00, 0xFF, 0x00};
inline const QColor NoirColor{0x00, 0x00, 0x00};
inline const QColor FeltColor{0x00, 0xC0, 0x00};
inline const QColor WhiteColor{0xFF, 0xFF, 0xFF};
inline const QColor ThresholdSetColor{0x00, 0x00, 0xFF};

// The system colours for grey (disabled) text and for highlighted text.
inline QColor GrayTextColor()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}
inline QColor HighlightTextColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
}

// The red numbers of the wheel.
inline constexpr int RougeNumbers[] = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};

constexpr bool IsRouge(int n)
{
    for (int red : RougeNumbers) {
        if (red == n)
            return true;
    }
    return false;
}

// The colour in which a number is shown on the tableau and the keypad.
inline QColor NumberColor(int n)
{
    return n == 0 ? ZeroColor : IsRouge(n) ? RougeColor : NoirColor;
}

// Columns of NumberTable.
enum NumberTableColumn { ColPlein = 1, ColNR, ColPI, ColPsM, ColK, ColD, ColTVS1, ColTVS2, ColTVP1, ColTVP2, ColTVP3 };

// ListIndex of the chance-family list.
enum ChanceFamily {
    FamilyNoirRouge = 0,
    FamilyPairImpair,
    FamilyPasseManque,
    FamilyKolonnen,
    FamilyDutzende,
    FamilyTransversalenSimple,
    FamilyTransversalenPlein
};

// The Permanenz holds at most this many coups: Coup is a 16-bit signed count.
constexpr int MaxCoups = 32767;

// "0" to "36", the texts of the numbers, shared rather than formatted anew on every coup; they are
// also the codes "1" to "14" of the number table.
const QString& NumberText(int n);
