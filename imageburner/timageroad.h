#pragma once
// The image burner's job: one image file per copy, by one of three roads
// chosen by its extension. An ISO image is written whole by the engine's
// ISO burner on the burn worker; a CUE sheet (or the BIN beside one) is
// added to a CUE project; any other image is opened by the engine as a raw
// image, its sessions and tracks read back and declared as raw tracks.
// The check before each copy asks for a disc that can take the image.
//
// User-interface thread, like the road it derives from.
#include <QString>

#include <functional>

#include "common/jobroad/tjobroad.h"
#include "imageburner/imagedecisions.h"
#include "imageburner/imagefile.h"

class QLineEdit;

class TImageRoad : public TJobRoad
{
    Q_OBJECT

public:
    struct ImageParts
    {
        QLineEdit *txt_Image = nullptr;
        const QString *str_MB = nullptr;
        const QString *str_GB = nullptr;
        // The open dialog of an empty path box; LoadImage with the choice.
        std::function<void()> ChooseImage;
    };

    TImageRoad(TMainWindowBase &window, const Parts &parts, const ImageParts &image);

    // The image of the running copy, copied from the path box when the copy
    // started; the worker reads only this.
    QString ImagePath() const { return m_imagePath; }

protected:
    bool ApplyJobOptions() override;
    bool PreBurnCheck() override;
    void BeginCopy() override;
    QString HeaderLine() override;
    QStringList MoreHeaderLines() override;
    BuildFailure BuildProject() override;
    // A sheet's or a raw image's Prepare in the prepare dialog, opened
    // without a loop of its own; the engine's LastError tells the outcome.
    bool StartPreparing(std::function<void()> ended) override;
    void StopPreparing() override;
    BuildFailure AfterPrepare() override;
    std::function<void()> BurnWork() override;
    QString FirstProgressLine(double ImageSize) override;
    // The window closes once a read-back stopped by its close has ended.
    bool CloseAfterStoppedReadBack() const override { return true; }
    // A failed or cancelled copy gets no footer and keeps the disc in.
    bool QuietAfterFailure() const override { return true; }

private:
    BuildFailure BuildCueProject();
    BuildFailure BuildRawProject();
    // The engine's error as the failure's reason: 145 in words, any other
    // code with its number and text.
    QString EngineErrorReason() const;
    BuildFailure Failure(const QString &reason) const;
    // Fills an image's tracks from the engine's read device (the image).
    bool ReadImageTracks(QVector<ImageDecision::RawTrack> &tracks);

    ImageParts m_image;
    QString m_imagePath;
    ImageFile::Kind m_kind = ImageFile::Kind::Iso;
};
