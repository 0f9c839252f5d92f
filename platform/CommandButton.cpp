/*
 * Passes a button's clicked on as Click and lets the keyboard press a window's default and cancel
 * buttons through shortcuts that the window owns.
 */
#include "platform/CommandButton.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QShortcut>

namespace ctl {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent)
{
    setFont(layoutFont());
    connect(this, &QPushButton::clicked, this, &CommandButton::Click);
}

// Call it once for a window: a second set of shortcuts for the same keys would be ambiguous, and
// Qt would activate neither.
void setDialogButtons(QWidget* window, CommandButton* defaultButton, CommandButton* cancelButton)
{
    defaultButton->setDefault(true);
    const auto enter = [window, defaultButton] {
        auto* focused = qobject_cast<CommandButton*>(QApplication::focusWidget());
        (focused && focused->window() == window ? focused : defaultButton)->click();
    };
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        QObject::connect(new QShortcut(key, window), &QShortcut::activated, window, enter);
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, cancelButton,
                     &QAbstractButton::click);
}

} // namespace ctl
