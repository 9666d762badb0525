/*
 * Carries out the compilation steps of a burn job on the main window's engine object: it applies
 * the profile's options, sets the project type from the file-system box, builds the header and
 * files texts, and runs the Prepare dialog and reads its outcome. BeginCopy sets the type and
 * applies the options again. StartPrepare hands control to the RunPrepare callback. PrepareOutcome
 * then reads the flags and the engine error that the Prepare dialog left behind.
 */
#include "datacompiler/burnroad/compilationproject.h"

#include <QComboBox>

#include "common/lang/language.h"
#include "common/mainwindow/mainwindowbase.h"
#include "common/prepare/tfrm_prepare.h"
#include "common/jobpieces/burntexts.h"
#include "engine/component/tfoxburnersdk.h"

CompilationProject::CompilationProject(TMainWindowBase &window, EngineOptionsProfile profile, RunPrepare runPrepare,
                                       Texts texts)
    : f(window)
    , m_profile(profile)
    , m_runPrepare(std::move(runPrepare))
    , m_texts(texts)
{
}

bool CompilationProject::ApplyOptions(const std::function<void(const QString &)> &refuse)
{
    return EngineOptions::ApplyOptions(f, *f.sdk_Burner, m_profile, &f, refuse);
}

void CompilationProject::BeginCopy()
{
    TFoxBurnerSDK *sdk = f.sdk_Burner;
    const int fsIndex = f.cb_FS->currentIndex();
    // A boot compilation is always a data project, whatever the box shows. Any index other than 0,
    // 1 or 2 leaves the engine's project type as it was.
    if (f.CompilationType == QStringLiteral("BOOT"))
        sdk->SetProjectType(ptData);
    else if (fsIndex == 0)
        sdk->SetProjectType(ptUDFDVD);
    else if (fsIndex == 1)
        sdk->SetProjectType(ptData);
    else if (fsIndex == 2)
        sdk->SetProjectType(ptISOUDF);
    // Checked by the job's command before the disc was read; the settings
    // cannot change while the job runs.
    EngineOptions::ApplyOptions(f, *sdk, m_profile, &f);
}

QString CompilationProject::FileSystemText() const
{
    TFoxBurnerSDK *sdk = f.sdk_Burner;
    return BurnTexts::FileSystemText(f.cb_FS->currentIndex(), f.cb_FS->currentText(), sdk->UDFOptions().Version,
                                     sdk->ISOInfo().Level, sdk->Options().Switches.testFlag(osJolietFileSystem));
}

void CompilationProject::StartPrepare(std::function<void()> done)
{
    // Without a callback the step counts as done at once, so the job carries on.
    if (m_runPrepare)
        m_runPrepare(true, std::move(done));
    else if (done)
        done();
}

void CompilationProject::StopPrepare()
{
    if (frm_Prepare)
        frm_Prepare->Stop();
}

TJobRoad::BuildFailure CompilationProject::PrepareOutcome() const
{
    TFoxBurnerSDK *sdk = f.sdk_Burner;
    const QString failed = GetLangString("v3.0", "PrepareFailed", "Prepare process failed");
    // A cancel wins over any error, and both texts of the result are the same message.
    if (f.Job.bool_CancelPrepare) {
        const QString cancelled = GetLangString("Captions4", "Cancelled", "Operation cancelled by user");
        return {cancelled, cancelled};
    }
    // The engine's own failure comes first: the Prepare dialog counts it
    // among the errors too, and only its code tells the user what to change
    // (a file too big for ISO 9660, a compilation too big for the disc).
    if (sdk->LastError() != 0) {
        // The first text adds the engine's reason in parentheses, and the second is the bare
        // failure text.
        return {failed + QStringLiteral(" (") + BurnTexts::PrepareFailureReason(sdk->LastError(), sdk->LastErrorText())
                    + QLatin1Char(')'),
                failed};
    }
    if (f.Job.int_PrepareErrors >= 1)
        return {failed, failed};
    // A default BuildFailure when nothing went wrong.
    return {};
}

QString CompilationProject::FilesLine(double imageSize) const
{
    // Null texts are left out as empty strings: 1200 files gives "1200 files (size)".
    auto text = [](const QString *t) { return t ? *t : QString(); };
    return QString::number(f.Totals.int_TotalFiles) + QLatin1Char(' ') + text(m_texts.files) + QStringLiteral(" (")
        + BurnTexts::ImageSizeText(imageSize, text(m_texts.mb), text(m_texts.gb)) + QLatin1Char(')');
}

void CompilationProject::ComparePriority(const TFileEntry &File1, const TFileEntry &File2,
                                         bool &ShouldFirstFileGoBeforeSecond)
{
    // A strict greater-than, so equal priorities give false both ways and the order stays strict.
    ShouldFirstFileGoBeforeSecond = File1.UserParam > File2.UserParam;
}

void CompilationProject::ArrangeByPriority(TFoxBurnerSDK &sdk)
{
    sdk.SetOnCompareFilesForArrangement(
        [](QObject *, const TFileEntry &File1, const TFileEntry &File2, bool &ShouldFirstFileGoBeforeSecond) {
            ComparePriority(File1, File2, ShouldFirstFileGoBeforeSecond);
        });
}
