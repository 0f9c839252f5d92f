#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <optional>

namespace ctl {

// The modal boxes and dialogs of the runtime. Each takes queued answers from tests: with an answer
// queued it shows nothing, records what it would have shown, and returns the answer.

enum MsgIcon { vbNoIcon = 0, vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64 };
enum MsgResult { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

struct ShownBox
{
    QString text;
    QString title;
    int style = 0; // icon code, as the caller passed it
};

namespace MsgBox {
int show(const QString& text, int style = vbNoIcon, const QString& title = QString());
void setNextAnswer(int answer);
// What the boxes answered from the queue have shown, oldest first.
std::deque<ShownBox>& shown();
void clearTestState();
} // namespace MsgBox

namespace InputBox {
// The text entered; none when the box is cancelled (its button, Escape, its close box).
std::optional<QString> show(const QString& prompt, const QString& title, const QString& defaultText = QString());
void setNextAnswer(const QString& answer);
std::deque<ShownBox>& shown();
void clearTestState();
} // namespace InputBox

// The open and save dialog control. "Description|pattern|..." filters; Flags 2 asks before an
// existing file is overwritten; FileName is empty after a dialog closed without a choice.
class CommonDialog
{
public:
    QString DialogTitle;
    QString Filter;
    int Flags = 0;
    bool CancelError = false;
    QString FileName;

    void ShowOpen();
    void ShowSave();

    static constexpr int cdlOFNOverwritePrompt = 2;

    // Tests: the next dialog returns this name (empty: closed without a choice) and shows nothing.
    static void setNextFileName(const QString& name);
    struct Shown
    {
        bool save = false;
        QString title;
        QString filter;
        int flags = 0;
    };
    static std::deque<Shown>& shown();
    static void clearTestState();

    // The Qt filter text for a "Description|pattern" filter.
    static QString qtFilter(const QString& filter);

private:
    void run(bool save);
};

} // namespace ctl
