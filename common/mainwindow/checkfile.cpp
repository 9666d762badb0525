// The read-back check of one file of a written disc: it proves the file can
// be read to its end and discards what it reads.
#include "common/mainwindow/mainwindowbase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include <array>

#include "common/lang/language.h"
#include "common/settings/colorvalue.h"

void TMainWindowBase::CheckFile(const QString &FileName)
{
    constexpr qint64 BlockSize = 4096;
    bool failed = false;
    bool stopped = false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        failed = true;
    } else {
        lbl_Buffer->setText(QFileInfo(FileName).fileName());
        const qint64 size = file.size();
        const qint64 start = file.pos();
        prg_Buffer->setMaximum(100);
        prg_Buffer->setValue(0);
        qint64 total = 0;
        if (size > 0) {
            file.seek(0);
            std::array<char, BlockSize> block;
            while (!bool_StopVerify) {
                const qint64 got = file.read(block.data(), BlockSize);
                if (got < 0) {
                    failed = true;
                    break;
                }
                // Whole percentages cut down: 99.9 % shows 99 until the last block.
                prg_Buffer->setValue(int(double(file.pos()) / double(size) * 100.0));
                lbl_UsageValue->setText(QString::number(prg_Buffer->value()) + QLatin1Char('%'));
                QCoreApplication::processEvents();
                total += got;
                if (got == 0 || total == size)
                    break;
            }
            // A file the user's stop cut short was not proven unreadable.
            stopped = !failed && bool_StopVerify && total < size;
        }
        file.seek(start);
        file.close();
        if (total < size && !stopped)
            failed = true;
    }
    if (failed) {
        AddToLog(GetLangString(QStringLiteral("v7.7"), QStringLiteral("UnableRead"), QStringLiteral("Unable to read file"))
                     + QLatin1Char(' ') + FileName,
                 ColorValue::Red);
        ++int_UnreadableFiles;
    }
}
