#pragma once
// Tfrm_Add (objectName "frm_Add"): a file browser in which the user picks
// files and folders for the compilation. Add puts the full paths of the
// selected entries (never "..") into the drop list given with setAddTarget
// and runs the add routine; the dialog stays open for more until Close or
// Escape. It remembers its view, folder and size in the settings file.
// Run it with Seam::execDialog; the caller frees it.
//
// A program varies it by a Variant: the sections its settings live in and
// a list of file types (`cb_Filter`) that limits the files shown.
#include <QDialog>
#include <QStringList>
#include <QVector>

#include <functional>

class QComboBox;
class QPushButton;
class QTimer;
class QWidget;
class TCrumbBar;
class TShellList;

class Tfrm_Add : public QDialog
{
    Q_OBJECT
public:
    // One row of the file-type list: its text and the name patterns shown.
    struct FileFilter
    {
        QString text;
        QStringList masks;
    };
    struct Variant
    {
        // Section of the view and size ("View", "Height", "Width").
        QString viewSection = DataSection;
        // Section of the remembered folder ("Path") and file type ("Filter").
        QString pathSection = DataSection;
        // The file types; none hides `cb_Filter` and shows every file.
        QVector<FileFilter> filters;
    };

    // `pathSection` is the settings section of the remembered folder; the
    // view and size always live in "Corvanth - Data".
    explicit Tfrm_Add(QWidget *owner, const QString &pathSection = QStringLiteral("Corvanth - Data"));
    Tfrm_Add(QWidget *owner, const Variant &variant);

    // "All audio formats" with the nine audio file types, then each type
    // alone: the list of the programs that compile music files.
    static QVector<FileFilter> AudioFilters();

    // Where Add hands the paths over, and the routine it then runs.
    void setAddTarget(QStringList *dropFiles, std::function<void()> addFiles);

    TShellList *lw_Data = nullptr;
    TCrumbBar *shCrumbBar = nullptr;
    QComboBox *cb_View = nullptr;
    QComboBox *cb_Filter = nullptr;
    QPushButton *btn_Add = nullptr;
    QPushButton *btn_Finish = nullptr;
    QTimer *Timer1 = nullptr;
    QWidget *pnl_Data = nullptr;
    QWidget *pnl_Buttons = nullptr;

    static const QString DataSection;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void LoadSettings();
    void cb_ViewChange();
    // Shows the files of the chosen type; a row beyond the list changes
    // nothing.
    void cb_FilterSelect();
    void btn_AddClick();
    void lw_DataSelectItem();
    void FormCloseQuery();

    Variant m_variant;
    QStringList *m_dropFiles = nullptr;
    std::function<void()> m_addFiles;
    bool m_closing = false;
};
