// console_text [PROCESS] OUTPUT: writes the console that the program named
// PROCESS draws in, or without PROCESS its own, to the file OUTPUT: a line
// with the title, a line with the buffer's size, the cursor's visibility,
// the window's size in cells and the font's cell in pixels ("120x50 cursor 0
// window 120x50 font 8x16"), then the text, one line per row. For the
// tests under Wine that see that console only as pixels. Exits with 1 when
// there is no such console to read.

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>

static DWORD ProcessNamed(const char* name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && found == 0; more = Process32Next(snapshot, &entry))
        if (_stricmp(entry.szExeFile, name) == 0)
            found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

static bool AttachTo(const char* name)
{
    const DWORD process = ProcessNamed(name);
    FreeConsole();
    return process != 0 && AttachConsole(process);
}

static std::string ConsoleText(HANDLE output, const CONSOLE_SCREEN_BUFFER_INFO& screen)
{
    char title[256] = {};
    GetConsoleTitleA(title, sizeof title);
    CONSOLE_CURSOR_INFO cursor = {};
    GetConsoleCursorInfo(output, &cursor);
    CONSOLE_FONT_INFOEX font = {};
    font.cbSize = sizeof font;
    GetCurrentConsoleFontEx(output, FALSE, &font);
    const SMALL_RECT& window = screen.srWindow;
    std::string text = std::string(title) + "\n" + std::to_string(screen.dwSize.X) + "x" +
                       std::to_string(screen.dwSize.Y) + " cursor " + std::to_string(cursor.bVisible ? 1 : 0) +
                       " window " + std::to_string(window.Right - window.Left + 1) + "x" +
                       std::to_string(window.Bottom - window.Top + 1) + " font " +
                       std::to_string(font.dwFontSize.X) + "x" + std::to_string(font.dwFontSize.Y) + "\n";
    std::string row(screen.dwSize.X, ' ');
    for (SHORT y = 0; y < screen.dwSize.Y; y++) {
        DWORD read = 0;
        ReadConsoleOutputCharacterA(output, row.data(), (DWORD)row.size(), {0, y}, &read);
        text += row.substr(0, read) + "\n";
    }
    return text;
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && !AttachTo(argv[1])))
        return argc < 2 || argc > 3 ? 2 : 1;
    HANDLE output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(output, &screen))
        return 1;
    const std::string text = ConsoleText(output, screen);
    FILE* file = std::fopen(argv[argc - 1], "wb");
    if (!file)
        return 1;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return 0;
}
