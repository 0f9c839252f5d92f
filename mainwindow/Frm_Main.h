#pragma once

#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Intrinsics.h"
#include "platform/Window.h"
#include "platform/XPControls.h"
#include "platform/XPLabel.h"

#include <QAction>
#include <QTimer>
#include <cstdint>
#include <memory>

// The working window: input column, Permanenz column and the drawn table. The evaluation reads and
// writes its controls and the coup state directly.
class Frm_Main : public ctl::Window
{
    Q_OBJECT
public:
    static Frm_Main& instance();

    // The coup state: the count of recorded coups (also the row of the newest coup) and the number
    // of the coup being recorded, afterwards the newest coup's number.
    int16_t Coup = 0;
    int Plein = 0;

    // Controls, built at each load; null while the window is not loaded. Arrays are indexed as the
    // layout numbers their elements (unused slots stay null).
    ctl::Grid* Grid[4] = {};
    ctl::XPLabel* xpLabel_Tableau[37] = {};
    ctl::XPLabel* XPLabel_Tableauzahl[37] = {};
    ctl::XPLabel* XPLabel_Plein[37] = {};
    ctl::XPLabel* XPLabel_N = nullptr;
    ctl::XPLabel* XPLabel_R = nullptr;
    ctl::XPLabel* XPLabel_P = nullptr;
    ctl::XPLabel* XPLabel_I = nullptr;
    ctl::XPLabel* XPLabel_Ps = nullptr;
    ctl::XPLabel* XPLabel_M = nullptr;
    ctl::XPLabel* XPLabel_K[4] = {};
    ctl::XPLabel* XPLabel_D[4] = {};
    ctl::XPLabel* XPLabel_TVS[12] = {};
    ctl::XPLabel* XPLabel_TVP[15] = {};
    ctl::Label* Label[7] = {};
    ctl::TextBox* Text[3] = {};
    ctl::CheckBox* Check[2] = {};
    ctl::XPButton* xpButton[6] = {};
    ctl::XPCombo* xpCombo[1] = {};
    ctl::XPFrame* xpFrame[4] = {};
    ctl::Shape* Shape_Tableau[4] = {};
    ctl::Line* Line[12] = {};
    ctl::Image* Image1 = nullptr;
    ctl::Label* Label1 = nullptr;
    ctl::Label* Lbl_Hinweis = nullptr;
    std::unique_ptr<ctl::CommonDialog> CommonDialog1;
    QAction* M_Datei = nullptr;
    QAction* M_Laden = nullptr;
    QAction* M_Speichern = nullptr;
    QAction* M_Reset = nullptr;
    QAction* M_Beenden = nullptr;
    QAction* M_Info = nullptr;

    ctl::Grid& ChanceGrid() const { return *Grid[0]; }
    ctl::Grid& PermanenzGrid() const { return *Grid[1]; }
    ctl::Grid& NumberTable() const { return *Grid[3]; }

    // Event handlers.
    void xpLabel_Tableau_Click(int Index);
    void Text_KeyPress(int Index, int& KeyAscii);
    void Text_Click(int Index);
    void xpButton_Click(int Index);
    void xpCombo_Click(int Index);
    void Check_Click(int Index);
    void M_Laden_Click();
    void M_Speichern_Click();
    void M_Reset_Click();
    void M_Beenden_Click();
    void M_Info_Click();

    // A short message over the program icon that holds up nothing; it goes after a few seconds.
    void ShowNotice(const QString& text);

protected:
    QWidget* createForm() override;
    void controlsDestroyed() override;
    void Form_Load() override;
    void Form_Unload(int& Cancel) override;

private:
    friend Frm_Main& ctl::windowInstance<Frm_Main>();
    Frm_Main() = default;
    void connectControls();
    void RandomBatch();
    QTimer* m_noticeTimer = nullptr;
};

// Tells the user that the Permanenz is full; the keypad and the long runs call it at a refusal.
void ShowPermanenzFull();
