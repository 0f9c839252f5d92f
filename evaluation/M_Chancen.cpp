#include "evaluation/M_Chancen.h"

#include "evaluation/Allgemein.h"
#include "mainwindow/Frm_Main.h"
#include "platform/Numbers.h"

#include <array>

using ctl::numText;

namespace {

// " k" followed by the suffix, for k = 1 .. N - 1.
template <int N> std::array<QString, N> prefixes(const char* suffix)
{
    std::array<QString, N> texts;
    for (int k = 1; k < N; ++k)
        texts[k] = u' ' + numText(k) + QLatin1String(suffix);
    return texts;
}

// What a counter label was last given: its text is built anew only when the count moved.
struct CounterText
{
    int count = -1;
    QString text;
};

// A counter label shows its prefix and the count. Most counts stay the same from one coup to the
// next, so the text is built only when the count moved, and set only when the label shows another.
void writeCounter(ctl::XPLabel* label, CounterText& last, const QString& prefix, int count)
{
    if (last.count != count) {
        last.count = count;
        last.text = prefix + numText(count);
    }
    if (label->Caption() != last.text)
        label->setCaption(last.text);
}

// Compares a cell with the text of k for k = 1..last and steps the count of the match.
void countIndexed(const QString& code, int last, int32_t* counts, int step)
{
    for (int k = 1; k <= last; ++k) {
        if (code == NumberText(k))
            counts[k] += step;
    }
}

} // namespace

void UpdateChancen()
{
    CountChancen();
}

void CountChancen()
{
    StepChancen(1);
}

void StepChancen(int step)
{
    Frm_Main& fm = Frm_Main::instance();
    ChanceTalliesData& t = ChanceTallies;
    const int n = fm.Plein;
    ctl::GridRow codes = fm.NumberTable().Row(n + 1);

    const QString nr = codes.CellText(ColNR);
    t.NoirCount += nr == u"N" ? step : 0;
    t.RougeCount += nr == u"R" ? step : 0;
    const QString pi = codes.CellText(ColPI);
    t.PairCount += pi == u"P" ? step : 0;
    t.ImpairCount += pi == u"I" ? step : 0;
    const QString psm = codes.CellText(ColPsM);
    t.PasseCount += psm == u"Ps" ? step : 0;
    t.ManqueCount += psm == u"M" ? step : 0;
    countIndexed(codes.CellText(ColK), 3, t.KolonneCount, step);
    countIndexed(codes.CellText(ColD), 3, t.DutzendCount, step);
    countIndexed(codes.CellText(ColTVS1), 11, t.TVSCount, step);
    countIndexed(codes.CellText(ColTVS2), 11, t.TVSCount, step);
    countIndexed(codes.CellText(ColTVP1), 14, t.TVPCount, step);
    countIndexed(codes.CellText(ColTVP2), 14, t.TVPCount, step);
    countIndexed(codes.CellText(ColTVP3), 14, t.TVPCount, step);
    t.PleinCount[n] += step;

    WriteCounterLabels();

    ctl::XPLabel& hits = *fm.XPLabel_Plein[n];
    hits.setCaption(numText(t.PleinCount[n]));
    // The count has just crossed between no hit and one hit.
    const int crossed = step > 0 ? 1 : 0;
    if (t.PleinCount[n] == crossed) {
        hits.setForecolordis(step > 0 ? WhiteColor : GrayTextColor());
        t.FallenPleins += step;
        fm.Label[4]->setCaption(FallenPleinsText());
    }
}

void WriteCounterLabels()
{
    Frm_Main& fm = Frm_Main::instance();
    const ChanceTalliesData& t = ChanceTallies;
    static CounterText noir, rouge, pair, impair, passe, manque;
    writeCounter(fm.XPLabel_N, noir, " Noir= ", t.NoirCount);
    writeCounter(fm.XPLabel_R, rouge, " Rouge= ", t.RougeCount);
    writeCounter(fm.XPLabel_P, pair, " Pair= ", t.PairCount);
    writeCounter(fm.XPLabel_I, impair, " Impair= ", t.ImpairCount);
    writeCounter(fm.XPLabel_Ps, passe, " Passe= ", t.PasseCount);
    writeCounter(fm.XPLabel_M, manque, " Manque= ", t.ManqueCount);
    static const auto kolonne = prefixes<4>(".K= ");
    static const auto dutzend = prefixes<4>(".D= ");
    static CounterText kolonneShown[4], dutzendShown[4];
    for (int k = 1; k <= 3; ++k) {
        writeCounter(fm.XPLabel_K[k], kolonneShown[k], kolonne[k], t.KolonneCount[k]);
        writeCounter(fm.XPLabel_D[k], dutzendShown[k], dutzend[k], t.DutzendCount[k]);
    }
    static const auto sixLine = prefixes<12>(".TVS= ");
    static CounterText sixLineShown[12];
    for (int k = 1; k <= 11; ++k)
        writeCounter(fm.XPLabel_TVS[k], sixLineShown[k], sixLine[k], t.TVSCount[k]);
    static const auto threeLine = prefixes<15>(".TVP= ");
    static CounterText threeLineShown[15];
    for (int k = 1; k <= 14; ++k)
        writeCounter(fm.XPLabel_TVP[k], threeLineShown[k], threeLine[k], t.TVPCount[k]);
}

QString FallenPleinsText()
{
    return "gefallene Pleins: " + numText(ChanceTallies.FallenPleins) + " / 37 ";
}
