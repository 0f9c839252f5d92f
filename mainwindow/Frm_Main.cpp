#include "mainwindow/Frm_Main.h"

#include "evaluation/Allgemein.h"
#include "evaluation/M_ProgrammLaden.h"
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
    case 1:
        ResetPermanenz();
        break;
    case 2:
        LoadPermanenz();
        break;
    case 3:
        SavePermanenz();
        break;
    default:
        break;
    }
}

void Frm_Main::Text_Click(int Index)
{
    (void)Index;
}

void Frm_Main::xpCombo_Click(int Index)
{
    (void)Index;
}

void Frm_Main::Check_Click(int Index)
{
    (void)Index;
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
