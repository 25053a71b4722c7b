#pragma once

// The Win32 side of the Windows host: console, COM apartment, command line, DPI, the
// title bar's theme, capture protection and the session's changes. Plain Win32: no Qt in here, so that it
// builds and is tested on its own.

#include "win_logic.h"

#include <optional>
#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace qelt::windows {

// Writes go to the console of the program that started this one. Without one, and only
// under a debugger, a console of its own is opened. Then `resync` runs (the UI engine
// picks up the new standard streams).
void attachConsole(void (*resync)() = nullptr);

// Initialises COM for this thread as a single-threaded apartment; true when it did (the
// caller then calls CoUninitialize once).
bool initComApartment();
void releaseComApartment();

// The command line's arguments after the program path, in UTF-8; none when the command
// line cannot be split.
std::vector<std::string> processArguments();

// The DPI of the monitor nearest to the point (96 when unknown).
unsigned dpiNearPoint(int x, int y);

// The placement of a window given in logical pixels on the monitor nearest its origin.
WindowPlacement placementOnMonitor(WindowPlacement logical);

// Lets Windows scale the window's title bar and frame with the monitor, where this
// Windows offers it ("EnableNonClientDpiScaling" in User32.dll).
void enableNonClientDpiScaling(HWND window);

// "AppsUseLightTheme" of the current user; none when it cannot be read.
std::optional<RegistryValue> readAppsUseLightTheme();

// Light or dark title bar after the user's application mode; nothing when unknown.
void applyTheme(HWND window);

// Keeps the window's content out of screenshots, recordings and screen sharing while
// `exclude` is set (Windows 10 2004 and later; earlier ones black it out instead).
bool setExcludedFromCapture(HWND window, bool exclude);

// The messages after which the theme is read again.
bool isThemeChangeMessage(UINT message);

// Asks Windows to send `window` the changes of this session (the screen locked ...); true
// when it will. unwatchSession ends that before the window goes.
bool watchSession(HWND window);
void unwatchSession(HWND window);

} // namespace qelt::windows
