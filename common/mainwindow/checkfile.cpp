// The read-back check of one file of a written disc: it proves the file can
// be read to its end and discards what it reads.
#include "common/mainwindow/mainwindowbase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <array>

#include "common/jobroad/discreadback.h"
#include "common/lang/language.h"
#include "common/settings/colorvalue.h"

void TMainWindowBase::CheckFile(const QString &FileName)
{
    // Any path that is not a drive letter is read from the file system.
    CheckFile(FileName, DiscReadBack(QString()));
}

void TMainWindowBase::CheckFile(const QString &FileName, const DiscReadBack &Source)
{
    constexpr qint64 BlockSize = 4096;
    bool failed = false;
    bool readError = false;
    std::unique_ptr<DiscReadBack::File> file = Source.open(FileName);
    if (!file) {
        failed = true;
        readError = true;
    } else {
        lbl_Buffer->setText(
            FileName.mid(std::max(FileName.lastIndexOf(QLatin1Char('\\')), FileName.lastIndexOf(QLatin1Char('/'))) + 1));
        const qint64 size = file->size();
        prg_Buffer->setMaximum(100);
        prg_Buffer->setValue(0);
        qint64 total = 0;
        bool stopped = false;
        if (size > 0) {
            std::array<char, BlockSize> block;
            QElapsedTimer sinceEvents;
            bool first = true;
            while (!Job.bool_StopVerify) {
                const qint64 got = file->read(block.data(), BlockSize);
                if (got < 0) {
                    failed = true;
                    readError = true;
                    break;
                }
                total += got;
                // Whole percentages cut down: 99.9 % shows 99 until the last block.
                prg_Buffer->setValue(int(double(total) / double(size) * 100.0));
                // Cancel stays usable; a big file is not worth a round of
                // events for every 4 KB, but the first block always gets one.
                if (first || sinceEvents.elapsed() >= 20) {
                    lbl_UsageValue->setText(QString::number(prg_Buffer->value()) + QLatin1Char('%'));
                    QCoreApplication::processEvents();
                    sinceEvents.start();
                    first = false;
                }
                if (got == 0 || total >= size)
                    break;
            }
            // A file the user's stop cut short was not proven unreadable.
            stopped = !failed && Job.bool_StopVerify && total < size;
        }
        lbl_UsageValue->setText(QString::number(prg_Buffer->value()) + QLatin1Char('%'));
        if (total < size && !stopped)
            failed = true;
    }
    if (failed)
        ReportUnreadableFile(FileName, !readError);
}

void TMainWindowBase::ReportUnreadableFile(const QString &FileName, bool)
{
    AddToLog(GetLangString("v7.7", "UnableRead", "Unable to read file") + QLatin1Char(' ') + FileName, ColorValue::Red);
    ++Job.int_UnreadableFiles;
}
