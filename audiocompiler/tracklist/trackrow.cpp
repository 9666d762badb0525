#include "audiocompiler/tracklist/trackrow.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>

#include "audiocompiler/tracklist/tracktexts.h"

namespace TrackRow {

void SetUpList(QTreeWidget &list)
{
    list.setColumnCount(ColumnCount);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setRootIsDecorated(false);
    list.setAllColumnsShowFocus(true);
    list.setFrameShape(QFrame::NoFrame);
    const int widths[] = {280, 200, 100, 250};
    for (int c = 0; c < ColumnCount; ++c) {
        if (c < 4)
            list.setColumnWidth(c, widths[c]);
        else
            list.setColumnHidden(c, true);
    }
}

QString text(const QTreeWidgetItem &row, Text t)
{
    return row.text(ColumnOf(t));
}

void setText(QTreeWidgetItem &row, Text t, const QString &value)
{
    row.setText(ColumnOf(t), value);
}

long long seconds(const QTreeWidgetItem &row, Text t)
{
    return TrackTexts::SecondsOf(text(row, t));
}

namespace {
// Beside the texts, where the row keeps its region and its pregap from
// another file.
constexpr int RegionRole = Qt::UserRole + 1;
constexpr int GapRole = Qt::UserRole + 2;
} // namespace

std::optional<Region> region(const QTreeWidgetItem &row)
{
    const QVariantList v = row.data(0, RegionRole).toList();
    if (v.size() != 3)
        return std::nullopt;
    return Region{v[0].toLongLong(), v[1].toLongLong(), v[2].toLongLong()};
}

void setRegion(QTreeWidgetItem &row, const Region &r)
{
    row.setData(0, RegionRole, QVariantList{r.first, r.pregap, r.sectors});
}

std::optional<Gap> gap(const QTreeWidgetItem &row)
{
    const QVariantList v = row.data(0, GapRole).toList();
    if (v.size() != 6)
        return std::nullopt;
    return Gap{v[0].toString(), v[1].toLongLong(), v[2].toLongLong(), v[3].toLongLong(), v[4].toString(), v[5].toLongLong()};
}

void setGap(QTreeWidgetItem &row, const Gap &g)
{
    row.setData(0, GapRole, QVariantList{g.path, g.first, g.silentPregap, g.silentPostgap, g.tailPath, g.tailSectors});
}

QTreeWidgetItem *Append(QTreeWidget &list, const NewTrack &track)
{
    auto *row = new QTreeWidgetItem;
    row->setText(0, QFileInfo(track.path).fileName());
    setText(*row, Label, QStringLiteral("%1").arg(list.topLevelItemCount() + 1, 2, 10, QLatin1Char('0')));
    setText(*row, Length, TrackTexts::FormatTrackTime(track.seconds));
    setText(*row, Source, track.path);
    setText(*row, Seconds, QString::number(track.seconds));
    setText(*row, Performer, track.performer);
    setText(*row, Title, track.title);
    setText(*row, Pause, QString::number(track.pause));
    setText(*row, Bits, QStringLiteral("16"));
    setText(*row, EngineSource, track.path);
    list.addTopLevelItem(row);
    return row;
}

void RenumberTracks(QTreeWidget &list)
{
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QTreeWidgetItem &row = *list.topLevelItem(i);
        setText(row, Label, TrackTexts::NumberLabel(i + 1, text(row, Performer), text(row, Title)));
    }
}

} // namespace TrackRow
