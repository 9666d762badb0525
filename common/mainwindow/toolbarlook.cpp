// The tool bar's image sets and the look a burning window takes from
// corvanth.ini: its style ("Theme") and its image set ("Icons"), shared by
// every window with a tool bar of image buttons.
#include "common/mainwindow/mainwindowbase.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

#include "common/mainwindow/timagelist.h"
#include "common/settings/inifile.h"

void TMainWindowBase::BuildImageLists()
{
    png_24 = new TImageList(QStringLiteral("png_24"), TImageList::Standard, 24, this);
    png_48 = new TImageList(QStringLiteral("png_48"), TImageList::Standard, 48, this);
    xp_24 = new TImageList(QStringLiteral("xp_24"), TImageList::Xp, 24, this);
    xp_32 = new TImageList(QStringLiteral("xp_32"), TImageList::Xp, 32, this);
    img_24 = new TImageList(QStringLiteral("img_24"), TImageList::Img, 24, this);
    img_48 = new TImageList(QStringLiteral("img_48"), TImageList::Img, 48, this);
}

TImageList *TMainWindowBase::ToolbarImagesFor(int dpi, int icons) const
{
    const bool small = dpi < 151;
    switch (icons) {
    case 1:
        return small ? xp_24 : xp_32;
    case 2:
        return small ? img_24 : img_48;
    default:
        return small ? png_24 : png_48;
    }
}

int TMainWindowBase::ScreenDpi() const
{
    return int(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

void TMainWindowBase::SetToolbarImages(TImageList *list)
{
    img_Toolbar = list;
    const QList<QToolButton *> buttons = ToolbarButtons();
    // Square buttons that fit the image with a small frame; Burn keeps its
    // width for its caption.
    const int side = list->Size() + 12;
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setIcon(list->icon(ToolbarGlyph(i)));
        buttons[i]->setIconSize(QSize(list->Size(), list->Size()));
        if (buttons[i] == btn_Burn)
            buttons[i]->setFixedHeight(side);
        else
            buttons[i]->setFixedSize(side, side);
    }
    pnl_Toolbar->setFixedHeight(std::max(ToolbarHeight, side + 4));
}

void TMainWindowBase::LoadLook(const IniFile &ini, const QString &section)
{
    const QString theme = ini.readString(section, QStringLiteral("Theme"), QString());
    if (!theme.isEmpty())
        ApplyTheme(theme);
    // An unknown set reads as the standard one.
    SetToolbarImages(ToolbarImagesFor(ScreenDpi(), ini.readInteger(section, QStringLiteral("Icons"), 0)));
}
