#include "mainwindow/Frm_Main.h"

#include "evaluation/Allgemein.h"
#include "evaluation/M_Permanenz.h"
#include "evaluation/M_ProgrammLaden.h"
#include "evaluation/M_Tableau.h"
#include "info/Frm_Info.h"
#include "info/Sound.h"
#include "mainwindow/Frm_Progressbar.h"
#include "mainwindow/Frm_Start.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Numbers.h"
#include "platform/Program.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int NoticeMs = 6000;

// The chance view of each family: the caption and, where it changes, the width of column 1; the
// captions of the family's further columns, from column 2 on, each 300 twips wide; the control's
// width without and with grid lines, 310 twips more than its columns without them.
struct FamilyLayout
{
    const char* first;
    int firstWidth; // 0: unchanged
    const char* captions[15];
    int width[2];
};

const FamilyLayout FamilyLayouts[7] = {
    {"Cp / NR", 0, {"N", "Z", "R"}, {2010, 2075}},
    {"Cp / PI", 0, {"P", "Z", "I"}, {2010, 2075}},
    {"Cp / PsM", 0, {"Ps", "Z", "M"}, {2010, 2075}},
    {"Cp / K", 0, {"K1", "K2", "K3"}, {2010, 2075}},
    {"Cp / D", 0, {"D1", "D2", "D3"}, {2010, 2075}},
    {"Cp / TVS", 800, {"1", "2", "3", "4", "5", "6", "#", "7", "8", "9", "10", "11"}, {4710, 4910}},
    {"Cp / TVP", 800, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "#", "13", "14"}, {5610, 5870}},
};
constexpr int OutcomeWidth = 300;

// The layout of the family selected in the list; null for no family.
const FamilyLayout* selectedLayout(const ctl::XPCombo* list)
{
    const int family = list ? list->ListIndex() : -1;
    return family >= FamilyNoirRouge && family <= FamilyTransversalenPlein ? &FamilyLayouts[family] : nullptr;
}

void layOutChanceGrid(ctl::Grid& grid, const FamilyLayout& layout, bool gridLines)
{
    grid.setWidth(layout.width[gridLines]);
    ctl::GridColumn first = grid.Column(1);
    first.setColumnCaption(QString::fromLatin1(layout.first));
    if (layout.firstWidth != 0)
        first.setColumnWidth(layout.firstWidth);
    for (int i = 0; i < 15 && layout.captions[i]; ++i) {
        ctl::GridColumn column = grid.Column(i + 2);
        column.setColumnCaption(QString::fromLatin1(layout.captions[i]));
        column.setColumnWidth(OutcomeWidth);
    }
    grid.Refresh();
}

// A threshold box without a value: white and empty; its text colour stays.
void clearThreshold(ctl::TextBox& box)
{
    box.setBackColor(WhiteColor);
    box.setText(QString());
}

} // namespace

Frm_Main& Frm_Main::instance()
{
    return ctl::windowInstance<Frm_Main>();
}

void Frm_Main::Form_Load()
{
    ResetPermanenz();
    InitMainWindow();
}

void Frm_Main::Form_Unload(int& Cancel)
{
    (void)Cancel;
    ResetPermanenz();
    Frm_Info::instance().Unload();
    Frm_Progressbar::instance().Unload();
    Frm_Start::instance().Unload();
    ctl::Program::end();
}

void Frm_Main::M_Beenden_Click()
{
    // The unload runs the whole shut-down and ends the program.
    Unload();
}

void Frm_Main::M_Reset_Click()
{
    ResetPermanenz();
}

void Frm_Main::M_Laden_Click()
{
    LoadPermanenz();
}

void Frm_Main::M_Speichern_Click()
{
    SavePermanenz();
}

void Frm_Main::M_Info_Click()
{
    OpenMedia(ctl::Program::folder() + "/info.mid", 0);
    PlayMedia(0);
    Frm_Info::instance().Show();
}

void Frm_Main::xpLabel_Tableau_Click(int Index)
{
    if (RecordCoup(Index))
        ChanceGrid().setCurrentRow(Coup);
}

void Frm_Main::xpButton_Click(int Index)
{
    switch (Index) {
    case 0:
        UndoLastCoup();
        break;
    case 1:
        ResetPermanenz();
        break;
    case 2:
        LoadPermanenz();
        break;
    case 3:
        SavePermanenz();
        break;
    case 4:
    case 5:
        clearThreshold(*Text[Index - 3]);
        UpdateTableau();
        break;
    default:
        break;
    }
}

void Frm_Main::Text_Click(int Index)
{
    if (Index != 1 && Index != 2)
        return;
    ctl::TextBox& box = *Text[Index];
    const std::optional<QString> answer = ctl::InputBox::show(
        QStringLiteral("Bitte geben Sie einen Wert von 0-1000 ein!"),
        Index == 1 ? QStringLiteral("Pleins genau markieren!") : QStringLiteral("Pleins mind. markieren!"));
    // Cancelled: the threshold stays as it was.
    if (!answer)
        return;
    // Infinity, from a number beyond every width, fails the test like any other value out of range.
    const double value = ctl::roundHalfEven(ctl::Val(*answer));
    if (value >= 0 && value <= 1000) {
        box.setBackColor(ThresholdSetColor);
        box.setForeColor(WhiteColor);
        box.setText(ctl::numText((long long)value));
    } else {
        ctl::MsgBox::show(QString::fromUtf8("Ungültiger Wert! Bitte versuchen Sie es nochmal!"), ctl::vbCritical,
                          QStringLiteral("Fehler"));
        clearThreshold(box);
    }
    UpdateTableau();
}

// The window takes no input from the first step to the last, whatever fails in between.
void Frm_Main::xpCombo_Click(int Index)
{
    setEnabled(false);
    if (Index == 0) {
        const FamilyLayout* layout = selectedLayout(xpCombo[0]);
        if (layout && Grid[0])
            layOutChanceGrid(*Grid[0], *layout, Check[1] && Check[1]->Value() != 0);
        if (Coup > 0)
            RecalculatePermanenz();
    }
    setEnabled(true);
    Reactivate();
}

void Frm_Main::Check_Click(int Index)
{
    if (Index == 0) {
        RecalculatePermanenz();
    } else if (Index == 1 && Grid[0]) {
        ctl::Grid& grid = *Grid[0];
        const bool on = grid.gridlines() == 0;
        grid.setGridlines(on ? 3 : 0);
        if (const FamilyLayout* layout = selectedLayout(xpCombo[0]))
            grid.setWidth(layout->width[on]);
        grid.Refresh();
    }
}

void Frm_Main::Text_KeyPress(int Index, int& KeyAscii)
{
    if (Index != 0)
        return;
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    if (!digit && KeyAscii != 8 && KeyAscii != 13) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii != 13)
        return;
    RandomBatch();
}

void Frm_Main::RandomBatch()
{
    // A count beyond 32 bits saturates; the coup road stops the run at the limit anyway.
    const int32_t count = ctl::toInt32(ctl::Val(Text[0]->text()));
    setEnabled(false);
    ProgressRun run(count, true);
    for (int32_t i = 1; i <= count; ++i) {
        ctl::Random::seedFromClock();
        const int number = std::min(36, int(std::floor(double(ctl::Random::next()) * 37.0)));
        if (!RecordCoup(number))
            break;
        run.Report(Coup, i);
        if (run.CancelRequested())
            break;
    }
    if (!Loaded())
        return;
    setEnabled(true);
    Reactivate();
    run.End();
    ChanceGrid().setCurrentRow(Coup);
}

void Frm_Main::ShowNotice(const QString& text)
{
    if (!Lbl_Hinweis)
        return;
    Lbl_Hinweis->setCaption(text);
    Lbl_Hinweis->show();
    Lbl_Hinweis->raise();
    m_noticeTimer->start(NoticeMs);
}

void ShowPermanenzFull()
{
    Frm_Main::instance().ShowNotice(
        QString::fromUtf8("Die Permanenz ist voll: Sie fasst höchstens %1 Coups. Weitere Coups werden nicht erfasst.")
            .arg(MaxCoups));
}
