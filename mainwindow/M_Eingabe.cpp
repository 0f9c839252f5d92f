/*
 * Enters, undoes, clears, saves and loads the coups of a Permanenz. A number from a file takes the
 * same road as any other coup, RecordCoup, which advances Coup and then updates the grids, tallies
 * and table. Loading has two phases: PermanenzReader first reads the whole file, with
 * ReadingProgress delivering events, and then the kept numbers are replayed under a ProgressRun.
 * The phases share the progress window and its Abbruch flag, and the main window stays disabled
 * throughout.
 */
#include "mainwindow/M_Eingabe.h"

#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "evaluation/M_Permanenz.h"
#include "evaluation/M_Tableau.h"
#include "mainwindow/Frm_Main.h"
#include "mainwindow/Frm_Progressbar.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/Numbers.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <climits>
#include <vector>

using ctl::numText;

namespace {

const QString FileFilter = QStringLiteral("Textdateien (*.txt)|*.txt");

void reportFileError(const QString& title, const QString& what, const QString& path, const QString& reason)
{
    // The reason is appended after arg() has filled in the path, so a percent sign in it is not
    // taken for a place marker.
    const QString text =
        what.arg(QDir::toNativeSeparators(path)) + QStringLiteral("\n\n") + ctl::fileErrorReason(reason);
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
    // Plein and Coup are set before the three updates, which get no arguments and so depend on the
    // shared state.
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
    // Cleared first, because the captions below are written from these tallies.
    ChanceTallies = ChanceTalliesData{};
    fm.Label[4]->setCaption(FallenPleinsText());
    for (int n = 0; n <= 36; ++n) {
        fm.XPLabel_Plein[n]->setCaption(numText(ChanceTallies.PleinCount[n]));
        fm.XPLabel_Plein[n]->setForecolordis(GrayTextColor());
    }
    fm.ChanceGrid().Clear();
    fm.PermanenzGrid().Clear();
    fm.Coup = 0;
    // The counters, marks and highlight show the empty Permanenz, as after undoing every coup.
    WriteCounterLabels();
    UpdateTableau();
}

void UndoLastCoup()
{
    Frm_Main& fm = Frm_Main::instance();
    if (fm.Coup == 0) {
        UpdateTableau();
        return;
    }
    // The tallies are stepped back while the last row still exists, and both rows are removed
    // before Coup drops, since Coup is their row number. From 5 coups, row 5 goes, Coup becomes 4
    // and Plein is taken from row 4.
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

    QByteArray data;
    // The longest line is a space, two digits, a space, CR and LF: 6 bytes.
    data.reserve(qsizetype(fm.Coup) * 6);
    ctl::Grid& permanenz = fm.PermanenzGrid();
    for (int k = 1; k <= fm.Coup; ++k) {
        const int number = ctl::toInt32(ctl::Val(permanenz.Row(k).CellText(2)));
        data += ' ';
        data += QByteArray::number(number);
        data += " \r\n";
    }
    QString reason;
    if (!ctl::saveWholeFile(path, data, reason))
        reportFileError(title, QString::fromUtf8("Die Permanenz konnte nicht in der Datei „%1“ gespeichert werden."),
                        path, reason);
}

namespace {

// Keeps the window answering while a file is read: events are delivered every 50 ms, and once the
// reading has taken 0.2 s the progress window shows how much of the file is read, with its cancel.
class ReadingProgress
{
public:
    explicit ReadingProgress(qint64 size) : m_size(size) { m_clock.start(); }

    // After each block read: false once the user cancelled or the program is ending.
    bool step(qint64 bytesRead)
    {
        const qint64 now = m_clock.elapsed();
        // Blocks ending at 30, 60 and 210 ms: the first returns at once, the second delivers
        // events, the third also opens the window.
        if (now - m_lastDelivery < DeliveryMs)
            return true;
        m_lastDelivery = now;
        Frm_Progressbar& pb = Frm_Progressbar::instance();
        if (!m_shown && now >= ShowAfterMs) {
            m_shown = true;
            pb.Load();
            pb.xpProgress->setMax(float(m_size));
            pb.Show();
        }
        if (m_shown && pb.Loaded())
            pb.xpProgress->setValue(float(bytesRead));
        ctl::DoEventsNow();
        return pb.Abbruch != 1 && Frm_Main::instance().Loaded();
    }

private:
    static constexpr qint64 DeliveryMs = 50;
    static constexpr qint64 ShowAfterMs = 200;
    QElapsedTimer m_clock;
    qint64 m_size;
    qint64 m_lastDelivery = 0;
    bool m_shown = false;
};

} // namespace

void LoadPermanenz()
{
    Frm_Main& fm = Frm_Main::instance();
    const QString title = QStringLiteral("Permanenz laden");
    const QString path = chooseFile(title, false);
    if (path.isEmpty())
        return;

    PermanenzReader reader(path);
    QString reason;
    if (!reader.open(reason)) {
        reportFileError(title, QString::fromUtf8("Die Datei „%1“ konnte nicht geöffnet werden."), path, reason);
        return;
    }

    // The file is read once. Its valid lines all count for the total; of their numbers, those the
    // Permanenz can still take are kept, and one more, which the coup road then refuses.
    fm.setEnabled(false);
    const int room = MaxCoups - fm.Coup;
    std::vector<int8_t> numbers;
    int total = 0;
    ReadingProgress progress(reader.size());
    reader.setBlockHandler([&] { return progress.step(reader.bytesRead()); });
    int value = 0;
    while (reader.next(value)) {
        if (value < 0)
            continue;
        // With room for 2, sizes 0, 1 and 2 pass and three numbers are kept; RecordCoup refuses
        // the third and reports the full Permanenz.
        if (int(numbers.size()) <= room)
            numbers.push_back(int8_t(value));
        if (total < INT_MAX)
            ++total;
    }
    // The main window went away during the reading, so its controls must not be touched any more.
    if (!fm.Loaded())
        return;
    if (reader.stopped() || reader.failed() || reader.binary()) {
        fm.setEnabled(true);
        // Unloading also clears Abbruch. A cancelled reading ends here without a message and with
        // no coup recorded.
        Frm_Progressbar::instance().Unload();
        if (reader.failed())
            reportFileError(title, QString::fromUtf8("Die Datei „%1“ konnte nicht gelesen werden."), path,
                            reader.errorString());
        else if (reader.binary())
            reportFileError(title, QString::fromUtf8("Die Datei „%1“ ist keine Textdatei."), path,
                            QString::fromUtf8("Eine Permanenz enthält eine Zahl von 0 bis 36 je Zeile. "
                                              "Es wurde nichts geladen."));
        return;
    }

    // The bar still counts bytes from the reading; it goes back to 0 before ProgressRun sets the
    // number of coups as its maximum.
    if (Frm_Progressbar::instance().Loaded())
        Frm_Progressbar::instance().xpProgress->setValue(0);
    ProgressRun run(total, true);
    int loaded = 0;
    for (const int number : numbers) {
        if (!RecordCoup(number))
            break;
        fm.ChanceGrid().setCurrentRow(fm.Coup);
        ++loaded;
        run.Report(fm.Coup, loaded);
        if (run.CancelRequested())
            break;
    }
    if (!fm.Loaded())
        return;
    // Enabled before the progress window closes, so that the main window can take the focus back.
    fm.setEnabled(true);
    run.End();
}

bool PermanenzReader::open(QString& reason)
{
    return ctl::openRegularFile(m_file, reason);
}

bool PermanenzReader::refill()
{
    if (m_stopped)
        return false;
    // The handler runs between blocks, not before the first one.
    if (m_read > 0 && m_onBlock && !m_onBlock()) {
        m_stopped = true;
        return false;
    }
    m_buffer.resize(64 * 1024);
    const qint64 got = m_file.read(m_buffer.data(), m_buffer.size());
    if (got < 0)
        m_failed = true;
    m_buffer.resize(std::max<qint64>(0, got));
    m_pos = 0;
    // A UTF-8 byte order mark counts only at the start of the file, so this test has to come
    // before m_read grows.
    if (m_read == 0 && m_buffer.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    m_read += std::max<qint64>(0, got);
    return got > 0;
}

// Reads one line per call and returns true with 0-36, or with -1 for a line that is not a single
// such number: " 7 " gives 7, while "37", "1 2" and an empty line give -1. False means that no
// further line is to be had.
bool PermanenzReader::next(int& value)
{
    if (m_binary)
        return false;
    enum { Lead, Digits, Trail, Bad } state = Lead;
    int number = 0;
    bool content = false; // a byte of this line other than its line end has been read
    bool ended = false;
    while (!ended) {
        if (m_pos >= m_buffer.size() && !refill())
            break;
        const char b = m_buffer.constData()[m_pos++];
        // A CR has already ended the line. m_afterCR is a member, so the LF is skipped even when
        // it comes with the next call or the next block.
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
            // The cap keeps a long row of digits from overflowing and still leaves it above 36.
            number = std::min(number * 10 + (b - '0'), 1000);
        } else if (b == '\0') {
            m_binary = true;
            return false;
        } else {
            content = true;
            state = Bad;
        }
    }
    // A last line without a line end counts. After a failure or stop it is dropped, as it may be
    // cut short: a 3 could be the start of 36.
    if (!ended && (!content || m_failed || m_stopped))
        return false;
    value = ((state == Digits || state == Trail) && number <= 36) ? number : -1;
    return true;
}
