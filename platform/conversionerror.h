#pragma once
// Conversion of text to numbers where a bad text is an error of the
// operation (a user's entry, a settings value) rather than a default. The
// error travels as ConversionError up to the handler's guard
// (Seam::runGuarded), which shows its message in an error box. Any thread.
#include <QString>

#include <stdexcept>

class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &message);
};

// Decimal, or hexadecimal after "$" or "0x"; blanks around are allowed.
// Throws ConversionError "'<text>' is not a valid integer value".
int StrToInt(const QString &text);

// The same rules without the exception: false when `text` is no number.
bool TryStrToInt(const QString &text, int *value);
