// The window commands every program shares: help, return to the launcher,
// About, the Add button and Exit.
#include "common/mainwindow/mainwindowbase.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "common/about/tfrm_about.h"
#include "common/lang/language.h"
#include "platform/appfolders.h"
#include "platform/systemactions.h"
#include "platform/uiseam.h"

void TMainWindowBase::Help2Click()
{
    // The help is the suite's own documentation, installed beside the
    // programs and shown by the desktop's program for text.
    const QString help = AppFolders::helpFilePath();
    if (!QFileInfo(help).isFile()) {
        Seam::showWarning(this, GetLangString(QStringLiteral("Messages2"), QStringLiteral("NoHelp"),
                                              QStringLiteral("The documentation of Corvanth is not installed:"))
                                    + QLatin1Char('\r') + help + QLatin1Char('\r')
                                    + GetLangString(QStringLiteral("Messages2"), QStringLiteral("NoHelpHint"),
                                                    QStringLiteral("Install Corvanth again (cmake --install) to "
                                                                   "bring it back; README.md of the sources is the "
                                                                   "same text.")));
    } else {
        // The opener may fail long after it started (no program for text,
        // or one that needs a terminal): the user learns where the file is.
        Seam::shellOpen(help, this, [this, help](const QString &reason) {
            Seam::showWarning(this,
                              GetLangString(QStringLiteral("Messages2"), QStringLiteral("HelpNotOpened"),
                                            QStringLiteral("No program of this desktop opened the documentation:"))
                                  + QLatin1Char('\r') + help + QLatin1Char('\r') + reason);
        });
    }
    QCoreApplication::processEvents();
}

void TMainWindowBase::ReturntoWelcomeScreen1Click()
{
    // A job keeps its window; its end may not wait on this command's
    // warning either.
    if (JobHoldsDrive && JobHoldsDrive())
        return;
    if (!Seam::activateLauncherWindow()) {
        const QString launcher = AppFolders::launcherPath();
        if (QFile::exists(launcher))
            Seam::startProgram(launcher);
        else
            Seam::showWarning(this, GetLangString(QStringLiteral("Messages"), QStringLiteral("Welcome"),
                                                  QStringLiteral("Unable to launch the Welcome Screen.")));
    }
    QCoreApplication::processEvents();
    // The close query may still keep the window open.
    close();
}

void TMainWindowBase::About1Click()
{
    std::unique_ptr<Tfrm_About> about(new Tfrm_About(this));
    Seam::execDialog(about.get());
}

void TMainWindowBase::btn_AddClick()
{
    std::unique_ptr<QDialog> dialog(CreateAddDialog());
    if (!dialog)
        return;
    frm_Add = dialog.get();
    struct Reset
    {
        QDialog *&variable;
        ~Reset() { variable = nullptr; }
    } reset{frm_Add};
    Seam::execDialog(dialog.get());
}

void TMainWindowBase::Exit1Click()
{
    close();
}

QStringList &TMainWindowBase::GetClipboardFiles(QStringList &List)
{
    List.append(ClipboardFileNames());
    return List;
}
