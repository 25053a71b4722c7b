#pragma once

// The parts of the Windows host that are plain computation: turning the UTF-16 command
// line into UTF-8 arguments, scaling the window to the monitor, reading the theme value
// and the version texts of the resources. Portable, so that every platform tests them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelt::windows {

// UTF-16 to UTF-8. Unpaired surrogates make the text invalid: none.
std::optional<std::string> utf16ToUtf8(std::u16string_view text);

// The program's arguments from the split command line: the first (the program path) is
// skipped, every other becomes UTF-8; one that is not valid UTF-16 becomes "".
std::vector<std::string> argumentsFromCommandLine(const std::vector<std::u16string> &argv);

// A window's origin and outer size in physical pixels.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowPlacement &) const = default;
};

inline constexpr unsigned kBaseDpi = 96;

// Origin and size given in logical pixels (at 96 DPI), each multiplied by dpi / 96 and
// cut to an integer. A DPI of 0 (unknown) counts as 96.
WindowPlacement scaledPlacement(WindowPlacement logical, unsigned dpi);

// The registry value "AppsUseLightTheme" as read: its type and, for a DWORD, its value.
struct RegistryValue {
    enum class Type { dword, other };
    Type type = Type::other;
    std::uint32_t dword = 0;
};

// Whether the title bar is dark: 0 means dark, any other DWORD light. An absent value or
// one of another type leaves the window as it is (none).
std::optional<bool> immersiveDarkMode(const std::optional<RegistryValue> &appsUseLightTheme);

// Window messages that say the user is leaving: the session's screen locked
// (WM_WTSSESSION_CHANGE with WTS_SESSION_LOCK, sent once the window has registered with
// WTSRegisterSessionNotification) or the system about to sleep (WM_POWERBROADCAST with
// PBT_APMSUSPEND). Their numbers as the Windows headers give them.
inline constexpr unsigned kWmWtsSessionChange = 0x02B1;
inline constexpr std::uintptr_t kWtsSessionLock = 0x7;
inline constexpr unsigned kWmPowerBroadcast = 0x0218;
inline constexpr std::uintptr_t kPbtApmSuspend = 0x0004;
bool isSessionLeavingMessage(unsigned message, std::uintptr_t wParam);

// The version block's texts: "1.3.0+9" and the four numbers 1, 3, 0, 9.
std::string displayVersion(std::string_view versionName, unsigned build);
std::vector<unsigned> fileVersion(std::string_view versionName, unsigned build);

} // namespace qelt::windows
