/*
 * Creates a fresh set of module objects on each call and hands their ownership to the caller; the
 * bank entry is the limiting variant, so a plain BankModule is not listed beside it.
 */
#include "default_modules.h"

#include "assets.h"
#include "attest.h"
#include "bank.h"
#include "escrow.h"
#include "identity.h"

namespace qelt::devnet {

std::vector<std::unique_ptr<Module>> defaultModules()
{
    std::vector<std::unique_ptr<Module>> modules;
    // Bank transfers keep to the identity module's per-transaction limits.
    modules.push_back(std::make_unique<LimitedBankModule>());
    modules.push_back(std::make_unique<IdentityModule>());
    modules.push_back(std::make_unique<AssetsModule>());
    modules.push_back(std::make_unique<EscrowContractModule>());
    modules.push_back(std::make_unique<AttestModule>());
    return modules;
}

} // namespace qelt::devnet
