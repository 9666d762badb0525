#pragma once
// The media disc program's main window: an MP3 disc, a video DVD or an
// AVCHD/BDMV disc compiled with the data disc program's editing and burned
// on its road (TMediaRoad). The compilation type comes from the command
// line and is fixed for the process (mediatypes.h): it decides the title,
// the disc sizes, the engine project of a new compilation, the name length,
// the size estimate and the write speeds offered without a disc.
//
// The video DVD's own steps are in tfrm_main_video.cpp: the mode chosen for
// every new video DVD compilation, the conversion before the project is
// built, and the converted file that replaces a source in the project.
// User-interface thread only.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "datacompiler/disccompilation/tdisccompilationwindow.h"
#include "common/prepare/preparewalk.h"
#include "mediacompiler/videodvd/videopairs.h"
#include "mediacompiler/vivarrow/mediatypes.h"

class TMediaRoad;

class Tfrm_Main : public TDiscCompilationWindow
{
    Q_OBJECT

public:
    explicit Tfrm_Main(QWidget *parent = nullptr);
    ~Tfrm_Main() override;

    // Video conversion: the sources of the burn run (Videos.lst_Source) and
    // the converted files that replace them (Videos.lst_Convert).
    VideoPairs Videos;
    // The video DVD mode chose "Convert files and burn".
    bool bool_ConvertDVD = false;
    // The conversion of this burn run was cancelled or failed.
    bool bool_ConvertErr = false;
    // The conversion has run in this burn run (later copies burn its files).
    bool bool_Converted = false;

    MediaTypes::Kind Kind() const { return MediaTypes::KindOf(CompilationType); }

    SuiteProgram SettingsProgram() const override { return SuiteProgram::Media; }
    void StartUp() override;
    // A new compilation with the engine project of the compilation type; a
    // video DVD asks for its mode first.
    void StartNewCompilation() override;
    // The Options command: this program's Options dialog (the DVD-Video
    // page only for a converting video DVD), then the options to the engine.
    void Options1Click() override;
    // Hands the burn settings to the engine without touching the project
    // type, the ISO level or the file systems, and sets the name length of
    // the compilation type.
    bool ApplyOptions(const std::function<void(const QString &)> &refuse = {});

    // --- Video DVD (tfrm_main_video.cpp) --------------------------------------
    // Asks how the video DVD is made and sets the engine project, the
    // conversion flag and, for a VIDEO_TS folder, the drop list.
    void ChooseVideoMode();
    // The conversion step of a burn run, run before the project is built
    // when the mode converts; false ends the run as a failed prepare (the
    // step has logged why).
    bool ConvertVideos();
    // The converted file that replaces `source` (the item `itemName`) in the
    // engine's project.
    std::optional<SubstitutedFile> ConvertedSource(const QString &source, const QString &itemName) const;

    // --- Playlists (tfrm_main_playlist.cpp) -------------------------------------
    // Puts the files of the playlist into the drop list and lets the adding
    // road add them to the folder shown; a missing playlist does nothing.
    void LoadPlayList(const QString &FilePath);
    // Open offers playlists beside file lists in an MP3 compilation, and
    // opens a playlist as a new compilation of its files.
    QString OpenListFilter() const override;
    bool OpenOtherList(const QString &file) override;
    // One playlist dropped on an MP3 compilation adds its files.
    void drop_ListDrop() override;

    // The Prepare dialog of this program (no Cancel; converted files in
    // place of their sources).
    void RunPrepare(bool addData, std::function<void()> done);

    TMediaRoad *MediaRoad() const;

protected:
    void FormShow() override;
    bool KeepsFileSystemChoice() const override { return false; }
    bool TracksImportedItems() const override { return false; }
    bool ReplacesEmptyFoldersSilently() const override { return true; }
    std::optional<qint64> OverheadPerEntry() const override;
    int FixedSpeedRow() const override;
    Tfrm_Add::Variant AddDialogVariant() const override;

private:
    const MediaTypes::Traits &Traits() const { return MediaTypes::TraitsOf(Kind()); }
};
