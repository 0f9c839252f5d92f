#include "evaluation/M_Chancen.h"

#include "evaluation/Allgemein.h"
#include "mainwindow/Frm_Main.h"
#include "platform/Numbers.h"

using ctl::numText;

namespace {

QString counterText(int k, const char* suffix, int count)
{
    return u' ' + numText(k) + QLatin1String(suffix) + numText(count);
}

// Compares a cell with the text of k for k = 1..last and counts the match.
void countIndexed(const QString& code, int last, int32_t* counts)
{
    for (int k = 1; k <= last; ++k) {
        if (code == NumberText(k))
            ++counts[k];
    }
}

} // namespace

void UpdateChancen()
{
    CountChancen();
}

void CountChancen()
{
    Frm_Main& fm = Frm_Main::instance();
    ChanceTalliesData& t = ChanceTallies;
    const int n = fm.Plein;
    ctl::GridRow codes = fm.NumberTable().Row(n + 1);

    const QString nr = codes.CellText(ColNR);
    t.NoirCount += nr == u"N";
    t.RougeCount += nr == u"R";
    const QString pi = codes.CellText(ColPI);
    t.PairCount += pi == u"P";
    t.ImpairCount += pi == u"I";
    const QString psm = codes.CellText(ColPsM);
    t.PasseCount += psm == u"Ps";
    t.ManqueCount += psm == u"M";
    countIndexed(codes.CellText(ColK), 3, t.KolonneCount);
    countIndexed(codes.CellText(ColD), 3, t.DutzendCount);
    countIndexed(codes.CellText(ColTVS1), 11, t.TVSCount);
    countIndexed(codes.CellText(ColTVS2), 11, t.TVSCount);
    countIndexed(codes.CellText(ColTVP1), 14, t.TVPCount);
    countIndexed(codes.CellText(ColTVP2), 14, t.TVPCount);
    countIndexed(codes.CellText(ColTVP3), 14, t.TVPCount);
    ++t.PleinCount[n];

    WriteCounterLabels();

    ctl::XPLabel& hits = *fm.XPLabel_Plein[n];
    hits.setCaption(numText(t.PleinCount[n]));
    if (ctl::Val(hits.Caption()) == 1)
        hits.setForecolordis(WhiteColor);

    if (t.PleinCount[n] == 1) {
        ++t.FallenPleins;
        fm.Label[4]->setCaption(FallenPleinsText());
    }
}

void WriteCounterLabels()
{
    Frm_Main& fm = Frm_Main::instance();
    const ChanceTalliesData& t = ChanceTallies;
    fm.XPLabel_N->setCaption(" Noir= " + numText(t.NoirCount));
    fm.XPLabel_R->setCaption(" Rouge= " + numText(t.RougeCount));
    fm.XPLabel_P->setCaption(" Pair= " + numText(t.PairCount));
    fm.XPLabel_I->setCaption(" Impair= " + numText(t.ImpairCount));
    fm.XPLabel_Ps->setCaption(" Passe= " + numText(t.PasseCount));
    fm.XPLabel_M->setCaption(" Manque= " + numText(t.ManqueCount));
    for (int k = 1; k <= 3; ++k) {
        fm.XPLabel_K[k]->setCaption(counterText(k, ".K= ", t.KolonneCount[k]));
        fm.XPLabel_D[k]->setCaption(counterText(k, ".D= ", t.DutzendCount[k]));
    }
    for (int k = 1; k <= 11; ++k)
        fm.XPLabel_TVS[k]->setCaption(counterText(k, ".TVS= ", t.TVSCount[k]));
    for (int k = 1; k <= 14; ++k)
        fm.XPLabel_TVP[k]->setCaption(counterText(k, ".TVP= ", t.TVPCount[k]));
}

QString FallenPleinsText()
{
    return "gefallene Pleins: " + numText(ChanceTallies.FallenPleins) + " / 37 ";
}
