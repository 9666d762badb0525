#pragma once
// Date and time formats of the current default locale (QLocale()) in the
// forms the programs show and store: the short date always with a four-digit
// year (so a stored date survives a round trip and 11 June 2025 reads
// 6/11/2025 or 11.06.2025), the long time without a time-zone part.
// Any thread, as long as the default locale is not changed meanwhile.
#include <QString>

namespace LocaleFormat {

QString shortDateFormat();
QString longTimeFormat();

} // namespace LocaleFormat
