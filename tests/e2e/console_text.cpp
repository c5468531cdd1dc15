// console_text OUTPUT: writes the title of the console that murkmoor.exe
// draws in and then its text, one line per row, to the file OUTPUT, for the
// tests under Wine that see that console only as pixels. Exits with 1 when
// there is no such console to read.

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>

static DWORD GameProcess()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && found == 0; more = Process32Next(snapshot, &entry))
        if (_stricmp(entry.szExeFile, "murkmoor.exe") == 0)
            found = entry.th32ProcessID;
    CloseHandle(snapshot);
    return found;
}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const DWORD game = GameProcess();
    FreeConsole();
    if (game == 0 || !AttachConsole(game))
        return 1;
    HANDLE output = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(output, &screen))
        return 1;
    char title[256] = {};
    GetConsoleTitleA(title, sizeof title);
    std::string text = std::string(title) + "\n";
    std::string row(screen.dwSize.X, ' ');
    for (SHORT y = 0; y < screen.dwSize.Y; y++) {
        DWORD read = 0;
        ReadConsoleOutputCharacterA(output, row.data(), (DWORD)row.size(), {0, y}, &read);
        text += row.substr(0, read) + "\n";
    }
    FILE* file = std::fopen(argv[1], "wb");
    if (!file)
        return 1;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return 0;
}
