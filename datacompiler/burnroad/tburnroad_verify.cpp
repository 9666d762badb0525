// Reading back every file of the written disc after a successful burn.
#include "datacompiler/burnroad/tburnroad.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <climits>

#include "engine/component/tfoxburnersdk.h"
#include "common/jobdisplay/jobdisplay.h"
#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/settings/colorvalue.h"
#include "datacompiler/burnroad/discreadback.h"
#include "platform/systemactions.h"

namespace {

// Passes a null label pointer as an empty string.
QString Text(const QString *text)
{
    return text ? *text : QString();
}

// A name is joined straight after a trailing slash or backslash. Otherwise "E:" plus "a.txt" gives
// "E:\a.txt", and "/mnt/x" plus "a" gives "/mnt/x/a".
QString Join(const QString &dirName, const QString &name)
{
    if (dirName.endsWith(QLatin1Char('\\')) || dirName.endsWith(QLatin1Char('/')))
        return dirName + name;
    // Drive letters take the backslash; mounted folders the slash.
    const bool drive = dirName.size() >= 2 && dirName.at(1) == QLatin1Char(':');
    return dirName + (drive ? QLatin1Char('\\') : QLatin1Char('/')) + name;
}

} // namespace

// Runs the whole read-back inside this one timer slot. Stopping the timer first keeps it from
// firing again. Events are pumped in the walk, so Cancel stays live.
void TBurnRoad::tmr_VerifyTimer()
{
    Busy busy(*this);
    m_parts.tmr_Verify->stop();
    QApplication::processEvents();
    DismountDrive(DriveLetter());

    f.tmr_100->start();
    if (TFoxBurnerSDK *sdk = Burner())
        sdk->ClearAll();
    AddTimedLine(GetLangString("Strings2", "VerifyStart", "Verify process started"), ColorValue::Black);

    f.lbl_DiscProgress->setText(GetLangString("Captions2", "VerifyProgress", "Verify progress:"));
    f.prg_Disc->setValue(0);
    // QProgressBar takes an int, so the total is clamped. A negative count gives 0, and one past
    // INT_MAX gives INT_MAX.
    f.prg_Disc->setMaximum(int(std::clamp<std::int64_t>(f.int_TotalFiles, 0, INT_MAX)));
    const QString total = QString::number(f.int_TotalFiles);
    f.lbl_Written->setText(QStringLiteral("0 ") + f.str_OF + QLatin1Char(' ') + total + QLatin1Char(' ')
                           + Text(m_parts.str_Checked));

    // The counters and the stop flag are reset here so every copy's read-back starts from zero.
    int_FilesChecked = 0;
    f.int_UnreadableFiles = 0;
    f.bool_StopVerify = false;
    f.bool_Verifying = true;

    QApplication::processEvents();
    const QString root = DriveLetter() + QLatin1Char(':');
    // The reader lives only for the walk. VerifyFiles returns at once when it is absent.
    m_readBack = std::make_unique<DiscReadBack>(root);
    VerifyFiles(root);
    m_readBack.reset();

    // Restores the buffer caption and bars, which the read-back had taken over for its per-file
    // progress.
    f.lbl_Buffer->setText(GetLangString("v3.0", "Buffer", "Buffer") + QLatin1Char(':'));
    f.prg_Buffer->setVisible(true);
    f.lbl_UsageValue->setVisible(true);

    if (f.bool_StopVerify) {
        // The cancel already stands in the log; a walk cut short proves
        // nothing about the disc either way.
        f.pnl_Action->setText(GetLangString("Captions4", "Cancelled", "Operation cancelled by user"));
    } else if (f.int_UnreadableFiles != 0 || int_FilesChecked <= 0) {
        // Any unreadable file, or a walk that found no file at all, counts as a failure. An empty
        // disc is never reported as verified.
        AddTimedLine(GetLangString("Messages2", "VerifyFailed", "Verify process failed"), ColorValue::Red);
    } else {
        AddTimedLine(GetLangString("Messages2", "VerifySuccess", "Verify process completed successfully")
                         + QStringLiteral(" (") + QString::number(int_FilesChecked) + QLatin1Char(' ')
                         + GetLangString("Strings2", "Checked", "files checked") + QLatin1Char(')'),
                     ColorValue::Green);
    }

    QApplication::processEvents();
    f.bool_Verifying = false;
    // The write-done timer then calls FinishProcess, which ends the copy.
    f.tmr_WriteDone->start();
}

// Walks the folders depth first. The stop flag is checked before each entry at every level, so a
// cancel unwinds the whole recursion at the next entry.
void TBurnRoad::VerifyFiles(const QString &dirName)
{
    if (!m_readBack)
        return;
    const QList<DiscReadBack::Entry> entries = m_readBack->entries(dirName);
    for (const DiscReadBack::Entry &entry : entries) {
        if (f.bool_StopVerify)
            return;
        QApplication::processEvents();
        if (entry.isDir) {
            // Skipping "." and ".." keeps the walk from revisiting the same folder or its parent
            // forever.
            if (entry.name != QStringLiteral(".") && entry.name != QStringLiteral(".."))
                VerifyFiles(Join(dirName, entry.name));
            continue;
        }
        f.lbl_Buffer->setText(Text(m_parts.str_Verify) + QLatin1Char(' ') + entry.name);
        CheckReadBackFile(Join(dirName, entry.name));
        ++int_FilesChecked;
        f.lbl_Written->setText(QString::number(int_FilesChecked) + QLatin1Char(' ') + f.str_OF + QLatin1Char(' ')
                               + QString::number(f.int_TotalFiles) + QLatin1Char(' ') + Text(m_parts.str_Checked));
        // The bar stops at its maximum while the label keeps counting. A disc with more files than
        // the compilation can therefore show "4 of 3".
        if (f.prg_Disc->value() < f.prg_Disc->maximum())
            f.prg_Disc->setValue(int_FilesChecked);
    }
}

// Reads the file in 4096-byte blocks and logs one line per unreadable file.
void TBurnRoad::CheckReadBackFile(const QString &path)
{
    constexpr qint64 BlockSize = 4096;
    bool failed = false;
    std::unique_ptr<DiscReadBack::File> file = m_readBack->open(path);
    // A file that cannot be opened counts as unreadable.
    if (!file) {
        failed = true;
    } else {
        // Shows only the part after the last slash or backslash, whichever comes later.
        f.lbl_Buffer->setText(path.mid(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1));
        const qint64 size = file->size();
        f.prg_Buffer->setMaximum(100);
        f.prg_Buffer->setValue(0);
        qint64 total = 0;
        bool stopped = false;
        // A zero-byte file is never read. Its total of 0 equals its size, so it passes.
        if (size > 0) {
            std::array<char, BlockSize> block;
            QElapsedTimer sinceEvents;
            sinceEvents.start();
            while (!f.bool_StopVerify) {
                const qint64 got = file->read(block.data(), BlockSize);
                // A negative count is a read error and ends this file at once.
                if (got < 0) {
                    failed = true;
                    break;
                }
                total += got;
                // Whole percentages cut down.
                f.prg_Buffer->setValue(int(double(total) / double(size) * 100.0));
                // Cancel stays usable; a big file is not worth a round of
                // events for every 4 KB.
                if (sinceEvents.elapsed() >= 20) {
                    // Events are pumped at most every 20 ms rather than after every block.
                    f.lbl_UsageValue->setText(QString::number(f.prg_Buffer->value()) + QLatin1Char('%'));
                    QApplication::processEvents();
                    sinceEvents.restart();
                }
                // A read of 0 before the size is reached ends the loop short. For a 10000-byte
                // file, reads of 4096, 4096 and 1808 reach 10000 and stop.
                if (got == 0 || total >= size)
                    break;
            }
            // The file the user stopped in was not proven unreadable.
            stopped = !failed && f.bool_StopVerify && total < size;
        }
        f.lbl_UsageValue->setText(QString::number(f.prg_Buffer->value()) + QLatin1Char('%'));
        // A short read fails the file unless the user's stop caused it.
        if (total < size && !stopped)
            failed = true;
    }
    if (failed) {
        AddLine(GetLangString("v7.7", "UnableRead", "Unable to read file") + QLatin1Char(' ') + path, ColorValue::Red);
        // The count of unreadable files is what decides the verdict, not the lines logged.
        ++f.int_UnreadableFiles;
    }
}
