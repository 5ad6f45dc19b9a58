// Program entry: reads the command line and runs the main window, in SDL or headless.
#include "app/Program.h"

int main(int argc, char** argv) {
    return mirt::RunProgram(argc, argv);
}
