// Program entry: reads the command line and runs the main window, in SDL or headless.
#include "app/Program.h"

#ifdef _WIN32
#include <string>
#include <vector>

#include <windows.h>

namespace {

// Windows hands main its arguments in the ANSI code page, which cannot hold every folder name;
// the UTF-16 command line can, so the arguments are taken from it and passed on as UTF-8, the
// encoding every path in the program is in.
std::vector<std::string> Utf8Arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(size > 0 ? size - 1 : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}

} // namespace

int main(int, char**) {
    // Started by a double click, the console Windows opened for this program is its own and
    // holds nothing worth reading: it is let go, leaving the game window alone on screen.
    // From a command prompt the console is shared and stays.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1)
        FreeConsole();
    // The program writes paths in UTF-8; a console shows them so.
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments = Utf8Arguments();
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return mirt::RunProgram(static_cast<int>(arguments.size()), argv.data());
}
#else
int main(int argc, char** argv) {
    return mirt::RunProgram(argc, argv);
}
#endif
