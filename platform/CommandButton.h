#pragma once

#include <QPushButton>

namespace ctl {

// A push button of a window layout; Click is raised when it is pressed.
class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent = nullptr);

signals:
    void Click();
};

// Gives a window its default and cancel buttons: Enter presses the command button that has the
// focus, else the default one; Esc presses the cancel one.
void setDialogButtons(QWidget* window, CommandButton* defaultButton, CommandButton* cancelButton);

} // namespace ctl
