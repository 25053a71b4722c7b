/*
 * Passes on a freshly generated mnemonic and keeps no copy.
 */
#include "screens/onboarding/onboarding_model.h"

#include "core/bip39.h"

namespace qelt {

QString OnboardingModel::newPhrase() const
{
    return bip39::generateMnemonic();
}

} // namespace qelt
