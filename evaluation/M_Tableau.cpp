/*
 * Repaints the labels from scratch on each call, so marks from an earlier call vanish without
 * separate clearing. The order counts: the base colours for 0 to 36 come first, then the two
 * threshold passes and the newest coup's key overwrite them.
 */
#include "evaluation/M_Tableau.h"

#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "mainwindow/Frm_Main.h"
#include "platform/Numbers.h"

namespace {

void setColours(ctl::XPLabel& label, QColor fore, QColor back)
{
    label.setForecolor(fore);
    label.setBackcolor(back);
    label.setForecolordis(fore);
    label.setBackcolordis(back);
}

} // namespace

void UpdateTableau()
{
    Frm_Main& fm = Frm_Main::instance();
    const ChanceTalliesData& t = ChanceTallies;

    for (int n = 0; n <= 36; ++n) {
        const QColor c = NumberColor(n);
        setColours(*fm.xpLabel_Tableau[n], c, FeltColor);
        setColours(*fm.XPLabel_Tableauzahl[n], c, FeltColor);
    }

    const QString exact = fm.Text[1]->text();
    if (!exact.isEmpty()) {
        // An empty box sets no mark, while "0" marks the numbers whose count is 0.
        const double threshold = ctl::Val(exact);
        for (int n = 0; n <= 36; ++n) {
            if (threshold == t.PleinCount[n])
                setColours(*fm.XPLabel_Tableauzahl[n], WhiteColor, NumberColor(n));
        }
    }

    const QString atLeast = fm.Text[2]->text();
    if (!atLeast.isEmpty()) {
        const double threshold = ctl::Val(atLeast);
        for (int n = 0; n <= 36; ++n) {
            if (threshold <= t.PleinCount[n])
                setColours(*fm.XPLabel_Tableauzahl[n], WhiteColor, NumberColor(n));
        }
    }

    if (fm.Coup >= 1) {
        ctl::XPLabel& key = *fm.xpLabel_Tableau[fm.Plein];
        // The background takes the number's colour before the foreground turns white; the other
        // way round the key would end up white on white.
        key.setBackcolor(key.forecolor());
        key.setBackcolordis(key.forecolordis());
        key.setForecolor(WhiteColor);
        key.setForecolordis(WhiteColor);
    }
}
