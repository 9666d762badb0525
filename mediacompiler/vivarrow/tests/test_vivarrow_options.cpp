// The media disc program's Options dialog: its pages, the DVD-Video page of
// a converting video DVD, and the keys it writes per compilation type.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "common/options/tfrm_options.h"
#include "mediacompiler/vivarrow/tests/vivarrowfixture.h"

namespace {

// Runs the window's Options command with `inside` as the user.
void runOptions(Tfrm_Main &w, const std::function<void(Tfrm_Options &)> &inside)
{
    bool ran = false;
    Seam::Script::answerDialog(QStringLiteral("frm_Options"), [&](QDialog &d) {
        inside(static_cast<Tfrm_Options &>(d));
        ran = true;
    });
    w.Options1Click();
    EXPECT_TRUE(ran);
}

} // namespace

TEST_F(VivarrowTest, OptionsShowBurnAndLabelsOnly)
{
    Tfrm_Main &w = start(QStringLiteral("mp3"));
    runOptions(w, [](Tfrm_Options &o) {
        EXPECT_TRUE(o.pageVisible(o.tab_Burn));
        EXPECT_TRUE(o.pageVisible(o.tab_Labels));
        for (QWidget *page : {o.tab_DVD, o.tab_Boot, o.tab_ISO, o.tab_UDF, o.tab_Dates})
            EXPECT_FALSE(o.pageVisible(page)) << page->objectName().toStdString();
        // A media disc is always closed: there is no choice to show.
        EXPECT_EQ(o.chk_Finalize, nullptr);
        o.txt_DiscName->setText(QStringLiteral("SONGS_%disc%"));
        o.btn_OKClick();
    });
    const QByteArray ini = settingsBytes();
    EXPECT_TRUE(ini.contains("MP3DiscLabel=SONGS_%disc%")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("DVDDiscLabel"));
    for (const char *key : {"Finalize=", "Dates=", "FileLength=", "UDFVersion="})
        EXPECT_FALSE(ini.contains(key)) << key;
    // The disc name of the first copy.
    EXPECT_EQ(w.txt_DiscName->text(), QStringLiteral("SONGS_1"));
}

TEST_F(VivarrowTest, ConvertingVideoDvdHasTheDvdVideoPage)
{
    Tfrm_Main &w = start(QStringLiteral("avchd"));
    // What the video DVD mode "Convert files and burn" leaves.
    w.bool_ConvertDVD = true;
    runOptions(w, [](Tfrm_Options &o) {
        ASSERT_TRUE(o.pageVisible(o.tab_DVD));
        EXPECT_EQ(o.pc_Main->tabText(o.pc_Main->indexOf(o.tab_DVD)), QStringLiteral("DVD-Video"));
        // The first start resizes, in NTSC.
        EXPECT_EQ(o.cb_NTSC->currentText(), QStringLiteral("NTSC"));
        EXPECT_TRUE(o.chk_Video->isChecked());
        o.cb_NTSC->setCurrentIndex(1);
        // The frame size is named for NTSC also while PAL is chosen.
        EXPECT_EQ(o.chk_Video->text(), QStringLiteral("Use standard DVD-Video resolution (720x480)"));
        // Default chooses NTSC without resizing, unlike a first start.
        o.btn_DefaultClick();
        EXPECT_EQ(o.cb_NTSC->currentIndex(), 0);
        EXPECT_FALSE(o.chk_Video->isChecked());
        o.cb_NTSC->setCurrentIndex(1);
        o.btn_OKClick();
    });
    EXPECT_TRUE(w.Settings.PAL);
    EXPECT_FALSE(w.Settings.ResizeVideo);
    const QByteArray ini = settingsBytes();
    EXPECT_TRUE(ini.contains("PAL=1")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("ResizeVideo=0"));
    EXPECT_TRUE(ini.contains("DVDDiscLabel="));
    EXPECT_FALSE(ini.contains("MP3DiscLabel"));
}
