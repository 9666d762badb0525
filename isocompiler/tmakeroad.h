#pragma once
// The ISO maker's job on the shared job road, composing the compilation's
// project (options, project type, Prepare dialog, the files line) as the
// data disc road does: the Make command's checks with the image file dialog
// and the room on its volume, and what an image job writes into the log
// instead of a disc's lines. The engine writes the image with its ordinary
// Burn, as the image writer is the burn device; there is no drive to read,
// speed, release or verify.
//
// A collaborator of the program's main window, which forwards its Make,
// Advance and Cancel commands and its close query here. User-interface
// thread only.
#include <QString>

#include "common/jobroad/tjobroad.h"
#include "datacompiler/burnroad/compilationproject.h"

class Tfrm_Main;

class TMakeRoad : public TJobRoad
{
    Q_OBJECT

public:
    explicit TMakeRoad(Tfrm_Main &window);
    ~TMakeRoad() override;

    // The image file of the job (the file dialog's name, or the command
    // line's).
    QString ImageFile;

    // The Make command: the boot image, the empty compilation, the file
    // dialog and the room for the image, then the job.
    void btn_MakeClick();
    // The command line's image file: only the room for it is checked.
    void MakeFromCommandLine(const QString &FileName);

protected:
    bool ApplyJobOptions() override
    {
        return m_project.ApplyOptions([this](const QString &why) { ShowRefusal(why, true); });
    }
    bool PreBurnCheck() override;
    void BeginCopy() override;
    BuildFailure BuildProject() override { return {}; }
    bool StartPreparing(std::function<void()> ended) override
    {
        m_project.StartPrepare(std::move(ended));
        return true;
    }
    void StopPreparing() override { m_project.StopPrepare(); }
    BuildFailure AfterPrepare() override { return m_project.PrepareOutcome(); }
    QString FirstProgressLine(double ImageSize) override { return m_project.FilesLine(ImageSize); }
    bool WritesToDrive() const override { return false; }
    QString TargetLine() override;
    QString HeaderLine() override;
    QString WritingText() override;
    QString ProgressCaption() override;
    QString CopyLine() override { return QString(); }
    QString OutcomeLine(const QString &Error) override;
    QString CompletedBeforeCancelLine() override;
    void AddFooter() override;

private:
    // The room on the image's volume; false after the warning.
    bool RoomForImage(const QString &FileName);

    Tfrm_Main &m_window;
    CompilationProject m_project;
    // The command line names the image; the Make command asks for it.
    QString m_commandLineImage;
    // This copy's image replaced the file: until then a file of its name is
    // an older one, whose size the footer must not give as the image's.
    bool m_imageWritten = false;
};
