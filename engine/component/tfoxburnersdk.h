#pragma once
// The burning component the programs drive (`sdk_Burner` on every main window).
//
// Threads. Calls come from the thread that owns the component (the UI
// thread) and from worker threads, one at a time, except Abort(), which may
// come from any thread while Burn() or Prepare() runs. OnProcess, OnFinalize
// and OnBurnDone are queued to the component's thread, in order and one at
// a time (a handler that runs a nested event loop sees no further engine
// event before it returns), and the engine thread never waits for them:
// progress that piles up while the window is busy is merged into one event
// with the newest values. When the engine already runs on that thread they
// are emitted directly. Erase()
// returns at once: the erase runs on its own thread and
// OnEraseDone arrives through the component's event loop, failures included.
// The arrangement comparison is called directly on the thread running
// Prepare()/Burn() and must touch no widget.
//
// Errors. Every call that succeeds sets LastError to 0; a failing one sets
// the code and a non-empty LastErrorText (codes in engine/devices/deviceerrors.h
// and engine/base/result.h; 9 = destination folder not found, 145 = not
// enough space, 175 = file too big for ISO 9660). Property reads leave it alone.
//
// Devices are numbered from 1. With EnableImageDevice the image writer is
// device 1 and the drives follow; the first character of Devices(i) is the
// drive letter. Information calls take a device index: 0 = the burn device.
//
// Drives. Listing a drive reads who it is without taking it. A drive is
// taken (opened, and locked against other programs as the system locks it)
// only while a call needs it, from Prepare until the prepared job is burned
// or dropped, while an erase runs, and while a UseDevice holder lives; it is
// given back when the last of these ends. A drive another program holds
// gives its reason (406, "in use by another program") when it is taken.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/component/backgroundrelease.h"
#include "engine/component/sdkenums.h"
#include "engine/component/sdkoptions.h"
#include "engine/component/sdkrecords.h"
#include "engine/base/result.h"
#include "engine/cd/cdtext.h"
#include "engine/devices/mediumtype.h"
#include "engine/project/civildatetime.h"

namespace corvanth::engine {
namespace cd {
struct CdWriteJob;
}
namespace image {
class SourceImage;
}
namespace cue {
struct CueSheet;
}
class Device;
class ImageBuilder;
namespace playback {
class AudioPlayer;
}
class ImageWriterDevice;
struct MediumState;
class ProjectTree;
class ProjectNode;
class SourceProbes;
struct EngineError;
struct WriteRequest;
}

// What the programs derive from a medium type code: disc class, the speed of
// 1x, the rewritable (erase offer), overwritable and appendable sets.
using TMediumTraits = corvanth::engine::MediumTraits;
// The standard disc sizes, smallest first (CD, DVD, DVD DL, BD, BD DL, BD XL
// of three and of four layers): the programs' disc-size lists.
namespace TDiscSizeRow = corvanth::engine::DiscSizeRow;

class TFoxBurnerSDK : public QObject {
    Q_OBJECT

public:
    // Handler of OnCompareFilesForArrangement: set ShouldFirstFileGoBeforeSecond
    // to true when File1's data must be written before File2's (a strict
    // "goes before" of a stable sort; false keeps the order).
    using TCompareFilesEvent = std::function<void(QObject *Sender, const TFileEntry &File1, const TFileEntry &File2,
                                                  bool &ShouldFirstFileGoBeforeSecond)>;

    explicit TFoxBurnerSDK(QObject *parent = nullptr);
    ~TFoxBurnerSDK() override;

    // --- Activation and drives
    bool Active() const { return m_active; }
    void SetActive(bool value);
    int LastError() const { return m_lastError; }
    QString LastErrorText() const { return m_lastErrorText; }
    QString GetLastErrorText() const { return m_lastErrorText; }
    bool BurningDevicesOnly() const { return m_burningDevicesOnly; }
    void SetBurningDevicesOnly(bool value);
    TASPIType InitASPIType() const { return m_initAspiType; }
    void SetInitASPIType(TASPIType value);
    TASPIType ASPIType() const { return m_aspiType; }
    void SetASPIType(TASPIType value);
    void GetDevices();
    int DeviceCount() const { return int(m_devices.size()); }
    // Why drives the system has were left out of the last scan (no
    // permission and the group that gives it, held by another program, ...),
    // one text per drive; empty when every drive could be taken.
    QStringList DeviceProblems() const { return m_deviceProblems; }
    QString Devices(int i) const;
    void GetDeviceInfo(int Device);
    TDeviceInfo DeviceInfo(int i) const;
    bool EnableImageDevice() const { return m_enableImageDevice; }
    void SetEnableImageDevice(bool value);
    bool AutoGetDeviceInfo() const { return m_autoGetDeviceInfo; }
    void SetAutoGetDeviceInfo(bool value);
    bool MediaChangeNotification() const { return m_mediaChangeNotification; }
    void SetMediaChangeNotification(bool value);
    QString TempPath() const { return m_tempPath; }
    void SetTempPath(const QString &Path);

    // --- Burn device, speed, tray
    int BurnDevice() const { return m_burnDevice; }
    void SetBurnDevice(int Device);
    int GetBurnDevice();
    // KB/s; -1 asks for the fastest, reading gives the speed settled on.
    int BurnSpeed() const { return m_burnSpeed; }
    void SetBurnSpeed(int Speed);
    int GetBurnSpeed();
    // Whole "N" + "x" in the unit of the medium in the burn device.
    QString SpeedToText(int Speed);
    void UnlockDevice(int Device);
    void EjectDevice(int Device);
    // Takes the device at DeviceIndex (0 = the burn device) until the
    // returned holder is dropped, so that a disc reading of many calls takes
    // the drive once. Null (LastError set) when it cannot be taken.
    std::shared_ptr<void> UseDevice(int DeviceIndex);

    // --- Medium, session and track information
    // The row of the medium-traits table for a code (codes outside it: the
    // row of mtcUnknown).
    static const TMediumTraits &MediumTraits(int MediumTypeCode);
    // The standard disc size (TDiscSizeRow) of a medium of this code and
    // MediumSize bytes in all, TDiscSizeRow::None for media of none; the
    // bytes of a standard size; the recording layers of such a medium.
    static int StandardDiscSize(int MediumTypeCode, qint64 MediumSize);
    static qint64 StandardDiscBytes(int Row);
    static int DiscLayers(int MediumTypeCode, qint64 MediumSize);
    void GetMediumInformation(int DeviceIndex);
    const TMediumInfo &MediumInformation() const { return m_mediumInfo; }
    void GetSessionInformation(int DeviceIndex, int Session);
    const TSessionInfo &SessionInformation() const { return m_sessionInfo; }
    void GetTrackInformation(int DeviceIndex, int Track);
    const TTrackInfo &TrackInformation() const { return m_trackInfo; }
    int ReadDevice() const { return m_readDevice; }
    void SetReadDevice(int Device);
    // CD-Text of every track (index 0 = track 1).
    QVector<TCDTextTrack> ReadCDText(int DeviceIndex);
    bool GetUDFVolumeInformation();
    bool GetISOVolumeInformation();
    const TVolumeInfo &UDFVolumeInformation() const { return m_udfVolume; }
    const TVolumeInfo &ISOVolumeInformation() const { return m_isoVolume; }

    // --- Project
    TProjectType ProjectType() const { return m_projectType; }
    void SetProjectType(TProjectType value);
    int SessionToContinue() const { return m_sessionToContinue; }
    void SetSessionToContinue(int Session);
    int DiskSession() const { return m_diskSession; }
    void SetDiskSession(int value);
    QVector<TFileEntry> LoadDirectory(const QString &Path);
    int DirectoryCount() const { return m_directoryCount; }
    void ClearAll();
    void CreateDir(const QString &Dir, const QString &DestinationPath);
    bool AddFile(const QString &SourceFilePath, const QString &DestinationPath, const QString &FileName,
                 bool VideoFile = false, TSavePath SavePath = spNone);
    // The sources (as UTF-8 paths) the next AddFile calls will name, in that
    // order, so that they are probed ahead on a few threads: `Next` gives
    // the next one or false at the end, on those threads, one call at a
    // time, until the list is dropped. AddFile accepts and refuses every
    // file as it would without; an empty function, ClearAll and Prepare
    // drop what is left.
    void ExpectSources(std::function<bool(std::string &path)> Next);
    void SetFileAttr(const QString &FilePath, TFileAttributes Attributes);
    void SetFileUserParam(const QString &FilePath, int UserParam);
    void SetFileTimes(const QString &FilePath, const QDateTime &CreationTime, const QDateTime &ModificationTime,
                      const QDateTime &AccessTime);
    // CreateDir, AddFile and SetFileTimes for a walk that holds its texts as
    // UTF-8 and hands over the same dates many times: nothing is converted
    // on the way, and TimesOf takes the dates apart once.
    void CreateDirUtf8(std::string_view Dir, std::string_view DestinationPath);
    bool AddFileUtf8(std::string SourceFilePath, std::string_view DestinationPath, std::string_view FileName);
    void SetFileTimesUtf8(std::string_view FilePath, const corvanth::engine::FileTimes &Times);
    static corvanth::engine::FileTimes TimesOf(const QDateTime &CreationTime, const QDateTime &ModificationTime,
                                               const QDateTime &AccessTime);
    void RemoveFile(const QString &FileName, const QString &Folder);
    void RemoveDir(const QString &Path);
    void RenameFile(const QString &OldPath, const QString &NewPath);
    void RenameDir(const QString &OldPath, const QString &NewPath);

    // --- Prepare, burn, image writing
    // Builds the job; LastError 145 / 175 / 409 (Abort from another thread
    // while it runs) / other. Raises no OnProcess.
    void Prepare();
    // Writes the prepared job on the calling thread; ends with exactly one OnBurnDone.
    void Burn();
    bool BurnISO(const QString &FilePath);
    // Stops a running Burn(); it then ends with OnBurnDone carrying an error text.
    void Abort();
    // Runs `fn` on the component's thread after every event queued before
    // this call has been handled (a worker's "I am done" that must not
    // overtake its burn-done). Any thread; from the component's own thread
    // `fn` runs at once.
    void RunAfterEvents(std::function<void()> fn);
    bool SetImageFilePath(const QString &Path);
    bool SetRawDataFile(const QString &DataFile);
    bool AddRawTrack(int Number, int Index, TRawwriteTrackFormat Format, TRawwriteDataTypeFlags DataTypeMask,
                     TRawwriteDataTypeFlags IgnoreDataMask, qint64 StartAddress, qint64 Length, qint64 Offset);

    // --- Erase and session closing
    void Erase(bool Fast, bool EjectAfterErase);
    // Cancels the erase the last Erase started and waits for its end, at
    // most as long as the component's end does. True when there was one:
    // `Error` is then its outcome as OnEraseDone tells it (empty: erased),
    // or why it is not known. Its outcome is given once.
    bool StopErase(QString &Error);
    bool CloseSession(int Device);

    // --- Audio
    bool LoadBassPlugin(const QString &FileName);
    int GetPlayTime(const QString &FileName);
    // Whether an audio CD of `Tracks` tracks takes one more (a CD holds 99);
    // when not, LastError and its text say so, as AddFile would. Asking
    // costs nothing: a list can be refused before its files are opened.
    bool AudioTrackFits(int Tracks);
    // Plays a file through the desktop's sound output on a thread of its
    // own and returns at once; a playback running already is ended first.
    // False (LastError set, the running playback left alone) when the file
    // cannot be decoded. Without a sound device the playback is silent but
    // lasts as long as the music.
    bool PlayAudioFile(const QString &FileName);
    void AudioFileStop();
    // From PlayAudioFile until the music has been played or AudioFileStop.
    bool AudioPlaying() const;
    bool WriteCDTextInUnicode() const { return m_cdTextUnicode; }
    void SetWriteCDTextInUnicode(bool value);
    bool SetAudioFileProperty(const QString &SourceFilePath, const QString &Title, const QString &Performer,
                              const QString &SongWriter, const QString &Composer, const QString &Arranger,
                              const QString &Message, const QString &MCN_ISRC, int Pause,
                              const QStringList &Indexes);
    // Makes a track ("01", ...) a region of its file, as a cue sheet's track
    // of an album held in one file is: counted in CD sectors (1/75 s) of
    // the decoded audio, it begins at FirstSector, its first PregapSectors
    // are its pregap (after the generated pause), and Sectors follow from
    // its index 1 on (-1: to the end of the file). Checked against the
    // decoded file by Prepare.
    bool SetAudioFileRegion(const QString &Track, qint64 FirstSector, qint64 PregapSectors, qint64 Sectors);
    // Gives a track ("01", ...) the gaps a cue sheet gives it beyond its
    // own file, to the sector: a pregap that lies in another file, as a
    // ripper's sheet with the gaps appended to the track before writes it
    // (the decoded audio of GapFilePath from FirstSector to its end comes
    // before the track's own audio; none when GapFilePath is empty),
    // SilentPregap sectors of silence before that (a PREGAP, after the
    // generated pause) and SilentPostgap sectors of silence after the track
    // (a POSTGAP); and the first TailSectors of TailFilePath after the
    // track's own audio (a sheet's track runs on to the next track's INDEX
    // 01 in the next file when that track gives no INDEX 00 there). Checked
    // against the decoded files by Prepare.
    bool SetAudioFileGap(const QString &Track, const QString &GapFilePath, qint64 FirstSector,
                         qint64 SilentPregap = 0, qint64 SilentPostgap = 0, const QString &TailFilePath = {},
                         qint64 TailSectors = 0);

    // --- Option objects
    TBurningOptions &Options() { return m_options; }
    TISOInfo &ISOInfo() { return m_isoInfo; }
    TUDFOptions &UDFOptions() { return m_udfOptions; }
    TBootInfo &BootInfo() { return m_bootInfo; }

    // --- Arrangement comparison (called on the engine thread, see above)
    void SetOnCompareFilesForArrangement(TCompareFilesEvent handler) { m_compareFiles = std::move(handler); }
    const TCompareFilesEvent &OnCompareFilesForArrangement() const { return m_compareFiles; }

Q_SIGNALS:
    // During Burn only. The first one carries the full ImageSize with
    // BytesWritten 0. Percent and DeviceBuffer are 0..100; Cache is the image
    // buffer's fill level.
    void OnProcess(QObject *Sender, float Percent, float DeviceBuffer, float Cache, double BytesWritten,
                   double ImageSize);
    // All data is written; the session is being closed. Once per burn, before OnBurnDone.
    void OnFinalize(QObject *Sender);
    // Exactly once per started Burn/BurnISO; Error empty = success.
    void OnBurnDone(QObject *Sender, const QString &Error);
    // End of Erase; Error empty = success.
    void OnEraseDone(QObject *Sender, const QString &Error);

private:
    class BurnObserver;
    friend class BurnObserver;

    void succeed();
    void fail(int code, const QString &text);
    void fail(const corvanth::engine::EngineError &error);
    // A failure of Prepare's steps; a cancel is reported as an abort.
    void failPrepare(const corvanth::engine::EngineError &error);
    bool requireActive();
    // Lists the devices without taking them; explicitScan is GetDevices (a
    // rescan the user asked for).
    void enumerate(bool explicitScan);
    // Forgets the listed devices.
    void dropDevices();

    // Device by 1-based number, as listed, not taken; null (LastError set).
    std::shared_ptr<corvanth::engine::Device> listedDevice(int number);
    // Device by 1-based number, taken for as long as the caller keeps the
    // pointer; null (LastError set).
    std::shared_ptr<corvanth::engine::Device> deviceAt(int number);
    // 0 = the burn device.
    std::shared_ptr<corvanth::engine::Device> deviceForIndex(int deviceIndex);
    // The medium in that device into *medium; false (LastError set) when
    // there is no such device or its medium cannot be read.
    bool mediumForIndex(int deviceIndex, corvanth::engine::MediumState *medium,
                        std::shared_ptr<corvanth::engine::Device> *device = nullptr);
    int mediumTypeOfBurnDevice();

    // Runs f on the component's thread: directly when already there, else
    // queued without waiting (f must own what it uses). Queued events are
    // delivered in order and one at a time (deliverEvents).
    void post(std::function<void()> f);
    void deliverEvents();
    void finishBurn(const QString &error);
    TFileEntry entryOf(const corvanth::engine::ProjectNode &node) const;
    // Opens session SessionToContinue with the file system of the project
    // type and makes its tree the project (imported files keep their extents).
    void importSession();
    // Imported files whose data lies at or after startLba would be overwritten
    // by a session written there (overwritable media are rewritten from their
    // start): their bytes are copied aside first and written anew.
    corvanth::engine::Result<void> keepImportedDataFrom(int64_t startLba);
    QString readVolumeLabel(unsigned fileSystemFlag, bool &found);
    // Audio projects: a file becomes the next track "01", "02", ...
    bool addAudioTrack(const QString &SourceFilePath);
    // The project key of an audio track named "01", "\\01", ...; fails (and
    // says why) when there is no such track. Drops a prepared job.
    std::optional<std::string> audioTrackKey(const QString &Track);
    void prepareAudio(std::shared_ptr<corvanth::engine::Device> device);

    bool m_active = false;
    int m_lastError = 0;
    QString m_lastErrorText;
    bool m_burningDevicesOnly = true;
    TASPIType m_initAspiType = atInternal;
    TASPIType m_aspiType = atInternal;
    bool m_enableImageDevice = false;
    bool m_autoGetDeviceInfo = false;
    bool m_mediaChangeNotification = false;
    QString m_tempPath;

    std::vector<std::shared_ptr<corvanth::engine::Device>> m_devices;
    std::shared_ptr<corvanth::engine::ImageWriterDevice> m_imageWriter;
    QVector<TDeviceInfo> m_deviceInfos;
    QStringList m_deviceProblems;
    int m_burnDevice = 1;
    int m_burnSpeed = -1;
    int m_readDevice = 0;

    TMediumInfo m_mediumInfo;
    TSessionInfo m_sessionInfo;
    TTrackInfo m_trackInfo;
    TVolumeInfo m_udfVolume;
    TVolumeInfo m_isoVolume;

    TProjectType m_projectType = ptNone;
    int m_sessionToContinue = -1;
    int m_diskSession = 0;
    int m_directoryCount = 0;
    // Declared before the project: it outlives what it frees.
    corvanth::engine::BackgroundRelease m_release;
    std::unique_ptr<corvanth::engine::ProjectTree> m_tree;
    std::unique_ptr<corvanth::engine::SourceProbes> m_probes;

    // The job Prepare built; Burn consumes it.
    struct PreparedJob;
    std::unique_ptr<PreparedJob> m_job;
    corvanth::engine::Result<void> burnAudio(PreparedJob &job);
    // Prepare's end for sessions written through the CD layer: placed on
    // the CD in the drive (fromDiscStart: only at LBA 0), sized, kept as the job.
    void prepareCdJob(const std::shared_ptr<corvanth::engine::Device> &device, corvanth::engine::cd::CdWriteJob cdJob,
                      const QString &kind, bool fromDiscStart);
    // CUE projects (tfoxburnersdk_cue.cpp): the sheet AddFile read, and its
    // session placed on the CD by Prepare.
    std::unique_ptr<corvanth::engine::cue::CueSheet> m_cueSheet;
    bool addCueSheet(const QString &SourceFilePath);
    void prepareCue(const std::shared_ptr<corvanth::engine::Device> &device);
    // Raw projects (tfoxburnersdk_raw.cpp).
    struct RawProject;
    std::unique_ptr<RawProject> m_raw;
    void clearRawProject();
    // Opens a source image into `into` (emptied on a failure, LastError set).
    bool openRawImage(const QString &path, std::shared_ptr<corvanth::engine::image::SourceImage> &into);
    void prepareRaw(const std::shared_ptr<corvanth::engine::Device> &device);
    // A raw image of one MODE1 data track on a DVD or BD: a data session.
    void prepareRawDataSession(const std::shared_ptr<corvanth::engine::Device> &device);
    // The opened image as the medium of device 1 (false when device 1 is a drive).
    bool sourceImageMedium(int deviceIndex, corvanth::engine::MediumState *medium) const;
    corvanth::engine::Result<void> burnImage(PreparedJob &job);
    corvanth::engine::WriteRequest writeRequest(const PreparedJob &job) const;
    std::atomic<bool> m_abort{false};
    // Engine events waiting for the component's thread, and whether one is
    // being delivered there now.
    std::mutex m_eventMutex;
    std::deque<std::function<void()>> m_events;
    bool m_delivering = false;
    std::atomic<bool> m_burning{false};
    // Burn and BurnISO calls running on a worker; the destructor stops them
    // and waits until none is inside the component any more.
    std::mutex m_burnCallMutex;
    std::condition_variable m_burnCallEnded;
    int m_burnCalls = 0;
    struct BurnCall {
        explicit BurnCall(TFoxBurnerSDK &sdk);
        ~BurnCall();
        TFoxBurnerSDK &sdk;
    };

    // What the erase thread shares with the component; it outlives a
    // component that stopped waiting for the thread.
    struct EraseJob {
        std::atomic<bool> cancel{false};
        std::mutex mutex;
        std::condition_variable doneChanged;
        bool done = false;
        bool ownerGone = false;
        QString error;
    };
    // Cancels the erase and waits for its end, bounded; `leaving` gives it
    // up when it does not end in time. True when it ended.
    bool EndErase(bool leaving, QString *error);
    static constexpr std::chrono::seconds kEraseStopWait{10};
    std::shared_ptr<EraseJob> m_eraseJob;
    std::thread m_eraseThread;
    std::atomic<bool> m_erasing{false};

    bool m_cdTextUnicode = false;
    std::unique_ptr<corvanth::engine::playback::AudioPlayer> m_player;
    // What SetAudioFileProperty gave the disc ("\") and each track ("01", ...).
    struct AudioProps {
        corvanth::engine::cd::CdTextEntry text;
        std::string code; // MCN of the disc, ISRC of a track
        int pause = 2;    // seconds before the track
    };
    std::map<std::string, AudioProps> m_audioProps;
    struct AudioRegion {
        int64_t first = 0;   // sectors into the decoded file
        int64_t pregap = 0;  // of them, before index 1
        int64_t sectors = -1; // from index 1; -1: to the file's end
    };
    std::map<std::string, AudioRegion> m_audioRegions;
    struct AudioGap {
        std::string path;  // empty: no pregap from a file
        int64_t first = 0; // sectors into the decoded file
        int64_t silentPregap = 0;
        int64_t silentPostgap = 0;
        std::string tailPath; // empty: the track ends in its own file
        int64_t tailSectors = 0;
    };
    std::map<std::string, AudioGap> m_audioGaps;

    TBurningOptions m_options;
    TISOInfo m_isoInfo;
    TUDFOptions m_udfOptions;
    TBootInfo m_bootInfo;
    TCompareFilesEvent m_compareFiles;
};
