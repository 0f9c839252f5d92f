/*
 * Shows message, input and file dialogs, or answers for them without showing anything. Each of the
 * three kinds has a queue of prepared answers: while it holds one, a call takes the oldest, notes
 * in shown() what it was asked to show and returns at once; with an empty queue a modal Qt dialog
 * runs. The queues and records are static and outlast a call, so clearTestState() has to empty
 * them before what one test left reaches the next.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>

namespace ctl {

namespace {
// Null when no window of the program is active; the dialog then has no parent.
QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

std::deque<int>& msgAnswers()
{
    static std::deque<int> answers;
    return answers;
}

std::deque<QString>& inputAnswers()
{
    static std::deque<QString> answers;
    return answers;
}

std::deque<QString>& fileAnswers()
{
    static std::deque<QString> answers;
    return answers;
}

// Tells a listed file's type and icon from its name alone. Qt's own provider reads the first bytes of
// every listed file whose name leaves its type open, and a read of some files in /proc never returns.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        if (!info.isFile())
            return QFileIconProvider::icon(File);
        // The icon theme may lack an icon for the type; the plain file icon stands in.
        return QIcon::fromTheme(typeByName(info).iconName(), QFileIconProvider::icon(File));
    }
    QString type(const QFileInfo& info) const override
    {
        // The other kinds are told without reading.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = typeByName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QMimeType typeByName(const QFileInfo& info)
    {
        // The bare name and MatchExtension keep Qt from opening the file, so one without a known
        // extension is not looked into.
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

QMessageBox::Icon qtIcon(int style)
{
    // Bits 4 to 6 of style choose the icon; the others are masked off, as they would upset the
    // comparison.
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

namespace MsgBox {
int show(const QString& text, int style, const QString& title)
{
    if (!msgAnswers().empty()) {
        const int answer = msgAnswers().front();
        msgAnswers().pop_front();
        shown().push_back({text, title, style});
        return answer;
    }
    QMessageBox box(qtIcon(style), title.isEmpty() ? QApplication::applicationDisplayName() : title, text,
                    QMessageBox::Ok, dialogParent());
    box.exec();
    return vbOK;
}

void setNextAnswer(int answer)
{
    msgAnswers().push_back(answer);
}

std::deque<ShownBox>& shown()
{
    static std::deque<ShownBox> boxes;
    return boxes;
}

void clearTestState()
{
    msgAnswers().clear();
    shown().clear();
}
} // namespace MsgBox

namespace InputBox {
std::optional<QString> show(const QString& prompt, const QString& title, const QString& defaultText)
{
    if (!inputAnswers().empty()) {
        QString answer = inputAnswers().front();
        inputAnswers().pop_front();
        shown().push_back({prompt, title, 0});
        return answer;
    }
    bool ok = false;
    QString answer = QInputDialog::getText(dialogParent(), title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel gives nullopt, while OK on an empty field gives an empty string, so the caller can
    // tell them apart.
    if (!ok)
        return std::nullopt;
    return answer;
}

void setNextAnswer(const QString& answer)
{
    inputAnswers().push_back(answer);
}

std::deque<ShownBox>& shown()
{
    static std::deque<ShownBox> boxes;
    return boxes;
}

void clearTestState()
{
    inputAnswers().clear();
    shown().clear();
}
} // namespace InputBox

// Turns pairs of description and patterns, parted by "|", into Qt's form: "Text|*.txt;*.log"
// becomes "Text (*.txt *.log)", and several entries are joined by ";;". A description that already
// has a "(" is kept as it is, since Qt takes the patterns from the brackets. A last part without a
// partner is dropped.
QString CommonDialog::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        if (!description.contains(u'('))
            description += QStringLiteral(" (%1)").arg(patterns);
        entries << description;
    }
    return entries.join(QStringLiteral(";;"));
}

void CommonDialog::ShowOpen()
{
    run(false);
}

void CommonDialog::ShowSave()
{
    run(true);
}

void CommonDialog::run(bool save)
{
    if (!fileAnswers().empty()) {
        FileName = fileAnswers().front();
        fileAnswers().pop_front();
        shown().push_back({save, DialogTitle, Filter, Flags});
        return;
    }
    // Qt's own dialog, in the program's language whatever the desktop's.
    NameOnlyIconProvider icons; // outlives the dialog's listing
    QFileDialog dialog(dialogParent(), DialogTitle, QString(), qtFilter(Filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Qt's option is the reverse of the flag: without cdlOFNOverwritePrompt an existing file
        // is taken without a question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Flags & cdlOFNOverwritePrompt));
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    // A cancelled dialog leaves FileName empty, whatever name it held before.
    FileName = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void CommonDialog::setNextFileName(const QString& name)
{
    fileAnswers().push_back(name);
}

std::deque<CommonDialog::Shown>& CommonDialog::shown()
{
    static std::deque<Shown> dialogs;
    return dialogs;
}

void CommonDialog::clearTestState()
{
    fileAnswers().clear();
    shown().clear();
}

} // namespace ctl
