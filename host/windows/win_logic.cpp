/*
 * Computes without any system call, so the same input gives the same result on every platform.
 * Malformed input is answered by a value, not an exception: none for bad UTF-16 or an unusable
 * theme value, an empty text for a bad argument, 96 for a DPI of 0.
 */
#include "win_logic.h"

namespace qelt::windows {

std::optional<std::string> utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return std::nullopt;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of
            // i then skips the second half, which would otherwise be refused as unpaired.
            c = 0x10000 + ((c - 0xD800) << 10) + (std::uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> argumentsFromCommandLine(const std::vector<std::u16string> &argv)
{
    std::vector<std::string> out;
    for (std::size_t i = 1; i < argv.size(); ++i)
        out.push_back(utf16ToUtf8(argv[i]).value_or(std::string()));
    return out;
}

WindowPlacement scaledPlacement(WindowPlacement logical, unsigned dpi)
{
    const double scale = double(dpi == 0 ? kBaseDpi : dpi) / kBaseDpi;
    // The conversion cuts toward zero, so at 120 DPI 10 becomes 12 and -10 becomes -12.
    auto scaled = [scale](int v) { return int(v * scale); };
    return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

std::optional<bool> immersiveDarkMode(const std::optional<RegistryValue> &appsUseLightTheme)
{
    if (!appsUseLightTheme || appsUseLightTheme->type != RegistryValue::Type::dword)
        return std::nullopt;
    return appsUseLightTheme->dword == 0;
}

bool isSessionLeavingMessage(unsigned message, std::uintptr_t wParam)
{
    return (message == kWmWtsSessionChange && wParam == kWtsSessionLock)
        || (message == kWmPowerBroadcast && wParam == kPbtApmSuspend);
}

std::string displayVersion(std::string_view versionName, unsigned build)
{
    return std::string(versionName) + "+" + std::to_string(build);
}

std::vector<unsigned> fileVersion(std::string_view versionName, unsigned build)
{
    std::vector<unsigned> parts;
    unsigned current = 0;
    bool digits = false;
    for (const char c : versionName) {
        if (c >= '0' && c <= '9') {
            current = current * 10 + unsigned(c - '0');
            digits = true;
        } else if (c == '.') {
            parts.push_back(current);
            current = 0;
            digits = false;
        } else {
            break; // "1.3.0-beta": the numbers before the label
        }
    }
    // The last number has no dot after it and is added here. In "1.3.0-rc1" the dots store 1 and
    // 3, the hyphen ends the loop, and the pending 0 follows.
    if (digits)
        parts.push_back(current);
    parts.resize(3, 0);
    parts.push_back(build);
    return parts;
}

} // namespace qelt::windows
