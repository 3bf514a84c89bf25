#include "vst3/parameter_text_utf16.h"

#include "vst3/exports.h"

void widenParameterText(const char (&text)[parameterTextCapacity], TChar* string)
{
    size_t at = 0;
    do
        string[at] = static_cast<TChar>(static_cast<unsigned char>(text[at]));
    while (text[at++] != '\0');
}

// A unit beyond ASCII is, in UTF-8, a sequence of bytes of 0x80 and above,
// none of them a digit, a sign or a point: the reader stops at its first
// byte, and this one byte stands for the whole sequence.
static char narrowUnit(TChar unit)
{
    return unit < 0x80 ? static_cast<char>(unit) : '\xFF';
}

#if defined(_WIN32)
extern "C" void TCharToD(const TChar* string, double* value)
#else
SHELVIX_EXPORT void TCharToD(const TChar* string, double* value)
#endif
{
    if (!string || !value)
        return;  // a host's null: nothing to read or to write
    ParameterTextReader reader;
    while (reader.take(narrowUnit(*string)))
        ++string;
    *value = reader.value();
}
