// The controls of the main window, as its layout places them (geometry in twips).

#include "evaluation/Allgemein.h"
#include "mainwindow/Frm_Main.h"
#include "platform/Fonts.h"
#include "platform/Numbers.h"

#include <QMainWindow>
#include <QMenuBar>

using ctl::layoutFont;
using ctl::numText;
using ctl::twipsRect;

namespace {

// Text[0], Text[1] and Text[2] share this hint. It holds an umlaut, so its bytes are decoded as
// UTF-8.
const QString EntryTip = QString::fromUtf8("Geben Sie hier eine Zahl von 1-1000 ein und bestätigen Sie mit Enter!");

// The control becomes a child of parent, so Qt deletes it together with that parent, and left and
// top count from the parent's corner, not the window's. A widget created later lies above its
// earlier siblings, which makes the order of the calls in createForm part of the layout.
template <class T> T* place(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* control = new T(parent);
    control->setObjectName(name);
    control->setGeometry(twipsRect(left, top, width, height));
    return control;
}

// indexed("Text", 2) gives Text_2, the same form as the names written out in full, such as Text_0.
QString indexed(const char* name, int index)
{
    return QLatin1String(name) + u'_' + numText(index);
}

// The columns share their top, height and colours. The index goes into the object name only; the
// caller has to store the frame in xpFrame[index] itself.
ctl::XPFrame* column(QWidget* parent, int index, int left, int width, const QString& caption)
{
    auto* frame = place<ctl::XPFrame>(parent, indexed("xpFrame", index), left, 0, width, 10335);
    frame->setCaption(caption);
    frame->setCaptionFont(layoutFont(9.75, true));
    frame->setForecolor(QColor(0x00, 0x46, 0xD5));
    frame->setBordercolor(QColor(0xBF, 0xB8, 0xBF));
    return frame;
}

// A width of 0 selects auto-sizing. With a width given, the rectangle stays as passed and the
// caption has to fit into it.
ctl::Label* label(QWidget* parent, const QString& name, int left, int top, const QString& caption, const QFont& font,
                  int width = 0, int height = 0)
{
    auto* l = place<ctl::Label>(parent, name, left, top, width, height);
    l->setLabelFont(font);
    l->setAutoSize(width == 0);
    l->setCaption(caption);
    return l;
}

// The index must be the slot of xpButton in which the caller stores the result: connectControls
// hands that slot number to xpButton_Click, which tells the buttons apart by it.
ctl::XPButton* button(QWidget* parent, int index, int left, int top, int width, int height, const QString& caption)
{
    auto* b = place<ctl::XPButton>(parent, indexed("xpButton", index), left, top, width, height);
    b->setText(caption);
    b->setStateFonts(layoutFont(), layoutFont(), layoutFont());
    return b;
}

// A number as the keypad and the drawn table show it, with the colours of every state.
void styleNumber(ctl::XPLabel* l, int n, QColor overFore, QColor overBack)
{
    // The number's own colour is the text colour on felt at rest and when disabled, and becomes
    // the background under white text while pressed. The callers differ in the mouse-over pair:
    // white on blue for the keypad, the number's colour on blue for the drawn table.
    const QColor c = NumberColor(n);
    l->setCaption(numText(n));
    l->setBorderstyle(1);
    l->setStateColors(ctl::XPLabel::Normal, c, FeltColor);
    l->setStateColors(ctl::XPLabel::Disabled, c, FeltColor);
    l->setStateColors(ctl::XPLabel::Over, overFore, overBack);
    l->setStateColors(ctl::XPLabel::Down, WhiteColor, c);
}

// Every state gets the same font, colours and gradient, so a counter does not change its look
// under the mouse or when disabled.
ctl::XPLabel* counter(QWidget* parent, const QString& name, int left, int top, int width, int height,
                      const QString& caption, QColor from, QColor to)
{
    auto* l = place<ctl::XPLabel>(parent, name, left, top, width, height);
    l->setCaption(caption);
    l->setLabelstyle(1);
    l->setBorderstyle(1);
    l->setCaptionalign(3);
    for (int s = 0; s < ctl::XPLabel::StateCount; ++s) {
        const auto state = ctl::XPLabel::State(s);
        l->setStateFont(state, layoutFont());
        l->setStateColors(state, NoirColor, from);
        l->setGradient(state, from, to);
    }
    return l;
}

// Top of the number row r (0-11) on the drawn table: a pitch of 540, 60 more at each dozen.
int numberRowTop(int r)
{
    // The integer division r / 4 adds 0 for rows 0-3, 60 for rows 4-7 and 120 for rows 8-11. Row 3
    // starts at 3360 and row 4 at 3960, a step of 600 across the dozen border.
    return 1740 + 540 * r + 60 * (r / 4);
}

// Numbers run three to a row. For 17, c = 16 % 3 = 1 and r = 16 / 3 = 5, so the cell starts at
// 3180 + 540 = 3720 across and 1740 + 2700 + 60 = 4500 down. Cells are 495 wide at a pitch of 540,
// which leaves 45 between them.
QRect numberCell(int n)
{
    // Zero spans all three columns (2 * 540 + 495 = 1575). The formula below does not fit it: (0 -
    // 1) % 3 is -1 in C++, which would put the cell left of the first column.
    if (n == 0)
        return QRect(3180, 1140, 1575, 495);
    const int c = (n - 1) % 3;
    const int r = (n - 1) / 3;
    return QRect(3180 + 540 * c, numberRowTop(r), 495, 495);
}

} // namespace

// Creates the controls column by column and keeps them in the members that the rest of the program
// works through. A pointer set here must also be cleared in controlsDestroyed, or it dangles once
// the window is gone. Where controls overlap they are created from back to front, so moving a
// block can hide one control behind another.
QWidget* Frm_Main::createForm()
{
    auto* window = new QMainWindow;
    window->setObjectName("Frm_Main");
    window->setWindowTitle("Korvelles Tessivo Beta 0.1");

    // The menu bar.
    QMenuBar* bar = window->menuBar();
    QMenu* datei = bar->addMenu("&Datei");
    // The menu is kept as its action, like the entries. connectControls gives M_Datei no handler,
    // since choosing it just opens the menu.
    M_Datei = datei->menuAction();
    M_Datei->setObjectName("M_Datei");
    M_Laden = datei->addAction("&Laden");
    M_Speichern = datei->addAction("&Speichern");
    M_Reset = datei->addAction("&Reset");
    M_Beenden = datei->addAction("&Beenden");
    M_Info = bar->addAction("&Info");
    M_Laden->setObjectName("M_Laden");
    M_Speichern->setObjectName("M_Speichern");
    M_Reset->setObjectName("M_Reset");
    M_Beenden->setObjectName("M_Beenden");
    M_Info->setObjectName("M_Info");

    auto* client = new QWidget;
    client->setObjectName("Frm_Main_Client");
    // The columns cover 0-1695, 1680-7815 and 7800-15075 of this width. Each starts 15 twips
    // before its neighbour ends, so that the two borders fall together; a change of one width has
    // to move the columns to its right.
    client->setFixedSize(ctl::twips(15240), ctl::twips(10710));
    window->setCentralWidget(client);

    // The input column.
    QWidget* input = xpFrame[0] = column(client, 0, 0, 1695, "Eingabe");
    Label[5] = label(input, "Label_5", 240, 480, "Manuel", layoutFont(9.75, true, true), 1215, 255);
    auto* keypad = xpFrame[2] = place<ctl::XPFrame>(input, "xpFrame_2", 240, 720, 1155, 4215);
    keypad->setCaption("xpFrame2");
    keypad->setBorderstyle(0);
    keypad->setBackcolor(FeltColor);
    keypad->setToolTip("klicken Sie auf die Gefallene Plein Zahl!");
    // Keys are 315 in size at a pitch of 300, so neighbours share a border 15 twips wide. Key 36
    // has c = 2 and r = 11 and starts at 720, 3780, inside the 1155 by 4215 keypad. For key 0, c
    // and r are computed but not used.
    for (int n = 0; n <= 36; ++n) {
        const int c = (n - 1) % 3;
        const int r = (n - 1) / 3;
        auto* key =
            n == 0 ? place<ctl::XPLabel>(keypad, indexed("xpLabel_Tableau", 0), 420, 120, 315, 375)
                   : place<ctl::XPLabel>(keypad, indexed("xpLabel_Tableau", n), 120 + 300 * c, 480 + 300 * r, 315, 315);
        styleNumber(key, n, WhiteColor, QColor(0x00, 0x00, 0xFF));
        key->setStateFont(ctl::XPLabel::Normal, layoutFont(9.75, true));
        key->setStateFont(ctl::XPLabel::Down, layoutFont(8.25, true));
        key->setStateFont(ctl::XPLabel::Over, layoutFont(8.25, true));
        key->setStateFont(ctl::XPLabel::Disabled, layoutFont(8.25, true));
        // The keypad is where a number is entered by mouse; the number cells of the drawn table
        // are not made clickable and get no handler.
        key->setClickable(true);
        xpLabel_Tableau[n] = key;
    }
    Label[6] = label(input, "Label_6", 240, 5040, "Autom.", layoutFont(9.75, true, true), 1215, 255);
    Text[0] = place<ctl::TextBox>(input, "Text_0", 240, 5280, 1155, 345);
    Text[0]->setToolTip(EntryTip);
    Text[0]->setAccessibleName("Autom.");
    xpButton[2] = button(input, 2, 240, 6120, 1215, 375, "&Laden");
    xpButton[0] = button(input, 0, 240, 6600, 1215, 375, QString::fromUtf8("&Rückgängig"));
    xpButton[1] = button(input, 1, 240, 7080, 1215, 375, "&Reset");
    xpButton[3] = button(input, 3, 240, 7560, 1215, 375, "&Speichern");
    // The dialog has no parent widget; the unique_ptr owns it until controlsDestroyed releases it.
    CommonDialog1 = std::make_unique<ctl::CommonDialog>();
    Image1 = place<ctl::Image>(input, "Image1", 120, 8640, 1500, 1620);
    Image1->setPicture(QPixmap(":/icon.png"));
    // Created after Image1, so the text appears over the lower part of the icon.
    Label1 = label(input, "Label1", 240, 9600, "Beta 0.1", layoutFont(), 1455, 615);
    Label1->setForecolor(HighlightTextColor());
    // A passing notice over the icon; clicks go through it.
    Lbl_Hinweis = label(input, "Lbl_Hinweis", 120, 8640, QString(), layoutFont(), 1500, 1620);
    // The notice has the rectangle of Image1 and is created after both Image1 and Label1, so it
    // covers the two with its own background while it is shown.
    Lbl_Hinweis->setBackstyle(1);
    Lbl_Hinweis->setBackcolor(QColor(0xFF, 0xFF, 0xE1));
    Lbl_Hinweis->setForecolor(NoirColor);
    Lbl_Hinweis->setAttribute(Qt::WA_TransparentForMouseEvents);
    Lbl_Hinweis->hide();
    // The timer is a child of the window and ends with it. As a single-shot timer it hides the
    // notice once, and starting it again while it runs restarts the wait. The handler tests
    // Lbl_Hinweis because controlsDestroyed sets it to null.
    m_noticeTimer = new QTimer(window);
    m_noticeTimer->setSingleShot(true);
    QObject::connect(m_noticeTimer, &QTimer::timeout, this, [this] {
        if (Lbl_Hinweis)
            Lbl_Hinweis->hide();
    });

    // The Permanenz column.
    QWidget* perm = xpFrame[1] = column(client, 1, 1680, 6135, "Permanenz / Sortierung");
    xpCombo[0] = place<ctl::XPCombo>(perm, "xpCombo_0", 120, 360, 2000, 315);
    // Grid[0] is the one grid visible at the start. Grid[1] and Grid[3] have the same left edge
    // and size, with Grid[3] 360 lower and in front, so the two overlap when both are shown.
    Grid[0] = place<ctl::Grid>(perm, "Grid_0", 120, 720, 1815, 9255);
    Grid[1] = place<ctl::Grid>(perm, "Grid_1", 2160, 720, 5595, 9255);
    Grid[3] = place<ctl::Grid>(perm, "Grid_3", 2160, 1080, 5595, 9255);
    Grid[2] = place<ctl::Grid>(perm, "Grid_2", 8640, 3360, 1335, 4215);
    Grid[1]->hide();
    Grid[2]->hide();
    Grid[3]->hide();
    Check[0] = place<ctl::CheckBox>(perm, "Check_0", 120, 9960, 1815, 255);
    Check[0]->setText("einfache Sortierung");
    Check[1] = place<ctl::CheckBox>(perm, "Check_1", 1920, 9960, 975, 255);
    Check[1]->setText("Gitter an");

    // The drawn table, from the back to the front.
    QWidget* tab = xpFrame[3] = column(client, 3, 7800, 7275, "Tableau");
    Shape_Tableau[3] = place<ctl::Shape>(tab, "Shape_Tableau_3", 1020, 840, 5895, 8355);
    Shape_Tableau[3]->setFill(FeltColor);
    Shape_Tableau[3]->setBorderWidth(3);
    // The black ground lies 120 beyond the number cells on the left and right. It shows through
    // the gaps of 45 between them and so draws the lines of the number field; it has to stay
    // behind the cells.
    Shape_Tableau[0] = place<ctl::Shape>(tab, "Shape_Tableau_0", 3060, 1020, 1815, 7995);
    Shape_Tableau[0]->setFill(NoirColor);
    // Two outlines around the first and second dozen. Rows 0-3 run from 1740 to 3855 and rows 4-7
    // from 3960 to 6075, each with 60 to spare above and below. The third dozen has slanted edges
    // and is drawn with the lines that follow.
    Shape_Tableau[1] = place<ctl::Shape>(tab, "Shape_Tableau_1", 1320, 1680, 5295, 2235);
    Shape_Tableau[2] = place<ctl::Shape>(tab, "Shape_Tableau_2", 1320, 3900, 5295, 2235);
    Shape_Tableau[1]->setBorderWidth(8);
    Shape_Tableau[2]->setBorderWidth(8);
    // Each entry holds two end points, not a position and size, so these controls are created
    // without place(). Width 8 draws the outline of the lower part, width 4 the short uprights
    // that split its slanted strips into three fields on either side. The index is the slot in
    // Line; 8 and 10 do not occur.
    const struct
    {
        int index, x1, y1, x2, y2, width;
    } lines[] = {{1, 1320, 6120, 1320, 8280, 8}, {3, 6600, 6180, 6600, 8340, 8}, {11, 1320, 7680, 3120, 8340, 8},
                 {9, 1320, 8280, 3060, 8940, 8}, {0, 4860, 8940, 6600, 8340, 8}, {2, 4800, 8340, 6540, 7800, 8},
                 {7, 1920, 7980, 1920, 8520, 4}, {6, 2520, 8100, 2520, 8700, 4}, {5, 6000, 7980, 6000, 8580, 4},
                 {4, 5400, 8160, 5400, 8700, 4}};
    for (const auto& l : lines) {
        Line[l.index] = new ctl::Line(tab, l.x1, l.y1, l.x2, l.y2, l.width);
        Line[l.index]->setObjectName(indexed("Line", l.index));
    }

    for (int n = 0; n <= 36; ++n) {
        const QRect cell = numberCell(n);
        auto* number = place<ctl::XPLabel>(tab, indexed("XPLabel_Tableauzahl", n), cell.x(), cell.y(), cell.width(),
                                           cell.height());
        styleNumber(number, n, NumberColor(n), QColor(0x00, 0x00, 0xFF));
        number->setStateFont(ctl::XPLabel::Normal, layoutFont(13.5, true));
        number->setStateFont(ctl::XPLabel::Down, layoutFont(13.5, true));
        number->setStateFont(ctl::XPLabel::Over, layoutFont(13.5, true));
        number->setStateFont(ctl::XPLabel::Disabled, layoutFont(8.25));
        XPLabel_Tableauzahl[n] = number;
    }
    // A second loop, so that the counts are created after the number cells and lie above them. The
    // count for zero is only 495 wide and centred in the wide cell: 3180 + (1575 - 495) / 2 =
    // 3720.
    for (int n = 0; n <= 36; ++n) {
        const QRect cell = n == 0 ? QRect(3720, 1140, 495, 495) : numberCell(n);
        auto* hits =
            place<ctl::XPLabel>(tab, indexed("XPLabel_Plein", n), cell.x(), cell.y(), cell.width(), cell.height());
        hits->setCaption("0");
        hits->setBackstyle(0);
        hits->setCaptionalign(6);
        // The label is kept in the disabled state, so the Disabled font and colours are the ones
        // set. ResetPermanenz puts the grey back through setForecolordis for the same reason.
        hits->setStateFont(ctl::XPLabel::Disabled, layoutFont());
        hits->setStateColors(ctl::XPLabel::Disabled, GrayTextColor(), QColor());
        hits->setEnabledState(false);
        // The number cell below keeps its mouse-over look.
        hits->setAttribute(Qt::WA_TransparentForMouseEvents);
        XPLabel_Plein[n] = hits;
    }

    const QColor streetFrom(0xFF, 0xC0, 0xC0), streetTo(0xFF, 0x80, 0x80);
    // Counter k stands beside number row k - 1 and ends at 3135, just before the cells at 3180.
    // The counters are numbered from 1, so this loop leaves slot 0 alone.
    for (int k = 1; k <= 12; ++k)
        XPLabel_TVP[k] = counter(tab, indexed("XPLabel_TVP", k), 1800, numberRowTop(k - 1), 1335, 495,
                                 " " + numText(k) + ".TVP= 0", streetFrom, streetTo);
    // These two lie over the ends of the zero cell, from 2350 to 3685 and from 4260 to 5595. The
    // gap between them leaves the count for zero, at 3720-4215, in view.
    XPLabel_TVP[13] = counter(tab, "XPLabel_TVP_13", 2350, 1200, 1335, 495, " 13.TVP= 0", streetFrom, streetTo);
    XPLabel_TVP[14] = counter(tab, "XPLabel_TVP_14", 4260, 1200, 1335, 495, " 14.TVP= 0", streetFrom, streetTo);
    for (int k : {1, 13, 14})
        XPLabel_TVP[k]->setWordwrap(false);

    // Each counter straddles the border of two neighbouring rows. Counter 1 at 1980-2475 covers
    // the border of rows 0 and 1 near 2280, counter 7 at 2520 that of rows 1 and 2. Down the table
    // the order is 1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6. The leading 0 only fills the unused slot.
    const int lineTops[12] = {0, 1980, 3060, 4200, 5280, 6420, 7500, 2520, 3660, 4740, 5880, 6960};
    for (int k = 1; k <= 11; ++k) {
        XPLabel_TVS[k] = counter(tab, indexed("XPLabel_TVS", k), 4800, lineTops[k], 1335, 495,
                                 " " + numText(k) + ".TVS= 0", QColor(0xFF, 0xE0, 0xC0), QColor(0xFF, 0x80, 0x00));
        XPLabel_TVS[k]->setWordwrap(false);
    }

    const QColor evenFrom(0xC0, 0xFF, 0xC0), evenTo(0x00, 0xFF, 0x00);
    // Opposite chances face each other across the table: Passe and Manque, Pair and Impair, Noir
    // and Rouge.
    XPLabel_Ps = counter(tab, "XPLabel_Ps", 480, 2580, 1275, 435, " Passe= 0", evenFrom, evenTo);
    XPLabel_P = counter(tab, "XPLabel_P", 480, 4800, 1275, 435, " Pair= 0", evenFrom, evenTo);
    XPLabel_N = counter(tab, "XPLabel_N", 480, 6840, 1275, 435, " Noir= 0", evenFrom, evenTo);
    XPLabel_M = counter(tab, "XPLabel_M", 6180, 2580, 1275, 435, " Manque= 0", evenFrom, evenTo);
    XPLabel_I = counter(tab, "XPLabel_I", 6180, 4800, 1275, 435, " Impair= 0", evenFrom, evenTo);
    XPLabel_R = counter(tab, "XPLabel_R", 6180, 6780, 1275, 435, " Rouge= 0", evenFrom, evenTo);

    const QColor dozenFrom(0xFF, 0xFF, 0xC0), dozenTo(0xFF, 0xFF, 0x00);
    // The dozen counters follow the slanted strip at the lower right, each 600 further left and
    // 180 lower than the one before. Dozen 1 is the outermost, at 6060-6555 between the lines at
    // 6000 and 6600.
    const int dozenLeft[4] = {0, 6060, 5460, 4860};
    const int dozenTop[4] = {0, 8040, 8220, 8400};
    for (int k = 1; k <= 3; ++k) {
        XPLabel_K[k] = counter(tab, indexed("XPLabel_K", k), 3180 + 540 * (k - 1), 8400, 495, 495,
                               " " + numText(k) + ".K= 0", dozenFrom, dozenTo);
        for (int s = 0; s < ctl::XPLabel::StateCount; ++s)
            XPLabel_K[k]->setStateColors(ctl::XPLabel::State(s), NoirColor, FeltColor);
        XPLabel_D[k] = counter(tab, indexed("XPLabel_D", k), dozenLeft[k], dozenTop[k], 495, 495,
                               " " + numText(k) + ".D= 0", dozenFrom, dozenTo);
    }

    // No width is passed, so the label grows with the longer text that ResetPermanenz and others
    // may put in.
    Label[4] = label(tab, "Label_4", 3240, 480, "gefallene Pleins:", layoutFont());

    const QFont underlined = layoutFont(8.25, false, true);
    const int rowTop[3] = {0, 9360, 9720};
    // One pass builds a whole row from fixed offsets: for i = 2 these are Label[1], Text[2],
    // Label[3] and xpButton[5]. The first row marks by an exact count, the second by a minimum.
    for (int i = 1; i <= 2; ++i) {
        const QString threshold = i == 1 ? "Pleins Markieren die genau" : "Pleins Markieren die mind.";
        Label[i - 1] = label(tab, indexed("Label", i - 1), 1080, rowTop[i], threshold, underlined);
        Text[i] = place<ctl::TextBox>(tab, indexed("Text", i), 3120, rowTop[i], 795, 345);
        Text[i]->setToolTip(EntryTip);
        Text[i]->setAccessibleName(threshold);
        Label[i + 1] = label(tab, indexed("Label", i + 1), 3960, rowTop[i], "mal gefallen sind", underlined);
        xpButton[i + 3] = button(tab, i + 3, 5280, rowTop[i], 735, 255, "Reset");
        // Told apart from the Permanenz's "Reset" by a screen reader.
        xpButton[i + 3]->setAccessibleName("Reset: " + threshold);
    }

    // Has to follow the last control, because it dereferences the stored pointers without a test.
    connectControls();

    // The window takes its size from the fixed client area and the menu bar first; centring needs
    // that final size.
    window->adjustSize();
    ctl::centerWindow(window);
    return window;
}

// Each lambda captures its index by value, so one handler per control array can tell its members
// apart. Qt drops a connection when its sender is deleted, so a window built anew is wired afresh
// without doubled calls.
void Frm_Main::connectControls()
{
    for (int n = 0; n <= 36; ++n)
        QObject::connect(xpLabel_Tableau[n], &ctl::XPLabel::Click, this, [this, n] { xpLabel_Tableau_Click(n); });
    for (int i = 0; i <= 2; ++i) {
        // The key is passed by reference, which lets Text_KeyPress change it before the text box
        // goes on with it.
        Text[i]->setKeyPressHandler([this, i](int& key) { Text_KeyPress(i, key); });
        QObject::connect(Text[i], &ctl::TextBox::Click, this, [this, i] { Text_Click(i); });
    }
    for (int i = 0; i <= 5; ++i)
        QObject::connect(xpButton[i], &ctl::XPButton::Click, this, [this, i] { xpButton_Click(i); });
    QObject::connect(xpCombo[0], &ctl::XPCombo::Click, this, [this] { xpCombo_Click(0); });
    for (int i = 0; i <= 1; ++i)
        QObject::connect(Check[i], &ctl::CheckBox::Click, this, [this, i] { Check_Click(i); });
    QObject::connect(M_Laden, &QAction::triggered, this, [this] { M_Laden_Click(); });
    QObject::connect(M_Speichern, &QAction::triggered, this, [this] { M_Speichern_Click(); });
    QObject::connect(M_Reset, &QAction::triggered, this, [this] { M_Reset_Click(); });
    QObject::connect(M_Beenden, &QAction::triggered, this, [this] { M_Beenden_Click(); });
    QObject::connect(M_Info, &QAction::triggered, this, [this] { M_Info_Click(); });
}

// Deletes no widgets; the members are only set to null, so that tests such as the one in the
// notice timer see that the window is gone.
void Frm_Main::controlsDestroyed()
{
    std::fill(std::begin(Grid), std::end(Grid), nullptr);
    std::fill(std::begin(xpLabel_Tableau), std::end(xpLabel_Tableau), nullptr);
    std::fill(std::begin(XPLabel_Tableauzahl), std::end(XPLabel_Tableauzahl), nullptr);
    std::fill(std::begin(XPLabel_Plein), std::end(XPLabel_Plein), nullptr);
    XPLabel_N = XPLabel_R = XPLabel_P = XPLabel_I = XPLabel_Ps = XPLabel_M = nullptr;
    std::fill(std::begin(XPLabel_K), std::end(XPLabel_K), nullptr);
    std::fill(std::begin(XPLabel_D), std::end(XPLabel_D), nullptr);
    std::fill(std::begin(XPLabel_TVS), std::end(XPLabel_TVS), nullptr);
    std::fill(std::begin(XPLabel_TVP), std::end(XPLabel_TVP), nullptr);
    std::fill(std::begin(Label), std::end(Label), nullptr);
    std::fill(std::begin(Text), std::end(Text), nullptr);
    std::fill(std::begin(Check), std::end(Check), nullptr);
    std::fill(std::begin(xpButton), std::end(xpButton), nullptr);
    std::fill(std::begin(xpCombo), std::end(xpCombo), nullptr);
    std::fill(std::begin(xpFrame), std::end(xpFrame), nullptr);
    std::fill(std::begin(Shape_Tableau), std::end(Shape_Tableau), nullptr);
    std::fill(std::begin(Line), std::end(Line), nullptr);
    Image1 = nullptr;
    Label1 = nullptr;
    Lbl_Hinweis = nullptr;
    // Unlike the pointers around it, this one owns its object, so the reset frees the dialog.
    // createForm makes a new one.
    CommonDialog1.reset();
    M_Datei = M_Laden = M_Speichern = M_Reset = M_Beenden = M_Info = nullptr;
    m_noticeTimer = nullptr;
}
