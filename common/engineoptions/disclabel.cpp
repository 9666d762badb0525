/*
 * Turns a disc-title template into a name by replacing its placeholders with parts of one date and
 * time and the copy number, then stores that name before it is shown in the name box.
 */
#include "common/engineoptions/disclabel.h"

#include <QLineEdit>
#include <QLocale>

namespace DiscLabel {

QString Expand(const QString &Template, const QDateTime &now, const QString &discNumber)
{
    // With the default locale each pattern is zero-padded; for 3 Feb 2025 09:05:59, "%mm%" becomes
    // "02" and "%time%" becomes "0905".
    const QLocale locale;
    QString label = Template;
    // The four-digit year goes first, or "%yy%" would never see it whole.
    const std::pair<QString, QString> parts[] = {
        {QStringLiteral("%yyyy%"), locale.toString(now, QStringLiteral("yyyy"))},
        {QStringLiteral("%yy%"), locale.toString(now, QStringLiteral("yy"))},
        {QStringLiteral("%mm%"), locale.toString(now, QStringLiteral("MM"))},
        {QStringLiteral("%dd%"), locale.toString(now, QStringLiteral("dd"))},
        {QStringLiteral("%time%"), locale.toString(now, QStringLiteral("HHmm"))},
        {QStringLiteral("%disc%"), discNumber},
    };
    // Each pass replaces every occurrence regardless of case, so "%YYYY%-%Mm%" at that moment
    // becomes "2025-02".
    for (const auto &[placeholder, text] : parts)
        label.replace(placeholder, text, Qt::CaseInsensitive);
    return label;
}

void Prepare(const QString &Template, const QString &discNumber, QString &lastLabel, QLineEdit *box)
{
    // Delegates to the overload with the current local time as the clock.
    Prepare(Template, discNumber, lastLabel, box, [] { return QDateTime::currentDateTime(); });
}

void Prepare(const QString &Template, const QString &discNumber, QString &lastLabel, QLineEdit *box,
             const std::function<QDateTime()> &clock)
{
    // The clock is called once, so every part comes from the same moment. The name is also
    // assigned before setText, so a textChanged handler that reads lastLabel already sees it.
    lastLabel = Expand(Template, clock(), discNumber);
    if (box)
        box->setText(lastLabel);
}

} // namespace DiscLabel
