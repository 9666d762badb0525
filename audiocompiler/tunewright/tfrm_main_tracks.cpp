// The track list's commands: selection, moves, sorts, removal, the length
// meter, copying the list as text and starting a new compilation.
#include "audiocompiler/tunewright/tfrm_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "audiocompiler/tracklist/trackrow.h"
#include "audiocompiler/tracklist/tracktexts.h"
#include "common/lang/language.h"
#include "common/progresswheel/tprogresswheel.h"
#include "common/settings/colorvalue.h"
#include "engine/component/tfoxburnersdk.h"
#include "platform/uiseam.h"

namespace {

// The length meter's colour for a compilation that does not fit.
constexpr quint32 TooLongColor = 4147676;

} // namespace

void Tfrm_Main::RenumberTracks()
{
    TrackRow::RenumberTracks(*lw_Files);
}

void Tfrm_Main::UpdateSizeMeter()
{
    pnl_Note->setVisible(lw_Files->topLevelItemCount() == 0);
    int_TotalSeconds = 0;
    for (int i = 0; i < lw_Files->topLevelItemCount(); ++i) {
        const QTreeWidgetItem &row = *lw_Files->topLevelItem(i);
        int_TotalSeconds += TrackRow::seconds(row, TrackRow::Seconds) + TrackRow::seconds(row, TrackRow::Pause);
    }
    TrackTexts::MeterTexts texts;
    texts.totalTime = str_TotalTime.isEmpty() ? texts.totalTime : str_TotalTime;
    texts.tracks = str_Tracks.isEmpty() ? texts.tracks : str_Tracks;
    texts.minAvailable = GetLangString("Strings", "MinAvailable", "min available");
    texts.minRequired = GetLangString("Strings", "MinRequired", "min required");
    const TrackTexts::Meter m =
        TrackTexts::Measure(int_TotalSeconds, lw_Files->topLevelItemCount(), cb_Disc->currentIndex(), texts);
    prg_Data->setColorDoneMax(ColorValue::toColor(m.fits ? od_Color.Color : TooLongColor));
    prg_Data->setToolTip(m.hint);
    prg_Data->setPosition(m.percent);
    lbl_Free->setText(m.freeText);
    lbl_Total->setText(m.totalText);
    QCoreApplication::processEvents();
}

std::vector<bool> Tfrm_Main::Selection() const
{
    std::vector<bool> selected(std::size_t(lw_Files->topLevelItemCount()));
    for (int i = 0; i < lw_Files->topLevelItemCount(); ++i)
        selected[std::size_t(i)] = lw_Files->topLevelItem(i)->isSelected();
    return selected;
}

void Tfrm_Main::lw_FilesSelectItem()
{
    const QList<QTreeWidgetItem *> rows = lw_Files->selectedItems();
    if (rows.isEmpty()) {
        lbl_Current->clear();
        EnableTrackCommands(false);
        lw_Files->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        return;
    }
    long long seconds = 0;
    for (const QTreeWidgetItem *row : rows)
        seconds += TrackRow::seconds(*row, TrackRow::Seconds);
    lbl_Current->setText(str_Selected + QLatin1Char(' ') + QString::number(rows.size()) + QLatin1Char(' ')
                         + (rows.size() == 1 ? str_Track : str_Tracks2) + QStringLiteral(", ")
                         + TrackTexts::FormatTrackTime(seconds) + QLatin1Char(' '));
    EnableTrackCommands(true);
    UpdateMoveButtons();
}

void Tfrm_Main::EnableTrackCommands(bool Value)
{
    for (QToolButton *button : {btn_Remove, btn_Up, btn_Down})
        button->setEnabled(Value);
    Play1->setEnabled(Value);
    Properties1->setEnabled(Value);
    if (!sdk_Burner->AudioPlaying())
        Stop1->setEnabled(Value);
}

void Tfrm_Main::UpdateMoveButtons()
{
    const int count = lw_Files->topLevelItemCount();
    if (count == 0)
        return;
    if (lw_Files->topLevelItem(0)->isSelected())
        btn_Up->setEnabled(false);
    if (lw_Files->topLevelItem(count - 1)->isSelected())
        btn_Down->setEnabled(false);
}

void Tfrm_Main::Reorder(const TrackOrder::Order &order)
{
    const std::vector<bool> selected = TrackOrder::Reordered(Selection(), order);
    const QSignalBlocker quiet(lw_Files);
    QList<QTreeWidgetItem *> rows;
    for (int i = lw_Files->topLevelItemCount(); i-- > 0;)
        rows.prepend(lw_Files->takeTopLevelItem(i));
    QList<QTreeWidgetItem *> ordered;
    for (int from : order)
        ordered.append(rows.at(from));
    lw_Files->addTopLevelItems(ordered);
    for (int i = 0; i < ordered.size(); ++i)
        ordered.at(i)->setSelected(selected[std::size_t(i)]);
    RenumberTracks();
}

void Tfrm_Main::btn_UpClick()
{
    if (lw_Files->selectedItems().isEmpty())
        return;
    Reorder(TrackOrder::MoveUp(Selection()));
    btn_Down->setEnabled(true);
    btn_Up->setEnabled(true);
    UpdateMoveButtons();
    QCoreApplication::processEvents();
}

void Tfrm_Main::btn_DownClick()
{
    if (lw_Files->selectedItems().isEmpty())
        return;
    Reorder(TrackOrder::MoveDown(Selection()));
    btn_Up->setEnabled(true);
    btn_Down->setEnabled(true);
    UpdateMoveButtons();
    QCoreApplication::processEvents();
}

void Tfrm_Main::MoveSelectedBefore(QTreeWidgetItem *target)
{
    if (!lw_Files->selectedItems().isEmpty())
        Reorder(TrackOrder::DropBefore(Selection(), target ? lw_Files->indexOfTopLevelItem(target) : -1));
    RenumberTracks();
    lw_FilesSelectItem();
    QCoreApplication::processEvents();
}

void Tfrm_Main::lw_FilesColumnClick(int Column)
{
    if (!TrackOrder::ClickColumn(Sort, Column))
        return;
    std::vector<TrackOrder::Keys> keys;
    for (int i = 0; i < lw_Files->topLevelItemCount(); ++i) {
        const QTreeWidgetItem &row = *lw_Files->topLevelItem(i);
        keys.push_back({row.text(0), TrackRow::seconds(row, TrackRow::Seconds), TrackRow::text(row, TrackRow::Source)});
    }
    Reorder(TrackOrder::SortBy(keys, Sort.column, Sort.descending));
    const int count = lw_Files->topLevelItemCount();
    if (count > 0) {
        if (lw_Files->topLevelItem(0)->isSelected()) {
            btn_Up->setEnabled(false);
            btn_Down->setEnabled(true);
        }
        if (lw_Files->topLevelItem(count - 1)->isSelected()) {
            btn_Down->setEnabled(false);
            btn_Up->setEnabled(true);
        }
    }
    TrackUp1->setEnabled(btn_Up->isEnabled());
    TrackDown1->setEnabled(btn_Down->isEnabled());
}

void Tfrm_Main::btn_RemoveClick()
{
    const QList<QTreeWidgetItem *> rows = lw_Files->selectedItems();
    if (rows.isEmpty())
        return;
    for (QTreeWidgetItem *row : rows)
        delete row;
    RenumberTracks();
    UpdateSizeMeter();
    lw_FilesSelectItem();
}

void Tfrm_Main::SelectAll1Click()
{
    lw_Files->selectAll();
}

void Tfrm_Main::Copytracklisttoclipboard1Click()
{
    Memo1->clear();
    QStringList lines;
    for (int i = 0; i < lw_Files->topLevelItemCount(); ++i) {
        const QTreeWidgetItem &row = *lw_Files->topLevelItem(i);
        lines << TrackTexts::ClipboardLine(i + 1, TrackRow::text(row, TrackRow::Performer),
                                           TrackRow::text(row, TrackRow::Title), row.text(0));
    }
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    Memo1->selectAll();
    Memo1->copy();
    Memo1->clear();
}

void Tfrm_Main::NewCompilation1Click()
{
    if (lw_Files->topLevelItemCount() > 0) {
        const auto answer = Seam::messageBox(this,
                                             GetLangString("v9.4", "Confirm", "Do you want to save your compilation?"),
                                             QMessageBox::Question,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel)
            return;
        // A compilation the user wanted kept is never dropped unsaved.
        if (answer == QMessageBox::Yes && !SavePlaylist())
            return;
    }
    lw_Files->clear();
    LoadNotes.clear();
    RenumberTracks();
    UpdateSizeMeter();
    lw_FilesSelectItem();
}

bool Tfrm_Main::ClipboardHasFiles() const
{
    QStringList files;
    return !const_cast<Tfrm_Main *>(this)->GetClipboardFiles(files).isEmpty();
}

void Tfrm_Main::mnu_PopupPopup()
{
    Paste2->setEnabled(ClipboardHasFiles());
    SelectAll2->setEnabled(lw_Files->topLevelItemCount() > 0);
    for (QAction *action : {Remove2, Properties2, Play2, Stop2})
        action->setEnabled(btn_Remove->isEnabled());
    MoveUp2->setEnabled(btn_Up->isEnabled());
    MoveDown2->setEnabled(btn_Down->isEnabled());
}

void Tfrm_Main::Edit1Click()
{
    Paste1->setEnabled(ClipboardHasFiles());
    SelectAll1->setEnabled(lw_Files->topLevelItemCount() > 0);
    Copytracklisttoclipboard1->setEnabled(lw_Files->topLevelItemCount() > 0);
    Remove1->setEnabled(btn_Remove->isEnabled());
    Properties1->setEnabled(btn_Remove->isEnabled());
    TrackUp1->setEnabled(btn_Up->isEnabled());
    TrackDown1->setEnabled(btn_Down->isEnabled());
    const bool selected = !lw_Files->selectedItems().isEmpty();
    Play1->setEnabled(selected);
    Stop1->setEnabled(selected);
}
