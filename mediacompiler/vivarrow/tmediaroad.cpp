#include "mediacompiler/vivarrow/tmediaroad.h"

#include "common/lang/language.h"
#include "engine/component/tfoxburnersdk.h"
#include "mediacompiler/vivarrow/tfrm_main.h"

namespace {

TBurnRoad::Parts MediaParts(Tfrm_Main &window)
{
    TBurnRoad::Parts parts = TBurnRoad::Parts::Of(window);
    parts.Profile = EngineOptions::MediaDisc;
    parts.NeedsBlankDisc = true;
    parts.RunPrepare = [&window](bool addData, std::function<void()> done) {
        window.RunPrepare(addData, std::move(done));
    };
    return parts;
}

} // namespace

TMediaRoad::TMediaRoad(Tfrm_Main &window) : TBurnRoad(window, MediaParts(window)), m_window(window)
{
    setObjectName(QStringLiteral("MediaRoad"));
}

TMediaRoad::~TMediaRoad() = default;

void TMediaRoad::btn_BurnClick()
{
    m_window.bool_ConvertErr = false;
    m_window.bool_Converted = false;
    // An earlier run's conversions never stand in for this run's files.
    m_window.Videos.Clear();
    StartJob();
}

bool TMediaRoad::ApplyJobOptions()
{
    return m_window.ApplyOptions([this](const QString &why) { ShowRefusal(why, true); });
}

bool TMediaRoad::PreBurnCheck()
{
    // Checked for every copy: an empty compilation is never burned.
    if (!m_window.HasCompilationItems()) {
        ShowRefusal(GetLangString("Messages", "OneFile", "Please add at least one file to the list."));
        return false;
    }
    return TBurnRoad::PreBurnCheck();
}

void TMediaRoad::BeginCopy()
{
    // The project type, ISO level and file systems are the new
    // compilation's; only the burn settings are handed over again.
    m_window.ApplyOptions();
}

QString TMediaRoad::HeaderLine()
{
    return f.DiscType() + QStringLiteral(", ") + QString::number(Burner()->BurnSpeed()) + QLatin1Char(' ') + f.str_KBS;
}

TMediaRoad::BuildFailure TMediaRoad::PrepareCopy()
{
    if (m_window.Kind() == MediaTypes::Kind::Dvd && m_window.bool_ConvertDVD && !m_window.ConvertVideos()) {
        const QString failed = GetLangString("v3.0", "PrepareFailed", "Prepare process failed");
        return {failed, failed};
    }
    return {};
}

qint64 TMediaRoad::FilesToVerify() const
{
    const MediaTypes::Kind kind = m_window.Kind();
    if (kind == MediaTypes::Kind::Dvd || kind == MediaTypes::Kind::Avchd)
        return -1;
    return TBurnRoad::FilesToVerify();
}
