#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace qelt {

// Overwrites memory so that the compiler cannot drop the writes (OPENSSL_cleanse).
void secureWipe(void *data, std::size_t size);
// Wipes the text's buffer when this object is its only holder, then clears it.
void secureWipe(QString &text);
void secureWipe(QByteArray &bytes);

// An allocator that wipes every buffer it hands back.
template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() noexcept = default;
    template <class U> WipingAllocator(const WipingAllocator<U> &) noexcept {}
    T *allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
    void deallocate(T *p, std::size_t n) noexcept {
        secureWipe(p, n * sizeof(T));
        std::allocator<T>{}.deallocate(p, n);
    }
    template <class U> bool operator==(const WipingAllocator<U> &) const noexcept { return true; }
};

// Bytes of a secret (private key, seed, phrase text). Wiped when released.
using SecureBytes = std::vector<unsigned char, WipingAllocator<unsigned char>>;

inline SecureBytes toSecure(const QByteArray &b) { return SecureBytes(b.begin(), b.end()); }
inline QByteArray toByteArray(const SecureBytes &b) {
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

} // namespace qelt
