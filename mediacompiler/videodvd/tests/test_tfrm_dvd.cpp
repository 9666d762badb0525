// The video DVD mode dialog: what each mode hands the engine and the drop
// list, Enter's default, and that the dialog cannot be left without a mode.
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/component/tfoxburnersdk.h"
#include "mediacompiler/videodvd/tfrm_dvd.h"
#include "platform/uiseam.h"
#include "platform/uiseamscript.h"

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

struct Outcome
{
    TProjectType type;
    bool convert;
    QStringList dropped;
    TISOInfo iso;
};

// Runs the dialog; `act` chooses in it, and the folder browser, when it is
// shown, answers `browsed`.
Outcome RunMode(const std::function<void(Tfrm_DVD &)> &act, const QStringList &browsed = {})
{
    TFoxBurnerSDK sdk;
    sdk.SetProjectType(ptData);
    QStringList dropped;
    Tfrm_DVD dialog(nullptr, sdk, dropped);
    Seam::Script::answerDialog(S("frm_DVD"), [&](QDialog &) { act(dialog); });
    if (!browsed.isEmpty())
        Seam::Script::answerFileDialog(S("dlg_Browse"), browsed);
    EXPECT_EQ(Seam::execDialog(&dialog), QDialog::Accepted);
    return {sdk.ProjectType(), dialog.bool_ConvertDVD, dropped, sdk.ISOInfo()};
}

TEST(VideoDvdMode, EachModeSetsTheEngineAndTheDropList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString videoTs = dir.filePath(S("VIDEO_TS"));
    ASSERT_TRUE(QDir().mkpath(videoTs));

    struct Case
    {
        const char *what;
        const char *radio;
        QStringList browsed;   // the folder browser's answer; empty: not shown
        TProjectType type;
        bool convert;
        QStringList dropped;
    };
    const Case cases[] = {
        {"convert", "chk_Convert", {}, ptISOUDF, true, {}},
        {"as is", "chk_AsIS", {}, ptISOUDF, false, {}},
        {"VIDEO_TS chosen", "chk_TS", {videoTs}, ptVideoDVD, false, {videoTs}},
        {"browser cancelled", "chk_TS", {S("")}, ptVideoDVD, false, {}},
        {"typed path not a folder", "chk_TS", {dir.filePath(S("nowhere"))}, ptVideoDVD, false, {}},
    };
    for (const Case &c : cases) {
        const Outcome o = RunMode([&](Tfrm_DVD &d) {
            d.findChild<QRadioButton *>(S(c.radio))->click();
            d.btn_OK->click();
        }, c.browsed);
        EXPECT_EQ(o.type, c.type) << c.what;
        EXPECT_EQ(o.convert, c.convert) << c.what;
        EXPECT_EQ(o.dropped.join(u'|').toStdString(), c.dropped.join(u'|').toStdString()) << c.what;
        if (c.type == ptISOUDF) {
            // Converted or not, the same names on the disc.
            EXPECT_EQ(o.iso.Level, ilLevel3) << c.what;
            EXPECT_TRUE(o.iso.AllowLowercaseNames) << c.what;
            EXPECT_TRUE(o.iso.AllowLongISO9660Names) << c.what;
        }
    }
}

TEST(VideoDvdMode, EnterChoosesConversionAndEscapeDoesNotLeave)
{
    bool stayed = false;
    const Outcome o = RunMode([&](Tfrm_DVD &d) {
        EXPECT_EQ(d.windowTitle(), S("Video DVD mode"));
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        QTest::keyClick(&d, Qt::Key_Escape);
        d.close();
        stayed = d.isVisible();
        QTest::keyClick(d.btn_OK, Qt::Key_Return);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(o.type, ptISOUDF);
    EXPECT_TRUE(o.convert);
}

} // namespace
