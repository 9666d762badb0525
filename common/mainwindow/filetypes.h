#pragma once
// Type names and icons of compilation items, taken from the file name alone
// (the file itself is never opened): the MIME database's description of the
// name's extension and the icon provider's icon for it. Results are kept per
// extension, as a folder of thousands of files has only a few kinds.
// User-interface thread.
#include <QHash>
#include <QIcon>
#include <QString>

class FileTypes
{
public:
    // Type name of a file called `fileName`, at most 80 characters.
    QString typeName(const QString &fileName);
    // The system's wording for a folder.
    QString folderTypeName();

    QIcon fileIcon(const QString &fileName);
    QIcon folderIcon();

    // An existing file's icon, by its name and kind (a pipe or a device has
    // its own); it is not opened.
    QIcon iconOfExistingFile(const QString &path);

private:
    static QString suffixOf(const QString &fileName);
    static QString probeName(const QString &suffix);

    QHash<QString, QString> m_names;
    QHash<QString, QIcon> m_icons;
    QString m_folderName;
    QIcon m_folderIcon;
};
