// The Make command up to the job and the log lines of an image job.
#include "isocompiler/tmakeroad.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "common/lang/language.h"
#include "common/settings/colorvalue.h"
#include "common/prepare/tfrm_prepare.h"
#include "datacompiler/sizemeter/sizetext.h"
#include "engine/component/tfoxburnersdk.h"
#include "isocompiler/imagespace.h"
#include "isocompiler/tfrm_main.h"
#include "platform/uiseam.h"

namespace {

// Points the shared road at the window's start message, total-time caption and exit switch. These
// are addresses, so later changes reach the road, such as TranslateMainForm setting str_BurnStart
// on first show.
TJobRoad::Parts MakeParts(Tfrm_Main &w)
{
    // No copies and no verification: the disc and verify parts stay empty.
    TJobRoad::Parts parts;
    parts.str_BurnStart = &w.str_BurnStart;
    parts.str_TotalTime = &w.str_TotalTime;
    parts.ParamExit = &w.ParamExit;
    return parts;
}

} // namespace

// The Prepare opener and the three caption strings are taken from the window by reference and
// address, so they must not be used once the window is gone.
TMakeRoad::TMakeRoad(Tfrm_Main &window)
    : TJobRoad(window, MakeParts(window))
    , m_window(window)
    , m_project(window, EngineOptions::ImageMaker,
                [&window](bool addData, std::function<void()> done) {
                    Tfrm_Prepare::Open(window, *window.sdk_Burner, window.RootElement, addData, {},
                                       std::move(done));
                },
                {&window.str_Files1, &window.str_MB, &window.str_GB})
{
    CompilationProject::ArrangeByPriority(*window.sdk_Burner);
    setObjectName(QStringLiteral("MakeRoad"));
    // The tool button and the Burn menu action both lead to the same Make command; Advance goes to
    // this road's own handler.
    connect(window.btn_Burn, &QToolButton::clicked, this, Seam::guarded(&window, [this] { btn_MakeClick(); }));
    connect(window.Burn1, &QAction::triggered, this, Seam::guarded(&window, [this] { btn_MakeClick(); }));
    connect(window.btn_Advance, &QPushButton::clicked, this, Seam::guarded(&window, [this] { btn_AdvanceClick(); }));
    // The second flag records whether this copy's image replaced the file; AddFooter reads it to
    // decide whether the file's size is the image's.
    connect(this, &TJobRoad::CopyBurned, this, [this](bool, bool written) { m_imageWritten = written; });
}

TMakeRoad::~TMakeRoad() = default;

// Clearing the command-line name makes PreBurnCheck take the interactive road: the boot image
// check, the empty-list prompt and the save dialog.
void TMakeRoad::btn_MakeClick()
{
    m_commandLineImage.clear();
    StartJob();
}

// With a name set, PreBurnCheck skips the boot check, the list prompt and the dialog, and checks
// only the room for the image.
void TMakeRoad::MakeFromCommandLine(const QString &FileName)
{
    m_commandLineImage = FileName;
    StartJob();
}

bool TMakeRoad::PreBurnCheck()
{
    // The volume label is taken from the name box before any check, so it is set even when the job
    // is then refused.
    f.sdk_Burner->Options().VolumeLabel = m_window.txt_DiscName->text();
    QString file = m_commandLineImage;
    if (file.isEmpty()) {
        // Only a boot compilation needs an existing boot image file; a path of blanks counts as
        // missing.
        if (f.CompilationType == QStringLiteral("BOOT")) {
            const QString image = f.Settings.BootImage.trimmed();
            if (image.isEmpty() || !QFileInfo(image).isFile()) {
                ShowRefusal(GetLangString("v3.0", "NoBoot", "Please specify boot image file in Options > Boot."));
                return false;
            }
        }
        // An empty list opens the Add command once; if the list is still empty afterwards, the job
        // is refused.
        if (f.lw_Files->topLevelItemCount() == 0) {
            f.btn_AddClick();
            if (f.lw_Files->topLevelItemCount() == 0) {
                ShowRefusal(GetLangString("Messages", "OneFile", "Please add at least one file to the list."));
                return false;
            }
        }
        file = Seam::getSaveFileName(&f, QStringLiteral("dlg_Save"), QString(), QString(),
                                     QStringLiteral("ISO Image File (*.iso)"));
        // Cancelling the dialog gives an empty name and ends the command with no message.
        if (file.trimmed().isEmpty())
            return false;
        // "disc" becomes "disc.iso"; "disc.img" keeps its own suffix.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".iso");
    }
    if (!RoomForImage(file))
        return false;
    // The engine writes beside the file and replaces it only with a
    // complete image, so an existing file stays until then.
    ImageFile = file;
    f.sdk_Burner->SetImageFilePath(file);
    return true;
}

// With 734003200 bytes free and a 838860800-byte compilation, the job is refused with the volume's
// name; a negative (unknown) room always passes.
bool TMakeRoad::RoomForImage(const QString &FileName)
{
    // Unknown free space passes; a full volume does not. The image is
    // written beside a file of its name and replaces it only once complete,
    // so both take room until then: that file's size is no room.
    const qint64 room = ImageSpace::DriveFreeSpace(FileName);
    if (room < 0 || f.Totals.int_TotalSize <= room)
        return true;
    ShowRefusal(GetLangString("Messages", "NotEnough", "There is not enough space on the disc.") + QLatin1Char('\r')
                + GetLangString("Captions3", "Letter", "Drive letter:") + QLatin1Char(' ')
                + ImageSpace::VolumeOf(FileName));
    return false;
}

// Resets the flag so that a true left from an earlier job cannot make the footer report an older
// file's size.
void TMakeRoad::BeginCopy()
{
    m_project.BeginCopy();
    m_imageWritten = false;
}

QString TMakeRoad::TargetLine()
{
    return ImageFile;
}

QString TMakeRoad::HeaderLine()
{
    return m_project.FileSystemText();
}

QString TMakeRoad::WritingText()
{
    return GetLangString("v3.0", "WritingImage", "Writing to image") + QStringLiteral("...");
}

QString TMakeRoad::ProgressCaption()
{
    return GetLangString("Captions", "ImageProgress", "Image progress:");
}

// An error "Write error" gives "Build process failed (Write error)"; an empty error means success.
QString TMakeRoad::OutcomeLine(const QString &Error)
{
    if (Error.isEmpty())
        return GetLangString("v3.0", "WriteProcess", "Build process completed successfully");
    return GetLangString("v3.0", "WriteFailed", "Build process failed") + QStringLiteral(" (") + Error
        + QLatin1Char(')');
}

QString TMakeRoad::CompletedBeforeCancelLine()
{
    return GetLangString("Messages2", "ImageBeforeCancel", "The image was written completely before the cancel.");
}

// The size is in MB: a written 4294967296-byte file shows 4096, and an unwritten one shows 0.
void TMakeRoad::AddFooter()
{
    AddLine(QString(), ColorValue::Black);
    AddLine(GetLangString("Captions4", "ImageSize", "Image file size:") + QLatin1Char(' ')
                + SizeText::grouped(double(m_imageWritten ? ImageSpace::GetFileSize64(ImageFile) : 0) / 1048576.0)
                + QLatin1Char(' ')
                + m_window.str_MB,
            ColorValue::Blue);
    AddLine(TotalTimeLine(), ColorValue::Blue);
}
