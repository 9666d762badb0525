#pragma once
// An engine with the image writer as its burn device, a folder for source
// files and the image, and a compilation built with the document's own
// calls, as the adding dialog builds it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>

#include "datacompiler/document/compilationdocument.h"
#include "common/itemdate/itemdate.h"
#include "engine/component/tfoxburnersdk.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

struct ItemAttrs
{
    const char *priority = "0";
    bool hidden = false;
    QDateTime date;           // local time; invalid: no date
    const char *parameter = "";
};

class PrepareFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setenv("CORVANTH_VRECORDER_DIR", dir.filePath(QStringLiteral("vrecorder")).toLocal8Bit().constData(), 1);
        sdk.SetEnableImageDevice(true);
        sdk.SetActive(true);
        ASSERT_EQ(sdk.LastError(), 0) << sdk.LastErrorText().toStdString();
        sdk.SetBurnDevice(1);
        sdk.SetImageFilePath(imagePath());
        sdk.SetProjectType(ptData);
        QDir(dir.path()).mkdir(QStringLiteral("src"));
    }

    QString imagePath() const { return dir.filePath(QStringLiteral("out.iso")); }

    // A source file of `size` bytes (sparse when large).
    QString source(const QString &name, qint64 size = 100)
    {
        const QString path = dir.filePath(QStringLiteral("src/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        if (size <= 65536)
            f.write(QByteArray(int(size), 'x'));
        else
            f.resize(size);
        return path;
    }

    ItemNode folder(ItemNode parent, const QString &name, const ItemAttrs &a = {})
    {
        return withAttrs(doc.appendFolder(parent, newItem(name, a)), a);
    }

    ItemNode file(ItemNode parent, const QString &name, const QString &src, const ItemAttrs &a = {})
    {
        NewItem item = newItem(name, a);
        item.source = src;
        item.size = QFileInfo(src).size();
        return withAttrs(doc.appendFile(parent, item), a);
    }

    static NewItem newItem(const QString &name, const ItemAttrs &a)
    {
        NewItem item;
        item.name = name;
        item.hidden = a.hidden;
        if (a.date.isValid())
            item.date = ItemDateFormat().text(a.date);
        return item;
    }

    // The attributes the document's calls leave at their defaults.
    static ItemNode withAttrs(ItemNode node, const ItemAttrs &a)
    {
        node.attribute("priority").set_value(a.priority);
        node.attribute("parameter").set_value(a.parameter);
        return node;
    }

    // The engine's entry at `path` ("\A\B"), if any.
    std::optional<TFileEntry> entry(const QString &path)
    {
        const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
        const QString folderPath = cut <= 0 ? QStringLiteral("\\") : path.left(cut);
        const QString name = path.mid(cut + 1);
        for (const TFileEntry &e : sdk.LoadDirectory(folderPath))
            if (e.FileName == name)
                return e;
        return std::nullopt;
    }

    QStringList names(const QString &folderPath)
    {
        QStringList out;
        for (const TFileEntry &e : sdk.LoadDirectory(folderPath))
            out << e.FileName;
        return out;
    }

    QTemporaryDir dir;
    TFoxBurnerSDK sdk;
    CompilationDocument doc;
};
