/*
 * Passes the command line to AfxWinMain and returns its result.
 */
#include "platform/WinApp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int)
{
    return AfxWinMain(commandLine);
}
