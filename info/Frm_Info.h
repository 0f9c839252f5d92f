#pragma once

#include "platform/CommandButton.h"
#include "platform/Intrinsics.h"
#include "platform/PictureBox.h"
#include "platform/Registry.h"
#include "platform/Window.h"

#include <QString>
#include <stdexcept>

// The information window: title, version, the rippling program icon and the banner, while the tune
// plays; it hands off to the system information program.
class Frm_Info : public ctl::Window
{
    Q_OBJECT
public:
    static Frm_Info& instance();

    ctl::PictureBox* picIcon = nullptr;
    ctl::PictureBox* Picture2 = nullptr; // never shown: the source of the effect
    ctl::CommandButton* cmdOK = nullptr;
    ctl::CommandButton* cmdSysInfo = nullptr;
    ctl::Label* lblTitle = nullptr;
    ctl::Label* lblVersion = nullptr;
    ctl::Label* lblDisclaimer[2] = {};
    ctl::Line* Line1[2] = {};
    ctl::Image* Image1 = nullptr;

    void cmdOK_Click();
    void cmdSysInfo_Click();
    // Starts the system information program that the registry names, or says that there is none.
    void StartSysInfo();
    // Reads a text or 32-bit number value into KeyVal; other kinds leave it as passed. False, with
    // KeyVal "", when the key or value cannot be read; throws KeyValueError when the data holds no NUL.
    bool GetKeyValue(const ctl::HKEY& KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

    struct KeyValueError : std::runtime_error
    {
        KeyValueError() : std::runtime_error("registry value without NUL") {}
    };

protected:
    QWidget* createForm() override;
    void controlsDestroyed() override;
    void Form_Load() override;
    void Form_Activate();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend Frm_Info& ctl::windowInstance<Frm_Info>();
    Frm_Info() = default;
};
