/*
 * Makes the Win32 calls of the host and leaves the decisions to the plain functions of win_logic:
 * the split command line, the monitor's DPI and the registry value are fetched here and passed on
 * to be converted, scaled or judged. Two pairs must be kept by the caller: a successful
 * initComApartment() with releaseComApartment() on the same thread, and watchSession() with
 * unwatchSession() while the window still exists.
 */
#include "win_host.h"

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <shellscalingapi.h>
#include <wtsapi32.h>

#include <cstdio>
#include <ios>
#include <io.h>

namespace qelt::windows {

namespace {

// Attribute 20 of the desktop window manager (named in newer SDKs only).
constexpr DWORD kImmersiveDarkMode = 20;
#ifndef WDA_EXCLUDEFROMCAPTURE
constexpr DWORD WDA_EXCLUDEFROMCAPTURE = 0x00000011;
#endif
#ifndef WM_DWMCOLORIZATIONCOLORCHANGED
constexpr UINT WM_DWMCOLORIZATIONCOLORCHANGED = 0x0320;
#endif

// If the console cannot be opened for the stream, its descriptor is made a duplicate of stdout's,
// which is why stdout is reopened before stderr.
void reopenOnConsole(FILE *stream, int descriptor)
{
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

} // namespace

void attachConsole(void (*resync)())
{
    // The streams are reopened and resync is called only when a new console was allocated;
    // attaching to the parent's returns here.
    if (::AttachConsole(ATTACH_PARENT_PROCESS) || !::IsDebuggerPresent())
        return;
    if (!::AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios_base::sync_with_stdio();
    if (resync)
        resync();
}

bool initComApartment()
{
    // S_FALSE, given when the thread already has such an apartment, also counts as success and
    // also needs its own release. A thread already in the other mode gives a failure, which must
    // not be released.
    const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return SUCCEEDED(result);
}

void releaseComApartment()
{
    ::CoUninitialize();
}

std::vector<std::string> processArguments()
{
    int count = 0;
    LPWSTR *split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!split)
        return {};
    std::vector<std::u16string> argv;
    argv.reserve(std::size_t(count));
    // The texts are copied out before LocalFree, which frees the pointers and the strings in one
    // block.
    for (int i = 0; i < count; ++i)
        argv.emplace_back(reinterpret_cast<const char16_t *>(split[i]));
    ::LocalFree(split);
    return argumentsFromCommandLine(argv);
}

unsigned dpiNearPoint(int x, int y)
{
    const HMONITOR monitor = ::MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = kBaseDpi;
    UINT dpiY = kBaseDpi;
    // Shcore.dll is loaded at run time: Windows 7 has none.
    using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    if (HMODULE shcore = ::LoadLibraryW(L"Shcore.dll")) {
        auto getDpi = reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void *>(::GetProcAddress(shcore, "GetDpiForMonitor")));
        // A failed call may have touched dpiX, so it is set back to 96. dpiY is there only because
        // the call demands it.
        if (!getDpi || FAILED(getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY)))
            dpiX = kBaseDpi;
        ::FreeLibrary(shcore);
    }
    return dpiX;
}

WindowPlacement placementOnMonitor(WindowPlacement logical)
{
    return scaledPlacement(logical, dpiNearPoint(logical.x, logical.y));
}

void enableNonClientDpiScaling(HWND window)
{
    HMODULE user32 = ::LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    using EnableFn = BOOL(WINAPI *)(HWND);
    if (auto enable = reinterpret_cast<EnableFn>(reinterpret_cast<void *>(::GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    ::FreeLibrary(user32);
}

std::optional<RegistryValue> readAppsUseLightTheme()
{
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = ::RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_ANY, &type, &value, &size);
    // The buffer holds 4 bytes, so a longer value ends here: it exists but is no DWORD. Shorter
    // ones of another type are caught by the check further down.
    if (status == ERROR_MORE_DATA)
        return RegistryValue{RegistryValue::Type::other, 0};
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_DWORD || size != sizeof(DWORD))
        return RegistryValue{RegistryValue::Type::other, 0};
    return RegistryValue{RegistryValue::Type::dword, value};
}

void applyTheme(HWND window)
{
    const std::optional<bool> dark = immersiveDarkMode(readAppsUseLightTheme());
    if (!dark)
        return;
    const BOOL enable = *dark ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, kImmersiveDarkMode, &enable, sizeof(enable));
}

bool setExcludedFromCapture(HWND window, bool exclude)
{
    return ::SetWindowDisplayAffinity(window, exclude ? WDA_EXCLUDEFROMCAPTURE : WDA_NONE) != 0;
}

bool isThemeChangeMessage(UINT message)
{
    // WM_SETTINGCHANGE is sent for many settings, so true means only that the theme may have
    // changed.
    return message == WM_DWMCOLORIZATIONCOLORCHANGED || message == WM_SETTINGCHANGE;
}

bool watchSession(HWND window)
{
    return ::WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION) != FALSE;
}

void unwatchSession(HWND window)
{
    ::WTSUnRegisterSessionNotification(window);
}

} // namespace qelt::windows
