/*
 * Copies text byte by byte and escapes controls, testing each byte together with its successor
 * first, so that a C1 pair becomes two escapes while other UTF-8 sequences pass unchanged.
 */
#include "core/printable.h"

#include <cstdio>

static bool IsControl(unsigned char byte)
{
    return (byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F;
}

// U+0080 to U+009F: C2 80 to C2 9F.
static bool IsC1Control(unsigned char first, unsigned char second)
{
    return first == 0xC2 && second >= 0x80 && second <= 0x9F;
}

static void AppendEscape(std::string& out, unsigned char byte)
{
    // Backslash, x, two hex digits and the terminating null.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

std::string EscapeControls(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        const unsigned char byte = (unsigned char)text[i];
        if (i + 1 < text.size() && IsC1Control(byte, (unsigned char)text[i + 1])) {
            AppendEscape(out, byte);
            // Advancing i here consumes the second byte, which the loop would otherwise copy raw.
            AppendEscape(out, (unsigned char)text[++i]);
        } else if (IsControl(byte)) {
            AppendEscape(out, byte);
        } else {
            out += (char)byte;
        }
    }
    return out;
}
