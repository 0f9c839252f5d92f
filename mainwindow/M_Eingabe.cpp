#include "mainwindow/M_Eingabe.h"

#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "evaluation/M_Permanenz.h"
#include "evaluation/M_Tableau.h"
#include "mainwindow/Frm_Main.h"
#include "mainwindow/Frm_Progressbar.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <climits>

using ctl::numText;

namespace {

const QString FileFilter = QStringLiteral("Textdateien (*.txt)|*.txt");

void reportFileError(const QString& title, const QString& what, const QString& path, const QString& reason)
{
    const QString text = what.arg(QDir::toNativeSeparators(path)) + QStringLiteral("\n\n") + reason;
    ctl::MsgBox::show(text, ctl::vbCritical, title);
}

// The file dialog as both commands set it up; an empty name when it was closed without a choice.
QString chooseFile(const QString& title, bool save)
{
    ctl::CommonDialog& dialog = *Frm_Main::instance().CommonDialog1;
    dialog.DialogTitle = title;
    dialog.Filter = FileFilter;
    dialog.CancelError = false;
    if (save) {
        dialog.Flags = ctl::CommonDialog::cdlOFNOverwritePrompt;
        dialog.ShowSave();
    } else {
        dialog.ShowOpen();
    }
    return dialog.FileName;
}

} // namespace

bool RecordCoup(int n)
{
    Frm_Main& fm = Frm_Main::instance();
    if (fm.Coup >= MaxCoups) {
        ShowPermanenzFull();
        return false;
    }
    fm.Plein = n;
    fm.Coup += 1;
    AddCoup();
    UpdateChancen();
    UpdateTableau();
    return true;
}

void ResetPermanenz()
{
    Frm_Main& fm = Frm_Main::instance();
    ChanceTallies = ChanceTalliesData{};
    fm.Label[4]->setCaption(FallenPleinsText());
    for (int n = 0; n <= 36; ++n) {
        fm.XPLabel_Plein[n]->setCaption(numText(ChanceTallies.PleinCount[n]));
        fm.XPLabel_Plein[n]->setForecolordis(GrayTextColor());
    }
    fm.ChanceGrid().Clear();
    fm.PermanenzGrid().Clear();
    fm.Coup = 0;
}

void UndoLastCoup()
{
    Frm_Main& fm = Frm_Main::instance();
    if (fm.Coup == 0) {
        UpdateTableau();
        return;
    }
    StepChancen(-1);
    fm.ChanceGrid().RemoveRow(fm.Coup);
    fm.PermanenzGrid().RemoveRow(fm.Coup);
    fm.Coup -= 1;
    int newest = 0;
    if (fm.Coup >= 1 && PleinOfRow(fm.Coup, newest))
        fm.Plein = newest;
    UpdateTableau();
}

void SavePermanenz()
{
    Frm_Main& fm = Frm_Main::instance();
    const QString title = QStringLiteral("Permanenz speichern");
    const QString path = chooseFile(title, true);
    if (path.isEmpty())
        return;

    const QString failed = QString::fromUtf8("Die Permanenz konnte nicht in der Datei „%1“ gespeichert werden.");
    // Written to a new file that replaces the old one only once it is complete. Unbuffered, so that
    // a write cut short (a full disk) shows in its count: a buffered one may be reported complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reportFileError(title, failed, path, file.errorString());
        return;
    }
    QByteArray data;
    data.reserve(qsizetype(fm.Coup) * 6);
    ctl::Grid& permanenz = fm.PermanenzGrid();
    for (int k = 1; k <= fm.Coup; ++k) {
        const int number = ctl::toInt32(ctl::Val(permanenz.Row(k).CellText(2)));
        data += ' ';
        data += QByteArray::number(number);
        data += " \r\n";
    }
    const qint64 written = file.write(data);
    if (written != data.size()) {
        const QString reason = written < 0 ? file.errorString()
                                           : QString::fromUtf8("Nur %1 von %2 Bytes konnten geschrieben werden "
                                                               "(ist der Datenträger voll?).")
                                                 .arg(written)
                                                 .arg(data.size());
        file.cancelWriting();
        reportFileError(title, failed, path, reason);
        return;
    }
    if (!file.commit())
        reportFileError(title, failed, path, file.errorString());
}

void LoadPermanenz()
{
    Frm_Main& fm = Frm_Main::instance();
    const QString title = QStringLiteral("Permanenz laden");
    const QString path = chooseFile(title, false);
    if (path.isEmpty())
        return;

    const QString cannotOpen = QString::fromUtf8("Die Datei „%1“ konnte nicht geöffnet werden.");
    const QString cannotRead = QString::fromUtf8("Die Datei „%1“ konnte nicht gelesen werden.");

    // Counting pass: nothing changes until the whole file has been read once.
    int total = 0;
    {
        PermanenzReader counter(path);
        if (!counter.open()) {
            reportFileError(title, cannotOpen, path, counter.errorString());
            return;
        }
        int value = 0;
        while (counter.next(value)) {
            if (value >= 0 && total < INT_MAX)
                ++total;
        }
        if (counter.failed()) {
            reportFileError(title, cannotRead, path, counter.errorString());
            return;
        }
    }

    PermanenzReader reader(path);
    if (!reader.open()) {
        reportFileError(title, cannotOpen, path, reader.errorString());
        return;
    }
    fm.setEnabled(false);
    ProgressRun run(total, true);
    int loaded = 0;
    int value = 0;
    while (reader.next(value)) {
        if (value >= 0) {
            if (!RecordCoup(value))
                break;
            fm.ChanceGrid().setCurrentRow(fm.Coup);
            ++loaded;
            run.Report(fm.Coup, loaded);
        }
        if (run.CancelRequested())
            break;
    }
    if (!fm.Loaded())
        return;
    fm.setEnabled(true);
    run.End();
    // The file changed or vanished between the passes: what was read stays, as after a cancel.
    if (reader.failed())
        reportFileError(title, cannotRead, path, reader.errorString());
}

bool PermanenzReader::open()
{
    return m_file.open(QIODevice::ReadOnly);
}

bool PermanenzReader::refill()
{
    m_buffer.resize(64 * 1024);
    const qint64 got = m_file.read(m_buffer.data(), m_buffer.size());
    if (got < 0)
        m_failed = true;
    m_buffer.resize(std::max<qint64>(0, got));
    m_pos = 0;
    return got > 0;
}

bool PermanenzReader::next(int& value)
{
    enum { Lead, Digits, Trail, Bad } state = Lead;
    int number = 0;
    bool content = false; // a byte of this line other than its line end has been read
    bool ended = false;
    while (!ended) {
        if (m_pos >= m_buffer.size() && !refill())
            break;
        const char b = m_buffer.constData()[m_pos++];
        if (b == '\n' && m_afterCR) { // the LF of a CR LF
            m_afterCR = false;
            continue;
        }
        m_afterCR = b == '\r';
        if (b == '\n' || b == '\r') {
            ended = true;
        } else if (b == ' ') {
            content = true;
            if (state == Digits)
                state = Trail;
        } else if (b >= '0' && b <= '9' && (state == Lead || state == Digits)) {
            content = true;
            state = Digits;
            number = std::min(number * 10 + (b - '0'), 1000);
        } else {
            content = true;
            state = Bad;
        }
    }
    if (!ended && (!content || m_failed))
        return false;
    value = ((state == Digits || state == Trail) && number <= 36) ? number : -1;
    return true;
}
