#pragma once
// A toolbar image list: the glyphs of the compilation programs' tool
// bars (0 burn, 1 options, 2 add, 3 paste, 4 new folder, 5 properties,
// 6 remove, 7 disc information, 8 erase, 9 move up, 10 move down) drawn at one size in one of three
// looks: "png" (the standard set), "xp" and "img" (the alternative sets the
// `Icons` setting chooses). The objectName is the list's name ("png_24").
// A glyph is drawn the first time it is asked for: a window builds six
// lists and shows one. User-interface thread.
#include <QIcon>
#include <QList>
#include <QObject>

class TImageList : public QObject
{
    Q_OBJECT

public:
    enum Look { Standard, Xp, Img };
    static constexpr int GlyphCount = 11;

    TImageList(const QString &name, Look look, int size, QObject *parent = nullptr);

    int Size() const { return m_size; }
    Look look() const { return m_look; }
    QIcon icon(int index) const;

private:
    mutable QList<QIcon> m_icons;
    Look m_look;
    int m_size;
};
