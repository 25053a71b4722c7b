// Tables of the Windows host's plain logic. Built natively into the test suite and,
// with mingw-w64, into a Windows program that also exercises the Win32 side under Wine.
// Prints "N passed, N failed" and exits non-zero on any failure.

#include "../win_logic.h"

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include "../win_host.h"
#endif

namespace {

int passed = 0;
int failed = 0;

// A mismatch is counted and printed but nothing is thrown, so later checks and any restoring code
// after them still run. Only the label is printed, not the two values, so it has to be enough to
// find its row.
template<typename A, typename B>
void expectEq(const A &actual, const B &expected, const char *what)
{
    if (actual == expected) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAILED: %s\n", what);
    }
}

using qelt::windows::RegistryValue;
using qelt::windows::WindowPlacement;

// Each row hands over the whole argv, program path included, so expected is one entry shorter than
// argv. A bad argument yields an empty text and is not dropped, which keeps those after it in
// their positions.
void argumentConversion()
{
    struct Case {
        std::vector<std::u16string> argv;
        std::vector<std::string> expected;
        const char *what;
    };
    // The expected texts are spelled as UTF-8 bytes. The literal is broken off before the e of the
    // first non-ASCII argument because a hex escape takes in every hex digit that follows, and e
    // is one.
    const Case cases[] = {
        {{u"qelt_wallet.exe"}, {}, "program path only"},
        {{u"C:\\Program Files\\qelt_wallet.exe", u"--endpoint", u"http://127.0.0.1:1317"},
         {"--endpoint", "http://127.0.0.1:1317"}, "ASCII"},
        {{u"x.exe", u"Grüße", u"Ελληνικά", u"日本"}, {"Gr\xc3\xbc\xc3\x9f" "e", "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac", "\xe6\x97\xa5\xe6\x9c\xac"}, "non-ASCII"},
        {{u"x.exe", u"\U0001F600"}, {"\xf0\x9f\x98\x80"}, "surrogate pair"},
        // Quotes and backslashes arrive as the command-line splitter left them.
        {{u"x.exe", u"a \"quoted\" word", u"C:\\dir\\", u"\\\\server\\share"},
         {"a \"quoted\" word", "C:\\dir\\", "\\\\server\\share"}, "quotes and backslashes"},
        {{u"x.exe", std::u16string(1, char16_t(0xD800)), u"ok", std::u16string(1, char16_t(0xDC00)) + u"x"},
         {"", "ok", ""}, "unpaired surrogates become empty"},
        {{u"x.exe", u""}, {""}, "empty argument"},
    };
    for (const Case &c : cases)
        expectEq(qelt::windows::argumentsFromCommandLine(c.argv), c.expected, c.what);
}

void scaleArithmetic()
{
    // The 120 row shows the cut: 10 × 1.25 is 12.5 and must give 12, where rounding up would give
    // 13. At 110 the width is 460 × 110 / 96 = 527.08, cut to 527.
    const WindowPlacement logical{10, 10, 460, 900};
    struct Case {
        unsigned dpi;
        WindowPlacement expected;
    };
    const Case cases[] = {
        {96, {10, 10, 460, 900}},
        {120, {12, 12, 575, 1125}},
        {144, {15, 15, 690, 1350}},
        {192, {20, 20, 920, 1800}},
        {0, {10, 10, 460, 900}},
        {110, {11, 11, 527, 1031}}, // cut, not rounded
    };
    for (const Case &c : cases)
        expectEq(qelt::windows::scaledPlacement(logical, c.dpi), c.expected,
                 ("scale at dpi " + std::to_string(c.dpi)).c_str());
}

void themeValue()
{
    using qelt::windows::immersiveDarkMode;
    // The expected side is spelled as an optional because there are three outcomes. None must not
    // pass for false: false asks for a light title bar, none leaves the present one alone.
    expectEq(immersiveDarkMode(RegistryValue{RegistryValue::Type::dword, 0}), std::optional<bool>(true), "0 is dark");
    expectEq(immersiveDarkMode(RegistryValue{RegistryValue::Type::dword, 1}), std::optional<bool>(false), "1 is light");
    expectEq(immersiveDarkMode(RegistryValue{RegistryValue::Type::dword, 7}), std::optional<bool>(false), "other DWORD is light");
    expectEq(immersiveDarkMode(std::nullopt), std::optional<bool>(), "absent leaves the window");
    // The number is 0, which would mean dark for a DWORD, so this row passes only if the type is
    // looked at too.
    expectEq(immersiveDarkMode(RegistryValue{RegistryValue::Type::other, 0}), std::optional<bool>(), "wrong type leaves the window");
}

void sessionMessages()
{
    using qelt::windows::isSessionLeavingMessage;
    struct Case {
        unsigned message;
        std::uintptr_t wParam;
        bool leaving;
        const char *what;
    };
    // A message counts only together with its own code. The last two rows carry 0x7, the lock's
    // code, under the power message and under an unrelated one, and neither may count.
    const Case cases[] = {
        {0x02B1, 0x7, true, "session change: screen locked"},
        {0x02B1, 0x8, false, "session change: screen unlocked"},
        {0x02B1, 0x5, false, "session change: logon"},
        {0x0218, 0x4, true, "power: about to sleep"},
        {0x0218, 0x7, false, "power: resumed"},
        {0x000F, 0x7, false, "paint with the lock's number"},
    };
    for (const Case &c : cases)
        expectEq(isSessionLeavingMessage(c.message, c.wParam), c.leaving, c.what);
}

void versionTexts()
{
    expectEq(qelt::windows::displayVersion("1.3.0", 9), std::string("1.3.0+9"), "display version");
    expectEq(qelt::windows::fileVersion("1.3.0", 9), std::vector<unsigned>{1, 3, 0, 9}, "file version");
    // Parts are read as whole numbers, so 10 stays 10, and the absent third part is filled with 0
    // before the build number goes last.
    expectEq(qelt::windows::fileVersion("2.10", 14), std::vector<unsigned>{2, 10, 0, 14}, "short version");
    expectEq(qelt::windows::fileVersion("1.3.0-rc1", 9), std::vector<unsigned>{1, 3, 0, 9}, "labelled version");
}

#ifdef _WIN32
// The theme value as the registry holds it: the call gives back what was written there,
// another type as such, and none once the value is gone. The user's own value is put
// back afterwards.
void themeRegistry()
{
    const wchar_t *key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    const wchar_t *name = L"AppsUseLightTheme";
    DWORD savedType = 0;
    DWORD savedSize = 0;
    // Called without a buffer, this gives only the type and the size, from which the buffer for
    // the second call is made. RRF_RT_ANY admits every type, so whatever the user had there can be
    // put back.
    const bool had = ::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &savedType, nullptr, &savedSize)
        == ERROR_SUCCESS;
    std::vector<BYTE> saved(savedSize);
    if (had)
        ::RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &savedType, saved.data(), &savedSize);

    const auto setDword = [&](DWORD value) {
        return ::RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, sizeof(value)) == ERROR_SUCCESS;
    };
    const auto readsDword = [](std::uint32_t value) {
        const auto read = qelt::windows::readAppsUseLightTheme();
        return read && read->type == RegistryValue::Type::dword && read->dword == value;
    };
    expectEq(setDword(0), true, "theme value written");
    expectEq(readsDword(0), true, "dark theme value read back");
    expectEq(setDword(1), true, "theme value written again");
    expectEq(readsDword(1), true, "light theme value read back");
    // With its terminator the text takes two wide characters, 4 bytes, as many as a DWORD. Size
    // alone cannot tell the two apart, so the reader has to go by the type.
    const wchar_t text[] = L"0";
    ::RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text, sizeof(text));
    const auto asText = qelt::windows::readAppsUseLightTheme();
    expectEq(asText && asText->type == RegistryValue::Type::other, true, "a text value is of another type");
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name);
    expectEq(qelt::windows::readAppsUseLightTheme().has_value(), false, "an absent value reads as none");

    // If there was no value at the start, the deletion above has already restored that state.
    if (had)
        ::RegSetKeyValueW(HKEY_CURRENT_USER, key, name, savedType, saved.data(), savedSize);
}

// The Win32 side, run under Wine or Windows: the real command line of this process, the
// registry read, and DPI and theme calls on a real window.
void win32Side(int argc)
{
    const std::vector<std::string> args = qelt::windows::processArguments();
    // argc counts the program path and args does not, so 3 there means 2 here. Started with fewer
    // arguments, the program skips these comparisons.
    if (argc >= 3) {
        expectEq(args.size() >= 2, true, "process arguments");
        if (args.size() >= 2) {
            expectEq(args[0], std::string("Gr\xc3\xbc\xc3\x9f" "e \"x\""), "non-ASCII argument from the command line");
            expectEq(args[1], std::string("C:\\dir\\"), "trailing backslash argument");
        }
    }
    themeRegistry();
    expectEq(qelt::windows::dpiNearPoint(10, 10) >= 96u, true, "monitor DPI");
    expectEq(qelt::windows::isThemeChangeMessage(WM_SETTINGCHANGE), true, "setting change re-reads the theme");
    expectEq(qelt::windows::isThemeChangeMessage(WM_PAINT), false, "paint does not");
    // The numbers of the session messages are those of the Windows headers.
    expectEq(qelt::windows::kWmWtsSessionChange, unsigned(WM_WTSSESSION_CHANGE), "session change message");
    expectEq(qelt::windows::kWtsSessionLock, std::uintptr_t(WTS_SESSION_LOCK), "session lock code");
    expectEq(qelt::windows::kWmPowerBroadcast, unsigned(WM_POWERBROADCAST), "power message");
    expectEq(qelt::windows::kPbtApmSuspend, std::uintptr_t(PBT_APMSUSPEND), "suspend code");
    const bool com = qelt::windows::initComApartment();
    expectEq(com, true, "COM apartment");
    if (com)
        qelt::windows::releaseComApartment();
    HWND window = ::CreateWindowExW(0, L"STATIC", L"Qelt Wallet", WS_OVERLAPPEDWINDOW, 10, 10, 460, 900,
                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    expectEq(window != nullptr, true, "window");
    if (window) {
        qelt::windows::enableNonClientDpiScaling(window);
        qelt::windows::applyTheme(window);
        qelt::windows::setExcludedFromCapture(window, true);
        qelt::windows::setExcludedFromCapture(window, false);
        // Registration is ended while the handle is still valid, so this pair has to stay ahead of
        // DestroyWindow.
        expectEq(qelt::windows::watchSession(window), true, "session changes watched");
        qelt::windows::unwatchSession(window);
        ::DestroyWindow(window);
    }
}
#endif

} // namespace

int main(int argc, char **)
{
    argumentConversion();
    scaleArithmetic();
    themeValue();
    sessionMessages();
    versionTexts();
#ifdef _WIN32
    win32Side(argc);
#else
    (void)argc;
#endif
    std::printf("%d passed, %d failed\n", passed, failed);
    // A fixed 1 and not the count: POSIX systems keep only the low eight bits of an exit code, so
    // 256 failures would read as 0.
    return failed == 0 ? 0 : 1;
}
