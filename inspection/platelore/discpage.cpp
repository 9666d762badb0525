// The disc page: the tree of sessions, tracks, file systems and CD-Text,
// the facts list and the usage gauge, each line also in the summary.
#include "inspection/platelore/tfrm_main.h"

#include <QCoreApplication>
#include <QTreeWidget>

#include "common/drives/discfacts.h"
#include "common/lang/language.h"
#include "common/progresswheel/tprogresswheel.h"
#include "engine/component/tfoxburnersdk.h"

namespace {

QString megabytes(qint64 sectors)
{
    // Counts 2048-byte sectors, so the megabytes are for the sectors' bytes.
    return QString::number(WholeMegabytes(double(sectors) * 2048)) + QLatin1Char(' ') + GetLangString("Strings2", "MB", "MB");
}

// "4,483 MB (4,700,372,992 bytes)".
QString sizeText(qint64 bytes)
{
    return GroupedNumber(WholeMegabytes(double(bytes))) + QLatin1Char(' ') + GetLangString("Strings2", "MB", "MB")
        + QStringLiteral(" (") + GroupedNumber(bytes) + QLatin1Char(' ') + GetLangString("Strings2", "Bytes", "bytes")
        + QLatin1Char(')');
}

// CD-Text of the disc, read once per rebuild and only for a disc with
// audio tracks; empty when the engine cannot deliver it.
class CDTextCache
{
public:
    explicit CDTextCache(TFoxBurnerSDK &sdk) : m_sdk(sdk) {}

    QString label(int track)
    {
        // The flag is set before reading, so a failed read is never retried. An engine error or an
        // exception leaves an empty list, and every label is then empty.
        if (!m_read) {
            m_read = true;
            try {
                m_tracks = m_sdk.ReadCDText(0);
                if (m_sdk.LastError() != 0)
                    m_tracks.clear();
            } catch (...) {
                m_tracks.clear();
            }
        }
        // Tracks are numbered from 1: track 3 reads m_tracks[2], and any number outside the list
        // gives an empty label.
        if (track < 1 || track > m_tracks.size())
            return QString();
        const TCDTextTrack &t = m_tracks[track - 1];
        // With a blank performer only the title is shown; otherwise the result is "Performer -
        // Title".
        return t.Performer.trimmed().isEmpty() ? t.Title : t.Performer + QStringLiteral(" - ") + t.Title;
    }

private:
    TFoxBurnerSDK &m_sdk;
    bool m_read = false;
    QVector<TCDTextTrack> m_tracks;
};

} // namespace

// The image index is used unchecked.
QTreeWidgetItem *Tfrm_Main::AddNode(QTreeWidgetItem *parent, const QString &text, int image)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv_Disc);
    node->setText(0, text);
    node->setIcon(0, (*ImageList)[image]);
    QString line = text;
    // Each ancestor adds one '-', and any child also gets a leading space. The root line is plain,
    // a session reads " -Session 1…", and a track reads " --Track 1…".
    for (QTreeWidgetItem *up = parent; up; up = up->parent())
        line.prepend(QLatin1Char('-'));
    AddSummaryLine(parent ? QLatin1Char(' ') + line : line);
    return node;
}

void Tfrm_Main::RefreshPlatelore()
{
    lw_Info->clear();
    tv_Disc->clear();
    prg_Data->setPosition(0);
    // Cleared first so that a failed read leaves UpdateSize using the medium's own used size.
    dbl_SessionBytes = 0;
    TFoxBurnerSDK &sdk = *sdk_Burner;

    const DiscFacts facts = ReadDiscFacts(sdk);
    dbl_SessionBytes = double(facts.SessionBytes);
    QTreeWidgetItem *root = AddNode(nullptr, facts.IsAudioCD() ? QStringLiteral("Audio CD") : DiscType(),
                                    facts.IsAudioCD() ? 4 : 0);
    const QString session = GetLangString("v2.3.0", "Session", "Session");
    const QString track = GetLangString("v2.3.0", "Track", "Track");
    CDTextCache cdText(sdk);
    for (const DiscSessionFacts &s : facts.Sessions) {
        QTreeWidgetItem *sessionNode =
            AddNode(root, session + QLatin1Char(' ') + QString::number(s.Number) + QStringLiteral(": ")
                              + megabytes(s.Info.SessionSize) + QStringLiteral(", LBA: ") + QString::number(s.Info.StartLBA),
                    1);
        for (const DiscTrackFacts &t : s.Tracks) {
            const QString head = track + QLatin1Char(' ') + QString::number(t.Number) + QStringLiteral(": ")
                + megabytes(t.Info.Size) + QStringLiteral(", LBA: ") + QString::number(t.Info.StartLBA);
            if (t.Info.Format == tftAudio) {
                QTreeWidgetItem *node = AddNode(sessionNode, head, 3);
                // CD-Text is asked for only from audio tracks, so a disc without them never reads
                // it.
                const QString label = cdText.label(t.Number);
                if (!label.trimmed().isEmpty())
                    AddNode(node, label, 8);
                continue;
            }
            QTreeWidgetItem *node =
                AddNode(sessionNode, head + (t.Info.Format == tftDataMode2 ? QStringLiteral(", MODE2") : QStringLiteral(", MODE1")), 2);
            const TFileSystemTypes fs = t.Info.FileSystem;
            if (fs.testFlag(fstBootable))
                AddNode(node, GetLangString("v3.0", "Bootable", "Bootable"), 5);
            if (fs.testFlag(fstUDF))
                AddNode(node, QStringLiteral("UDF"), 6);
            if (fs.testFlag(fstISO9660))
                AddNode(node, fs.testFlag(fstJoliet) ? QStringLiteral("ISO9660 + Joliet") : QStringLiteral("ISO9660"), 7);
        }
    }
    tv_Disc->expandAll();

    const QList<DiscInfoRow> rows = DiscInfoRows(facts, DiscType(), &sizeText);
    for (const DiscInfoRow &row : rows) {
        auto *item = new QTreeWidgetItem(lw_Info);
        item->setText(0, row.Caption);
        item->setText(1, row.Value);
        // The sessions row is for the eye only.
        if (&row != &rows.last())
            AddSummaryLine(row.Caption + QStringLiteral(": ") + row.Value);
    }
    lw_Info->resizeColumnToContents(0);
    // The caption column gets at least 100 pixels, otherwise its content width plus 8.
    lw_Info->setColumnWidth(0, std::max(100, lw_Info->columnWidth(0) + 8));
    UpdateSize();
    // Lets the filled lists and gauge repaint before returning.
    QCoreApplication::processEvents();
}

void Tfrm_Main::UpdateSize()
{
    const TMediumInfo &medium = sdk_Burner->MediumInformation();
    const qint64 total = medium.MediumSize / 1048576;
    // Session bytes win when positive. For example, 4,700,372,992 total bytes gives 4482 MB, and
    // 2,147,483,648 used bytes gives 2048 MB. That is 45.69, which is truncated to 45%. A zero
    // total shows 0%.
    const double usedBytes = dbl_SessionBytes > 0 ? dbl_SessionBytes : double(medium.MediumUsedSize);
    const qint64 used = qint64(usedBytes / 1048576);
    const int percent = total != 0 ? int(double(used) / double(total) * 100) : 0;
    prg_Data->setToolTip(QString::number(percent) + QLatin1Char('%'));
    prg_Data->setPosition(percent);
}
