#pragma once
// Tfrm_Adding (objectName "frm_Adding"): adds the paths of the drop list to
// the folder the file list shows, scanning folders to any depth, and closes
// itself when done. The work starts from a timer once the dialog is shown
// and keeps the window responsive, so Cancel (or Enter/Escape) stops it;
// what was added so far stays. The results are the changed document and
// totals. Run it with Seam::execDialog; the caller frees it.
#include "common/formdialog/tscandialog.h"
#include <QElapsedTimer>
#include <QStringList>

#include <memory>

#include "datacompiler/adding/compilationadder.h"

class QLabel;
class QPushButton;
class QTimer;

class Tfrm_Adding : public TScanDialog
{
    Q_OBJECT
public:
    Tfrm_Adding(QWidget *owner, CompilationDocument &document, ItemNode target, CompilationTotalsRef totals,
                QStringList paths, CompilationAdder::Options options);
    ~Tfrm_Adding() override;

    // Set before the run; see CompilationAdder.
    void setQueue(CompilationAdder::QueueEntry queue);
    // How often, at most, a scan stops to keep the window live (15 ms; 0:
    // before every folder).
    void setPumpInterval(int ms) { m_pumpInterval = ms; }
    void setLinkMade(CompilationAdder::LinkMade linkMade);

    // The last answer to the overwrite question (OverwriteAnswer values).
    int int_YesNo() const;
    int addedFiles() const;
    int linkWarnings() const;


public Q_SLOTS:
    // Escape asks to cancel; the dialog closes once the scan has stopped.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void tmr_ScanTimer();
    void btn_CancelClick();
    void AddDroppedFiles();
    void ShowProgress();
    int AskOverwrite(const QString &name);
    void FormCloseQuery();

    QStringList m_paths;
    std::unique_ptr<CompilationAdder> m_adder;
    QElapsedTimer m_sincePump;
    int m_pumpInterval = 15;
    bool m_running = false;
    bool m_finished = false;
};
