// Text-to-number conversion with the profile rules: decimal, "$" or "0x" hex
// over all 32 bits, anything else an error with the familiar message.
#include "platform/conversionerror.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ConversionError, TableOfTexts)
{
    struct Case
    {
        QString text;
        bool ok;
        int value;
    };
    // Edge numbers: "$FFFFFFFF" fills all 32 bits and reads back as -1, while "2147483648" (one
    // past INT_MAX) and "$100000000" (33 bits) fail; " -5 " shows that blanks around the number
    // are accepted.
    const Case cases[] = {
        {u"128"_s, true, 128},     {u" -5 "_s, true, -5},          {u"$1F"_s, true, 31},
        {u"0x1f"_s, true, 31},     {u"0X10"_s, true, 16},          {u"$00ABA601"_s, true, 0x00ABA601},
        {u"$FFFFFFFF"_s, true, -1}, {u"2147483647"_s, true, 2147483647}, {u"-2147483648"_s, true, INT_MIN},
        {u"2147483648"_s, false, 0}, {u"$100000000"_s, false, 0}, {u""_s, false, 0},
        {u"abc"_s, false, 0},      {u"12abc"_s, false, 0},         {u"--5"_s, false, 0},
        {u"$"_s, false, 0},        {u"1.5"_s, false, 0},           {u"clRed"_s, false, 0},
    };
    for (const Case &c : cases) {
        int value = 0;
        EXPECT_EQ(TryStrToInt(c.text, &value), c.ok) << c.text.toStdString();
        // Only a successful conversion has its value compared; what a failed one leaves in value
        // is not asserted.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text.toStdString();
        }
    }
}

TEST(ConversionError, ThrowsWithTheTextInItsMessage)
{
    try {
        // StrToInt throws ConversionError instead of returning a default, so reaching FAIL means
        // nothing was thrown.
        StrToInt(u"abc"_s);
        FAIL() << "no exception";
    } catch (const ConversionError &e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    // Hex with "$" also converts through the throwing form: 0x10 is 16.
    EXPECT_EQ(StrToInt(u"$10"_s), 16);
}
