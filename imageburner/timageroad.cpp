/*
 * Runs one image burn copy on top of the job road. PreBurnCheck first checks the chosen image
 * file, then judges the inserted disc against the image's size. BeginCopy copies the path and kind
 * out of the path box. BuildProject, HeaderLine, MoreHeaderLines, StartPreparing and BurnWork all
 * read that copy, so they reflect the box only as it stood when BeginCopy ran. An ISO project only
 * gets its type and is burned whole by BurnISO without a Prepare; CUE/BIN and raw images go
 * through the engine's Prepare, and AfterPrepare turns its LastError into a failure.
 */
#include "imageburner/timageroad.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include "common/drives/runform.h"
#include "common/drives/tfrm_readdisc.h"
#include "common/lang/language.h"
#include "common/settings/colorvalue.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/jobpieces/burntexts.h"
#include "common/engineoptions/engineoptions.h"
#include "common/prepare/tfrm_prepare.h"
#include "engine/component/tfoxburnersdk.h"
#include "imageburner/imagecontents.h"
#include "imageburner/sheetnotes.h"
#include "platform/uiseam.h"

namespace {

// Separates a prompt from the required-disc line, leaving one blank line between them.
const QString TwoBreaks = QStringLiteral("\r\r");

} // namespace

// Only the pointers in the image parts are kept. They are read on later calls, so the line edit
// and strings they point to must outlive the road.
TImageRoad::TImageRoad(TMainWindowBase &window, const Parts &parts, const ImageParts &image)
    : TJobRoad(window, parts)
    , m_image(image)
{
}

bool TImageRoad::ApplyJobOptions()
{
    // Always reports success; BeginCopy ignores the result anyway.
    EngineOptions::MapSettings(f.Settings, false, *Burner(), EngineOptions::ImageBurner);
    return true;
}

bool TImageRoad::PreBurnCheck()
{
    TFoxBurnerSDK *sdk = Burner();
    // The lambdas below capture these locals by reference, so they are valid only while CheckDisc
    // runs. beforeRead fills size and required, which noDiscMedia and judge then read.
    qint64 size = 0;
    QString required;
    const QString insertEmpty = GetLangString("v5.2", "InsertEmpty", "Please insert an empty disc to continue.");

    DiscCheck check;
    check.beforeRead = [&] {
        // An empty box opens the chooser once. If nothing is chosen, the box stays empty and the
        // check below refuses.
        if (m_image.txt_Image->text().isEmpty() && m_image.ChooseImage)
            m_image.ChooseImage();
        const QString path = m_image.txt_Image->text();
        if (path.isEmpty()) {
            ShowRefusal(GetLangString("Messages2", "SelectImage", "You must select the disc image before continue."));
            return false;
        }
        // A non-empty result is the reason the path cannot be used, and it is shown as given.
        if (const QString why = ImageFile::NotAnImageFile(path); !why.isEmpty()) {
            ShowRefusal(why);
            return false;
        }
        const ImageFile::Kind kind = ImageFile::KindOf(path);
        // Burned whole, a file that is no image makes a disc nothing can
        // read, noticed only once the disc is closed.
        if (kind == ImageFile::Kind::Iso) {
            // Only ISO images get this content check; other kinds are judged by their own rules.
            const QString why = ImageContents::WhyNotADataImage(path);
            if (!why.isEmpty()) {
                Refuse(GetLangString("Messages2", "NotAnImage", "The file cannot be burned as a disc image:")
                       + QLatin1Char('\r') + path + QLatin1Char('\r') + why + QLatin1Char('.'));
                return false;
            }
        }
        // A sheet without its data would burn nothing at all. One the engine
        // cannot read goes on: adding it to the project logs the reason.
        if (kind == ImageFile::Kind::Cue || kind == ImageFile::Kind::Bin) {
            // A non-empty missing list means the sheet names data files that are not on disk.
            if (const ImageFile::CueData data = ImageFile::CueDataOf(path); !data.missing.isEmpty()) {
                ShowRefusal(ImageFile::CueRefusal(data));
                return false;
            }
        }
        // Measured now: the size display's measurement may not have run yet
        // (a burn from the command line starts right after the image loads).
        size = ImageFile::ImageSize(path);
        // Built from the freshly measured size and repeated under each later prompt of this check.
        required = GetLangString("Messages", "Required", "Disc required for the compilation:") + QLatin1Char(' ')
            + GetLangString("Messages", "Empty", "empty") + ImageDecision::RequiredDiscSuffix(size);
        return true;
    };
    check.noDiscMedia = [&] { return insertEmpty + TwoBreaks + required; };
    check.judge = [&](const TMediumInfo &medium) {
        PreBurn::MediumFacts facts;
        facts.mediumTypeCode = medium.MediumTypeCode;
        facts.status = medium.MediumStatus;
        facts.usedSize = medium.MediumUsedSize;
        facts.freeSize = medium.MediumFreeSize;
        // Only overwritable media get track 1's file system read, so Decide sees it only for them.
        if (PreBurn::IsOverwritable(facts.mediumTypeCode)) {
            sdk->GetTrackInformation(0, 1);
            facts.track1FileSystem = sdk->TrackInformation().FileSystem;
        }
        const ImageDecision::Decision decision = ImageDecision::Decide(facts, size);
        switch (decision.action) {
        case ImageDecision::Action::TooSmall:
            // The required figure is rounded to whole MB. For example, 5,000,000,000 bytes divided
            // by 1,048,576 gives 4768.37, which is shown as 4768.
            return AskAgain(GetLangString("Messages", "NotEnough", "There is not enough space on the disc.") + QLatin1Char('\r')
                                + QLocale().toString(decision.availableMB) + QLatin1Char(' ')
                                + GetLangString("Messages", "MBAvail", "MB is available") + QStringLiteral(", ")
                                + QLocale().toString(qRound64(double(size) / 1048576)) + QLatin1Char(' ')
                                + GetLangString("Messages", "MBRequired", "MB is required") + QLatin1Char('.'),
                            GetLangString("Messages", "InsertAnother", "Please insert another disc and click OK to continue.")
                                + TwoBreaks + required);
        case ImageDecision::Action::InsertEmpty:
            return AskAgain(GetLangString("Messages", "NotEmpty", "The disc is not empty."), insertEmpty + TwoBreaks + required);
        case ImageDecision::Action::OfferErase: {
            bool cancelled = false;
            // Any refusal of the erase stops the check. Only a cancel while the process panel is
            // showing also finishes the process.
            if (!OfferErase(cancelled)) {
                // A later copy counts the refused disc as done and goes on.
                if (cancelled && f.pnl_Process->isVisible())
                    FinishProcess();
                return DiscVerdict::Stop;
            }
            break;
        }
        case ImageDecision::Action::Start:
            break;
        }
        // The speed unit is set only for a disc that is accepted, after any erase has been
        // offered.
        f.Job.int_DisplaySpeedUnit = PreBurn::DisplaySpeedUnit(facts.mediumTypeCode);
        return DiscVerdict::Start;
    };
    return CheckDisc(check);
}

void TImageRoad::BeginCopy()
{
    // The worker and the roads use this copy, never the box.
    m_imagePath = m_image.txt_Image->text();
    // The kind comes from the copied path, so it always matches what the worker burns.
    m_kind = ImageFile::KindOf(m_imagePath);
    ApplyJobOptions();
}

QString TImageRoad::HeaderLine()
{
    // Disc type, then the engine's burn speed followed by the f.str_KBS unit text.
    return f.DiscType() + QStringLiteral(", ") + QString::number(Burner()->BurnSpeed()) + QLatin1Char(' ') + f.str_KBS;
}

QStringList TImageRoad::MoreHeaderLines()
{
    // For a BIN, CueSheetOf supplies the sheet beside it, so both kinds list the image path and
    // then the sheet's notes.
    if (m_kind == ImageFile::Kind::Cue || m_kind == ImageFile::Kind::Bin)
        return QStringList{m_imagePath} + SheetNotes::Lines(ImageFile::CueSheetOf(m_imagePath));
    return {m_imagePath};
}

TImageRoad::BuildFailure TImageRoad::BuildProject()
{
    // An ISO only sets the project type here; the file itself goes to BurnISO in BurnWork. An
    // empty BuildFailure means no failure.
    AddTimedLine(GetLangString("Messages", "Prepare", "Preparing compilation"), ColorValue::Black);
    switch (m_kind) {
    case ImageFile::Kind::Iso:
        Burner()->SetProjectType(ptUDFDVD);
        return {};
    case ImageFile::Kind::Cue:
    case ImageFile::Kind::Bin:
        return BuildCueProject();
    case ImageFile::Kind::Raw:
        return BuildRawProject();
    }
    // Reached only for a kind outside the four cases, and reported as no failure.
    return {};
}

std::function<void()> TImageRoad::BurnWork()
{
    // Sheets and raw images burn the project already built and prepared, through the base's
    // worker.
    if (m_kind != ImageFile::Kind::Iso)
        return TJobRoad::BurnWork();
    // The path is copied for the worker: it never reads the box. A BurnISO
    // that gives up without its burn-done still ends the copy (the road
    // notices the worker's end).
    const QString path = m_imagePath;
    TFoxBurnerSDK *sdk = Burner();
    // Captures the engine pointer and the path copy by value, so the lambda holds no reference to
    // the road's members.
    return [sdk, path] { sdk->BurnISO(path); };
}

bool TImageRoad::StartPreparing(std::function<void()> ended)
{
    // An image file is burned as it is, without a Prepare.
    if (m_kind == ImageFile::Kind::Iso)
        return false;
    // The program's prepare dialog: the engine's Prepare on its worker, no
    // compilation to walk and no Cancel of its own.
    PrepareVariant variant;
    // The dialog gets no Cancel and no Prepare announcement; `ended` is handed over to it.
    variant.cancellable = false;
    variant.announcePrepare = false;
    Tfrm_Prepare::Open(f, *Burner(), ItemNode(), false, variant, std::move(ended));
    return true;
}

void TImageRoad::StopPreparing()
{
    // Stops only while a prepare dialog exists; otherwise there is nothing to stop.
    if (frm_Prepare)
        frm_Prepare->Stop();
}

TImageRoad::BuildFailure TImageRoad::AfterPrepare()
{
    // A refused Prepare never reaches the burn.
    if (Burner()->LastError() != 0)
        return Failure(EngineErrorReason());
    return {};
}

TImageRoad::BuildFailure TImageRoad::BuildCueProject()
{
    TFoxBurnerSDK *sdk = Burner();
    // The sheet is added at the project root under its own file name.
    sdk->SetProjectType(ptCue);
    const QString cue = ImageFile::CueSheetOf(m_imagePath);
    sdk->AddFile(cue, QStringLiteral("\\"), QFileInfo(cue).fileName(), false, spDontSavePath);
    // A nonzero LastError after AddFile fails the build with the engine's code and text.
    if (sdk->LastError() != 0)
        return Failure(EngineErrorReason());
    return {};
}

TImageRoad::BuildFailure TImageRoad::BuildRawProject()
{
    TFoxBurnerSDK *sdk = Burner();
    const QString unknown = GetLangString("v6.5", "UnknownFormat", "Unknown format of the disc image");
    // The image is set both as the image file and as the raw data file; if either is refused, the
    // build fails as an unknown format.
    sdk->SetProjectType(ptRaw);
    if (!sdk->SetImageFilePath(m_imagePath) || !sdk->SetRawDataFile(m_imagePath))
        return Failure(unknown);
    QVector<ImageDecision::RawTrack> tracks;
    if (!ReadImageTracks(tracks))
        return Failure(unknown);
    // DeclareRawTracks turns the read-back tracks and the file size into the list of AddRawTrack
    // calls.
    const QVector<ImageDecision::RawCall> calls =
        ImageDecision::DeclareRawTracks(tracks, ImageFile::FileSize(m_imagePath));
    for (const ImageDecision::RawCall &c : calls) {
        // Each call is declared as data with its own format. The first call the engine refuses
        // ends the build.
        if (!sdk->AddRawTrack(c.number, c.index, TRawwriteTrackFormat(c.format), rdtData, {}, c.start, c.length,
                              c.offset))
            return Failure(EngineErrorReason());
    }
    sdk->SetImageFilePath(QString());
    return {};
}

bool TImageRoad::ReadImageTracks(QVector<ImageDecision::RawTrack> &tracks)
{
    TFoxBurnerSDK *sdk = Burner();
    sdk->SetReadDevice(1);
    sdk->GetMediumInformation(sdk->ReadDevice());
    if (sdk->LastError() != 0)
        return false;
    const TMediumInfo medium = sdk->MediumInformation();
    // Sessions run from FirstSession to LastSession inclusive, and tracks within each session
    // likewise. Sessions 1–2 with tracks 1–3 and 4 give four entries in that order. Any engine
    // error returns false and leaves the entries read so far.
    for (int s = medium.FirstSession; s <= medium.LastSession; ++s) {
        sdk->GetSessionInformation(sdk->ReadDevice(), s);
        if (sdk->LastError() != 0)
            return false;
        const TSessionInfo session = sdk->SessionInformation();
        for (int t = session.FirstTrack; t <= session.LastTrack; ++t) {
            sdk->GetTrackInformation(sdk->ReadDevice(), t);
            if (sdk->LastError() != 0)
                return false;
            const TTrackInfo &track = sdk->TrackInformation();
            // Each entry holds the start LBA, the size and FormatEx as an int.
            tracks.append({track.StartLBA, track.Size, int(track.FormatEx)});
        }
    }
    return true;
}

QString TImageRoad::EngineErrorReason() const
{
    return BurnTexts::PrepareFailureReason(Burner()->LastError(), Burner()->LastErrorText());
}

TImageRoad::BuildFailure TImageRoad::Failure(const QString &reason) const
{
    const QString failed = GetLangString("v3.0", "PrepareFailed", "Prepare process failed");
    // Returns the title with the reason in parentheses, plus the bare title. For example: "Prepare
    // process failed (Unknown format of the disc image)".
    return {failed + QStringLiteral(" (") + reason + QLatin1Char(')'), failed};
}

QString TImageRoad::FirstProgressLine(double ImageSize)
{
    // Dereferences str_MB and str_GB, so both must be set in the image parts.
    return BurnTexts::ImageSizeText(ImageSize, Text(m_image.str_MB), Text(m_image.str_GB));
}
