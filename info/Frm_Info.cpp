/*
 * Builds the information window, keeps its picture effect running while it is shown, and looks up
 * the system information program in the registry. createForm makes the controls, and Form_Load
 * then sizes the water grid from the finished picIcon. Show and activation events reach
 * Form_Activate through eventFilter and start the frames, which copy from Picture2 to picIcon.
 * StartSysInfo relies on GetKeyValue for up to two registry lookups and turns every failure into
 * one message.
 */
#include "info/Frm_Info.h"

#include "info/Sound.h"
#include "info/Unterwassereffekt.h"
#include "mainwindow/Frm_Main.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/Fonts.h"
#include "platform/Numbers.h"
#include "platform/Process.h"
#include "platform/Program.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <cstring>

using ctl::twipsRect;

namespace {
const QString SysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString SysInfoValue = QStringLiteral("PATH");
const QString SysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString SysInfoLocationValue = QStringLiteral("MSINFO");
const QString SysInfoProgram = QStringLiteral("MSINFO32.EXE");

constexpr uint32_t KeyBufferBytes = 1024;

const QColor TitleColor{0x00, 0x00, 0xFF};

ctl::Label* label(QWidget* form, const char* name, const QRect& box, QColor color, bool bold)
{
    auto* l = new ctl::Label(form);
    l->setObjectName(name);
    l->setGeometry(box);
    l->setLabelFont(ctl::layoutFont(8.25, bold));
    l->setForecolor(color);
    return l;
}

// The text of a 32-bit number value from its data cut at the first NUL: the characters' codes in hex
// from the last to the first, read as one 32-bit number and written in decimal.
QString numberValueText(const QByteArray& cut)
{
    // The lowest byte is stored first, so walking backwards puts the highest digits in front: the
    // bytes 78 56 34 12 give "12345678", which is 305419896 in decimal. The cast to int32_t makes
    // values from 80000000 hex upwards negative, so four bytes FF give "-1". Empty data gives "0".
    QString hex;
    for (qsizetype i = cut.size() - 1; i >= 0; --i)
        hex += QString::number(uchar(cut[i]), 16);
    return QString::number(int32_t(uint32_t(hex.toULongLong(nullptr, 16))));
}
} // namespace

Frm_Info& Frm_Info::instance()
{
    return ctl::windowInstance<Frm_Info>();
}

QWidget* Frm_Info::createForm()
{
    auto* form =
        new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    form->setObjectName("Frm_Info");
    form->setWindowTitle("Info");
    form->setFixedSize(ctl::twips(6375), ctl::twips(4290));

    // Back to front: the banner under the line, the credit line and the buttons.
    Image1 = new ctl::Image(form);
    Image1->setObjectName("Image1");
    Image1->setGeometry(twipsRect(120, 2400, 6225, 1875));
    Image1->setPicture(QPixmap(":/banner.jpg"));

    Line1[1] = new ctl::Line(form, 120, 2400, 6300, 2400, 1);
    Line1[1]->setObjectName("Line1_1");
    Line1[1]->setBorderColor(TitleColor);

    lblDisclaimer[1] = label(form, "lblDisclaimer_1", twipsRect(1920, 4080, 4470, 360), Qt::black, false);
    lblDisclaimer[1]->setCaption(QString::fromUtf8("Programm und Melodie: das Team von Korvelles Tessivo"));

    lblTitle = label(form, "lblTitle", twipsRect(2520, 120, 3855, 660), TitleColor, true);
    lblTitle->setCaption("Korvelles Tessivo");

    lblVersion = label(form, "lblVersion", twipsRect(2520, 1080, 2775, 225), TitleColor, true);
    lblVersion->setWordwrap(false);

    Picture2 = new ctl::PictureBox(form);
    Picture2->setObjectName("Picture2");
    Picture2->setGeometry(twipsRect(120, 120, 2280, 2280));
    Picture2->setVisible(false);
    Picture2->setAutoRedraw(true);
    Picture2->setAutoSize(true);
    Picture2->setBackColor(QColor(0xC0, 0xC0, 0xC0));
    Picture2->setPicture(QImage(":/icon.png"));

    picIcon = new ctl::PictureBox(form);
    picIcon->setObjectName("picIcon");
    picIcon->setGeometry(twipsRect(120, 120, 2280, 2265));
    picIcon->setBackColor(QApplication::palette().color(QPalette::Active, QPalette::Highlight));

    cmdOK = new ctl::CommandButton(form);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(twipsRect(4800, 2625, 1467, 345));
    cmdOK->setText("OK");
    QObject::connect(cmdOK, &ctl::CommandButton::Click, this, [this] { cmdOK_Click(); });

    cmdSysInfo = new ctl::CommandButton(form);
    cmdSysInfo->setObjectName("cmdSysInfo");
    cmdSysInfo->setGeometry(twipsRect(4800, 3060, 1452, 345));
    cmdSysInfo->setText("&System-Info...");
    QObject::connect(cmdSysInfo, &ctl::CommandButton::Click, this, [this] { cmdSysInfo_Click(); });

    QWidget::setTabOrder(cmdOK, cmdSysInfo);
    ctl::setDialogButtons(form, cmdOK, cmdOK);

    ctl::setWindowOwner(form, Frm_Main::instance().form());
    return form;
}

// The window object outlives its controls, so the pointers must not keep pointing at deleted ones.
// UnderwaterFrame tests picIcon and Picture2 for null before it draws. Slot 0 of the two arrays is
// not filled by createForm and stays null.
void Frm_Info::controlsDestroyed()
{
    picIcon = Picture2 = nullptr;
    cmdOK = cmdSysInfo = nullptr;
    lblTitle = lblVersion = nullptr;
    lblDisclaimer[1] = nullptr;
    Line1[1] = nullptr;
    Image1 = nullptr;
}

void Frm_Info::Form_Load()
{
    // Needs picIcon, so it can run only after createForm. Each load starts with all drifts at 0
    // again; with no grid dimensioned, a frame would find no cells and draw nothing.
    DimWaterGrid(picIcon->ScaleWidth(), picIcon->ScaleHeight());
    lblVersion->setCaption(ctl::numText(ctl::Program::versionMajor()) + "." +
                           ctl::numText(ctl::Program::versionMinor()) + "." +
                           ctl::numText(ctl::Program::versionRevision()));
}

void Frm_Info::Form_Activate()
{
    RunUnderwaterEffect();
}

// One showing can bring both Show and WindowActivate, so Form_Activate may run twice in a row.
// That does no harm, because RunUnderwaterEffect leaves an active timer alone. The timer stops
// itself once the window is hidden, so the next Show has to start it again. Events are only
// observed here and go on to the base class.
bool Frm_Info::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == form()) {
        switch (event->type()) {
        case QEvent::Show:
            // Showing a window makes it the active one, whether or not a window manager does so.
            form()->activateWindow();
            Form_Activate();
            break;
        case QEvent::WindowActivate:
            Form_Activate();
            break;
        default:
            break;
        }
    }
    return ctl::Window::eventFilter(watched, event);
}

// The tune plays independently of the window, so it has to be stopped explicitly. The form is
// hidden, not unloaded; the frame timer notices this at its next tick and stops.
void Frm_Info::cmdOK_Click()
{
    StopMedia();
    Hide();
}

void Frm_Info::cmdSysInfo_Click()
{
    StartSysInfo();
}

void Frm_Info::StartSysInfo()
{
    QString SysInfoPath;
    // The first key names the program itself, and its path is started without a check that the
    // file exists. Only when that value cannot be read does the second key supply a folder, to
    // which the program name is added and then checked. A KeyValueError from either lookup ends
    // the search and counts as not started.
    const auto started = [&] {
        try {
            if (!GetKeyValue(ctl::HKEY_LOCAL_MACHINE, SysInfoKey, SysInfoValue, SysInfoPath)) {
                if (!GetKeyValue(ctl::HKEY_LOCAL_MACHINE, SysInfoLocationKey, SysInfoLocationValue, SysInfoPath))
                    return false;
                // A folder value of C:\Tools gives C:\Tools/MSINFO32.EXE.
                const QString program = SysInfoPath + '/' + SysInfoProgram;
                if (!ctl::FileExists(program))
                    return false;
                SysInfoPath = program;
            }
            return ctl::Process::start(SysInfoPath);
        } catch (const KeyValueError&) {
            return false;
        }
    };
    if (!started())
        ctl::MsgBox::show(QString::fromUtf8("Systeminformationsprogramm zur Zeit nicht verfügbar."), ctl::vbNoIcon,
                          QApplication::applicationName());
}

bool Frm_Info::GetKeyValue(const ctl::HKEY& KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    ctl::HKEY hKey = 0;
    if (ctl::RegOpenKeyExA(KeyRoot, KeyName.toLocal8Bit().constData(), 0, ctl::KEY_QUERY_VALUE, &hKey) !=
        ctl::ERROR_SUCCESS) {
        KeyVal = QString();
        return false;
    }
    // The zero fill matters for the NUL search below: data shorter than the buffer is followed by
    // a NUL even if it was stored without one. Only data that fills all 1024 bytes without a NUL
    // leads to the exception.
    char tmpVal[KeyBufferBytes] = {};
    uint32_t KeyValSize = KeyBufferBytes;
    uint32_t KeyValType = 0;
    if (ctl::RegQueryValueExA(hKey, SubKeyRef.toLocal8Bit().constData(), nullptr, &KeyValType,
                              reinterpret_cast<uint8_t*>(tmpVal), &KeyValSize) != ctl::ERROR_SUCCESS) {
        KeyVal = QString();
        ctl::RegCloseKey(hKey);
        return false;
    }
    const void* nul = std::memchr(tmpVal, 0, KeyBufferBytes);
    if (!nul) {
        // The handle has no owner that would close it during unwinding, so it is closed before the
        // throw, as on the other ways out after a successful open.
        ctl::RegCloseKey(hKey);
        throw KeyValueError();
    }
    const QByteArray cut(tmpVal, static_cast<const char*>(nul) - tmpVal);
    if (KeyValType == ctl::REG_SZ)
        KeyVal = QString::fromLocal8Bit(cut);
    else if (KeyValType == ctl::REG_DWORD)
        KeyVal = numberValueText(cut);
    ctl::RegCloseKey(hKey);
    return true;
}
