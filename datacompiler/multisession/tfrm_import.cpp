/*
 * Shows a splash while the engine opens one session of the disc and, unless bool_ImportOnly is
 * set, copies that session's folder tree into the compilation. The constructor creates a repeating
 * 500 ms timer that pumps events and a single-shot 10 ms timer. FormShow sets the caption and
 * starts the single-shot timer. Its handler tries the file systems in turn, records Accepted and
 * SuccessImport, reads the volume label, imports from the root and then accepts the dialog.
 * ImportDirectory walks the engine's folders recursively and appends each entry with parameter
 * "m", adding to the window's folder and file totals.
 */
#include "datacompiler/multisession/tfrm_import.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include "common/drives/splashform.h"
#include "common/lang/language.h"
#include "datacompiler/compilationwindow/tcompilationwindow.h"
#include "common/itemdate/itemdate.h"
#include "engine/component/tfoxburnersdk.h"

Tfrm_Import::Tfrm_Import(TCompilationWindow &main)
    : TSplashDialog(&main), m_main(main)
{
    setObjectName(QStringLiteral("frm_Import"));
    Splash::build(this, "pnl_Scan", pnl_Scan, Image1);
    // Keeps the window painted while the engine reads the disc.
    tmr_Refresh = new QTimer(this);
    tmr_Refresh->setObjectName(QStringLiteral("tmr_Refresh"));
    tmr_Refresh->setInterval(500);
    connect(tmr_Refresh, &QTimer::timeout, this, [] { QApplication::processEvents(); });
    tmr_Refresh->start();
    tmr_Start = new QTimer(this);
    tmr_Start->setObjectName(QStringLiteral("tmr_Start"));
    tmr_Start->setInterval(10);
    tmr_Start->setSingleShot(true);
    connect(tmr_Start, &QTimer::timeout, this, [this] { tmr_StartTimer(); });
}

void Tfrm_Import::FormShow()
{
    QString caption = GetLangString(QStringLiteral("Captions2"), QStringLiteral("LoadSession"),
                                    QStringLiteral("Loading session"));
    // Session 0 gets no number, so session 3 reads "Loading session #3..." and session 0 reads
    // "Loading session...".
    if (int_SessionNumber != 0)
        caption += QStringLiteral(" #") + QString::number(int_SessionNumber);
    pnl_Scan->setText(caption + QStringLiteral("..."));
    // The work starts from the modal run, which paints the window first.
    tmr_Start->start();
}

void Tfrm_Import::tmr_StartTimer()
{
    tmr_Start->stop();
    TFoxBurnerSDK &sdk = *m_main.sdk_Burner;
    QComboBox *fs = m_main.cb_FS;
    // Resets the engine's session and project type before selecting int_SessionNumber.
    sdk.SetSessionToContinue(-1);
    sdk.SetProjectType(ptNone);
    sdk.SetSessionToContinue(int_SessionNumber);

    // The first file system the engine can open the session with.
    const TProjectType types[] = {ptUDFDVD, ptData, ptISOUDF};
    // Index i is both the project type and the cb_FS row, so the combo ends on the type that
    // opened the session. If all three fail, the combo is left on row 2 and LastError holds the
    // ptISOUDF failure.
    for (int i = 0; i < 3; ++i) {
        sdk.SetProjectType(types[i]);
        if (fs)
            fs->setCurrentIndex(i);
        if (sdk.LastError() == 0)
            break;
    }
    Accepted = sdk.LastError() == 0;

    // In an import-only run SuccessImport is not written and keeps its earlier value.
    if (!bool_ImportOnly) {
        SuccessImport = Accepted;
        if (SuccessImport) {
            sdk.SetDiskSession(0);
            str_MultiLabel.clear();
            // The UDF label is preferred over the ISO label; if neither can be read, the label
            // stays empty.
            if (sdk.GetUDFVolumeInformation())
                str_MultiLabel = sdk.UDFVolumeInformation().VolumeLabel;
            else if (sdk.GetISOVolumeInformation())
                str_MultiLabel = sdk.ISOVolumeInformation().VolumeLabel;
            ImportDirectory(QStringLiteral("\\"), m_main.RootElement);
            // The size cache must see the items as the disc's.
            m_main.xml_Compilation.touch();
            sdk.ClearAll();
        }
        QApplication::processEvents();
    }
    tmr_Refresh->stop();
    accept();
}

void Tfrm_Import::ImportDirectory(QString Path, ItemNode Element)
{
    TFoxBurnerSDK &sdk = *m_main.sdk_Burner;
    const QVector<TFileEntry> contents = sdk.LoadDirectory(Path);
    ItemDateFormat format;
    // Clearing the root path makes child paths "\Name" rather than "\\Name", the same form as
    // deeper paths like "\A\B".
    if (Path == QStringLiteral("\\"))
        Path.clear();
    for (const TFileEntry &entry : contents) {
        NewItem item;
        item.name = entry.FileName;
        // The engine's time goes through m_dates before it is stored as item text.
        item.date = format.text(m_dates.Shift(entry.DateTime));
        item.hidden = entry.Attrib.testFlag(ftHidden);
        const QString path = Path + QLatin1Char('\\') + entry.FileName;
        if (entry.Attrib.testFlag(ftDirectory)) {
            ++m_main.Totals.int_TotalFolders;
            ItemNode folder = m_main.xml_Compilation.appendFolder(Element, item);
            folder.attribute("parameter").set_value("m");
            // Folders get no size or source; recursion follows the disc's depth.
            ImportDirectory(path, folder);
        } else {
            ++m_main.Totals.int_TotalFiles;
            item.size = entry.FileSize;
            item.source = path;
            m_main.xml_Compilation.appendFile(Element, item).attribute("parameter").set_value("m");
        }
    }
}
