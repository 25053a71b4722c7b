#pragma once

namespace qelt {

// Keeps the window out of screenshots, recordings and screen sharing while a screen shows
// a secret (the recovery phrase, a verification code). Hosts without such a facility
// leave it out of the platform services.
class ScreenPrivacy {
public:
    virtual ~ScreenPrivacy() = default;
    virtual void setProtected(bool protect) = 0;
};

} // namespace qelt
