// The settings file (corvanth.ini through IniFile) and language files
// (decoding by code page and byte-order mark, MemIniFile).

#include <cstddef>
#include <cstdint>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/lang/language.h"
#include "common/lang/meminifile.h"
#include "common/settings/inifile.h"

namespace {

const QString &folder()
{
    // Static, so every run reuses one temporary folder that lives until the process ends; its path
    // is taken once.
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte picks the code page, so an empty input has nothing to test and size - 1 would
    // wrap.
    if (size == 0)
        return 0;
    static const int codePages[] = {0, 65001, 1200, 1201, 1250, 1251, 1252, 99999};
    // The first byte wraps over the eight entries: a first byte of 10 gives 10 % 8 = 2, the third
    // code page.
    const int codePage = codePages[data[0] % std::size(codePages)];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const MemIniFile language(Lang::decodeText(bytes, codePage));
    for (const QString &section : language.sections()) {
        language.readString(section, QStringLiteral("Burn"), QString());
        language.valueExists(section, QStringLiteral("Codepage"));
    }

    const QString path = folder() + QStringLiteral("/corvanth.ini");
    {
        // The block closes the file before IniFile opens the same path, so it reads every byte
        // written.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    IniFile ini(path);
    const QString section = QStringLiteral("Corvanth");
    for (const QString &key : ini.readSection(section)) {
        ini.readInteger(section, key, 0);
        ini.readColor(section, key, 0);
        ini.readDateTime(section, key, QDateTime());
    }
    // A written key always reads back, whatever else the file holds.
    const QString value = QStringLiteral("written\nvalue");
    // The value holds a line break, and the check expects it back as a space, but only when the
    // write reports success.
    if (ini.writeString(section, QStringLiteral("Fuzz"), value)
        && ini.readString(section, QStringLiteral("Fuzz"), QString()) != QStringLiteral("written value"))
        __builtin_trap();
    return 0;
}
